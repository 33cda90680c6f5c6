#pragma once
// The rows of a table as the file stores them, read through a connection of SQLite's own (not the
// program's): each row's hidden row key first, then every column's storage class and value
// ("1:42|3:Toluene|5:"), in row-key order. A file or table that cannot be read is a test failure
// naming the file and SQLite's message (and gives no rows): never read as "no rows".
//
// queriedRows and queriedValue open the file for writing, as the program opens it, so that a hot
// journal left by a killed process is rolled back before the file is read.
#include <QString>
#include <QStringList>

namespace oxtest {

// `where` (e.g. "WHERE ID = ?") selects rows; its one parameter, if any, is `key`.
QStringList storedRows(const QString &path, const QString &table, const QString &where = QString(), qint64 key = 0);

// The rows `sql` gives, each its columns' text joined by '|'. A file or statement that cannot be
// read is a test failure naming the file, SQLite's message and `sql` (the rows read before it stay).
QStringList queriedRows(const QString &path, const char *sql);

// The first column of the first row `sql` gives ("" when it gives none); it fails as queriedRows.
QString queriedValue(const QString &path, const char *sql);

} // namespace oxtest
