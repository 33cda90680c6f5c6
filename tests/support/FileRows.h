#pragma once
// The rows of a table as the file stores them, read through a connection of SQLite's own (not the
// program's): each row's hidden row key first, then every column's storage class and value
// ("1:42|3:Toluene|5:"), in row-key order. A file or table that cannot be read is a test failure
// naming the file and SQLite's message (and gives no rows): never read as "no rows".
#include <QString>
#include <QStringList>

namespace oxtest {

// `where` (e.g. "WHERE ID = ?") selects rows; its one parameter, if any, is `key`.
QStringList storedRows(const QString &path, const QString &table, const QString &where = QString(), qint64 key = 0);

} // namespace oxtest
