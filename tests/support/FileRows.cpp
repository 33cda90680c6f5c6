#include "FileRows.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace oxtest {

namespace {

// At most `most` rows of `sql` (0: all), each its columns' text, read through a connection
// opened for writing.
QList<QStringList> query(const QString &path, const char *sql, int most)
{
    QList<QStringList> rows;
    sqlite3 *h = nullptr;
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK && !st)
        rc = SQLITE_DONE; // no statement in `sql`
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if (most > 0 && rows.size() == most)
            break;
        if ((rc = sqlite3_step(st)) != SQLITE_ROW)
            break;
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        rows << cols;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        ADD_FAILURE() << "cannot read " << path.toStdString() << ": " << (h ? sqlite3_errmsg(h) : "out of memory")
                      << " (" << sql << ")";
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows;
}

} // namespace

QStringList storedRows(const QString &path, const QString &table, const QString &where, qint64 key)
{
    QStringList out;
    sqlite3 *h = nullptr;
    sqlite3_stmt *st = nullptr;
    const auto unreadable = [&] {
        ADD_FAILURE() << "cannot read table " << table.toStdString() << " of " << path.toStdString() << ": "
                      << (h ? sqlite3_errmsg(h) : "out of memory");
        sqlite3_finalize(st);
        sqlite3_close(h);
        return QStringList();
    };
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return unreadable();
    const QByteArray sql = "SELECT rowid, * FROM \"" + table.toUtf8() + "\" " + where.toUtf8() + " ORDER BY rowid";
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK || !st)
        return unreadable();
    if (sqlite3_bind_parameter_count(st) > 0 && sqlite3_bind_int64(st, 1, key) != SQLITE_OK)
        return unreadable();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cells << QString::number(sqlite3_column_type(st, i)) + QLatin1Char(':')
                         + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        out << cells.join(QLatin1Char('|'));
    }
    if (rc != SQLITE_DONE)
        return unreadable();
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

QStringList queriedRows(const QString &path, const char *sql)
{
    QStringList out;
    for (const QStringList &cols : query(path, sql, 0))
        out << cols.join(QLatin1Char('|'));
    return out;
}

QString queriedValue(const QString &path, const char *sql)
{
    const QList<QStringList> rows = query(path, sql, 1);
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

} // namespace oxtest
