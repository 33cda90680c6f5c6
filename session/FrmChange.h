#pragma once
// "Change Database Files": points the program at other database files while it runs. Its opener
// closes every other form first (closeOtherForms), so none holds a database it switches.
#include "platform/db/Schema.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <functional>

namespace session {

class Session;

// The help topic of the dialog ("Changing database locations").
inline constexpr int kChangeLocationsHelp = 97;

class FrmChange : public ui::Form {
public:
    // `backup` runs the main window's backup of the tank (true) or client database.
    FrmChange(QWidget *parent, Session &session, std::function<void(bool tank)> backup);

    ui::Label *lblTankData = nullptr;
    ui::Label *lblTankData2 = nullptr;
    ui::TextBox *txtTankData = nullptr;
    ui::CommandButton *cmdBrowseTank = nullptr;
    ui::Label *lblClientData = nullptr;
    ui::Label *lblClientData2 = nullptr;
    ui::TextBox *txtClientData = nullptr;
    ui::CommandButton *cmdBrowseClient = nullptr;
    ui::CommandButton *cmdOK = nullptr;
    ui::CommandButton *cmdClose = nullptr;
    ui::CommandButton *cmdHelp = nullptr;

    void Form_Load();
    void cmdBrowseTank_Click();
    void cmdBrowseClient_Click();
    void cmdOK_Click();
    void cmdClose_Click();
    void cmdHelp_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void browse(bool tank);
    // Checks the file and switches the program to it; false after a format failure (shown).
    bool changeSide(db::DatabaseKind kind, const QString &newPath);
    bool m_loaded = false;
    Session &m_session;
    std::function<void(bool tank)> m_backup;
};

} // namespace session
