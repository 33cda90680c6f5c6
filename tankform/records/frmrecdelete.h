#pragma once
// Deleting tank records: move tanks from the list of all tanks to the list to delete, confirm,
// and each chosen tank goes with all its rows. Entries carry their tanks' keys.
#include "TankDetails.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace session {
class Session;
}

namespace tankform {

class frmrecdelete : public ui::Form {
public:
    // Lists the tanks of `session`; `mainWindow` owns the dialog and the forms it opens.
    frmrecdelete(QWidget *mainWindow, session::Session &session);

    ui::ListBox *lstTanks, *lstDelTanks;
    ui::CommandButton *cmdSelect, *cmdSelectAll, *cmdRemove, *cmdRemoveAll;
    TankDetails *fraTankInfo;
    ui::CommandButton *cmdDelete, *cmdClose, *cmdHelp;

    void Form_Load();
    void lstTanks_Click();
    void cmdSelect_Click();
    void cmdSelectAll_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void cmdHelp_Click();

private:
    QWidget *m_mainWindow;
    session::Session &m_session;
    void fillAllTanks(ui::ListBox *list);
    bool chosen(long id) const;
    void applyDeleteRule();
};

// The main window's "Delete Record": shows the dialog modally.
void showDeleteDialog(session::Session &session, QWidget *mainWindow);

} // namespace tankform
