// A file a process was killed in the middle of committing to: its journal beside it is played
// back before any check judges the file, so it opens as it was last committed. A journal that
// cannot be played back where it lies is told as such, and one beside a file that is not a
// database is never played into it.
#include "DbFixture.h"
#include "platform/db/BusyTimeout.h"
#include "tests/support/BusyTimeoutFor.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/StopInsideWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dbtest;

namespace {

const int kRows = 20;

// The raw length the header of the file claims, and the length it has.
std::pair<qint64, qint64> claimedAndHeld(const QString &path)
{
    const QByteArray b = fileBytes(path);
    if (b.size() < 100)
        return {0, b.size()};
    const auto be = [&b](int at, int n) {
        qint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | quint8(b[at + i]);
        return v;
    };
    return {be(16, 2) * be(28, 4), b.size()};
}

// A file of kRows people, then a child process that adds rows enough to grow the file and stops
// just before the k-th write of its commit into the file, holding its locks: its pid, and the
// pipe's end it said so on (-1 when it did not stop).
std::pair<pid_t, int> stoppedInsideCommit(const QString &path, long k)
{
    {
        db::Engine engine;
        db::Database *d = engine.create(path, {peopleTable()});
        for (int i = 1; i <= kRows; ++i)
            d->execute(QStringLiteral("INSERT INTO People (ID, NAME) VALUES (?, 'p')"), {i});
    }
    int said[2];
    if (pipe(said) != 0)
        return {-1, -1};
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(said[0]);
        oxtest::stopAtFileWrite(path, k, false, {}, said[1]);
        sqlite3 *h = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &h);
        sqlite3_exec(h, "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1400) "
                        "INSERT INTO People (ID, NAME, CITY) SELECT i, printf('%.400c', 'x'), 'c' FROM n; COMMIT;",
                     nullptr, nullptr, nullptr);
        _exit(0); // ended without stopping
    }
    ::close(said[1]);
    return {pid, said[0]};
}

// As above, the child then killed there.
void killedInsideCommit(const QString &path, long k)
{
    const auto [pid, said] = stoppedInsideCommit(path, k);
    ASSERT_GE(pid, 0);
    const bool stopped = oxtest::killWhenStopped(pid, said);
    ::close(said);
    ASSERT_TRUE(stopped) << "the commit ended before its write " << k;
}

std::string failure(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::DbError &e) {
        return std::to_string(e.number()) + " " + e.description().toStdString();
    }
    return "none";
}

TEST(DbKilledCommit, TheJournalIsPlayedBackBeforeTheFileIsJudged)
{
    // Write 1 is the header, which claims the new length; the file is longer from write 2 on.
    for (const long k : {1L, 2L, 3L, 20L}) {
        SCOPED_TRACE(k);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("client1.mdb"));
        const QString journal = path + QStringLiteral("-journal");
        killedInsideCommit(path, k);
        ASSERT_TRUE(QFileInfo::exists(journal));
        const auto [claimed, held] = claimedAndHeld(path);
        if (k == 2) {
            EXPECT_LT(held, claimed) << "the kill did not leave the file shorter than its header says";
        }
        db::Engine engine;
        db::Database *d = nullptr;
        EXPECT_EQ(failure([&] { d = engine.open(path); }), "none");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->openDynaset(QStringLiteral("SELECT COUNT(*), MAX(ID) FROM People"))->value(0).toInt(), kRows);
        EXPECT_EQ(d->openDynaset(QStringLiteral("PRAGMA integrity_check"))->value(0).toString(), QStringLiteral("ok"));
        EXPECT_FALSE(QFileInfo::exists(journal));
    }
}

TEST(DbKilledCommit, AJournalThatCannotBePlayedBackIsToldAndNothingChanges)
{
    struct Case {
        const char *what;
        std::function<void(const QString &dir, const QString &path)> make;
        const char *said; // after the file's name
    };
    const Case cases[] = {
        {"a read-only file",
         [](const QString &, const QString &path) { QFile::setPermissions(path, QFileDevice::ReadOwner); },
         "' was left part-way through a change by a program that stopped, and cannot be brought back to its last saved "
         "state where it lies: the file is read-only. Nothing in it was changed."},
        {"a read-only folder",
         [](const QString &dir, const QString &) {
             QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         "' was left part-way through a change by a program that stopped, and cannot be brought back to its last saved "
         "state where it lies: its folder is read-only. Nothing in it was changed."},
        // A truly cut short file: no journal completes it.
        {"no journal",
         [](const QString &, const QString &path) { QFile::remove(path + QStringLiteral("-journal")); },
         "' is cut short: it holds "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("files"));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/client1.mdb");
        const QString journal = path + QStringLiteral("-journal");
        killedInsideCommit(path, 2);
        c.make(folder, path);
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        const QByteArray bytes = fileBytes(path), journalBytes = fileBytes(journal);
        {
            oxtest::AsOrdinaryUser asAUser;
            db::Engine engine;
            const std::string said = failure([&] { engine.open(path); });
            EXPECT_NE(said.find(" '" + path.toStdString() + c.said), std::string::npos) << said;
            EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
        }
        EXPECT_EQ(fileBytes(path), bytes);
        EXPECT_EQ(fileBytes(journal), journalBytes);
    }
}

// While another program is inside its commit, the file (longer in its header than on the disk)
// is in use, not cut short; once that program is killed there, the file opens as it was.
TEST(DbKilledCommit, AFileAnotherProgramIsCommittingToIsInUseNotCutShort)
{
    oxtest::BusyTimeoutFor shortWait(200);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("client1.mdb"));
    const auto [pid, said] = stoppedInsideCommit(path, 2);
    ASSERT_GE(pid, 0);
    const bool stopped = oxtest::waitUntilStopped(said);
    bool reaped = false;
    const auto end = qScopeGuard([pid = pid, said = said, &reaped] { // a failed check ends the child too
        if (!reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(said);
    });
    ASSERT_TRUE(stopped);
    const auto [claimed, held] = claimedAndHeld(path);
    ASSERT_LT(held, claimed);
    {
        db::Engine engine;
        EXPECT_EQ(failure([&] { engine.open(path); }),
                  std::to_string(db::ErrFileInUse) + " " + db::inUseText(path).toStdString());
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    reaped = true;
    db::Engine engine;
    db::Database *d = engine.open(path);
    EXPECT_EQ(d->openDynaset(QStringLiteral("SELECT COUNT(*) FROM People"))->value(0).toInt(), kRows);
}

// A "journal" beside a file that is not a database is never played into it.
TEST(DbKilledCommit, AJournalBesideAFileOfAnotherKindIsLeftAlone)
{
    QTemporaryDir dir;
    const QString killed = dir.filePath(QStringLiteral("killed.mdb"));
    killedInsideCommit(killed, 2);
    const QString path = dir.filePath(QStringLiteral("notes.mdb"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    ASSERT_TRUE(QFile::copy(killed + QStringLiteral("-journal"), path + QStringLiteral("-journal")));
    const QByteArray bytes = fileBytes(path), journal = fileBytes(path + QStringLiteral("-journal"));
    db::Engine engine;
    EXPECT_EQ(failure([&] { engine.open(path); }),
              std::to_string(db::ErrUnrecognizedFormat) + " '" + path.toStdString() + "' is not a database file.");
    EXPECT_EQ(failure([&] { db::Engine::compactInPlace(path, 0); }),
              std::to_string(db::ErrUnrecognizedFormat) + " '" + path.toStdString() + "' is not a database file.");
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_EQ(fileBytes(path + QStringLiteral("-journal")), journal);
}

} // namespace
