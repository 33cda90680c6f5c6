#pragma once
// The welcome menu that ends start-up: open an existing tank record or create a new one.
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"

namespace session {
class Session;
}

namespace shell {

class MDIForm1;

class frmqmenu : public ui::Form {
public:
    // Opens the chosen tank of `session` in the tank form, or a new one through the main window.
    frmqmenu(MDIForm1 &main, session::Session &session);

    ui::OptionButton *optNew = nullptr;
    ui::ListBox *lstTankTypes = nullptr;
    ui::OptionButton *optOpen = nullptr;
    ui::DataList *dblstTanks = nullptr;
    ui::DataControl *datUserID = nullptr;
    ui::TextBox *txtTankID = nullptr;
    ui::TextBox *txtTankType = nullptr;
    ui::CommandButton *cmdOK = nullptr;
    ui::CommandButton *cmdCancel = nullptr;

    void Form_Load();
    void optNew_Click();
    void optOpen_Click();
    void dblstTanks_Click();
    void dblstTanks_DblClick();
    void lstTankTypes_DblClick();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool pickTank(); // the click steps; false when the list has no text
    void newTankOfType(int index);
    void openPickedTank();
    bool m_loaded = false;
    MDIForm1 &m_main;
    session::Session &m_session;
};

// The tank types in the order the list shows them.
const QStringList &tankTypes();

} // namespace shell
