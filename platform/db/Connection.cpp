// The shared SQLite connection: opening, the statement cache, errors, binding and reading values.
#include "DbInternal.h"

#include "BusyTimeout.h"
#include "CompactionRoom.h"
#include "FailedFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include <QDate>
#include <QDir>
#include <QDateTime>
#include <QStringList>

namespace db {

QString inUseText(const QString &files)
{
    return QStringLiteral("The database %1 is in use by another program.").arg(files);
}

QString changedElsewhereText(const QString &record, const QString &notDone)
{
    return QStringLiteral("%1 was changed by another program after it was opened here: %2. Open it again to see what "
                          "is stored.")
        .arg(record, notDone);
}

QString deletedElsewhereText(const QString &record, const QString &notDone)
{
    return QStringLiteral("%1 was deleted by another program after it was opened here: %2.").arg(record, notDone);
}

} // namespace db

namespace db::detail {

void raise(int number, const QString &description) { throw DbError(number, description); }

namespace {

// The connection's database files (the temporary one aside), as SQLite names them.
QStringList databaseFiles(sqlite3 *db)
{
    QStringList files;
    for (int i = 0; db && sqlite3_db_name(db, i); ++i) {
        const char *file = i == 1 ? nullptr : sqlite3_db_filename(db, sqlite3_db_name(db, i));
        if (file && *file)
            files << QString::fromUtf8(file);
    }
    return files;
}

// "The database <file> is in use by another program.", naming the file whose lock was waited for;
// every file of the connection where SQLite gave up for no lock of another program's.
QString filesInUseText(sqlite3 *db, int rc)
{
    const QString busy = takeBusyFile();
    QStringList files = databaseFiles(db);
    if ((rc & 0xff) == SQLITE_BUSY && files.contains(busy))
        files = QStringList{busy};
    return inUseText(files.isEmpty() ? QStringLiteral("file") : files.join(QStringLiteral(" or ")));
}

// An integer a PRAGMA of the schema `schema` says, -1 where it says none.
qint64 pragmaOf(sqlite3 *db, const char *schema, const char *pragma)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA %1.%2").arg(quoteId(QString::fromUtf8(schema)), QLatin1String(pragma)).toUtf8();
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

// The database files SQLite refused to let grow: no write failed, but a file may not pass the
// pages its max_page_count allows. Only a file the statement writes (`written`; empty: not known)
// can be one; of those, the ones held below the others' limit, and of them those now at it; every
// such file where that tells none apart.
QStringList filesAtTheirLimit(sqlite3 *db, const QStringList &written)
{
    struct Limit {
        QString file;
        qint64 max, pages;
    };
    std::vector<Limit> limits;
    qint64 highest = -1;
    for (int i = 0; db && sqlite3_db_name(db, i); ++i) {
        const char *schema = sqlite3_db_name(db, i);
        const char *file = i == 1 ? nullptr : sqlite3_db_filename(db, schema);
        if (!file || !*file || (!written.isEmpty() && !written.contains(QString::fromUtf8(file))))
            continue;
        limits.push_back({QString::fromUtf8(file), pragmaOf(db, schema, "max_page_count"), pragmaOf(db, schema, "page_count")});
        highest = std::max(highest, limits.back().max);
    }
    QStringList held, atLimit, all;
    for (const Limit &l : limits) {
        all << l.file;
        if (l.max >= 0 && (l.max < highest || limits.size() == 1)) {
            held << l.file;
            if (l.pages >= l.max)
                atLimit << l.file;
        }
    }
    return atLimit.size() == 1 ? atLimit : held.size() == 1 ? held : all;
}

// "Could not write …: No space left on device.", naming what lacked the room: the temporary
// folder where a temporary file of SQLite's was written, else the database file (of those the
// statement writes, `written`, where that is known).
QString noRoomText(sqlite3 *db, const FullFile &full, const QStringList &written = {})
{
    const QString cause = QString::fromLocal8Bit(std::strerror(ENOSPC));
    if (full.kind == FullFile::Temporary) {
        const QString folder = sqliteTempFolder();
        return QStringLiteral("Could not write a temporary file in %1: %2.")
            .arg(folder.isEmpty() ? QStringLiteral("the temporary folder")
                                  : QStringLiteral("the folder '%1'").arg(QDir::toNativeSeparators(folder)),
                 cause);
    }
    QStringList files = databaseFiles(db);
    if (full.kind == FullFile::Database && files.contains(full.database))
        files = QStringList{full.database};
    else if (full.kind == FullFile::None)
        files = filesAtTheirLimit(db, written);
    else if (!written.isEmpty())
        files = written;
    QStringList names;
    for (const QString &file : files)
        names << QStringLiteral("'%1'").arg(QDir::toNativeSeparators(file));
    return QStringLiteral("Could not write %1: %2.")
        .arg(names.isEmpty() ? QStringLiteral("the file") : names.join(QStringLiteral(" or ")), cause);
}

[[noreturn]] void raiseNoRoom(sqlite3 *db, const FullFile &full, const QStringList &written = {})
{
    raise(ErrNoRoom, noRoomText(db, full, written));
}

} // namespace

void raiseSqlite(sqlite3 *db, int rc, const QString &context)
{
    // What the file layer noted of this failure: taken whatever it is, so that none is left for the next.
    const FullFile full = takeFullFile();
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty())
        msg = context + QStringLiteral(": ") + msg;
    switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        raise(ErrDuplicateKey, QStringLiteral("The changes you requested to the table were not successful because "
                                              "they would create duplicate values in the index (%1).").arg(msg));
    case SQLITE_CONSTRAINT_NOTNULL:
        raise(3314, QStringLiteral("A field that requires a value holds Null (%1).").arg(msg));
    default:
        break;
    }
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        raise(ErrFileInUse, filesInUseText(db, rc));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        raise(ErrUnrecognizedFormat, msg);
    case SQLITE_FULL:
        raiseNoRoom(db, full);
    default:
        raise(ErrGeneral, msg);
    }
}

namespace {

// The file of a schema of the connection, as the user reads its path.
QString fileOf(sqlite3 *db, const QString &schema)
{
    const char *name = sqlite3_db_filename(db, schema.toUtf8().constData());
    return QDir::toNativeSeparators(name && *name ? QString::fromUtf8(name) : schema);
}

// A table a statement adds rows to under keys the file gives.
struct KeyedTable {
    QString schema, name;
    bool own = false; // the statement's own table, not one of its triggers'
};

// What `stmt` writes, as its program lists it (EXPLAIN).
struct StatementWrites {
    // The tables it gives new row keys in, its triggers' included: an Insert naming the table on
    // a cursor that drew a key, opened on the schema's number.
    std::vector<KeyedTable> keyed;
    // The database files it writes: those its program opens a writing transaction on (an UPDATE
    // or a DELETE gives no key, but names its file there all the same).
    QStringList files;
};

StatementWrites whatItWrites(sqlite3 *db, sqlite3_stmt *stmt)
{
    StatementWrites writes;
    std::vector<KeyedTable> &out = writes.keyed;
    const char *text = sqlite3_sql(stmt);
    if (!text)
        return writes;
    const QByteArray sql = QByteArray("EXPLAIN ") + text;
    sqlite3_stmt *ex = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &ex, nullptr) != SQLITE_OK) {
        sqlite3_finalize(ex);
        return writes;
    }
    std::map<int, int> schemaOf; // cursor to schema number, in the program being read
    std::set<int> keyed;         // cursors that draw a new key
    int program = -1;            // 0: the statement's own; then its triggers'
    while (sqlite3_step(ex) == SQLITE_ROW) {
        if (sqlite3_column_int(ex, 0) == 0) {
            ++program;
            schemaOf.clear();
            keyed.clear();
        }
        const char *op = reinterpret_cast<const char *>(sqlite3_column_text(ex, 1));
        const int cursor = sqlite3_column_int(ex, 2);
        if (!op)
            continue;
        if (std::strcmp(op, "Transaction") == 0 && sqlite3_column_int(ex, 3) != 0) {
            // P1 the schema's number, P2 not 0 for a write; the temporary schema has no file.
            const int schema = sqlite3_column_int(ex, 2);
            const char *name = schema == 1 ? nullptr : sqlite3_db_name(db, schema);
            const char *file = name ? sqlite3_db_filename(db, name) : nullptr;
            if (file && *file && !writes.files.contains(QString::fromUtf8(file)))
                writes.files << QString::fromUtf8(file);
        } else if (std::strcmp(op, "OpenWrite") == 0) {
            schemaOf[cursor] = sqlite3_column_int(ex, 4);
        } else if (std::strcmp(op, "NewRowid") == 0) {
            keyed.insert(cursor);
        } else if (std::strcmp(op, "Insert") == 0 && keyed.count(cursor) && schemaOf.count(cursor)
                   && sqlite3_column_type(ex, 5) == SQLITE_TEXT) {
            const char *schema = sqlite3_db_name(db, schemaOf[cursor]);
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(ex, 5)));
            if (!schema)
                continue;
            const QString s = QString::fromUtf8(schema);
            const auto same = [&](const KeyedTable &k) { return k.schema == s && k.name == name; };
            const auto found = std::find_if(out.begin(), out.end(), same);
            if (found == out.end())
                out.push_back({s, name, program == 0});
            else
                found->own = found->own || program == 0;
        }
    }
    sqlite3_finalize(ex);
    return writes;
}

// Whether the file's mark of the highest key a table gave is the largest there is: a table that
// never gives a key twice can give none after it.
bool keysUsedUp(sqlite3 *db, const KeyedTable &t)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = ?1 COLLATE NOCASE")
                               .arg(quoteId(t.schema)).toUtf8();
    bool usedUp = false;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray name = t.name.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            usedUp = usedUp || sqlite3_column_int64(st, 0) == std::numeric_limits<qint64>::max();
    }
    sqlite3_finalize(st);
    return usedUp;
}

// SQLite says SQLITE_FULL both for a full disk and for a table whose keys are used up: the
// tables the statement gives keys in tell which. A statement that adds rows to one table names it,
// unless the room lacked elsewhere (the temporary folder, the other file); any other names the
// file it writes.
[[noreturn]] void raiseFull(sqlite3 *db, sqlite3_stmt *stmt)
{
    const FullFile full = takeFullFile();
    const StatementWrites writes = whatItWrites(db, stmt);
    const std::vector<KeyedTable> &tables = writes.keyed;
    for (const KeyedTable &t : tables)
        if (keysUsedUp(db, t))
            raise(ErrNoRoom, QStringLiteral("Could not add a row to the table '%1' of '%2': its keys are used up (the "
                                            "highest given is the largest there is, %3).")
                                 .arg(t.name, fileOf(db, t.schema))
                                 .arg(std::numeric_limits<qint64>::max()));
    const auto own = std::count_if(tables.begin(), tables.end(), [](const KeyedTable &t) { return t.own; });
    if (own == 1 && full.kind != FullFile::Temporary) {
        const KeyedTable &t = *std::find_if(tables.begin(), tables.end(), [](const KeyedTable &k) { return k.own; });
        const char *file = sqlite3_db_filename(db, t.schema.toUtf8().constData());
        if (full.kind == FullFile::None || (file && full.database == QString::fromUtf8(file)))
            raise(ErrNoRoom, QStringLiteral("Could not add a row to the table '%1' of '%2': %3.")
                                 .arg(t.name, fileOf(db, t.schema), QString::fromLocal8Bit(std::strerror(ENOSPC))));
    }
    raiseNoRoom(db, full, writes.files);
}

} // namespace

QString quoteId(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString insertSql(const QString &table, const QStringList &quotedColumns)
{
    if (quotedColumns.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    QStringList marks;
    for (qsizetype i = 0; i < quotedColumns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, quotedColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// -- SQL functions the program's queries use that SQLite lacks

namespace {

void fnIif(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
    sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}

void fnNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_int(ctx, 0);
}

void fnCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool upper = sqlite3_user_data(ctx) != nullptr;
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void registerFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    static int upperTag = 1;
    sqlite3_create_function(db, "iif", 3, flags, nullptr, fnIif, nullptr, nullptr);
    sqlite3_create_function(db, "nz", 1, flags, nullptr, fnNz, nullptr, nullptr);
    sqlite3_create_function(db, "nz", 2, flags, nullptr, fnNz, nullptr, nullptr);
    sqlite3_create_function(db, "ucase", 1, flags, &upperTag, fnCase, nullptr, nullptr);
    sqlite3_create_function(db, "lcase", 1, flags, nullptr, fnCase, nullptr, nullptr);
    registerRowFingerprint(db);
}

std::string writesKey(const char *alias, const char *table)
{
    std::string key = alias;
    key += '.';
    key += table;
    for (char &ch : key)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch + ('a' - 'A'));
    return key;
}

void onRowWritten(void *conn, int, const char *alias, const char *table, sqlite3_int64)
{
    Conn &c = *static_cast<Conn *>(conn);
    ++c.hookedRows;
    ++c.tableWrites[writesKey(alias, table)];
    if (c.afterRowWritten)
        c.afterRowWritten();
}

} // namespace

// -- Conn

Conn::~Conn() { close(); }

void Conn::openMain(const QString &path)
{
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(h);
        raise(rc == SQLITE_CANTOPEN ? ErrInvalidPath : ErrGeneral, msg);
    }
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, busyTimeoutMs());
    registerFunctions(h);
    sqlite3_update_hook(h, onRowWritten, this);
    hookedRows = 0; // as the new connection's total of changes
    db = h;
    watchRowWrites(*this);
    ++generation;
}

void Conn::close()
{
    if (depth > 0) // closing rolls the open transaction back
        watchedLevelRolledBack(*this, 1);
    finalizeAll();
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    onlyWritable.reset();
    depth = 0;
    endedLevels = 0;
}

void Conn::finalizeAll()
{
    endWalks();
    for (auto &[sql, c] : cache) {
        c->dead = true;
        if (c->inUse)
            c->orphan = true;
        else
            sqlite3_finalize(c->stmt);
    }
    cache.clear();
    m_dataVersions.clear(); // the files may be others now: the next look starts afresh
    ++generation;
}

Stamp Conn::stamp() const
{
    return Stamp{generation, rollbacks, db ? sqlite3_total_changes64(db) : -1, 0, outsideCommits};
}

void Conn::noticeOutsideCommits()
{
    if (!db)
        return;
    bool moved = false;
    for (int i = 0; const char *schema = sqlite3_db_name(db, i); ++i) {
        if (i == 1) // "temp": no other program reaches it
            continue;
        sqlite3_int64 version = 0;
        const bool locked = sqlite3_txn_state(db, schema) != SQLITE_TXN_NONE;
        if (locked) {
            // A read holds the file's shared lock: nothing changes under it, and the version was
            // read from the file when the lock was taken.
            unsigned int v = 0;
            if (sqlite3_file_control(db, schema, SQLITE_FCNTL_DATA_VERSION, &v) != SQLITE_OK)
                continue;
            version = v;
        } else {
            Query q(*this, QStringLiteral("PRAGMA %1.data_version").arg(quoteId(QString::fromUtf8(schema))));
            if (!q.next())
                continue;
            version = sqlite3_column_int64(q.stmt(), 0);
        }
        // The two readings count apart (the file's own count also moves with this connection's
        // commits): each is compared with the last of its kind, and a first one counts as a change.
        const std::string key = std::string(schema) + (locked ? "\x01" : "");
        auto seen = std::find_if(m_dataVersions.begin(), m_dataVersions.end(),
                                 [&key](const auto &v) { return v.first == key; });
        if (seen == m_dataVersions.end()) {
            m_dataVersions.emplace_back(key, version);
            moved = true;
        } else if (seen->second != version) {
            seen->second = version;
            moved = true;
        }
    }
    if (moved)
        ++outsideCommits;
    lookDue = false;
}

const sqlite3_int64 *Conn::writesOf(const QString &alias, const QString &table)
{
    return &tableWrites[writesKey(alias.toUtf8().constData(), table.toUtf8().constData())];
}

Stamp Conn::tableStamp(const sqlite3_int64 *writes) const
{
    if (!db)
        return Stamp{generation, rollbacks, -1, 0};
    return Stamp{generation, rollbacks, *writes, sqlite3_total_changes64(db) - hookedRows, outsideCommits};
}

void Conn::checkAlive() const
{
    if (!db)
        raise(3420, QStringLiteral("Object invalid or no longer set: the database is closed."));
}

void Conn::endWalk(Cached &c)
{
    if (!c.walker)
        return;
    c.walker = nullptr;
    c.inUse = false;
    if (c.orphan) {
        sqlite3_finalize(c.stmt);
    } else {
        sqlite3_reset(c.stmt);
        sqlite3_clear_bindings(c.stmt);
        c.boundBy = 0;
    }
    walks.erase(std::find_if(walks.begin(), walks.end(), [&c](const auto &w) { return w.get() == &c; }));
}

void Conn::endWalks()
{
    while (!walks.empty())
        endWalk(*walks.back());
}

void Conn::exec(const QString &sql)
{
    checkAlive();
    refuseIfEnded();
    endWalks();
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) {
        noticeEnded();
        raiseSqlite(db, rc);
    }
}

// -- Query

Query::Query(Conn &conn, const QString &sql) : m_conn(conn)
{
    conn.checkAlive();
    open(sql);
    acquired();
}

Query::Query(Conn &conn, StmtSlot &slot) : m_conn(conn)
{
    conn.checkAlive();
    if (!(slot.cached && !slot.cached->dead && take(slot.cached))) {
        slot.cached.reset();
        open(slot.sql);
        if (m_cached)
            slot.cached = m_cached;
    }
    acquired();
}

bool Query::take(const std::shared_ptr<Conn::Cached> &c)
{
    if (c->walker) // a cursor's walk gives way: it falls back to a query of its own
        m_conn.endWalk(*c);
    if (c->inUse)
        return false;
    m_cached = c;
    m_stmt = c->stmt;
    c->inUse = true;
    m_boundBefore = c->boundBy;
    c->boundBy = 0;
    return true;
}

void Query::acquired()
{
    if (!m_conn.walks.empty() && !sqlite3_stmt_readonly(m_stmt))
        m_conn.endWalks();
}

void Query::open(const QString &sql)
{
    Conn &conn = m_conn;
    auto it = conn.cache.find(sql);
    if (it != conn.cache.end() && take(it->second))
        return;
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(conn.db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        // Preparing reads the file's schema: a lock another program holds past the busy timeout
        // is the file in use, as it is for any statement that runs.
        if (isLockResult(rc))
            raiseSqlite(conn.db, rc);
        const QString msg = QString::fromUtf8(sqlite3_errmsg(conn.db));
        if (msg.startsWith(QLatin1String("no such table")))
            raise(ErrObjectNotFound, msg);
        raise(ErrSqlSyntax, msg);
    }
    if (tail && QByteArray(tail).trimmed().replace(';', "").size() > 0) {
        sqlite3_finalize(m_stmt);
        raise(ErrSqlSyntax, QStringLiteral("Characters found after end of SQL statement."));
    }
    if (!m_stmt)
        raise(ErrSqlSyntax, QStringLiteral("The SQL statement is empty."));
    if (it == conn.cache.end()) { // else the cached one is busy (a nested use): this one is private
        if (conn.cache.size() >= 500) { // texts built from varying criteria must not grow it forever
            for (auto c = conn.cache.begin(); c != conn.cache.end();) {
                if (c->second->inUse) {
                    ++c;
                } else {
                    c->second->dead = true;
                    sqlite3_finalize(c->second->stmt);
                    c = conn.cache.erase(c);
                }
            }
        }
        m_cached = std::make_shared<Conn::Cached>(Conn::Cached{m_stmt, true, false});
        conn.cache.emplace(sql, m_cached);
    }
}

Query::~Query()
{
    if (!m_stmt)
        return;
    if (!m_cached || m_cached->orphan) {
        sqlite3_finalize(m_stmt);
        return;
    }
    sqlite3_reset(m_stmt);
    if (m_keepFor)
        m_cached->boundBy = m_keepFor;
    else
        sqlite3_clear_bindings(m_stmt);
    m_cached->inUse = false;
}

quint64 newBindingOwner()
{
    static std::atomic<quint64> last{0}; // engines of other threads draw from it too
    return ++last;
}

BoundCell boundCell(const QVariant &v)
{
    BoundCell c;
    if (isNull(v))
        return c;
    switch (v.typeId()) {
    // The kinds fields store (see coerce), read in place.
    case QMetaType::Double:
        c.kind = BoundCell::Real;
        c.real = *static_cast<const double *>(v.constData());
        break;
    case QMetaType::LongLong:
        c.kind = BoundCell::Integer;
        c.integer = *static_cast<const qlonglong *>(v.constData());
        break;
    case QMetaType::QString:
        c.kind = BoundCell::Text;
        c.bytes = static_cast<const QString *>(v.constData())->toUtf8();
        break;
    case QMetaType::Bool:
        c.kind = BoundCell::Integer;
        c.integer = v.toBool() ? -1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        c.kind = BoundCell::Integer;
        c.integer = v.toLongLong();
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        c.kind = BoundCell::Integer;
        c.integer = sqlite3_int64(v.toULongLong());
        break;
    case QMetaType::Float:
        c.kind = BoundCell::Real;
        c.real = v.toDouble();
        break;
    case QMetaType::QByteArray:
        c.kind = BoundCell::Blob;
        c.bytes = v.toByteArray();
        break;
    case QMetaType::QDate:
        c.kind = BoundCell::Text;
        c.bytes = v.toDate().toString(Qt::ISODate).toUtf8();
        break;
    case QMetaType::QDateTime:
        c.kind = BoundCell::Text;
        c.bytes = v.toDateTime().toString(Qt::ISODate).toUtf8();
        break;
    default:
        c.kind = BoundCell::Text;
        c.bytes = v.toString().toUtf8();
        break;
    }
    return c;
}

void bindCell(sqlite3 *db, sqlite3_stmt *stmt, int i, const BoundCell &c, bool copy)
{
    const auto keep = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    int rc = SQLITE_OK;
    switch (c.kind) {
    case BoundCell::Null: rc = sqlite3_bind_null(stmt, i); break;
    case BoundCell::Integer: rc = sqlite3_bind_int64(stmt, i, c.integer); break;
    case BoundCell::Real: rc = sqlite3_bind_double(stmt, i, c.real); break;
    case BoundCell::Text: rc = sqlite3_bind_text(stmt, i, c.bytes.constData(), int(c.bytes.size()), keep); break;
    case BoundCell::Blob: rc = sqlite3_bind_blob(stmt, i, c.bytes.constData(), int(c.bytes.size()), keep); break;
    }
    if (rc != SQLITE_OK)
        raiseSqlite(db, rc);
}

void bindValue(sqlite3 *db, sqlite3_stmt *stmt, int i, const QVariant &v)
{
    bindCell(db, stmt, i, boundCell(v), true);
}

void Query::bind(int index, const QVariant &v)
{
    if (index >= sqlite3_bind_parameter_count(m_stmt))
        raise(3061, QStringLiteral("Too many parameters for the query."));
    bindValue(m_conn.db, m_stmt, index + 1, v);
}

void Query::bindAll(const QVariantList &values, int from)
{
    for (int i = 0; i < values.size(); ++i)
        bind(from + i, values[i]);
}

bool Query::next()
{
    // Outside the transaction SQLite ended, a statement would run alone.
    m_conn.refuseIfEnded();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_conn.noticeEnded();
    if ((rc & 0xff) == SQLITE_FULL)
        raiseFull(m_conn.db, m_stmt);
    raiseSqlite(m_conn.db, rc);
}

std::shared_ptr<Conn::Cached> Query::keepStepping(const void *walker)
{
    if (!m_cached || m_cached->orphan)
        return nullptr;
    m_cached->walker = walker;
    m_conn.walks.push_back(m_cached);
    m_stmt = nullptr; // the walk resets it
    return m_cached;
}

int Query::run()
{
    while (next()) {
    }
    return sqlite3_changes(m_conn.db);
}

QVariant columnValue(sqlite3_stmt *stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                          sqlite3_column_bytes(stmt, col)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)),
                                   sqlite3_column_bytes(stmt, col)));
    default:
        return QVariant();
    }
}

QVariant Query::value(int col) const { return columnValue(m_stmt, col); }
int Query::columnCount() const { return sqlite3_column_count(m_stmt); }
QString Query::columnName(int col) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, col)); }

} // namespace db::detail
