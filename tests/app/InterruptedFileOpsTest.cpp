// Compaction, backup and restore killed part-way: a child process runs the operation over and
// over and is killed with SIGKILL at a random moment (from a printed seed), or, in the first
// trial of each operation, kills itself while its temporary file is being written; the same
// operation then runs again here. It must succeed, leave no temporary file of ours, and leave a
// whole database.
#include "AppTestSupport.h"

#include "app/AppState.h"
#include "app/DatabaseFiles.h"
#include "app/TempFiles.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <random>
#include <sqlite3.h>

using namespace apptest;

namespace {

const char *kChildOp = "OX_KILL_OP";
const char *kChildDir = "OX_KILL_DIR";
const char *kChildMidWrite = "OX_KILL_MID_WRITE";
const int kTanks = 40;
const int kErrorRows = 4000;

QString client(const QString &dir) { return QDir(dir).filePath(QStringLiteral("client1.mdb")); }
QString tankData(const QString &dir) { return QDir(dir).filePath(QStringLiteral("tankdata.mdb")); }
QString backupFile(const QString &dir) { return QDir(dir).filePath(QStringLiteral("backup.mdb")); }

// Points the program at the folder's two databases and opens them (restore and backup read
// the program's open databases; compaction works on closed files, as at shutdown).
void openProgram(db::Engine &engine, const QString &dir, const QString &op)
{
    app::AppState &s = app::state();
    s = app::AppState{};
    s.engine = &engine;
    s.programDir = dir;
    s.strTankDataPath = tankData(dir);
    s.strClientPath = client(dir);
    if (op == QLatin1String("compact"))
        return;
    s.dbTankData = engine.open(s.strTankDataPath);
    s.dbClient = engine.open(s.strClientPath);
}

// One run of the operation; true when it succeeded.
bool runOnce(const QString &op, const QString &dir)
{
    app::AppState &s = app::state();
    if (op == QLatin1String("compact")) {
        QString path = client(dir);
        return app::Compact(path);
    }
    if (op == QLatin1String("backup"))
        return app::writeBackup(*s.dbClient, backupFile(dir), QStringLiteral("test"));
    return app::restoreDatabase(db::DatabaseKind::Client, backupFile(dir)) == app::RestoreResult::Restored;
}

QStringList tempFilesIn(const QString &dir)
{
    QStringList out;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.endsWith(QLatin1String(".tmp")) || name.endsWith(QLatin1String("-journal"))
            || name.endsWith(QLatin1String(".mdN")))
            out << name;
    return out;
}

void expectWhole(const QString &path)
{
    db::Engine engine;
    db::Database *d = engine.open(path);
    EXPECT_EQ(d->openDynaset(QStringLiteral("PRAGMA integrity_check"))->value(0).toString(), QStringLiteral("ok"));
    EXPECT_EQ(d->openTable(QStringLiteral("tank"))->recordCount(), kTanks);
    EXPECT_EQ(d->openTable(QStringLiteral("error"))->recordCount(), kErrorRows);
}

// In the child: every statement of every connection opened from now on checks, every few
// hundred steps, whether a temporary file of ours is in the folder, and the process dies there.
QString g_midWriteDir;

int dieIfWriting(void *)
{
    if (!tempFilesIn(g_midWriteDir).isEmpty())
        std::raise(SIGKILL);
    return 0;
}

int watchEachConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_progress_handler(db, 500, dieIfWriting, nullptr);
    return SQLITE_OK;
}

void dieMidWrite(const QString &dir)
{
    g_midWriteDir = dir;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchEachConnection));
}

} // namespace

// Runs only as the child of the test below: the operation in a loop until it is killed.
TEST(InterruptedFileOpsChild, DISABLED_RunUntilKilled)
{
    const QString op = qEnvironmentVariable(kChildOp);
    if (op.isEmpty())
        GTEST_SKIP() << "runs as a child process of InterruptedFileOps.KilledAtRandomPointsThenRunAgain";
    const QString dir = qEnvironmentVariable(kChildDir);
    oxtest::ReportRecorder quiet;
    db::Engine engine;
    if (qEnvironmentVariableIsSet(kChildMidWrite))
        dieMidWrite(dir);
    openProgram(engine, dir, op);
    oxtest::readyLine();
    for (int i = 0; i < 100000; ++i)
        if (!runOnce(op, dir))
            break; // the parent sees an exit instead of a kill
    std::_Exit(3);
}

TEST(InterruptedFileOps, KilledAtRandomPointsThenRunAgain)
{
    const int trials = 20;
    std::mt19937_64 random(oxtest::testSeed("InterruptedFileOps.KilledAtRandomPointsThenRunAgain"));
    for (const char *op : {"compact", "backup", "restore"}) {
        const QString name = QString::fromLatin1(op);
        QTemporaryDir dir;
        makeTankDb(tankData(dir.path()));
        makeClientDb(client(dir.path()), kTanks, kErrorRows);
        QFile::copy(client(dir.path()), backupFile(dir.path()));
        int killedRunning = 0, killedMidway = 0;
        for (int trial = 0; trial < trials; ++trial) {
            SCOPED_TRACE(QStringLiteral("%1, trial %2").arg(name).arg(trial).toStdString());
            QProcess child;
            QProcessEnvironment env;
            env.insert(QString::fromLatin1(kChildOp), name);
            env.insert(QString::fromLatin1(kChildDir), dir.path());
            const bool midWrite = trial == 0;
            if (midWrite)
                env.insert(QString::fromLatin1(kChildMidWrite), QStringLiteral("1"));
            ASSERT_TRUE(oxtest::startChildTest(child, QStringLiteral("InterruptedFileOpsChild.DISABLED_RunUntilKilled"), env));
            if (!midWrite) {
                // A few runs of the operation take about this long, so the kill lands anywhere in one.
                QThread::usleep(std::uniform_int_distribution<unsigned long>(1000, 150000)(random));
                ::kill(pid_t(child.processId()), SIGKILL);
            }
            ASSERT_TRUE(child.waitForFinished(120000));
            if (child.exitStatus() == QProcess::CrashExit)
                ++killedRunning;
            if (!tempFilesIn(dir.path()).isEmpty())
                ++killedMidway;

            // The same operation again, here: it succeeds and cleans up after the killed one.
            oxtest::ReportRecorder rec;
            {
                db::Engine engine;
                openProgram(engine, dir.path(), name);
                EXPECT_TRUE(runOnce(name, dir.path()));
                engine.closeAll();
                app::state() = app::AppState{};
            }
            EXPECT_TRUE(rec.errors.empty()) << rec.errors.front().description.toStdString();
            EXPECT_EQ(tempFilesIn(dir.path()), QStringList());
            expectWhole(client(dir.path()));
            expectWhole(backupFile(dir.path()));
        }
        EXPECT_EQ(killedRunning, trials) << "the child ended before it was killed";
        // The kill placed while a temporary file is written exercises the cleanup.
        EXPECT_GE(killedMidway, 1) << op;
        std::printf("%s: %d of %d kills left temporary files behind\n", op, killedMidway, trials);
    }
}

TEST(InterruptedFileOps, LeftoversAreOursByNameOnly)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("client1.mdb"));
    const QStringList ours = {QStringLiteral("client1.mdN"), QStringLiteral("client1.mdN-journal"),
                              QStringLiteral(".client1.mdb.0a1b2c3d.tmp"), QStringLiteral(".client1.mdb.0a1b2c3d.tmp-journal"),
                              QStringLiteral("..client1.mdb.0a1b2c3d.tmp.0123456789abcdef0123456789abcdef.tmp")};
    const QStringList others = {QStringLiteral("client1.mdb"), QStringLiteral("client2.mdN"), QStringLiteral("client1.md"),
                                QStringLiteral(".client1.mdb.tmp"), QStringLiteral(".other.mdb.0a1b2c3d.tmp"),
                                QStringLiteral("client1.mdb.0a1b2c3d.tmp"), QStringLiteral(".client1.mdb.0A1B2C3D.tmp")};
    for (const QString &n : ours + others) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList found;
    for (const QString &f : app::leftoverTempFiles(db))
        found << QFileInfo(f).fileName();
    found.sort();
    QStringList expected = ours;
    expected.sort();
    EXPECT_EQ(found, expected);

    // A file the program must keep (a database at the compaction's name) is never a leftover.
    EXPECT_FALSE(app::leftoverTempFiles(db, {dir.filePath(QStringLiteral("client1.mdN"))})
                     .contains(dir.filePath(QStringLiteral("client1.mdN"))));
    // The temporary name of a file ending in N is the file itself: never a leftover.
    EXPECT_FALSE(app::leftoverTempFiles(dir.filePath(QStringLiteral("client1.mdN")))
                     .contains(dir.filePath(QStringLiteral("client1.mdN"))));

    // While another process works in the folder, its files are left alone.
    {
        // Held as another operation holds it (a lock of its own on the folder).
        const int other = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_SH), 0);
        { app::TempFolderGuard guard(db); }
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("client1.mdN"))));
        ::close(other);
    }
    { app::TempFolderGuard guard(db); }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("client1.mdN"))));
    for (const QString &n : others)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(n))) << n.toStdString();
}
