#pragma once
// The rows of one tank across the client tables: the new record's rows, the undo of what this
// program wrote to them, deleting a tank, and the uniqueness of its identification. Every multi-row write
// runs in one transaction, so a failure (or a killed process) leaves the rows as they were.
#include "platform/db/Database.h"
#include "platform/db/RowJournal.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

namespace tankform::rules {

// A new tank of a type with its first mixture (MIX ID 1); returns the new key.
long addNewTank(db::Database &client, const QString &tankType);

// What this program writes to one tank's rows (tank, mixtures, components, fittings) from the
// moment the snapshot is taken. It knows its tank: it is undone in that tank only.
struct TankSnapshot {
    long tankId = 0; // 0: no snapshot
    db::Database *client = nullptr;
    std::shared_ptr<db::RowJournal> writes;
};
TankSnapshot takeSnapshot(db::Database &client, long tankId);

struct UndoOutcome {
    bool undone = false; // false: nothing was put back (the snapshot is of another tank or none, or the tank is gone)
    // The records this program changed that another program changed after it, left as it saved
    // them, named by what this program wrote ("Mixture M2", "Component Hexane of Mixture M2").
    QStringList left;
    // What this program did to the tank's mixtures (with their components) or fittings that is
    // not put back because another program changed that set or that row meanwhile, one sentence
    // each, one form for each kind of change ("Fitting 2 (Access Hatch) was deleted here and is not
    // put back: ..."; a row added here that another program deleted: "... is gone: ...").
    QStringList notPutBack;
    // All of the above, as one box tells it; empty when there is nothing to tell.
    QString message() const;
};
// In one transaction, puts back every row of the tank this program wrote since the snapshot,
// as it was before: what nobody else changed since. Rows another program added, changed or
// deleted stay as it left them. The tank's mixtures with their components, and its fittings,
// are numbered sets: one that another program changed is put back only where its numbers stay
// whole and each component stays under its own mixture; otherwise that set alone stays as it is.
// A tank whose row another program deleted gets no row back.
UndoOutcome restoreSnapshot(const TankSnapshot &snapshot, long tankId);
// What the user is told when the undo failed (the tank's identification `userId`): nothing of it
// was written, so this program's changes since the snapshot are still in the file.
QString notUndoneText(const QString &userId);
// Deletes the tank's rows of tank, mixtures, components and fittings.
void deleteTank(db::Database &client, long tankId);

// A child table's rows of one tank (every field, in table field order; the tank's key first),
// in `order` (an " ORDER BY ..." clause, or empty for the table's own order).
std::vector<QVariantList> rowsOf(db::Database &client, const QString &table, const QString &order, long tankId);
// The tank's rows of a child table become `rows`, each row's key set to `tankId` (so rows read
// from another tank are copied into this one). Runs inside the caller's transaction.
void replaceRows(db::Database &client, const QString &table, long tankId, const std::vector<QVariantList> &rows);

// True when no other tank has this identification (compared ignoring case, as the look-ups do).
bool identificationUnique(db::Database &client, long tankId, const QString &userId);

} // namespace tankform::rules
