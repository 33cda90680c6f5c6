// A process killed at a random point of a tank import leaves both databases as they were: the
// run is one transaction over both files, so the journal undoes whatever part was written.
// The kill points are counted in SQLite steps, not in time: one halfway through the import's
// writes, the others at random (from a printed seed) anywhere in it.
#include "exchange/import/TankImport.h"
#include "platform/db/Schema.h"
#include "tests/support/EarlierVersionFiles.h"
#include "tests/support/TestEnv.h"

#include <QDir>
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

// In the child: SQLite steps of every connection, in thousands, and the count at which it dies.
long g_ticks = 0;
long g_killAtTick = -1;

int countTick(void *)
{
    if (++g_ticks == g_killAtTick)
        raise(SIGKILL);
    return 0;
}

int countEachConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_progress_handler(db, 1000, countTick, nullptr);
    return SQLITE_OK;
}

// Runs the import in a child process that kills itself after `killAtTick` thousand SQLite steps
// (never when negative; then the steps it took are written to `ticksFile`). Returns true when
// the child finished on its own.
bool importInChild(const QString &tankPath, const QString &clientPath, const import::TankImportPaths &paths,
                   long killAtTick, const QString &ticksFile = QString())
{
    const pid_t pid = fork();
    if (pid == 0) {
        int rc = 0;
        g_killAtTick = killAtTick;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(countEachConnection));
        try {
            db::Engine engine;
            db::Database *t = engine.open(tankPath);
            db::Database *c = engine.open(clientPath);
            const auto r = import::runTankImport(paths, *t, *c);
            rc = r.imported > 0 ? 0 : 3;
        } catch (...) {
            rc = 2;
        }
        if (!ticksFile.isEmpty()) {
            QFile f(ticksFile);
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(qlonglong(g_ticks))) <= 0)
                rc = 4;
        }
        _exit(rc);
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

    // A whole run, to learn how many steps one takes and what it leaves.
    const QString ticksFile = dir.filePath(QStringLiteral("ticks"));
    ASSERT_TRUE(importInChild(tankPath, clientPath, paths, -1, ticksFile));
    QFile ticksIn(ticksFile);
    ASSERT_TRUE(ticksIn.open(QIODevice::ReadOnly));
    const long ticks = ticksIn.readAll().toLong();
    ASSERT_GT(ticks, 10);
    const Snapshot after = snapshot(tankPath, clientPath);
    ASSERT_EQ(after.integrity, QStringLiteral("ok/ok"));
    ASSERT_NE(after.counts, before.counts);

    std::mt19937_64 random(oxtest::testSeed("TankImportKill.AProcessKilledAtARandomPointLeavesBothDatabasesAsTheyWere"));
    std::uniform_int_distribution<long> anywhere(1, ticks);
    int killed = 0;
    for (int round = 0; round < 8; ++round) {
        restore();
        const long at = round == 0 ? ticks / 2 : anywhere(random);
        const bool finished = importInChild(tankPath, clientPath, paths, at);
        const Snapshot now = snapshot(tankPath, clientPath);
        SCOPED_TRACE(testing::Message() << "killed after " << at << " of " << ticks << " thousand steps");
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
