#pragma once
// Database files as earlier builds of the program made them: each table's hidden row key a plain
// INTEGER PRIMARY KEY, which SQLite gives again once the row holding the highest key is deleted.
#include <QString>
#include <QStringList>

namespace oxtest {

// Rewrites the file at `path` (made by this build) as an earlier build made it: the same tables,
// rows under the same keys, indexes, triggers and registry rows; the row keys plain.
void writeAsEarlierBuild(const QString &path);

// The tables of the file (but SQLite's own and the layer's registry) whose row key is plain, read
// without changing the file.
QStringList tablesWithPlainRowKeys(const QString &path);

// Everything a file holds but its tables' definitions, read without changing it (a hot journal
// rolled back): every index and trigger as SQLite stores it, then every row of every table (the
// layer's registry too), each under its key.
QStringList everyStoredRow(const QString &path);

// Each table's highest key ever given, "table=seq", as SQLite keeps it (sorted; tables that gave
// none left out).
QStringList keyMarks(const QString &path);

} // namespace oxtest
