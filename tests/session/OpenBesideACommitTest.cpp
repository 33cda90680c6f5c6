// The program's open of its files while another program commits to them every moment: the file
// is waited for and opens whole, never refused in the words of a program that stopped part-way,
// of a file cut short or of a read-only file or journal.
#include "tests/session/support/AppTestSupport.h"
#include "tests/support/StopInsideWrite.h"

#include "platform/db/DbInternal.h"
#include "session/DatabaseFiles.h"
#include "session/Session.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace apptest;

namespace {

// Another program on a thread of its own, with its own connection to the file: each of its
// transactions adds a row a page long (so that the file grows as it commits) or changes a row,
// in turn, keeps its journal beside the file for 1 to 2 ms, commits, and leaves the file alone
// for 1 to 2 ms (the lengths from `seed`).
class OtherProgramCommitting {
public:
    OtherProgramCommitting(const QString &path, unsigned seed)
    {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Its waits for a lock of ours are short ones, tried again and again for up to 5 s.
        sqlite3_busy_handler(
            m_db, [](void *, int tries) { return tries < 25000 ? (QThread::usleep(200), 1) : 0; }, nullptr);
        m_thread = std::thread([this, seed] {
            std::mt19937 random(seed);
            std::uniform_int_distribution<int> micros(1000, 2000);
            for (int row = 1; !m_stop; ++row) {
                const QByteArray change = row % 2 ? "BEGIN IMMEDIATE; INSERT INTO error (ID, [USER ID], error) VALUES ("
                                                        + QByteArray::number(row) + ", 'LONG', printf('%04000d', 0))"
                                                  : "BEGIN IMMEDIATE; UPDATE tank SET [USER ID] = [USER ID] WHERE ID = 1";
                const int begun = sqlite3_exec(m_db, change.constData(), nullptr, nullptr, nullptr);
                QThread::usleep(micros(random));
                const int committed = sqlite3_exec(m_db, begun == SQLITE_OK ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
                if (begun != SQLITE_OK || committed != SQLITE_OK)
                    ++m_failed;
                else
                    ++m_commits;
                QThread::usleep(micros(random));
            }
        });
    }
    ~OtherProgramCommitting()
    {
        stop();
        sqlite3_close(m_db);
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int commits() const { return m_commits; }
    int failed() const { return m_failed; }

private:
    sqlite3 *m_db = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_commits{0}, m_failed{0};
    std::thread m_thread;
};

// Slows each open where it has looked at the journal beside the file, as a thread descheduled
// on a busy machine is: another program's commit ends there.
struct SlowedAfterTheJournal {
    explicit SlowedAfterTheJournal(int ms)
    {
        db::detail::journalLookedAtForTests = [ms](const QString &) { QThread::msleep(ulong(ms)); };
    }
    ~SlowedAfterTheJournal() { db::detail::journalLookedAtForTests = nullptr; }
};

} // namespace

TEST(OpenBesideACommit, AFileAnotherProgramCommitsToOpensWhole)
{
    Session s;
    session::Session &program = state();
    const QString tankPath = s.path(QStringLiteral("tankdata.mdb")), clientPath = s.path(QStringLiteral("client1.mdb"));
    makeTankDb(tankPath);
    makeClientDb(clientPath, 10);
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    OtherProgramCommitting other(clientPath, seed);
    SlowedAfterTheJournal slowed(50);
    for (int i = 1; i <= 30; ++i) {
        SCOPED_TRACE("open " + std::to_string(i));
        try {
            session::openProgramDatabase(program, db::DatabaseKind::TankData, tankPath);
            session::openProgramDatabase(program, db::DatabaseKind::Client, clientPath);
            EXPECT_EQ(program.dbClient->openDynaset(QStringLiteral("SELECT COUNT(*) FROM tank"))->value(0).toInt(), 10);
        } catch (const std::exception &e) {
            const auto *d = dynamic_cast<const db::DbError *>(&e);
            ADD_FAILURE() << "refused: " << (d ? d->description().toStdString() : std::string(e.what()));
        }
        s.engine.closeAll();
        program.dbTankData = program.dbClient = nullptr;
    }
    other.stop();
    EXPECT_EQ(other.failed(), 0);
    EXPECT_GT(other.commits(), 30);
}

namespace {

// Opens both files as the program does; what refused the open ("" when none did).
std::string refusalOfOpen(session::Session &program, const QString &tankPath, const QString &clientPath)
{
    try {
        session::openProgramDatabase(program, db::DatabaseKind::TankData, tankPath);
        session::openProgramDatabase(program, db::DatabaseKind::Client, clientPath);
    } catch (const db::DbError &e) {
        return e.description().toStdString();
    }
    return "";
}

// The big-endian 4-byte number at `at` of a file's header.
quint32 headerNumber(const QByteArray &head, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(head[at + i]);
    return v;
}
void setHeaderNumber(QByteArray &head, int at, quint32 v)
{
    for (int i = 3; i >= 0; --i, v >>= 8)
        head[at + i] = char(v & 0xff);
}

} // namespace

// Another program takes the file to commit a change that makes it longer, in the instant after
// the open looked at the journal beside it, and has written the file's first page, whose header
// claims the new length, but not yet the pages after the old end. The open holds its read lock
// on the file from before that look until it has judged the file: the other program cannot take
// the file then, and the file opens whole.
TEST(OpenBesideACommit, AFileIsJudgedUnderTheReadLock)
{
    Session s;
    session::Session &program = state();
    const QString tankPath = s.path(QStringLiteral("tankdata.mdb")), clientPath = s.path(QStringLiteral("client1.mdb"));
    makeTankDb(tankPath);
    makeClientDb(clientPath, 10);

    sqlite3 *other = nullptr;
    sqlite3_file *otherFile = nullptr;
    QByteArray headBefore;
    int tries = 0, took = 0;
    const auto end = qScopeGuard([&] {
        db::detail::journalLookedAtForTests = nullptr;
        if (other && took) { // its commit given up: the first page as it was, then its lock let go
            otherFile->pMethods->xWrite(otherFile, headBefore.constData(), int(headBefore.size()), 0);
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close(other);
    });
    db::detail::journalLookedAtForTests = [&](const QString &path) {
        if (QFileInfo(path).fileName() != QLatin1String("client1.mdb") || tries)
            return;
        ++tries;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(clientPath).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // No wait: the file is taken at once or not at all.
        if (sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(other);
            other = nullptr;
            return;
        }
        ++took;
        ASSERT_EQ(sqlite3_file_control(other, "main", SQLITE_FCNTL_FILE_POINTER, &otherFile), SQLITE_OK);
        headBefore.resize(100);
        ASSERT_EQ(otherFile->pMethods->xRead(otherFile, headBefore.data(), 100, 0), SQLITE_OK);
        // The first page of the commit: its change counter, the length it claims (8 pages more)
        // and the counter that length is valid for.
        QByteArray head = headBefore;
        const quint32 counter = headerNumber(head, 24) + 1;
        setHeaderNumber(head, 24, counter);
        setHeaderNumber(head, 28, headerNumber(head, 28) + 8);
        setHeaderNumber(head, 92, counter);
        ASSERT_EQ(otherFile->pMethods->xWrite(otherFile, head.constData(), 100, 0), SQLITE_OK);
    };

    EXPECT_EQ(refusalOfOpen(program, tankPath, clientPath), "");
    EXPECT_EQ(tries, 1) << "the open did not look at the client file's journal";
    EXPECT_EQ(took, 0) << "another program took the file while the open judged it";
    if (program.dbClient) {
        EXPECT_EQ(program.dbClient->openDynaset(QStringLiteral("SELECT COUNT(*) FROM tank"))->value(0).toInt(), 10);
    }
}

// A program stopped inside a commit to the file has left its journal beside it; another program
// plays the journal back and removes it in the instant after the open looked at it. The journal
// gone is no read-only journal: the file opens as it was last committed.
TEST(OpenBesideACommit, AJournalPlayedBackByAnotherProgramMeanwhileIsNoReadOnlyJournal)
{
    Session s;
    session::Session &program = state();
    const QString tankPath = s.path(QStringLiteral("tankdata.mdb")), clientPath = s.path(QStringLiteral("client1.mdb"));
    const QString journal = clientPath + QStringLiteral("-journal");
    makeTankDb(tankPath);
    makeClientDb(clientPath, 10);
    {
        // The stopped program: stopped before the second write of its commit into the file (the
        // first is the header, which claims the new length), then killed there.
        int said[2];
        ASSERT_EQ(pipe(said), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(said[0]);
            oxtest::stopAtFileWrite(clientPath, 2, false, {}, said[1]);
            sqlite3 *h = nullptr;
            sqlite3_open(QFile::encodeName(clientPath).constData(), &h);
            sqlite3_exec(h, "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                            "INSERT INTO error (ID, [USER ID], error) SELECT i, 'X', printf('%0400d', i) FROM n; COMMIT;",
                         nullptr, nullptr, nullptr);
            _exit(0); // ended without stopping
        }
        ASSERT_GT(pid, 0);
        ::close(said[1]);
        const bool stopped = oxtest::killWhenStopped(pid, said[0]);
        ::close(said[0]);
        ASSERT_TRUE(stopped) << "the commit ended before its second write";
    }
    ASSERT_TRUE(QFileInfo::exists(journal));

    int playedBack = 0;
    const auto end = qScopeGuard([] { db::detail::journalLookedAtForTests = nullptr; });
    db::detail::journalLookedAtForTests = [&](const QString &path) {
        if (QFileInfo(path).fileName() != QLatin1String("client1.mdb") || !QFileInfo::exists(journal))
            return;
        // The other program's read of the file plays the journal back and removes it.
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(clientPath).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, "PRAGMA main.schema_version", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_close(h);
        playedBack += !QFileInfo::exists(journal);
    };

    EXPECT_EQ(refusalOfOpen(program, tankPath, clientPath), "");
    EXPECT_EQ(playedBack, 1);
    ASSERT_NE(program.dbClient, nullptr);
    EXPECT_EQ(program.dbClient->openDynaset(QStringLiteral("SELECT COUNT(*) FROM tank"))->value(0).toInt(), 10);
    EXPECT_EQ(program.dbClient->openDynaset(QStringLiteral("SELECT COUNT(*) FROM error"))->value(0).toInt(), 0);
    EXPECT_EQ(program.dbClient->openDynaset(QStringLiteral("PRAGMA integrity_check"))->value(0).toString(), QStringLiteral("ok"));
}
