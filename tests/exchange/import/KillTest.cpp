// A process killed at a random point of a tank import leaves both databases as they were: the
// run is one transaction over both files, so the journal undoes whatever part was written.
#include "exchange/import/TankImport.h"
#include "platform/db/Schema.h"
#include "tests/support/EarlierVersionFiles.h"
#include "tests/support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Snapshot {
    QString integrity;
    std::vector<qlonglong> counts;
    bool operator==(const Snapshot &o) const { return integrity == o.integrity && counts == o.counts; }
};

qlonglong scalar(sqlite3 *h, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    qlonglong v = -1;
    if (st && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

QString integrity(sqlite3 *h)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr);
    QString out;
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// Opens each file on its own, as the program will on its next start (a hot journal is rolled
// back then), and reads what they hold.
Snapshot snapshot(const QString &tankPath, const QString &clientPath)
{
    Snapshot s;
    sqlite3 *t = nullptr, *c = nullptr;
    sqlite3_open(QFile::encodeName(tankPath).constData(), &t);
    sqlite3_open(QFile::encodeName(clientPath).constData(), &c);
    s.integrity = integrity(t) + QLatin1Char('/') + integrity(c);
    s.counts = {scalar(t, "SELECT COUNT(*) FROM chemical"),
                scalar(t, "SELECT COUNT(*) FROM \"import errors\""),
                scalar(c, "SELECT COUNT(*) FROM tank"),
                scalar(c, "SELECT COUNT(*) FROM mixtures"),
                scalar(c, "SELECT COUNT(*) FROM components"),
                scalar(c, "SELECT COUNT(*) FROM fittings"),
                // no row of a tank that is not there
                scalar(c, "SELECT COUNT(*) FROM mixtures WHERE ID NOT IN (SELECT ID FROM tank)")};
    sqlite3_close(t);
    sqlite3_close(c);
    return s;
}

// Runs the import in a child process; kills it after `delayUs` (never when negative). Returns
// true when the child finished on its own.
bool importInChild(const QString &tankPath, const QString &clientPath, const import::TankImportPaths &paths, long delayUs)
{
    const pid_t pid = fork();
    if (pid == 0) {
        int rc = 0;
        try {
            db::Engine engine;
            db::Database *t = engine.open(tankPath);
            db::Database *c = engine.open(clientPath);
            const auto r = import::runTankImport(paths, *t, *c);
            rc = r.imported > 0 ? 0 : 3;
        } catch (...) {
            rc = 2;
        }
        _exit(rc);
    }
    if (delayUs >= 0) {
        usleep(useconds_t(delayUs));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(TankImportKill, AProcessKilledAtARandomPointLeavesBothDatabasesAsTheyWere)
{
    QTemporaryDir dir;
    const QString tankPath = dir.filePath(QStringLiteral("tankdata.mdb"));
    const QString clientPath = dir.filePath(QStringLiteral("client1.mdb"));
    {
        QFile::copy(QDir(oxtest::programDir()).filePath(QStringLiteral("tankdata.mdb")), tankPath);
        QFile(tankPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        db::Engine engine;
        db::Database *t = engine.open(tankPath);
        db::Database *c = engine.create(clientPath, db::clientSchema());
        // A tank and a log from before.
        auto tank = c->openTable(QStringLiteral("tank"));
        tank->addNew();
        tank->setValue(QStringLiteral("USER ID"), QStringLiteral("OLD-1"));
        tank->update();
        t->execute(QStringLiteral("INSERT INTO [import errors] (IDX_ID, ID, [Error]) VALUES ('1', 'x', 'old log')"));
    }
    const QString files = dir.filePath(QStringLiteral("v31"));
    oxtest::writeGeneratedTankFiles(files, 300, 2, 4, 10);
    oxtest::writeDbf(QDir(files).filePath(QStringLiteral("chemical.dbf")), oxtest::generatedChemicals(2000));
    const import::TankImportPaths paths{QDir(files).filePath(QStringLiteral("tank.dbf")),
                                        QDir(files).filePath(QStringLiteral("mixture.dbf")),
                                        QDir(files).filePath(QStringLiteral("fittings.dbf")),
                                        QDir(files).filePath(QStringLiteral("storage.dbf")),
                                        QDir(files).filePath(QStringLiteral("chemical.dbf")),
                                        {}, {}, {}};
    const Snapshot before = snapshot(tankPath, clientPath);
    ASSERT_EQ(before.integrity, QStringLiteral("ok/ok"));
    QFile::copy(tankPath, tankPath + QStringLiteral(".orig"));
    QFile::copy(clientPath, clientPath + QStringLiteral(".orig"));
    auto restore = [&] {
        for (const QString &p : {tankPath, clientPath}) {
            QFile::remove(p);
            QFile::remove(p + QStringLiteral("-journal"));
            QFile::copy(p + QStringLiteral(".orig"), p);
        }
    };

    // A whole run, to learn how long one takes and what it leaves.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(importInChild(tankPath, clientPath, paths, -1));
    const qint64 fullUs = clock.nsecsElapsed() / 1000;
    const Snapshot after = snapshot(tankPath, clientPath);
    ASSERT_EQ(after.integrity, QStringLiteral("ok/ok"));
    ASSERT_NE(after.counts, before.counts);

    const unsigned seed = unsigned(QDateTime::currentMSecsSinceEpoch());
    std::mt19937 random(seed);
    std::uniform_int_distribution<qint64> when(0, fullUs);
    int killed = 0;
    for (int round = 0; round < 8; ++round) {
        restore();
        const long delay = long(when(random));
        const bool finished = importInChild(tankPath, clientPath, paths, delay);
        const Snapshot now = snapshot(tankPath, clientPath);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", killed after " << delay << " us of " << fullUs);
        EXPECT_EQ(now.integrity, QStringLiteral("ok/ok"));
        if (finished) {
            EXPECT_TRUE(now == after);
        } else if (now == after) {
            // Killed after the commit, before the process could say so: the run is whole.
        } else {
            ++killed;
            EXPECT_TRUE(now == before);
            EXPECT_EQ(now.counts.back(), 0);
        }
    }
    EXPECT_GT(killed, 0);
}
