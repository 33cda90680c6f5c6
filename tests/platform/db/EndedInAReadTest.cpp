// SQLite ends the whole transaction when a read of the file fails (an I/O error), also in the
// middle of a table walk, a seek or a query's read. However it ended, the engine knows: the next
// statement is refused, the commit too, and nothing of the transaction reaches the file, neither
// what came before the failure nor a write after it, which outside the transaction would be
// committed alone.
#include "DbFixture.h"

#include "platform/db/DbInternal.h"

#include <cstring>
#include <new>
#include <string>

using namespace dbtest;

namespace {

// A layer over the files SQLite opens that fails the next read of the database file named
// `g_failRead` (once) with an I/O error.
sqlite3_vfs *g_under = nullptr;
sqlite3_vfs g_layer{};
std::string g_failRead;
int g_readsFailed = 0;

struct File {
    sqlite3_file base;
    bool isDatabase;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};
File *of(sqlite3_file *f) { return reinterpret_cast<File *>(f); }
sqlite3_file *realOf(sqlite3_file *f) { return of(f)->real(); }

int xRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 at)
{
    if (of(f)->isDatabase && !g_failRead.empty()) {
        g_failRead.clear();
        ++g_readsFailed;
        return SQLITE_IOERR_READ;
    }
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, at);
}
int xClose(sqlite3_file *f)
{
    const int rc = realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK;
    of(f)->~File();
    return rc;
}
int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 at) { return realOf(f)->pMethods->xWrite(realOf(f), b, n, at); }
int xTruncate(sqlite3_file *f, sqlite3_int64 s) { return realOf(f)->pMethods->xTruncate(realOf(f), s); }
int xSync(sqlite3_file *f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); }
int xLock(sqlite3_file *f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int xUnlock(sqlite3_file *f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int xCheckReservedLock(sqlite3_file *f, int *o) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), o); }
int xFileControl(sqlite3_file *f, int op, void *a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int xSectorSize(sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1 methods: SQLite then keeps to reads and writes, which is all a rollback journal needs.
const sqlite3_io_methods kMethods = {1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                     xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = new (f) File{};
    file->isDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    std::memset(file->real(), 0, size_t(g_under->szOsFile));
    const int rc = g_under->xOpen(g_under, name, file->real(), flags, outFlags);
    if (!file->real()->pMethods) {
        file->~File();
        f->pMethods = nullptr;
        return rc;
    }
    f->pMethods = &kMethods;
    return rc;
}

// Puts the layer under the connections opened while it lives.
struct ReadFaults {
    ReadFaults()
    {
        { db::Engine first; } // the program's own layer goes first, under this one
        g_under = sqlite3_vfs_find(nullptr);
        g_layer = *g_under;
        g_layer.iVersion = 1; // no shared memory, no system call overrides: a rollback journal needs none
        g_layer.zName = "oxfailedreads";
        g_layer.szOsFile = int(sizeof(File)) + g_under->szOsFile;
        g_layer.xOpen = xOpen;
        sqlite3_vfs_register(&g_layer, 1);
    }
    ~ReadFaults()
    {
        g_failRead.clear();
        sqlite3_vfs_unregister(&g_layer);
    }
    // The next read of a database file fails; SQLite's cached pages are dropped so that it reads.
    void failNextRead(db::Engine &engine)
    {
        g_readsFailed = 0;
        g_failRead = "armed";
        sqlite3_db_release_memory(engine.impl()->conn->db);
    }
};

QString said(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::DbError &e) {
        return QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
    }
    return QString();
}

} // namespace

TEST(DbEndedInARead, TheNextWriteAndTheCommitAreRefusedAndNothingIsCommitted)
{
    const QString endedWords = QStringLiteral("%1: The database engine rolled back the transaction after a failure (a full "
                                              "disk or file, or a read or write error): nothing more of it is done.")
                                   .arg(int(db::ErrGeneral));
    const int rows = 3000; // over many pages: a walk or a seek reads pages not read before
    const struct {
        const char *what;
        // Reads in the transaction with the next read of the file failing; the walk was begun before.
        std::function<void(db::Recordset &walk, db::Database &)> read;
    } cases[] = {
        {"a table walk", [](db::Recordset &walk, db::Database &) {
             for (int i = 0; i < rows && !walk.eof(); ++i)
                 walk.moveNext();
         }},
        {"a seek", [](db::Recordset &walk, db::Database &) { walk.seek(QStringLiteral("="), {rows - 7}); }},
        {"a query's read", [](db::Recordset &, db::Database &d) {
             d.openDynaset(QStringLiteral("SELECT COUNT(*), SUM(SCORE) FROM People WHERE CITY <> 'nowhere'"))->value(0);
         }},
    };
    ReadFaults faults;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        db::Engine engine;
        db::Database *d = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {peopleTable()});
        engine.impl()->conn->exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                                                 "INSERT INTO %2.People (ID, NAME, CITY) SELECT i, printf('person %06d of "
                                                 "the many in this file', i), 'Town' FROM k")
                                      .arg(rows)
                                      .arg(db::detail::quoteId(d->alias())));
        const QStringList before = storedRows(d->path(), "People");

        auto walk = d->openTable(QStringLiteral("People"));
        walk->setIndex(QStringLiteral("ID"));
        walk->moveFirst();
        ASSERT_EQ(walk->value(QStringLiteral("NAME")).toString(), QStringLiteral("person 000001 of the many in this file"));
        QString refused;
        {
            db::Transaction run(engine);
            d->execute(QStringLiteral("UPDATE People SET NAME = 'changed in the transaction' WHERE ID = 1"));
            walk->moveFirst(); // after the write: a write ends every walk
            ASSERT_EQ(walk->value(QStringLiteral("NAME")).toString(), QStringLiteral("changed in the transaction"));
            faults.failNextRead(engine);
            const QString readSaid = said([&] { c.read(*walk, *d); });
            ASSERT_EQ(g_readsFailed, 1) << "the read never reached the file";
            ASSERT_TRUE(sqlite3_get_autocommit(engine.impl()->conn->db)); // SQLite ended the transaction
            EXPECT_TRUE(engine.transactionEnded());
            EXPECT_EQ(engine.transactionDepth(), 1); // the run's level, for its owner to end
            // The read itself fails (the I/O error, or the refusal of what it runs next).
            EXPECT_FALSE(readSaid.isEmpty());
            refused = said([&] {
                d->execute(QStringLiteral("INSERT INTO People (ID, NAME) VALUES (%1, 'after')").arg(rows + 1));
            });
            EXPECT_EQ(said([&] { run.commit(); }).section(QLatin1Char(':'), 0, 0), QString::number(db::ErrGeneral));
        }
        EXPECT_EQ(refused.toStdString(), endedWords.toStdString());
        EXPECT_EQ(engine.transactionDepth(), 0);
        EXPECT_FALSE(engine.transactionEnded());
        EXPECT_TRUE(storedRows(d->path(), "People") == before) << "the file holds a write of the ended transaction";

        // Once its owner ended it, the next transaction runs, and the walk reads the file as it is.
        {
            db::Transaction next(engine);
            d->execute(QStringLiteral("UPDATE People SET NAME = 'next' WHERE ID = 2"));
            next.commit();
        }
        walk->seek(QStringLiteral("="), {2});
        EXPECT_EQ(walk->value(QStringLiteral("NAME")).toString(), QStringLiteral("next"));
        walk->moveNext();
        EXPECT_EQ(walk->value(QStringLiteral("ID")).toInt(), 3);
        walk.reset();
        engine.closeAll();
    }
}
