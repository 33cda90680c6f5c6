// A write SQLite refuses for want of room, or past another program's lock, on a connection with
// two files: the words name the file or the folder that lacked the room, and the file whose lock
// was waited for, not every file the connection has open.
#include "CompactionDisks.h"
#include "DbFixture.h"

#include "platform/db/DbInternal.h"
#include "tests/support/BusyTimeoutFor.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <optional>

using namespace dbtest;

namespace {

const QString kNoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

// Two files on one connection, each with People holding `rows` rows: `first` in `firstFolder`,
// "second.mdb" in `secondFolder`.
struct TwoFiles {
    db::Engine engine;
    db::Database *first = nullptr, *second = nullptr;
    TwoFiles(const QString &firstFolder, const QString &secondFolder, int rows)
    {
        QDir().mkpath(firstFolder);
        QDir().mkpath(secondFolder);
        first = engine.create(QDir(firstFolder).filePath(QStringLiteral("first.mdb")), {peopleTable()});
        second = engine.create(QDir(secondFolder).filePath(QStringLiteral("second.mdb")), {peopleTable()});
        for (db::Database *d : {first, second})
            engine.impl()->conn->exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                                                     "WHERE i < %1) INSERT INTO %2.People (ID, NAME, CITY) SELECT i, "
                                                     "printf('person %06d of the many in this file', i), 'Town' FROM k")
                                          .arg(rows)
                                          .arg(db::detail::quoteId(d->alias())));
    }
};

// The error the write gives, "number: description" ("" when it goes through).
QString refusal(const std::function<void()> &write)
{
    try {
        write();
    } catch (const db::DbError &e) {
        return QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
    }
    return QString();
}

// The second statement of a transaction on `d`, changing more of what the first changed than a
// statement's journal keeps in memory (SQLite then writes the rest to a temporary file).
const struct {
    const char *what;
    std::function<void(db::Database &)> write;
} kLargeWrites[] = {
    {"an update of every row",
     [](db::Database &d) { d.execute(QStringLiteral("UPDATE People SET ID = ID + 100000, NAME = NAME || ' again'")); }},
    {"rows added among the others",
     [](db::Database &d) {
         d.execute(QStringLiteral("INSERT INTO People (ID, NAME, CITY) SELECT ID + 100000, NAME || ' again', CITY FROM People"));
     }},
};

void inOneTransaction(db::Database &d, const std::function<void(db::Database &)> &write)
{
    db::Transaction tx(d.engine());
    // A statement's journal keeps only pages an earlier statement of the transaction changed.
    d.execute(QStringLiteral("UPDATE People SET SCORE = 2, NAME = NAME || '.'"));
    write(d);
    tx.commit();
}

} // namespace

// The temporary folder full, both files' folder with room: the folder is named, neither file.
TEST(FailedFileWords, AFullTemporaryFolderIsNamedNotTheDatabaseFiles)
{
    oxtest::SmallDisk temp(0, 64 << 10);
    if (!temp.mounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    QTemporaryDir dir;
    int run = 0;
    for (const auto &write : kLargeWrites) {
        SCOPED_TRACE(write.what);
        const QString folder = dir.filePath(QString::number(++run));
        TwoFiles files(folder + QStringLiteral("/a"), folder + QStringLiteral("/b"), 20000);
        SqliteTempFolder sqliteTemp(temp.folder());
        QString said;
        temp.whenFull([&] { said = refusal([&] { inOneTransaction(*files.second, write.write); }); });
        EXPECT_EQ(said.toStdString(), QStringLiteral("3026: Could not write a temporary file in the folder '%1': %2.")
                                          .arg(QDir::toNativeSeparators(temp.folder()), kNoSpace)
                                          .toStdString());
        files.engine.closeAll();
    }
}

// One file on a full disk, or held at the pages it has, the other with room: that file alone.
TEST(FailedFileWords, AFullDatabaseFileIsNamedAlone)
{
    QTemporaryDir dir;
    for (const bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "its disk full" : "its max_page_count reached");
        std::optional<oxtest::SmallDisk> disk;
        if (fullDisk) {
            disk.emplace(0, 4 << 20);
            // The stand-in (a file size limit) says another cause, for every file.
            if (!disk->mounted())
                GTEST_SKIP() << "mounting a small disk needs root (the file held at its pages was checked)";
        }
        const QString roomy = dir.filePath(fullDisk ? QStringLiteral("disk") : QStringLiteral("pages"));
        TwoFiles files(roomy, fullDisk ? disk->folder() : roomy, 3000);
        const QString full = files.second->path();
        QString said;
        const auto write = [&] {
            said = refusal([&] { files.second->execute(QStringLiteral("UPDATE People SET CITY = CITY || NAME || NAME")); });
        };
        if (fullDisk) {
            disk->whenFull(write);
        } else {
            const auto conn = files.engine.impl()->conn;
            conn->exec(QStringLiteral("PRAGMA %1.max_page_count = %2")
                           .arg(db::detail::quoteId(files.second->alias()))
                           .arg(oxtest::queriedValue(full, "PRAGMA page_count")));
            write();
        }
        EXPECT_EQ(said.toStdString(),
                  QStringLiteral("3026: Could not write '%1': %2.").arg(QDir::toNativeSeparators(full), kNoSpace).toStdString());
        files.engine.closeAll();
    }
}

// Both files held at the pages they have, of unlike sizes: an update, which gives no key, names
// the file it writes, the larger or the smaller.
TEST(FailedFileWords, BothFilesAtTheirLimitTheFileTheUpdateWritesIsNamed)
{
    QTemporaryDir dir;
    TwoFiles files(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b")), 3000);
    files.first->execute(QStringLiteral("INSERT INTO People (ID, NAME, CITY) SELECT ID + 3000, NAME, CITY FROM People"));
    for (db::Database *d : {files.first, files.second})
        files.engine.impl()->conn->exec(QStringLiteral("PRAGMA %1.max_page_count = %2")
                                            .arg(db::detail::quoteId(d->alias()))
                                            .arg(oxtest::queriedValue(d->path(), "PRAGMA page_count")));
    for (db::Database *written : {files.first, files.second}) {
        SCOPED_TRACE(written->path().toStdString());
        const QString said =
            refusal([&] { written->execute(QStringLiteral("UPDATE People SET CITY = CITY || NAME || NAME")); });
        EXPECT_EQ(said.toStdString(), QStringLiteral("3026: Could not write '%1': %2.")
                                          .arg(QDir::toNativeSeparators(written->path()), kNoSpace)
                                          .toStdString());
    }
    files.engine.closeAll();
}

// Another program writing one of the two files past the wait: that file is named, not both.
TEST(FailedFileWords, TheFileAnotherProgramLocksIsNamedAlone)
{
    QTemporaryDir dir;
    oxtest::BusyTimeoutFor shortWait(50);
    TwoFiles files(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b")), 10);
    for (db::Database *locked : {files.first, files.second}) {
        SCOPED_TRACE(locked->path().toStdString());
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(locked->path().toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE People SET SCORE = 3 WHERE ID = 2", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // One transaction writing both files: it waits on the locked one alone.
        const QString said = refusal([&] {
            db::Transaction tx(files.engine);
            files.first->execute(QStringLiteral("UPDATE People SET SCORE = 4 WHERE ID = 1"));
            files.second->execute(QStringLiteral("UPDATE People SET SCORE = 4 WHERE ID = 1"));
            tx.commit();
        });
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(said.toStdString(), QStringLiteral("3045: The database %1 is in use by another program.")
                                          .arg(locked->path())
                                          .toStdString());
    }
}

namespace {

// Stands for the other program of the test below: its transaction ends at the first wait for it.
int endOtherProgramsWrite(void *other, int tries)
{
    if (tries == 0)
        sqlite3_exec(static_cast<sqlite3 *>(other), "ROLLBACK", nullptr, nullptr, nullptr);
    return tries == 0; // tries again once, and then gives up
}

} // namespace

// A lock waited for and then taken ends that wait: a later "in use" names the file it is about
// (the one whose lock was refused then, or every file where no lock was), never the file waited
// for earlier.
TEST(FailedFileWords, ALockWaitedForAndTakenIsNotNamedLater)
{
    QTemporaryDir dir;
    TwoFiles files(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b")), 10);
    sqlite3 *own = files.engine.impl()->conn->db;
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(files.first->path().toUtf8().constData(), &other), SQLITE_OK);
    const auto putBack = qScopeGuard([&] {
        sqlite3_busy_timeout(own, db::busyTimeoutMs());
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });

    // The other program writes the first file; the write here waits for it, and goes through once
    // it ended.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE People SET SCORE = 3 WHERE ID = 2", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_busy_handler(own, endOtherProgramsWrite, other);
    EXPECT_EQ(refusal([&] {
                  db::Transaction tx(files.engine, db::Transaction::ForWriting);
                  files.first->execute(QStringLiteral("UPDATE People SET SCORE = 4 WHERE ID = 1"));
                  tx.commit();
              }).toStdString(),
              "");
    EXPECT_EQ(oxtest::queriedValue(files.first->path(), "SELECT SCORE FROM People WHERE ID = 1").toDouble(), 4.0);
    sqlite3_busy_timeout(own, 50);

    // A commit SQLite calls busy for a write of its own still running: no lock was refused, and
    // the words name every file.
    {
        files.engine.beginTrans();
        sqlite3_stmt *running = nullptr;
        const QByteArray update = QStringLiteral("UPDATE %1.People SET SCORE = 5 RETURNING ID")
                                      .arg(db::detail::quoteId(files.second->alias()))
                                      .toUtf8();
        ASSERT_EQ(sqlite3_prepare_v2(own, update.constData(), -1, &running, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(running), SQLITE_ROW);
        EXPECT_EQ(refusal([&] { files.engine.commitTrans(); }).toStdString(),
                  QStringLiteral("3045: The database %1 or %2 is in use by another program.")
                      .arg(files.first->path(), files.second->path())
                      .toStdString());
        sqlite3_finalize(running);
        files.engine.rollback();
    }

    // The other program writes the second file past the wait: that file alone is named.
    sqlite3 *otherOfSecond = nullptr;
    ASSERT_EQ(sqlite3_open(files.second->path().toUtf8().constData(), &otherOfSecond), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otherOfSecond, "BEGIN IMMEDIATE; UPDATE People SET SCORE = 3 WHERE ID = 2", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    const QString said = refusal([&] {
        db::Transaction tx(files.engine);
        files.first->execute(QStringLiteral("UPDATE People SET SCORE = 6 WHERE ID = 1"));
        files.second->execute(QStringLiteral("UPDATE People SET SCORE = 6 WHERE ID = 1"));
        tx.commit();
    });
    sqlite3_exec(otherOfSecond, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otherOfSecond);
    EXPECT_EQ(said.toStdString(),
              QStringLiteral("3045: The database %1 is in use by another program.").arg(files.second->path()).toStdString());
    EXPECT_EQ(oxtest::queriedValue(files.first->path(), "SELECT SCORE FROM People WHERE ID = 1").toDouble(), 4.0);
    files.engine.closeAll();
}
