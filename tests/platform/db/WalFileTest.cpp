// A database file that another tool left in write-ahead-log mode: opened in the program's own
// journal mode when no other program has it open, else refused with its name and the reason,
// and whole either way.
#include "DbFixture.h"
#include "tests/support/BusyTimeoutFor.h"

#include <QDir>
#include <QTemporaryDir>

using namespace dbtest;

namespace {

// A file of three people, switched to WAL by a connection of SQLite's own; `keep` receives that
// connection still open (the other program), else it is closed.
QString walFile(const QTemporaryDir &dir, sqlite3 **keep = nullptr)
{
    const QString path = dir.filePath(QStringLiteral("client1.mdb"));
    {
        db::Engine engine;
        db::Database *d = engine.create(path, {peopleTable()});
        auto rs = d->openTable(QStringLiteral("People"));
        for (qlonglong i = 1; i <= 3; ++i)
            addPerson(*rs, {i, QStringLiteral("p%1").arg(i), QStringLiteral("c")});
    }
    sqlite3 *h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, "PRAGMA journal_mode = WAL; UPDATE People SET CITY = 'w' WHERE ID = 3", nullptr, nullptr, nullptr),
              SQLITE_OK);
    if (keep)
        *keep = h;
    else
        sqlite3_close(h);
    return path;
}

QString journalMode(const QString &path)
{
    const QByteArray head = fileBytes(path).left(20);
    return head.size() == 20 && head[18] == 2 ? QStringLiteral("wal") : QStringLiteral("rollback");
}

QStringList filesIn(const QTemporaryDir &dir) { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

} // namespace

TEST(DbWalFile, OpensInTheProgramsJournalModeWithEveryRow)
{
    QTemporaryDir dir;
    const QString path = walFile(dir);
    ASSERT_EQ(journalMode(path), QStringLiteral("wal"));
    const QStringList rows = storedRows(path, "People");
    ASSERT_EQ(rows.size(), 3);
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached ? "attached to another file" : "the first file");
        if (attached) {
            sqlite3 *h = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(h, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
            sqlite3_close(h);
            ASSERT_EQ(journalMode(path), QStringLiteral("wal"));
        }
        db::Engine engine;
        if (attached)
            engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), {ordersTable()});
        db::Database *d = engine.open(path);
        auto rs = d->openTable(QStringLiteral("People"));
        EXPECT_EQ(walk(*rs, QStringLiteral("CITY")), (QStringList{"c", "c", "w"}));
        // Written and committed as any other file.
        d->execute(QStringLiteral("UPDATE People SET SCORE = 1 WHERE ID = 1"));
        engine.closeAll();
        EXPECT_EQ(journalMode(path), QStringLiteral("rollback"));
        EXPECT_EQ(storedRows(path, "People").size(), 3);
        EXPECT_FALSE(filesIn(dir).contains(QStringLiteral("client1.mdb-wal")));
        EXPECT_FALSE(filesIn(dir).contains(QStringLiteral("client1.mdb-shm")));
    }
}

TEST(DbWalFile, OneAnotherProgramHoldsIsRefusedNamedAndLeftAsItIs)
{
    oxtest::BusyTimeoutFor shortWait(200);
    QTemporaryDir dir;
    sqlite3 *other = nullptr;
    const QString path = walFile(dir, &other);
    ASSERT_NE(other, nullptr);
    const QStringList rows = storedRows(path, "People");
    const QStringList files = filesIn(dir);
    ASSERT_TRUE(files.contains(QStringLiteral("client1.mdb-wal")));
    const QByteArray wal = fileBytes(path + QStringLiteral("-wal"));
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached ? "attached to another file" : "the first file");
        db::Engine engine;
        if (attached)
            engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), {ordersTable()});
        try {
            engine.open(path);
            ADD_FAILURE() << "opened";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.number(), db::ErrFileInUse);
            EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("write-ahead log"))) << e.description().toStdString();
        }
        EXPECT_EQ(engine.openDatabases().size(), attached ? 1u : 0u);
        engine.closeAll();
        QFile::remove(dir.filePath(QStringLiteral("tankdata.mdb")));
        EXPECT_EQ(filesIn(dir), files);
        EXPECT_EQ(journalMode(path), QStringLiteral("wal"));
        EXPECT_EQ(fileBytes(path + QStringLiteral("-wal")), wal);
        EXPECT_EQ(storedRows(path, "People"), rows);
    }
    // Once the other program has let go, it opens.
    sqlite3_close(other);
    db::Engine engine;
    EXPECT_NO_THROW(engine.open(path));
}
