#pragma once
// The dialogs that locate a missing or malformed database at start-up. OK opens and checks the
// file, makes it the program's database and saves its path; Exit Program ends the program
// through the function the main window passes in.
#include "platform/db/Schema.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include <functional>
#include <initializer_list>

namespace session {

class Session;

class LocateForm : public ui::Form {
public:
    ui::TextBox *pathBox() const { return m_path; }
    ui::CommandButton *cmdBrowse = nullptr;
    ui::CommandButton *cmdOK = nullptr;
    ui::CommandButton *cmdExit = nullptr;
    ui::CommandButton *helpButton() const { return m_help; }

    void cmdBrowse_Click();
    void cmdExit_Click();
    virtual void cmdOK_Click() = 0;

protected:
    LocateForm(QWidget *parent, const QString &name, db::DatabaseKind kind, Session &session,
               std::function<void()> endProgram);
    void showEvent(QShowEvent *event) override;
    // The labels above the path box and its browse button, then OK, Exit and Help on the right.
    void layOut(std::initializer_list<QWidget *> labels);
    // Opens and checks the file in the box as the program's database; raises on failure, with
    // the failed handle closed.
    void openFromBox();

    db::DatabaseKind m_kind;
    Session &m_session;
    std::function<void()> m_endProgram;
    ui::TextBox *m_path = nullptr;
    ui::CommandButton *m_help = nullptr;
};

class Frmtankdata : public LocateForm {
public:
    Frmtankdata(QWidget *parent, Session &session, std::function<void()> endProgram);
    ui::TextBox *txtTankPath = nullptr;
    ui::Label *lblTankFile = nullptr;
    ui::CommandButton *Command1 = nullptr; // Help
    void cmdOK_Click() override;
};

class Frmclientdata : public LocateForm {
public:
    Frmclientdata(QWidget *parent, Session &session, std::function<void()> endProgram);
    ui::TextBox *txtClientPath = nullptr;
    ui::Label *lblClient = nullptr;
    ui::Label *lblClient2 = nullptr;
    ui::CommandButton *CmdHelp = nullptr;
    void cmdOK_Click() override;
};

inline const QString kLocateFormatMessage =
    QStringLiteral("The file you specified does not have the correct format.  Please try another file.");

} // namespace session
