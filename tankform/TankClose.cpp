// Leaving the record: the Close button, the close box, Escape and the main window's shutdown all
// ask "Save Changes?"; No undoes what was written since the snapshot, or removes a record that
// was never saved.
#include "frmTank.h"

#include "TankRecords.h"
#include "rules/Messages.h"
#include "rules/TankRows.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

namespace tankform {

void frmTank::dropEdits()
{
    for (ui::DataControl *dat : {datTank, datMixture})
        for (ui::BoundControl *c : dat->boundControls())
            c->setDataChanged(false);
}

void frmTank::cmdClose_Click()
{
    // The close box's path: the question is asked by the unload.
    close();
}

void frmTank::Form_QueryUnload(int &cancel, int unloadMode)
{
    if (closeDecided || unloadMode == ui::Form::FormCode)
        return;
    if (!askToClose())
        cancel = 1;
}

bool frmTank::askToClose()
{
    const ui::MsgResult answer =
        ui::msgBox(msg::kSaveChanges, ui::MsgButtons::YesNoCancel, ui::MsgIcon::None, msg::kSaveTitle);
    if (answer == ui::MsgResult::Cancel)
        return false;
    if (answer == ui::MsgResult::Yes)
        return SaveTank();
    if (isNewRecord())
        return abandonRecord();
    const long id = tankId();
    // What this program wrote to the tank's rows since the snapshot is put back, but not over
    // another program's later saves. An undo that failed put nothing back: the form stays as the
    // user left it, with its edits and its snapshot, so that No can be answered again.
    QString told;
    if (!restoreSnapshot(id, told)) {
        ui::msgOk(rules::notUndoneText(db::nzText(datTank->shownValue(QStringLiteral("USER ID"))).trimmed()));
        return false;
    }
    // The edits are dropped, not written.
    dropEdits();
    if (!told.isEmpty())
        ui::msgOk(told);
    return true;
}

bool frmTank::abandonRecord()
{
    db::Database *client = session().dbClient;
    if (!client) {
        ox::ReportError(QStringLiteral("frmTank.cmdAbandon_Click"), db::ErrGeneral,
                        QStringLiteral("The client database is not open."));
        return false;
    }
    const long id = tankId();
    dropEdits();
    ui::setPointer(ui::Pointer::Hourglass);
    ox::StatusMessage(QStringLiteral("Processing"), true);
    try {
        rules::deleteTank(*client, id);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdAbandon_Click"), e);
        return false;
    }
    ui::setPointer(ui::Pointer::Normal);
    ox::StatusMessage(QString());
    return true;
}

// The Copy button lives with its dialog, in records/FrmCopyData.cpp.

} // namespace tankform
