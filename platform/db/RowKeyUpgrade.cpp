// Brings the tables of a file made by an earlier build to keys that are never given twice: their
// "_rowkey" becomes AUTOINCREMENT. The table's rows are stored the same either way, so only its
// definition changes (as SQLite documents for changes that leave the stored content alone): keys,
// rows, indexes, triggers and the layer's registry stay exactly as they are. The change is one
// transaction, so a kill at any point leaves the file as it was or as it becomes.
#include "DbInternal.h"

#include <QRegularExpression>

namespace db::detail {

namespace {

const QRegularExpression &plainRowKey()
{
    static const QRegularExpression re(QStringLiteral("\"_rowkey\" INTEGER PRIMARY KEY(?=\\s*[,)])"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// An earlier build's copy still open on the file may have deleted the rows with the highest keys
// a moment before the upgrade (and still hold their keys, to put them back or to find its records):
// nothing in the file tells how many. The keys go on this far above the highest the table holds,
// beyond what any such copy's deletes reach in practice (a tank's or a profile's rows are tens to
// hundreds). Keys from 16,384 to 2,097,151 take 3 bytes in SQLite's records.
constexpr qint64 kFreedKeysMargin = 1000000;

struct Plain {
    QString name, sql;
};

// The tables whose "_rowkey" is a plain INTEGER PRIMARY KEY, so that a freed key may be given
// again, but those that keep plain keys.
std::vector<Plain> plainTables(Conn &conn, const QString &alias)
{
    std::vector<Plain> out;
    Query q(conn, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' AND sql IS NOT NULL "
                                 "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid")
                      .arg(quoteId(alias)));
    while (q.next()) {
        const QString sql = q.value(1).toString();
        if (!keepsPlainKeys(q.value(0).toString()) && plainRowKey().match(sql).hasMatch())
            out.push_back({q.value(0).toString(), sql});
    }
    return out;
}

qint64 schemaVersion(Conn &conn, const QString &alias)
{
    Query q(conn, QStringLiteral("PRAGMA %1.schema_version").arg(quoteId(alias)));
    return q.next() ? q.value(0).toLongLong() : 0;
}

void upgrade(Conn &conn, const QString &alias)
{
    const QString s = quoteId(alias);
    // Written first, so that the transaction takes the file's write lock at once (waiting for
    // another program as every write does); it also makes SQLite's table of key marks.
    conn.exec(QStringLiteral("CREATE TABLE %1.\"_ox_rowkey_upgrade\" (k INTEGER PRIMARY KEY AUTOINCREMENT); "
                             "DROP TABLE %1.\"_ox_rowkey_upgrade\"").arg(s));
    // Read again under the lock: another copy of the program may have done it meanwhile.
    const std::vector<Plain> tables = plainTables(conn, alias);
    if (tables.empty())
        return;
    const qint64 version = schemaVersion(conn, alias);
    conn.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    for (const Plain &t : tables) {
        QString sql = t.sql;
        const QRegularExpressionMatch m = plainRowKey().match(sql);
        sql.insert(m.capturedEnd(), QStringLiteral(" AUTOINCREMENT"));
        {
            Query q(conn, QStringLiteral("UPDATE %1.sqlite_master SET sql = ? WHERE type = 'table' AND name = ?").arg(s));
            q.bindAll({sql, t.name});
            q.run();
        }
        {
            // No key at or below the highest the table holds is given again, nor one of the keys
            // just above it that an earlier build's copy may have freed (see kFreedKeysMargin).
            Query q(conn, QStringLiteral("INSERT INTO %1.sqlite_sequence (name, seq) SELECT ?, COALESCE(MAX(_rowkey), 0) + ? "
                                         "FROM %1.%2").arg(s, quoteId(t.name)));
            q.bindAll({t.name, kFreedKeysMargin});
            q.run();
        }
    }
    // The new version makes every connection, this one too, read the definitions again.
    conn.exec(QStringLiteral("PRAGMA %1.schema_version = %2").arg(s).arg(version + 1));
    conn.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
    // Read again here, inside the transaction: a definition SQLite cannot read keeps nothing.
    Query reread(conn, QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master").arg(s));
    reread.next();
}

} // namespace

bool keysNeverGivenTwice(Conn &conn, const QString &alias, const QString &table)
{
    static const QRegularExpression autoincrement(QStringLiteral("\\bAUTOINCREMENT\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    Query q(conn, QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = ?").arg(quoteId(alias)));
    q.bind(0, table);
    return q.next() && autoincrement.match(q.value(0).toString()).hasMatch();
}

bool upgradeRowKeys(Conn &conn, const QString &alias)
{
    if (plainTables(conn, alias).empty())
        return false;
    if (sqlite3_db_readonly(conn.db, alias.toUtf8().constData()) == 1)
        return false; // nothing can be written through it: no key is given
    conn.exec(QStringLiteral("BEGIN"));
    try {
        upgrade(conn, alias);
        conn.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        conn.finalizeAll();
        sqlite3_exec(conn.db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        if (!sqlite3_get_autocommit(conn.db))
            sqlite3_exec(conn.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return true;
}

} // namespace db::detail
