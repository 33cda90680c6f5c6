#pragma once
// The life of a tank record around the one tank form: new records by type, opening a stored
// record (editRecord), the undo snapshot, and leaving a record without its edits.
#include "rules/TankRows.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace session {
class Session;
}

namespace tankform {

class frmTank;

// The open tank form; nullptr when none is open.
frmTank *currentForm();

// A new record of a type with its first mixture, shown modally on a fresh form owned by
// `mainWindow` (a shown record is left first, as editRecord leaves it). The call returns when
// the form closes or, after its first save, is shown without blocking. The form works on
// `session` from then on.
void newTank(session::Session &session, QWidget *mainWindow, const QString &tankType);
// Opens a stored tank in the form: its mixtures' properties recomputed first, the snapshot
// taken when asked. A different tank than the one shown goes into a fresh form (the shown
// one's pending edits are written first, its tank row and mixture row together: a refused write
// stores nothing of them, keeps the form as it is and opens nothing; a shown record that was
// never saved is asked about as its Close asks, and Cancel opens nothing). The tank shown, chosen again, is asked about as
// its Close asks: Yes saves it, No drops its edits (or removes a record never saved, and nothing
// opens), and it opens afresh; Cancel keeps the form as it is.
void editRecord(session::Session &session, QWidget *mainWindow, long id, const QString &tankType, bool takeSnapshot);
// The form's own reloads of its tank (after a save, a copy, a report run), in place and without
// asking: they write or drop its edits first. `keepNew` keeps a record that was never saved new
// (the duplicate identification warning, a copy into a new record), so leaving it still removes it.
void reloadRecord(session::Session &session, QWidget *mainWindow, long id, const QString &tankType, bool takeSnapshot,
                  bool keepNew);

// -- the undo snapshot of the open tank: what this program writes to its rows from then on
const rules::TankSnapshot &snapshot();
void takeSnapshot(session::Session &session, long tankId);
// Undoes those writes when the snapshot is of this tank, setting `told` to what the user is to be
// told of what was not put back (empty: nothing). False when the undo failed: reported as
// "mDatabase.RestoreRecordCopy", nothing of it written (one transaction), and the snapshot kept,
// so that it can be tried again.
bool restoreSnapshot(long tankId, QString &told);

} // namespace tankform
