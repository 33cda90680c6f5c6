#pragma once
// The start-up check of a database file's columns against the schema: a file that has every
// table but lacks a column the program reads would otherwise fail on every row of every run.
#include "Database.h"
#include "Schema.h"

#include <QString>
#include <vector>

namespace db {

struct MissingColumn {
    QString table;  // as the schema spells it
    QString column;
};

// Columns that a later version added to a table: a file of an earlier version lacks them, and
// the program adds them at start-up without loss (emission.CAS).
bool isAddedLaterColumn(const QString &table, const QString &column);

// The schema columns that the required tables of `kind` lack in the file (names compared
// ignoring letter case, as SQLite does), in schema order.
std::vector<MissingColumn> missingColumns(Database &database, DatabaseKind kind);

// Raises ErrItemNotFound naming the first missing column that the program cannot add. Changes
// nothing in the file.
void checkColumns(Database &database, DatabaseKind kind);

} // namespace db
