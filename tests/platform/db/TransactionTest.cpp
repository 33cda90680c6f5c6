// Transactions: nested levels, the RAII guard, and one transaction over two files, also when
// the process is killed in the middle of it.
#include "DbFixture.h"
#include "tests/support/ChildTest.h"

#include "platform/db/DbInternal.h"
#include "tests/support/StatementJournalFiles.h"

#include <QCoreApplication>
#include <QProcess>
#include <atomic>
#include <cstdio>
#include <csignal>
#include <cstring>

using namespace dbtest;

namespace {

QStringList names(db::Database *db)
{
    auto rs = db->openTable(QStringLiteral("People"));
    rs->setIndex(QStringLiteral("ID"));
    rs->moveFirst();
    return walk(*rs, QStringLiteral("NAME"));
}

TEST(DbTransaction, InnerRollbackUndoesOnlyItself)
{
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *db = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {peopleTable()});
    auto rs = db->openTable(QStringLiteral("People"));

    engine.beginTrans();
    addPerson(*rs, {1, QStringLiteral("outer"), QVariant()});
    engine.beginTrans();
    addPerson(*rs, {2, QStringLiteral("inner"), QVariant()});
    EXPECT_EQ(engine.transactionDepth(), 2);
    engine.rollback();
    engine.beginTrans();
    addPerson(*rs, {3, QStringLiteral("kept"), QVariant()});
    engine.commitTrans();
    EXPECT_EQ(names(db), QStringList({"outer", "kept"}));
    engine.commitTrans();
    EXPECT_EQ(engine.transactionDepth(), 0);
    EXPECT_EQ(errorNumber([&] { engine.commitTrans(); }), 3034);

    {
        db::Transaction t(engine); // rolls back unless committed
        addPerson(*rs, {4, QStringLiteral("lost"), QVariant()});
        {
            db::Transaction inner(engine);
            addPerson(*rs, {5, QStringLiteral("also lost"), QVariant()});
            inner.commit();
        }
    }
    EXPECT_EQ(names(db), QStringList({"outer", "kept"}));
    EXPECT_EQ(engine.transactionDepth(), 0);
    // A cursor keeps reading the truth after a rollback.
    rs->moveFirst();
    EXPECT_EQ(rs->recordCount(), 2);
}

TEST(DbTransaction, OneTransactionSpansTwoFiles)
{
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *a = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), {peopleTable()});
    db::Database *b = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {peopleTable()});
    auto ra = a->openTable(QStringLiteral("People"));
    auto rb = b->openTable(QStringLiteral("People"));
    engine.beginTrans();
    addPerson(*ra, {1, QStringLiteral("a"), QVariant()});
    addPerson(*rb, {1, QStringLiteral("b"), QVariant()});
    engine.rollback();
    EXPECT_TRUE(names(a).isEmpty());
    EXPECT_TRUE(names(b).isEmpty());
    engine.beginTrans();
    addPerson(*ra, {1, QStringLiteral("a"), QVariant()});
    b->execute(QStringLiteral("INSERT INTO People (ID, NAME) VALUES (?, ?)"), {1, QStringLiteral("b")});
    engine.commitTrans();
    EXPECT_EQ(names(a), QStringList({"a"}));
    EXPECT_EQ(names(b), QStringList({"b"}));
}

// SQLite ends the whole transaction on its own when some statements fail (here a row for want of
// room: a page past the file's limit, as on a full disk). What runs after it in the transaction
// is refused and never runs: outside a transaction it would be committed alone. The owners end
// their levels as usual, and the engine goes on.
TEST(DbTransaction, NothingRunsInATransactionSQLiteEnded)
{
    const struct {
        const char *what;
        std::function<void(db::Engine &, db::Database &)> then;
    } cases[] = {
        {"an action query", [](db::Engine &, db::Database &d) {
             d.execute(QStringLiteral("INSERT INTO People (ID, NAME) VALUES (10, 'after')"));
         }},
        {"a level begun", [](db::Engine &engine, db::Database &d) {
             db::Transaction level(engine);
             d.execute(QStringLiteral("INSERT INTO People (ID, NAME) VALUES (10, 'after')"));
             level.commit();
         }},
        {"a recordset's AddNew", [](db::Engine &, db::Database &d) {
             auto rs = d.openTable(QStringLiteral("People"));
             addPerson(*rs, {10, QStringLiteral("after"), QVariant()});
         }},
        {"a read", [](db::Engine &, db::Database &d) {
             d.openDynaset(QStringLiteral("SELECT COUNT(*) FROM People"))->value(0);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        db::Engine engine;
        db::Database *d = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {peopleTable(), ordersTable()});
        {
            auto people = d->openTable(QStringLiteral("People"));
            for (int i = 1; i <= 3; ++i)
                addPerson(*people, {i, QStringLiteral("before"), QVariant()});
        }
        const QStringList before = storedRows(d->path(), "People");
        engine.impl()->conn->exec(QStringLiteral("PRAGMA %1.max_page_count = 1").arg(db::detail::quoteId(d->alias())));
        QString refused;
        {
            db::Transaction run(engine);
            d->execute(QStringLiteral("INSERT INTO People (ID, NAME) VALUES (4, 'in the transaction')"));
            {
                db::Transaction step(engine);
                int noRoom = 0;
                for (int i = 0; noRoom == 0 && i < 10000; ++i)
                    noRoom = errorNumber([&] {
                        d->execute(QStringLiteral("INSERT INTO Orders (ID, ITEM, QTY) VALUES (?, ?, 1)"),
                                   {i, QString(40, QLatin1Char('o'))});
                    });
                ASSERT_EQ(noRoom, db::ErrNoRoom);
                ASSERT_TRUE(sqlite3_get_autocommit(engine.impl()->conn->db)); // SQLite ended the transaction
                EXPECT_TRUE(engine.transactionEnded());
            }
            EXPECT_EQ(engine.transactionDepth(), 1); // the run's level, for its owner to end
            try {
                c.then(engine, *d);
            } catch (const db::DbError &e) {
                refused = QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
            }
            EXPECT_EQ(errorNumber([&] { run.commit(); }), db::ErrGeneral);
        }
        EXPECT_EQ(refused.toStdString(), QStringLiteral("%1: The database engine rolled back the transaction after a failure (a "
                                                        "full disk or file, or a read or write error): nothing more of it is "
                                                        "done.").arg(int(db::ErrGeneral)).toStdString());
        EXPECT_EQ(engine.transactionDepth(), 0);
        EXPECT_FALSE(engine.transactionEnded());
        EXPECT_EQ(storedRows(d->path(), "People"), before);
        EXPECT_TRUE(storedRows(d->path(), "Orders").isEmpty());

        // Once its owners ended it, the next transaction runs.
        {
            db::Transaction next(engine);
            d->execute(QStringLiteral("INSERT INTO People (ID, NAME) VALUES (5, 'next')"));
            next.commit();
        }
        EXPECT_EQ(names(d), QStringList({"before", "before", "before", "next"}));
    }
}

// -- a process killed inside a two-file transaction

// When set, the child kills itself as SQLite deletes the super-journal: the moment a two-file
// commit becomes final. Both files have been written by then and their journals are hot.
bool g_killAtCommitPoint = false;
sqlite3_vfs g_shim;
sqlite3_vfs *g_real = nullptr;

int shimDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    if (g_killAtCommitPoint && std::strstr(name, "-mj"))
        std::raise(SIGKILL);
    return g_real->xDelete(g_real, name, syncDir);
}

const char *kChildMode = "OX_DB_CRASH_MODE";
const char *kChildDir = "OX_DB_CRASH_DIR";

// Runs only as the child of the test below.
TEST(DbCrashChild, DISABLED_WriteBothFilesAndDie)
{
    const QString mode = qEnvironmentVariable(kChildMode);
    if (mode.isEmpty())
        GTEST_SKIP() << "runs as a child process of DbTransaction.KilledProcessLeavesBothFilesAsBefore";
    const QString dir = qEnvironmentVariable(kChildDir);
    g_real = sqlite3_vfs_find(nullptr);
    g_shim = *g_real;
    g_shim.zName = "oxkill";
    g_shim.xDelete = shimDelete;
    sqlite3_vfs_register(&g_shim, 1);

    db::Engine engine;
    db::Database *a = engine.open(dir + QStringLiteral("/tankdata.mdb"));
    db::Database *b = engine.open(dir + QStringLiteral("/client1.mdb"));
    // A small cache makes SQLite write pages into the database files before the commit.
    engine.impl()->conn->exec(QStringLiteral("PRAGMA main.cache_size = 10; PRAGMA ox1.cache_size = 10"));
    engine.beginTrans();
    const QString filler(500, QLatin1Char('z'));
    for (db::Database *db : {a, b}) {
        db->execute(QStringLiteral("UPDATE People SET NAME = 'changed'"));
        auto rs = db->openTable(QStringLiteral("People"));
        for (int i = 100; i < 1100; ++i)
            addPerson(*rs, {i, filler, QVariant()});
    }
    if (mode == QLatin1String("before-commit"))
        std::raise(SIGKILL);
    g_killAtCommitPoint = mode == QLatin1String("at-commit-point");
    engine.commitTrans();
    std::raise(SIGKILL); // "after-commit"
}

TEST(DbTransaction, KilledProcessLeavesBothFilesAsBefore)
{
    struct Case {
        const char *mode;
        bool committed;
    };
    const Case cases[] = {{"before-commit", false}, {"at-commit-point", false}, {"after-commit", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir dir;
        const QString pa = dir.filePath(QStringLiteral("tankdata.mdb"));
        const QString pb = dir.filePath(QStringLiteral("client1.mdb"));
        {
            db::Engine engine;
            for (const QString &p : {pa, pb}) {
                auto rs = engine.create(p, {peopleTable()})->openTable(QStringLiteral("People"));
                addPerson(*rs, {1, QStringLiteral("one"), QVariant()});
                addPerson(*rs, {2, QStringLiteral("two"), QVariant()});
            }
        }
        QProcess child;
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(kChildMode), QString::fromLatin1(c.mode));
        env.insert(QString::fromLatin1(kChildDir), dir.path());
        oxtest::runChildTest(child, QStringLiteral("DbCrashChild.DISABLED_WriteBothFilesAndDie"), env);
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
        if (!c.committed) { // the files were written and need their journals to recover
            EXPECT_TRUE(QFileInfo::exists(pa + QStringLiteral("-journal")));
            EXPECT_TRUE(QFileInfo::exists(pb + QStringLiteral("-journal")));
        }

        // Each file alone, so neither recovery leans on the other being open.
        for (const QString &p : {pb, pa}) {
            db::Engine engine;
            db::Database *db = engine.open(p);
            EXPECT_EQ(db->openDynaset(QStringLiteral("PRAGMA integrity_check"))->value(0).toString(), QStringLiteral("ok"));
            if (c.committed) {
                EXPECT_EQ(db->openTable(QStringLiteral("People"))->recordCount(), 1002);
            } else {
                EXPECT_EQ(names(db), QStringList({"one", "two"}));
            }
        }
    }
}

const char *kJournalChild = "OX_DB_STATEMENT_JOURNAL_CHILD";

// The largest block SQLite asked of the allocator since it was last reset.
sqlite3_mem_methods g_realMemory;
std::atomic<long long> g_largestBlock{0};

void *recordedMalloc(int n)
{
    g_largestBlock = std::max<long long>(g_largestBlock, n);
    return g_realMemory.xMalloc(n);
}

void *recordedRealloc(void *p, int n)
{
    g_largestBlock = std::max<long long>(g_largestBlock, n);
    return g_realMemory.xRealloc(p, n);
}

// Runs only as the child of the test below, in a process of its own: SQLite's allocator is
// chosen before its first use. In one transaction, after a change to every row (rows of about
// 1 KiB, 4 to a 4 KiB page), a statement journals the 20 pages of its 80 rows and another the 100
// pages of all 400. It says how large a block SQLite took for the first and how many statement
// journals went to a file after each, and what the rows hold once the transaction is committed.
TEST(DbStatementJournalChild, DISABLED_JournalsAStatement)
{
    if (qEnvironmentVariable(kJournalChild).isEmpty())
        GTEST_SKIP() << "runs as a child process of DbTransaction.AStatementsOwnJournalStaysInMemoryInOneBlockUntilItSpills";
    sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_realMemory);
    sqlite3_mem_methods recorded = g_realMemory;
    recorded.xMalloc = recordedMalloc;
    recorded.xRealloc = recordedRealloc;
    ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_MALLOC, &recorded), SQLITE_OK);
    oxtest::StatementJournalFiles journals;
    QTemporaryDir dir;
    db::Engine engine;
    db::TableSchema notes;
    notes.name = QStringLiteral("Notes");
    notes.columns = {col(QStringLiteral("ID"), db::FieldType::Long), col(QStringLiteral("NOTE"), db::FieldType::Memo)};
    notes.indexes = {{QStringLiteral("ID"), {QStringLiteral("ID")}, true, true}};
    db::Database *d = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {notes});
    {
        db::Transaction t(engine);
        for (int i = 1; i <= 400; ++i)
            d->execute(QStringLiteral("INSERT INTO Notes (ID, NOTE) VALUES (?, ?)"), {i, QString(1000, QLatin1Char('a'))});
        t.commit();
    }
    {
        db::Transaction t(engine);
        d->execute(QStringLiteral("UPDATE Notes SET NOTE = ?"), {QString(1000, QLatin1Char('b'))});
        g_largestBlock = 0;
        d->execute(QStringLiteral("UPDATE Notes SET ID = ID, NOTE = ? WHERE ID <= 80"), {QString(1000, QLatin1Char('c'))});
        std::printf("largest %lld files %d\n", g_largestBlock.load(), journals.opened());
        d->execute(QStringLiteral("UPDATE Notes SET ID = ID, NOTE = ?"), {QString(1000, QLatin1Char('d'))});
        std::printf("spilled files %d\n", journals.opened());
        t.commit();
    }
    const auto rows = d->openDynaset(QStringLiteral("SELECT COUNT(*) AS N FROM Notes WHERE NOTE = ?"), {QString(1000, QLatin1Char('d'))});
    std::printf("rows %lld\n", rows->value(0).toLongLong());
    std::fflush(stdout);
}

// A statement's own journal stays in memory up to 128 KiB, in one block SQLite takes when the
// statement begins and frees at its end: the allocator keeps a block of that size for the next
// statement, where a larger one would go back to the system at every statement's end. (One of
// 80 KiB, past SQLite's own 64 KiB, stays there too.) A larger journal goes to a file whole:
// SQLite writes the block there in one write, and its file layer cuts a write past 128 KiB short
// and tells it as a full disk.
TEST(DbTransaction, AStatementsOwnJournalStaysInMemoryInOneBlockUntilItSpills)
{
    QProcess child;
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kJournalChild), QStringLiteral("1"));
    oxtest::runChildTest(child, QStringLiteral("DbStatementJournalChild.DISABLED_JournalsAStatement"), env);
    ASSERT_TRUE(child.waitForFinished(-1));
    const QByteArray said = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    long long largest = -1, rows = -1;
    int files = -1, spilled = -1;
    for (const QByteArray &line : said.split('\n')) {
        if (line.startsWith("largest "))
            std::sscanf(line.constData(), "largest %lld files %d", &largest, &files);
        if (line.startsWith("spilled "))
            std::sscanf(line.constData(), "spilled files %d", &spilled);
        if (line.startsWith("rows "))
            std::sscanf(line.constData(), "rows %lld", &rows);
    }
    EXPECT_EQ(files, 0) << said.toStdString();
    EXPECT_GT(largest, 0) << said.toStdString();
    EXPECT_LE(largest, 128 * 1024) << said.toStdString();
    EXPECT_EQ(spilled, 1) << said.toStdString();
    EXPECT_EQ(rows, 400) << said.toStdString();
}

} // namespace
