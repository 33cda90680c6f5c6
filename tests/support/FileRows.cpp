#include "FileRows.h"

#include <QFile>
#include <sqlite3.h>

namespace oxtest {

QStringList storedRows(const QString &path, const QString &table, const QString &where, qint64 key)
{
    QStringList out;
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return out;
    }
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "SELECT rowid, * FROM \"" + table.toUtf8() + "\" " + where.toUtf8() + " ORDER BY rowid";
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    if (st && sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_int64(st, 1, key);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cells << QString::number(sqlite3_column_type(st, i)) + QLatin1Char(':')
                         + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        out << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

} // namespace oxtest
