// Engine: the one connection holding every open database file, transactions, and the file-level
// operations (create, compact). The first file opened is the connection's main database and the
// others are attached, so that a commit spanning two files is atomic (SQLite's super-journal
// needs a real main file). Closing the main file while others stay open rebuilds the connection.
#include "BusyTimeout.h"
#include "CompactionRoom.h"
#include "DbInternal.h"
#include "FailedFiles.h"
#include "Schema.h"
#include "StoredRows.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {

using detail::Query;
using detail::quoteId;
using detail::isLockResult;
using detail::raise;

Engine::Impl::Entry *Engine::Impl::find(const Database *db)
{
    for (Entry &e : entries)
        if (e.db.get() == db)
            return &e;
    return nullptr;
}

namespace {

// SQLite reads a name starting with "file:" as a URI (with options); an absolute path never is one.
QString sqlitePath(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

// The file's length and its first 100 bytes (empty: shorter than that, which reads short).
struct RawHead {
    qint64 size = 0;
    QByteArray head;
};

RawHead readHead(sqlite3_file *file, const QString &path)
{
    RawHead out;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        raise(ErrGeneral, QStringLiteral("Could not read file '%1'.").arg(path));
    out.size = size;
    char bytes[100] = {};
    if (size >= qint64(sizeof bytes) && file->pMethods->xRead(file, bytes, int(sizeof bytes), 0) == SQLITE_OK)
        out.head = QByteArray(bytes, int(sizeof bytes));
    return out;
}

void checkKind(const RawHead &raw, const QString &path)
{
    if (raw.size == 0)
        raise(ErrUnrecognizedFormat, QStringLiteral("'%1' is empty: it is not a database file.").arg(path));
    if (!raw.head.startsWith(QByteArray("SQLite format 3\0", 16)))
        raise(ErrUnrecognizedFormat, QStringLiteral("'%1' is not a database file.").arg(path));
}

// Why a journal cannot be played back where it lies (empty: it can, as far as the system says).
// A journal gone meanwhile (another program played it back) is no reason: SQLite's read judges.
QString notWritable(const QString &path, const QString &journal)
{
    const auto writable = [](const QString &name, int mode) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(name).constData(), mode, AT_EACCESS) == 0;
    };
    const auto why = [](const QString &what) {
        return errno == EROFS ? QStringLiteral("it is on a read-only file system") : what + QStringLiteral(" is read-only");
    };
    const QFileInfo fi(sqlitePath(path));
    if (!writable(fi.absoluteFilePath(), W_OK))
        return why(QStringLiteral("the file"));
    if (!writable(fi.absolutePath(), W_OK | X_OK))
        return why(QStringLiteral("its folder"));
    if (!writable(journal, W_OK) && errno != ENOENT)
        return why(QStringLiteral("its journal '%1'").arg(QDir::toNativeSeparators(journal)));
    return QString();
}

[[noreturn]] void raiseNotPlayedBack(const QString &path, const QString &why)
{
    raise(ErrReadOnly, QStringLiteral("'%1' was left part-way through a change by a program that stopped, and cannot be "
                                      "brought back to its last saved state where it lies: %2. Nothing in it was changed.")
                           .arg(QDir::toNativeSeparators(path), why));
}

[[noreturn]] void raiseOpenFailed(sqlite3 *h, int rc, const QString &path)
{
    raise(ErrGeneral, QStringLiteral("Could not open file '%1': %2")
                          .arg(path, h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc))));
}

// Begins a read of the file's header on the read-only connection `h` (not of its catalogue, which
// a later check judges): SQLite's shared lock, held until the read ends, so that no other program
// commits meanwhile. Taking it is where SQLite judges a journal beside the file: one another
// program is writing is no concern of the read, one left by a program that stopped must first be
// played back, which a read-only connection refuses (SQLITE_READONLY_ROLLBACK). The extended result.
int beginRead(sqlite3 *h)
{
    if (sqlite3_exec(h, "BEGIN; PRAGMA main.schema_version", nullptr, nullptr, nullptr) == SQLITE_OK)
        return SQLITE_OK;
    const int rc = sqlite3_extended_errcode(h);
    if (!sqlite3_get_autocommit(h))
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// A program stopped inside a write leaves the pages it replaced in the journal beside the file:
// SQLite plays them back at the next read of the file through a connection that may write, which
// brings the file to its last committed state (it may then be shorter or longer than it lay).
void playBackJournal(const QString &path)
{
    // In a read-only folder SQLite would play the journal back and then fail to remove it; a
    // read-only file or journal it refuses. Neither is tried: the file is left as it lies.
    if (const QString why = notWritable(path, sqlitePath(path) + QStringLiteral("-journal")); !why.isEmpty())
        raiseNotPlayedBack(path, why);
    sqlite3 *h = nullptr;
    int rc = sqlite3_open_v2(sqlitePath(path).toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> conn(h, sqlite3_close_v2);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(h, busyTimeoutMs());
        // Reads the header only, under the shared lock whose taking plays a hot journal back.
        rc = sqlite3_exec(h, "PRAGMA main.schema_version", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        return;
    const int ext = h ? sqlite3_extended_errcode(h) : rc;
    if (isLockResult(rc)) // another program's lock outlasted the wait
        raise(ErrFileInUse, inUseText(QDir::toNativeSeparators(path)));
    if (ext == SQLITE_READONLY_ROLLBACK || (ext & 0xff) == SQLITE_CANTOPEN || (ext & 0xff) == SQLITE_READONLY)
        raiseNotPlayedBack(path, QStringLiteral("the file or its journal is read-only"));
    if ((ext & 0xff) == SQLITE_CORRUPT || (ext & 0xff) == SQLITE_NOTADB)
        return; // judged as SQLite now sees it
    raiseOpenFailed(h, rc, path);
}

// The file's length and header, read through a connection of SQLite's own. A descriptor of ours,
// closed again, would drop every lock this process holds on the file (POSIX locks belong to the
// process, not to the descriptor): another program could then write under a transaction of ours.
// SQLite keeps a descriptor it closes open while a connection of the process holds a lock.
// A file of another kind is refused as it lies (its first bytes are never another program's
// half-made write), a journal beside it never played into it. A database file is judged under
// SQLite's shared lock, its journal played back first: while another program writes it, the
// read waits for its commit, and is refused as in use past the wait.
void checkHeader(const QString &path)
{
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(sqlitePath(path).toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> probe(h, sqlite3_close_v2);
    sqlite3_file *file = nullptr;
    if (rc == SQLITE_OK)
        sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc != SQLITE_OK || !file || !file->pMethods) {
        const int error = h ? sqlite3_system_errno(h) : 0;
        raise(ErrGeneral, QStringLiteral("Could not open file '%1': %2")
                              .arg(path, error ? QString::fromLocal8Bit(std::strerror(error)) : QString::fromUtf8(sqlite3_errstr(rc))));
    }
    RawHead raw = readHead(file, path);
    checkKind(raw, path);
    // A file in write-ahead-log mode is left to the connection that opens it: a read-only one
    // would leave a log and its index beside it.
    const bool wal = raw.head.at(18) == 2 || raw.head.at(19) == 2;
    if (!wal) {
        sqlite3_busy_timeout(h, busyTimeoutMs());
        int read = beginRead(h);
        if (detail::journalLookedAtForTests)
            detail::journalLookedAtForTests(path);
        // Another program may stop part-way again before the read after a play-back: a few tries.
        for (int tries = 0; read == SQLITE_READONLY_ROLLBACK && tries < 3; ++tries) {
            playBackJournal(path);
            read = beginRead(h);
        }
        if (isLockResult(read) || read == SQLITE_READONLY_ROLLBACK)
            raise(ErrFileInUse, inUseText(QDir::toNativeSeparators(path)));
        // A header SQLite refuses (a file cut short among others) is judged as it lies: no
        // program commits to such a file.
        if (read != SQLITE_OK && (read & 0xff) != SQLITE_CORRUPT && (read & 0xff) != SQLITE_NOTADB)
            raiseOpenFailed(h, read, path);
        raw = readHead(file, path);
        if (read == SQLITE_OK)
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        checkKind(raw, path);
    }
    const QByteArray &head = raw.head;
    // A file cut short: the header's page count, where it is valid, says how long the file is.
    const auto be = [&head](int at, int n) {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | quint8(head[at + i]);
        return v;
    };
    const quint64 pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
    const quint64 pages = be(28, 4);
    const bool countValid = pages > 0 && be(24, 4) == be(92, 4);
    if (countValid && quint64(raw.size) < pageSize * pages)
        raise(ErrUnrecognizedFormat, QStringLiteral("'%1' is cut short: it holds %2 of the %3 bytes of its database.")
                                         .arg(path).arg(raw.size).arg(pageSize * pages));
}

// The checks made before SQLite sees a file, so that nothing is created or changed on failure.
void checkPathForOpen(const QString &path)
{
    if (path.trimmed().isEmpty())
        raise(ErrInvalidPath, QStringLiteral("'%1' is not a valid path.").arg(path));
    const QFileInfo fi(path);
    if (fi.isDir())
        raise(ErrInvalidPath, QStringLiteral("'%1' is not a valid path: it is a folder.").arg(path));
    if (!fi.exists()) {
        if (fi.isSymLink()) { // a link to nothing, or a loop of links
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            raise(ErrInvalidPath, QStringLiteral("'%1' is not a valid path: %2.").arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
        if (!fi.absoluteDir().exists())
            raise(ErrInvalidPath, QStringLiteral("'%1' is not a valid path: the folder does not exist.").arg(path));
        raise(ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    }
    if (!fi.isFile())
        raise(ErrInvalidPath, QStringLiteral("'%1' is not a valid path: it is not a file.").arg(path));
    checkHeader(path);
}

void checkPathForNew(const QString &path)
{
    if (path.trimmed().isEmpty())
        raise(ErrInvalidPath, QStringLiteral("'%1' is not a valid path.").arg(path));
    const QFileInfo fi(path);
    if (fi.isDir())
        raise(ErrInvalidPath, QStringLiteral("'%1' is not a valid path: it is a folder.").arg(path));
    if (fi.exists())
        raise(ErrTableExists, QStringLiteral("The file '%1' already exists.").arg(path));
    if (!fi.absoluteDir().exists())
        raise(ErrInvalidPath, QStringLiteral("'%1' is not a valid path: the folder does not exist.").arg(path));
}

// A file in write-ahead-log mode (left so by another tool) is put back in the program's journal
// mode, which every other copy of the program expects. SQLite can only do that while no other
// program has the file open: otherwise it is refused, named, and left as it is.
void leaveWal(detail::Conn &conn, const QString &alias)
{
    const char *file = sqlite3_db_filename(conn.db, alias.toUtf8().constData());
    const QString name = file ? QString::fromUtf8(file) : alias;
    QString mode;
    try {
        conn.finalizeAll(); // no statement may be open while the mode changes
        Query d(conn, QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(quoteId(alias)));
        if (d.next())
            mode = d.value(0).toString();
    } catch (const DbError &e) {
        if (e.number() != ErrFileInUse)
            throw;
    }
    if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        raise(ErrFileInUse, QStringLiteral("The database %1 is in use by another program: it is in write-ahead log "
                                           "mode, which can only be changed once no other program has it open.")
                                .arg(name));
}

// Reads the catalogue so a bad file fails now (and a hot journal is rolled back now). A file
// whose header is sound but whose content SQLite cannot read is named as damaged. `program`: a
// file in write-ahead-log mode is put back in the rollback journal mode.
void verify(detail::Conn &conn, const QString &alias, const QString &path, bool program)
{
    bool wal = false;
    try {
        {
            Query q(conn, QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master").arg(quoteId(alias)));
            q.next();
        }
        Query j(conn, QStringLiteral("PRAGMA %1.journal_mode").arg(quoteId(alias)));
        wal = j.next() && j.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    } catch (const DbError &) {
        // Preparing reads the catalogue too: the connection's own code tells damage from the rest.
        const int code = sqlite3_errcode(conn.db) & 0xff;
        if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB)
            throw;
        raise(ErrUnrecognizedFormat, QStringLiteral("'%1' is damaged: the database in it cannot be read.").arg(path));
    }
    if (wal && program)
        leaveWal(conn, alias);
}

// A file opened as found keeps a write-ahead log found beside it as it is: the connection does not
// move its frames into the file when it closes. (A log that the connection itself made, reading a
// file whose header says WAL, is empty: closing removes it again, the file unchanged.)
void keepLogAsFound(sqlite3 *db, const QString &path)
{
    if (QFileInfo::exists(sqlitePath(path) + QStringLiteral("-wal")))
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void attach(detail::Conn &conn, const QString &path, const QString &alias, bool program = true)
{
    {
        Query q(conn, QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteId(alias)));
        q.bind(0, sqlitePath(path));
        q.run();
    }
    try {
        verify(conn, alias, path, program);
    } catch (...) {
        conn.finalizeAll();
        conn.exec(QStringLiteral("DETACH DATABASE %1").arg(quoteId(alias)));
        throw;
    }
}

// A file of an earlier build is brought to keys never given twice before the program works on
// it: a copy that cannot do so now refuses the file rather than give a freed key to another row.
void upgradeRowKeys(detail::Conn &conn, const QString &alias, const QString &path)
{
    try {
        detail::upgradeRowKeys(conn, alias);
    } catch (const DbError &e) {
        const QString file = QDir::toNativeSeparators(path);
        if (e.number() == ErrFileInUse)
            raise(ErrFileInUse, inUseText(file) + QStringLiteral(" It was made by an earlier version and could not be "
                                                                 "brought up to date; nothing in it was changed."));
        raise(e.number(), QStringLiteral("'%1' could not be brought up to date: %2").arg(file, e.description()));
    }
}

} // namespace

namespace {
// Before SQLite's first use: it keeps no count of the memory it uses (nothing here reads one), so
// that connections on several threads do not all take one lock for every allocation.
void configureSqliteOnce()
{
    static const bool once = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); // refused, harmlessly, once SQLite is in use
        // A statement's own journal (what it changed, to undo it alone) stays in memory up to this
        // size before it goes to a temporary file, which then takes every later statement's pages
        // until the transaction ends. A row added to a table that keeps its highest key writes
        // that mark too: with a counter and its indexes one such row may pass SQLite's 64 KiB
        // (up to 88 KiB seen in a tank import). SQLite holds it in one block of this size and
        // frees it when the statement ends; tcmalloc keeps a block this small for the next
        // statement. When the journal goes to a file, SQLite writes the block there in one write,
        // and its file layer cuts a write of 128 KiB or more short and reports a full disk: the
        // block, with its 16 bytes of headers, stays under that.
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, (128 << 10) - 16);
        detail::watchFileFailures(); // after the configuration: it starts SQLite
        return true;
    }();
    (void)once;
}
} // namespace

Engine::Engine() : d((configureSqliteOnce(), std::make_unique<Impl>()))
{
    // Whenever the thread goes back to waiting for events (the program waits for its user), the
    // reads end: another copy of the program on the same files may then write.
    if (QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance()) {
        d->endReadsWhenIdle = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [this] { endReads(); });
        d->conn->lookBeforeEachMove = false;
    }
}

Engine::~Engine()
{
    QObject::disconnect(d->endReadsWhenIdle);
    try {
        closeAll();
    } catch (...) {
    }
    d->conn->close();
}

Engine &Engine::instance()
{
    static Engine engine;
    return engine;
}

Database *Engine::open(const QString &path, OpenAs as)
{
    const bool program = as == OpenAs::Program;
    checkPathForOpen(path);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (Impl::Entry &e : d->entries) {
        if (e.canonical == canonical) {
            ++e.refs;
            return e.db.get();
        }
    }
    if (transactionDepth() > 0)
        raise(ErrGeneral, QStringLiteral("A database cannot be opened inside a transaction."));

    QString alias;
    if (d->entries.empty()) {
        alias = QStringLiteral("main");
        d->conn->openMain(sqlitePath(path));
        if (!program)
            keepLogAsFound(d->conn->db, path);
        try {
            verify(*d->conn, alias, path, program);
        } catch (...) {
            d->conn->close();
            throw;
        }
    } else {
        alias = QStringLiteral("ox%1").arg(d->nextAlias++);
        if (!program)
            keepLogAsFound(d->conn->db, path);
        attach(*d->conn, path, alias, program);
    }
    if (program) {
        try {
            upgradeRowKeys(*d->conn, alias, path);
        } catch (...) {
            if (alias == QLatin1String("main")) {
                d->conn->close();
            } else {
                d->conn->finalizeAll();
                d->conn->exec(QStringLiteral("DETACH DATABASE %1").arg(quoteId(alias)));
            }
            throw;
        }
    }
    Impl::Entry e;
    e.db.reset(new Database(this, alias, path));
    e.state = std::make_shared<detail::DbState>();
    e.state->alias = alias;
    e.state->path = path;
    e.canonical = canonical;
    e.asFound = !program;
    d->entries.push_back(std::move(e));
    if (!program)
        return d->entries.back().db.get();
    try {
        detail::upgradeCounters(*d->conn, alias);
    } catch (const DbError &) {
        // A file that cannot be written now (read-only, in use) keeps its triggers until it can.
    }
    return d->entries.back().db.get();
}

Database *Engine::openInMemory(const DatabaseShape &shape)
{
    if (!d->entries.empty())
        raise(ErrGeneral, QStringLiteral("A database in memory is opened before any other."));
    const QString alias = QStringLiteral("main");
    d->conn->openMain(QStringLiteral(":memory:"));
    Impl::Entry e;
    e.db.reset(new Database(this, alias, QStringLiteral(":memory:")));
    e.state = std::make_shared<detail::DbState>();
    e.state->alias = alias;
    e.state->path = QStringLiteral(":memory:");
    d->entries.push_back(std::move(e));
    Database *db = d->entries.back().db.get();
    try {
        for (const QString &definition : shape.definitions)
            d->conn->exec(definition);
        for (const auto &[table, rows] : shape.registryRows)
            detail::insertRows(*d->conn, detail::quoteId(alias) + QLatin1Char('.') + detail::quoteId(table), rows, true);
    } catch (...) {
        closeAll();
        throw;
    }
    return db;
}

void Engine::close(Database *db)
{
    Impl::Entry *e = d->find(db);
    if (!e)
        return;
    if (--e->refs > 0)
        return;
    if (transactionDepth() > 0) {
        ++e->refs;
        raise(ErrGeneral, QStringLiteral("A database cannot be closed inside a transaction."));
    }
    e->state->open = false;
    const bool wasMain = e->state->alias == QLatin1String("main");
    const QString alias = e->state->alias;
    d->entries.erase(d->entries.begin() + (e - d->entries.data()));
    if (d->entries.empty()) {
        d->conn->close();
        return;
    }
    if (!wasMain) {
        d->conn->finalizeAll();
        d->conn->exec(QStringLiteral("DETACH DATABASE %1").arg(quoteId(alias)));
        return;
    }
    // The main file went: the first remaining file becomes main, the others are attached again
    // under their aliases. Their Database handles and recordsets stay valid.
    d->conn->close();
    Impl::Entry &first = d->entries.front();
    d->conn->openMain(first.canonical); // the file as found when opened, whatever the working folder is now
    for (const Impl::Entry &entry : d->entries)
        if (entry.asFound)
            keepLogAsFound(d->conn->db, entry.canonical);
    first.state->alias = QStringLiteral("main");
    first.db->m_alias = first.state->alias;
    first.state->invalidate();
    for (size_t i = 1; i < d->entries.size(); ++i) {
        attach(*d->conn, d->entries[i].canonical, d->entries[i].state->alias, !d->entries[i].asFound);
        d->entries[i].state->invalidate();
    }
}

void Engine::closeAll()
{
    while (transactionDepth() > 0 && d->conn->db)
        rollback();
    d->conn->depth = 0;
    for (Impl::Entry &e : d->entries)
        e.state->open = false;
    d->entries.clear();
    d->conn->close();
}

std::vector<Database *> Engine::openDatabases() const
{
    std::vector<Database *> out;
    for (const Impl::Entry &e : d->entries)
        out.push_back(e.db.get());
    return out;
}

Database *Engine::create(const QString &path, const std::vector<TableSchema> &tables)
{
    checkPathForNew(path);
    if (transactionDepth() > 0)
        raise(ErrGeneral, QStringLiteral("A database cannot be created inside a transaction."));
    // Built under a temporary name beside the target and renamed when whole.
    const QFileInfo fi(path);
    const QString temp = fi.absoluteDir().absoluteFilePath(QStringLiteral(".%1.%2.tmp")
                                                       .arg(fi.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    auto removeTemp = [&] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    {
        sqlite3 *h = nullptr;
        int rc = sqlite3_open_v2(temp.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(h, "CREATE TABLE _ox_tables (name TEXT PRIMARY KEY COLLATE NOCASE, aliases TEXT, "
                                 "ordinal INTEGER)", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close_v2(h);
            removeTemp();
            raise(ErrGeneral, QStringLiteral("Could not create '%1': %2").arg(path, msg));
        }
        sqlite3_close_v2(h);
    }
    try {
        Database *db = open(temp);
        try {
            d->conn->exec(QStringLiteral("BEGIN"));
            try {
                for (const TableSchema &t : tables)
                    db->createTable(t);
                d->conn->exec(QStringLiteral("COMMIT"));
            } catch (...) {
                d->conn->exec(QStringLiteral("ROLLBACK"));
                throw;
            }
        } catch (...) {
            close(db);
            throw;
        }
        close(db);
    } catch (...) {
        removeTemp();
        throw;
    }
    if (!QFile::rename(temp, path)) {
        removeTemp();
        raise(ErrGeneral, QStringLiteral("Could not create '%1'.").arg(path));
    }
    return open(path);
}

void Engine::readAllNow()
{
    for (const Impl::Entry &e : d->entries) {
        Query q(*d->conn, QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master").arg(quoteId(e.state->alias)));
        q.next();
    }
}

void Engine::setReadOnly()
{
    if (!d->conn->db)
        raise(ErrGeneral, QStringLiteral("No database is open."));
    d->conn->exec(QStringLiteral("PRAGMA query_only = 1"));
}

namespace {
int refuseOtherChanges(void *conn, int action, const char *, const char *, const char *database, const char *)
{
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        break;
    default:
        return SQLITE_OK;
    }
    const std::string &writable = *static_cast<detail::Conn *>(conn)->onlyWritable;
    return database && (writable == database || std::strcmp(database, "temp") == 0) ? SQLITE_OK : SQLITE_DENY;
}
} // namespace

void Engine::refuseChangesOutside(const Database &writable)
{
    Impl::Entry *e = d->find(&writable);
    if (!e || !d->conn->db)
        raise(ErrGeneral, QStringLiteral("No database is open."));
    d->conn->finalizeAll(); // statements prepared before are checked again when prepared anew
    d->conn->onlyWritable = e->state->alias.toStdString();
    sqlite3_set_authorizer(d->conn->db, refuseOtherChanges, d->conn.get());
}

void detail::Conn::noticeEnded()
{
    if (depth == 0 || !db || !sqlite3_get_autocommit(db))
        return;
    watchedLevelRolledBack(*this, 1);
    endedLevels += depth;
    depth = 0;
    ++rollbacks;
}

void detail::Conn::refuseEnded()
{
    noticeEnded();
    raise(ErrGeneral, QStringLiteral("The database engine rolled back the transaction after a failure (a full disk or "
                                     "file, or a read or write error): nothing more of it is done."));
}

void Engine::beginTrans(bool forWriting)
{
    detail::Conn &c = *d->conn;
    if (!c.db)
        raise(ErrGeneral, QStringLiteral("No database is open."));
    c.refuseIfEnded();
    const QString begin = forWriting ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    if (c.depth > 0) {
        c.exec(QStringLiteral("SAVEPOINT ox_sp%1").arg(c.depth));
        ++c.depth;
        return;
    }
    c.exec(begin);
    // What the transaction reads is what the files hold now: a row remembered from before another
    // program's commit is read again. Looking takes every file's shared lock until the end.
    try {
        c.noticeOutsideCommits();
    } catch (...) {
        c.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    ++c.depth;
}

void Engine::commitTrans()
{
    detail::Conn &c = *d->conn;
    if ((c.depth == 0 && c.endedLevels == 0) || !c.db)
        raise(3034, QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    // SQLite already rolled it back (disk full, I/O error): the level stays for its owner to end.
    c.noticeEnded();
    if (c.endedLevels > 0)
        raise(ErrGeneral, QStringLiteral("The transaction was rolled back by the database engine."));
    // The pages go into the files at the commit: a full disk refuses it there, and the words
    // name the file (or the temporary folder) that lacked the room.
    c.exec(c.depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ox_sp%1").arg(c.depth - 1));
    detail::watchedLevelCommitted(c, c.depth);
    --c.depth;
}

void Engine::rollback()
{
    detail::Conn &c = *d->conn;
    if ((c.depth == 0 && c.endedLevels == 0) || !c.db)
        raise(3034, QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    c.noticeEnded();
    if (c.endedLevels > 0) { // SQLite undid it all already
        --c.endedLevels;
        return;
    }
    ++c.rollbacks;
    if (c.depth == 1)
        c.exec(QStringLiteral("ROLLBACK"));
    else
        c.exec(QStringLiteral("ROLLBACK TO ox_sp%1; RELEASE ox_sp%1").arg(c.depth - 1));
    detail::watchedLevelRolledBack(c, c.depth);
    --c.depth;
}

int Engine::transactionDepth() const { return d->conn->depth + d->conn->endedLevels; }
bool Engine::transactionEnded() const { return d->conn->db && d->conn->ended(); }

void Engine::endReads()
{
    d->conn->endWalks();
    d->conn->lookDue = true; // another program may write from here on
}

// -- Operations on a whole file

namespace {

// "The database <file> is in use by another program.", as the layer says it of a lock it waited
// for (the program tests for the number and shows the text).
[[noreturn]] void raiseInUse(const QString &path)
{
    raise(ErrFileInUse, inUseText(QDir::toNativeSeparators(path)));
}

// A connection of an operation's own to one file, closed when it goes.
class FileConn {
public:
    // `copying`: the connection of a copy, whose want of room is told as every write's is.
    FileConn(const QString &path, int flags, bool copying = false) : m_path(path), m_copying(copying)
    {
        const int rc = sqlite3_open_v2(sqlitePath(path).toUtf8().constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close_v2(m_db); // the destructor of an object not made does not run
            m_db = nullptr;
            raise(ErrGeneral, QStringLiteral("Could not open '%1': %2").arg(path, msg));
        }
        sqlite3_extended_result_codes(m_db, 1);
    }
    ~FileConn() { sqlite3_close_v2(m_db); }
    FileConn(const FileConn &) = delete;
    FileConn &operator=(const FileConn &) = delete;
    sqlite3 *db() const { return m_db; }

    // The layer's error for a failed step, the connection's message after `context`. A copy's
    // want of room is told as every other write's: the file that could not be written, not the
    // one read, in the system's words.
    [[noreturn]] void fail(int rc, const QString &context) const
    {
        if (isLockResult(rc))
            raiseInUse(m_path);
        if (m_copying && (rc & 0xff) == SQLITE_FULL)
            detail::raiseSqlite(m_db, rc, context);
        const int ext = m_db ? sqlite3_extended_errcode(m_db) : rc;
        const QString msg = m_db && sqlite3_errcode(m_db) != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                                                       : QString::fromUtf8(sqlite3_errstr(rc));
        const bool notOurs = (ext & 0xff) == SQLITE_NOTADB || (ext & 0xff) == SQLITE_CORRUPT
                             || (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
        raise(notOurs ? int(ErrUnrecognizedFormat) : int(ErrGeneral), context + QStringLiteral(": ") + msg);
    }

    // Runs `sql`; raises as fail() does.
    void exec(const char *sql, const QString &context) const
    {
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(rc, context);
    }

private:
    QString m_path;
    bool m_copying;
    sqlite3 *m_db = nullptr;
};

// Runs `attempt` until it ends otherwise than on a lock another program holds, or `waitMs` has
// passed: the last result. Each attempt that meets a lock gives up at once, so that no lock of
// ours stays pending while we wait (a pending lock would refuse at once the write of another
// program's transaction that has read already, where a short wait lets that transaction end).
template <class Attempt> int whileLocked(int waitMs, Attempt attempt)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int rc = attempt();
        if (!isLockResult(rc))
            return rc;
        const qint64 left = waitMs - waited.elapsed();
        if (left <= 0)
            return rc;
        QThread::msleep(ulong(std::min<qint64>(left, 20)));
    }
}

} // namespace

namespace {

// The file's pages as one read sees them.
struct Pages {
    qint64 size = 0, count = 0, free = 0;
};

int readPages(sqlite3 *db, Pages &out)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT * FROM pragma_page_size(), pragma_page_count(), pragma_freelist_count()", -1,
                                &st, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        out = {sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)};
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

} // namespace

bool Engine::compactInPlace(const QString &path, int waitMs)
{
    checkPathForOpen(path);
    const FileConn c(path, SQLITE_OPEN_READWRITE);
    if (sqlite3_db_readonly(c.db(), "main") == 1)
        raise(ErrGeneral, QStringLiteral("Could not compact '%1': it is read-only.").arg(path));
    sqlite3_busy_timeout(c.db(), 0); // waits are ours, see whileLocked
    const QString context = QStringLiteral("Could not compact '%1'").arg(path);
    Pages pages;
    int rc = whileLocked(waitMs, [&] { return readPages(c.db(), pages); });
    if (rc != SQLITE_OK)
        c.fail(rc, context);
    if (pages.free < pages.count * kCompactionFreeShare)
        return false;
    detail::checkCompactionRoom(path, (pages.count - pages.free) * pages.size, pages.size);
    rc = whileLocked(waitMs, [&c] { return sqlite3_exec(c.db(), "VACUUM", nullptr, nullptr, nullptr); });
    if (rc != SQLITE_OK)
        c.fail(rc, context);
    return true;
}

namespace {

// SQLite's file change counter (bytes 24..27 of the header): every commit that changes the file
// changes it, in the rollback-journal mode the program keeps its files in. Read from the file
// itself, so that it can be read while a backup holds the file's connection.
quint32 changeCounter(sqlite3_file *file, const QString &path)
{
    unsigned char b[4] = {};
    if (!file || !file->pMethods || file->pMethods->xRead(file, b, 4, 24) != SQLITE_OK)
        raise(ErrGeneral, QStringLiteral("Could not read '%1'.").arg(path));
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

// Raises each table's mark in the main database of `db` (the highest key it ever gave) to at
// least that of the table of the same name in the attached "replaced": the copy written over that
// file never gives a key one of its rows held.
const char *const kKeepReplacedMarks =
    "UPDATE main.sqlite_sequence SET seq = (SELECT MAX(r.seq) FROM replaced.sqlite_sequence r "
    "WHERE lower(r.name) = lower(main.sqlite_sequence.name)) "
    "WHERE seq < (SELECT MAX(r.seq) FROM replaced.sqlite_sequence r WHERE lower(r.name) = lower(main.sqlite_sequence.name));"
    "INSERT INTO main.sqlite_sequence (name, seq) "
    "SELECT t.name, (SELECT MAX(r.seq) FROM replaced.sqlite_sequence r WHERE lower(r.name) = lower(t.name)) "
    "FROM main.sqlite_master t WHERE t.type = 'table' AND t.sql LIKE '%AUTOINCREMENT%' "
    "AND EXISTS (SELECT 1 FROM replaced.sqlite_sequence r WHERE lower(r.name) = lower(t.name)) "
    "AND NOT EXISTS (SELECT 1 FROM main.sqlite_sequence s WHERE lower(s.name) = lower(t.name))";

bool hasKeyMarks(sqlite3 *db, const char *schema)
{
    const QByteArray sql = QByteArray("SELECT 1 FROM ") + schema + ".sqlite_master WHERE name = 'sqlite_sequence'";
    sqlite3_stmt *st = nullptr;
    const bool found = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

int msLeft(const QElapsedTimer &waited, int waitMs) { return int(std::max<qint64>(0, waitMs - waited.elapsed())); }

// The source of a restore, `from`, takes the key marks of the file it replaces, `target` (attached
// to it as "replaced"); the result is the target's change counter as the marks were read.
quint32 takeReplacedMarks(const FileConn &from, sqlite3_file *target, const QString &targetPath, int waitMs)
{
    sqlite3_busy_timeout(from.db(), waitMs);
    const QString context = QStringLiteral("Could not read '%1'").arg(targetPath);
    // The target's shared lock first, so that its counter and its marks are of one state.
    const int rc = sqlite3_exec(from.db(), "BEGIN; SELECT COUNT(*) FROM replaced.sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(from.db(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (isLockResult(rc))
            raiseInUse(targetPath);
        from.fail(rc, context);
    }
    try {
        const quint32 counter = changeCounter(target, targetPath);
        if (hasKeyMarks(from.db(), "main") && hasKeyMarks(from.db(), "replaced"))
            from.exec(kKeepReplacedMarks, context);
        from.exec("COMMIT", context);
        return counter;
    } catch (...) {
        sqlite3_exec(from.db(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void copyInto(const QString &source, const QString &target, int waitMs, bool keepTargetMarks)
{
    checkPathForOpen(source);
    const bool replacing = keepTargetMarks || QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    if (replacing)
        checkPathForOpen(target);
    else if (target.trimmed().isEmpty() || !QFileInfo(target).absoluteDir().exists())
        raise(ErrInvalidPath, QStringLiteral("'%1' is not a valid path.").arg(target));

    // The source as found: a log beside it keeps its frames, read but never moved into the file.
    const FileConn from(source, SQLITE_OPEN_READWRITE, true);
    keepLogAsFound(from.db(), source);
    if (keepTargetMarks) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(from.db(), "ATTACH DATABASE ? AS replaced", -1, &st, nullptr) != SQLITE_OK)
            from.fail(sqlite3_errcode(from.db()), QStringLiteral("Could not open '%1'").arg(target));
        const QByteArray name = sqlitePath(target).toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            from.fail(rc, QStringLiteral("Could not open '%1'").arg(target));
    }
    // Its shared lock for the whole copy, so that the copy is of one committed state.
    const auto readWhole = [&] {
        sqlite3_busy_timeout(from.db(), waitMs);
        from.exec("BEGIN; SELECT COUNT(*) FROM main.sqlite_master", QStringLiteral("Could not read '%1'").arg(source));
    };
    readWhole();
    if (replacing) {
        QString mode;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(from.db(), "PRAGMA main.journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            raise(ErrGeneral, QStringLiteral("'%1' is in write-ahead-log mode: it is not copied into '%2'.").arg(source, target));
    }

    try {
        const FileConn to(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
        if (sqlite3_db_readonly(to.db(), "main") == 1)
            raise(ErrGeneral, QStringLiteral("Could not write '%1': it is read-only.").arg(target));
        sqlite3_busy_timeout(to.db(), 0); // waits are ours, see whileLocked
        sqlite3_file *targetFile = nullptr;
        sqlite3_file_control(to.db(), "main", SQLITE_FCNTL_FILE_POINTER, &targetFile);
        // A new file is the caller's own business: the copy is told of its source.
        const QString context = replacing ? QStringLiteral("Could not write '%1' into '%2'").arg(source, target)
                                          : QStringLiteral("Could not copy '%1'").arg(source);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            quint32 marked = 0;
            if (keepTargetMarks) {
                from.exec("COMMIT", context); // the source is written only outside its reading
                marked = takeReplacedMarks(from, targetFile, target, msLeft(waited, waitMs));
                if (detail::restoreGapForTests)
                    detail::restoreGapForTests();
                readWhole();
            }
            sqlite3_backup *backup = sqlite3_backup_init(to.db(), "main", from.db(), "main");
            if (!backup)
                to.fail(sqlite3_errcode(to.db()), QStringLiteral("Could not write '%1'").arg(target));
            // The target's exclusive lock is taken at the backup's first step and kept to its
            // commit, so that no other program sees the target half written (nor writes to it).
            int rc = whileLocked(msLeft(waited, waitMs), [backup] { return sqlite3_backup_step(backup, 0); });
            bool changed = false;
            if (rc == SQLITE_OK) {
                // The marks are those of the file being replaced only when no other program
                // committed to it since they were read: else they are read again.
                changed = keepTargetMarks && changeCounter(targetFile, target) != marked;
                if (!changed)
                    rc = sqlite3_backup_step(backup, -1); // every page in one step
            }
            const int finished = sqlite3_backup_finish(backup); // rolls back what a failed step wrote
            if (changed) {
                if (msLeft(waited, waitMs) > 0)
                    continue;
                raiseInUse(target);
            }
            if (rc != SQLITE_DONE)
                to.fail(rc, context);
            if (finished != SQLITE_OK)
                to.fail(finished, context);
            return;
        }
    } catch (...) {
        if (!replacing) { // a file it made: no copy is left that a later step could take for one
            QFile::remove(target);
            QFile::remove(target + QStringLiteral("-journal"));
        }
        throw;
    }
}

} // namespace

void Engine::copyDatabase(const QString &source, const QString &target, int waitMs)
{
    copyInto(source, target, waitMs, false);
}

void Engine::restoreDatabase(const QString &source, const QString &target, int waitMs)
{
    copyInto(source, target, waitMs, true);
}

// -- Transaction

Transaction::Transaction(Engine &engine, Mode mode) : m_engine(engine) { m_engine.beginTrans(mode == ForWriting); }

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_engine.rollback();
    } catch (...) {
    }
}

void Transaction::commit()
{
    m_engine.commitTrans();
    m_done = true;
}

} // namespace db
