#pragma once
// One value of a database file, read through a connection of SQLite's own (not the layer under
// test), waiting for a lock another process holds for as long as a test may take.
#include <QFile>
#include <QString>
#include <sqlite3.h>
#include <string>

namespace oxtest {

// The first column of the first row `sql` gives; "" when the file or the statement fails.
inline std::string storedValue(const QString &path, const char *sql)
{
    sqlite3 *h = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 60000);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out.toStdString();
}

} // namespace oxtest
