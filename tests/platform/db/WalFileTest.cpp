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

// Opened as found (for a check before the program takes a file), a file in write-ahead-log mode
// stays byte for byte as it was: still in that mode, and a log beside it, rows in it read, is left
// as it was (its rows are not moved into the file); no file is left beside it that was not there.
TEST(DbWalFile, OpenedAsFoundItStaysByteForByte)
{
    QTemporaryDir dir;
    const QString path = walFile(dir);
    // The same file with a log that holds a commit, no program having it open.
    const QString logged = dir.filePath(QStringLiteral("logged.mdb"));
    {
        sqlite3 *tool = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(tool, "PRAGMA wal_autocheckpoint = 0; UPDATE People SET CITY = 'logged' WHERE ID = 1", nullptr,
                               nullptr, nullptr), SQLITE_OK);
        ASSERT_TRUE(QFile::copy(path, logged));
        ASSERT_TRUE(QFile::copy(path + QStringLiteral("-wal"), logged + QStringLiteral("-wal")));
        ASSERT_EQ(sqlite3_exec(tool, "UPDATE People SET CITY = 'c' WHERE ID = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(tool);
    }
    ASSERT_FALSE(filesIn(dir).contains(QStringLiteral("client1.mdb-wal")));
    for (const QString &file : {path, logged}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = fileBytes(file);
        const QByteArray log = fileBytes(file + QStringLiteral("-wal"));
        const QStringList files = filesIn(dir);
        {
            db::Engine engine;
            db::Database *d = engine.open(file, db::Engine::OpenAs::Found);
            auto rs = d->openTable(QStringLiteral("People"));
            EXPECT_EQ(walk(*rs, QStringLiteral("CITY")),
                      (QStringList{file == logged ? QStringLiteral("logged") : QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("w")}));
        }
        EXPECT_EQ(fileBytes(file), bytes);
        EXPECT_EQ(fileBytes(file + QStringLiteral("-wal")), log);
        EXPECT_EQ(journalMode(file), QStringLiteral("wal"));
        QStringList after = filesIn(dir);
        if (file == logged) // the index of the log found, made to read it
            after.removeAll(QFileInfo(file).fileName() + QStringLiteral("-shm"));
        EXPECT_EQ(after, files);
    }
    // Opened for the program, the mode is left as before.
    db::Engine engine;
    engine.open(path);
    engine.closeAll();
    EXPECT_EQ(journalMode(path), QStringLiteral("rollback"));
}
