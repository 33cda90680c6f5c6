#pragma once
// Rules the reference editors share: reading a box text as a number, and finding another row
// that already holds the key being saved.
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace reference {

// The number a box holds; 0 for a text that is not a number, which the editors' checks count as
// "not filled in" like an explicit 0.
double boxNumber(const QString &text);
// True when the box holds a number other than 0.
inline bool filledIn(const QString &text) { return boxNumber(text) != 0.0; }

// Counts the rows of `table`, other than the row whose `keyColumn` equals `exceptKey`, for which
// `matches` is true. Reads the table through its own cursor, so nothing shown on a form moves
// and nothing pending is written: a save asks this before it stores anything.
int countOtherRows(db::Database &database, const QString &table, const QString &keyColumn, const QVariant &exceptKey,
                   const std::function<bool(db::Recordset &)> &matches);

// Exact text comparison of a field with a text (Null equals nothing).
bool fieldEquals(db::Recordset &rs, const QString &field, const QString &text);

} // namespace reference
