// The program's open of its files while another program commits to them every moment: the file
// is waited for and opens whole, never refused in the words of a program that stopped part-way,
// of a file cut short or of a read-only file or journal.
#include "tests/session/support/AppTestSupport.h"

#include "platform/db/DbInternal.h"
#include "session/DatabaseFiles.h"
#include "session/Session.h"

#include <QThread>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <thread>

using namespace apptest;

namespace {

// Another program on a thread of its own, with its own connection to the file: each of its
// transactions changes a row and keeps its journal beside the file for 1 to 2 ms, commits, and
// leaves the file alone for 1 to 2 ms (the lengths from `seed`).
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
            while (!m_stop) {
                const int begun = sqlite3_exec(m_db, "BEGIN IMMEDIATE; UPDATE tank SET [USER ID] = [USER ID] WHERE ID = 1",
                                               nullptr, nullptr, nullptr);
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
