#pragma once
// The rows of one tank across the client tables: the new record's rows, the undo snapshot and
// its restore, deleting a tank, and the uniqueness of its identification. Every multi-row write
// runs in one transaction, so a failure (or a killed process) leaves the rows as they were.
#include "platform/db/Database.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace tankform::rules {

// A new tank of a type with its first mixture (MIX ID 1); returns the new key.
long addNewTank(db::Database &client, const QString &tankType);

// The rows of one tank as they were when the snapshot was taken. It knows its tank: it is
// restored into that tank only.
struct TankSnapshot {
    long tankId = 0;          // 0: no snapshot
    std::vector<QVariantList> tank, mixtures, fittings, components; // table field order
};
TankSnapshot takeSnapshot(db::Database &client, long tankId);
// Writes the snapshot back into its tank: the tank row's fields (its key kept) and, always, the
// tank's mixtures, fittings and components replaced by the snapshot's (rows added since go).
// Returns false, changing nothing, when the snapshot is of another tank or of none, or when the
// tank's row is gone.
bool restoreSnapshot(db::Database &client, const TankSnapshot &snapshot, long tankId);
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
