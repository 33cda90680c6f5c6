#include "EarlierBuildFiles.h"

#include "FileRows.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace oxtest {

namespace {

bool run(sqlite3 *h, const QString &sql)
{
    const bool ok = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        ADD_FAILURE() << sqlite3_errmsg(h) << " (" << sql.toStdString() << ")";
    return ok;
}

QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

} // namespace

void writeAsEarlierBuild(const QString &path)
{
    const QString older = path + QStringLiteral(".older");
    QFile::remove(older);
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(older).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    QStringList tables, others;
    sqlite3_stmt *st = nullptr;
    const QByteArray made = QFile::encodeName(path);
    bool ok = sqlite3_prepare_v2(h, "ATTACH DATABASE ?1 AS made", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_bind_text(st, 1, made.constData(), int(made.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    st = nullptr;
    EXPECT_TRUE(ok) << sqlite3_errmsg(h);
    if (ok && sqlite3_prepare_v2(h, "SELECT type, name, sql FROM made.sqlite_master WHERE sql IS NOT NULL AND "
                                    "substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
            sql.replace(QStringLiteral("\"_rowkey\" INTEGER PRIMARY KEY AUTOINCREMENT"), QStringLiteral("\"_rowkey\" INTEGER PRIMARY KEY"));
            if (type == QLatin1String("table")) {
                tables << name;
                ok = ok && run(h, sql);
            } else {
                others << sql;
            }
        }
    }
    sqlite3_finalize(st);
    // Rows before indexes and triggers, as they were: a trigger does not fire on the copy.
    for (const QString &t : tables)
        ok = ok && run(h, QStringLiteral("INSERT INTO main.%1 SELECT * FROM made.%1").arg(quoted(t)));
    for (const QString &sql : others)
        ok = ok && run(h, sql);
    ok = ok && run(h, QStringLiteral("DETACH DATABASE made"));
    sqlite3_close(h);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(older, path));
    qsizetype programTables = 0;
    for (const QString &t : tables)
        programTables += t.startsWith(QLatin1String("_ox_")) ? 0 : 1;
    ASSERT_EQ(tablesWithPlainRowKeys(path).size(), programTables);
}

QStringList tablesWithPlainRowKeys(const QString &path)
{
    QStringList out;
    sqlite3 *h = nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' "
                              "AND substr(name, 1, 4) <> '_ox_' AND sql NOT LIKE '%\"_rowkey\" INTEGER PRIMARY KEY "
                              "AUTOINCREMENT%' ORDER BY name", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    } else {
        ADD_FAILURE() << "cannot read " << path.toStdString() << ": " << (h ? sqlite3_errmsg(h) : "out of memory");
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

QStringList everyStoredRow(const QString &path)
{
    QStringList out = queriedRows(path, "SELECT type || ' ' || name || ': ' || IFNULL(sql, '') FROM sqlite_master "
                                        "WHERE type <> 'table' ORDER BY name");
    for (const QString &table : queriedRows(path, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                  "name <> 'sqlite_sequence' ORDER BY name"))
        for (const QString &row : storedRows(path, table))
            out << table + QStringLiteral(": ") + row;
    return out;
}

QStringList keyMarks(const QString &path)
{
    QStringList out;
    for (const QString &row : queriedRows(path, "SELECT name || '=' || seq FROM sqlite_sequence WHERE seq > 0 ORDER BY name"))
        out << row;
    return out;
}

} // namespace oxtest
