#pragma once
// The tank chooser: pick a stored tank by its identification and open it in the tank form.
// Each entry carries its tank's key, so tanks sharing an identification open each their own.
#include "TankDetails.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace session {
class Session;
}

namespace tankform {

class frmeditrec : public ui::Form {
public:
    // Lists the tanks of `session`; `mainWindow` owns the dialog and the forms it opens.
    frmeditrec(QWidget *mainWindow, session::Session &session);

    ui::ComboBox *dbcboID;
    TankDetails *fraTankInfo;
    ui::TextBox *txtTankID; // hidden: the picked tank's key
    ui::CommandButton *cmdEdit, *cmdClose, *cmdHelp;

    void Form_Load();
    void dbcboID_Click();
    void cmdEdit_Click();
    void cmdClose_Click();
    void cmdHelp_Click();

private:
    QWidget *m_mainWindow;
    session::Session &m_session;
};

// The main window's "Edit Record": shows the chooser modally.
void showTankChooser(session::Session &session, QWidget *mainWindow);

} // namespace tankform
