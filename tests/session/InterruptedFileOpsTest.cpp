// Compaction, backup and restore killed part-way: a child process runs the operation over and
// over and kills itself at a write SQLite makes into a file of the folder, the k-th from its
// start (k from a printed seed, within the writes of its first runs), or, in the first trials of
// each operation, at the worst moment: while the database file itself is being written
// (compaction and restore work inside it, under its rollback journal), or while its temporary
// file is being written (backup). The database must then be whole, old or new, as the
// next program to open it finds it; the same operation then runs again here. It must succeed,
// leave no temporary file of ours, and leave a whole database.
#include "tests/session/support/AppTestSupport.h"

#include "session/Session.h"
#include "session/DatabaseFiles.h"
#include "session/TempFiles.h"
#include "tests/support/ChildTest.h"
#include "tests/support/StopInsideWrite.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
// Set to k: the child kills itself at its k-th write into the database file itself, or, with
// OX_KILL_ANY_FILE set, into any file of the folder.
const char *kChildAtWrite = "OX_KILL_AT_WRITE";
const char *kChildAnyFile = "OX_KILL_ANY_FILE";
// Set to n: the child runs the operation n times, says how many writes it made ("writes N") and ends.
const char *kChildCountRuns = "OX_KILL_COUNT_RUNS";
const int kTanks = 40;
const int kErrorRows = 4000;
// The restore's child marks the file before each restore, so that the old content and the new
// one (the backup's) differ by this row.
const qlonglong kMarkId = 900000;

QString client(const QString &dir) { return QDir(dir).filePath(QStringLiteral("client1.mdb")); }
QString tankData(const QString &dir) { return QDir(dir).filePath(QStringLiteral("tankdata.mdb")); }
QString backupFile(const QString &dir) { return QDir(dir).filePath(QStringLiteral("backup.mdb")); }

// The program session of these runs.
session::Session &programSession()
{
    static session::Session s;
    return s;
}

void clearSession(session::Session &s)
{
    s.engine = nullptr;
    s.dbTankData = s.dbClient = nullptr;
    s.strTankDataPath.clear();
    s.strClientPath.clear();
    s.programDir.clear();
    s.gbTankDataOnly = false;
}

// Points the program at the folder's two databases and opens them (restore and backup read
// the program's open databases; compaction works on closed files, as at shutdown).
void openProgram(db::Engine &engine, const QString &dir, const QString &op)
{
    session::Session &s = programSession();
    clearSession(s);
    s.engine = &engine;
    s.programDir = dir;
    s.strTankDataPath = tankData(dir);
    s.strClientPath = client(dir);
    if (op == QLatin1String("compact"))
        return;
    s.dbTankData = engine.open(s.strTankDataPath);
    s.dbClient = engine.open(s.strClientPath);
}

// The row by which the file before a restore differs from the backup it is restored from.
void markBeforeRestore(db::Database &client)
{
    client.execute(QStringLiteral("DELETE FROM error WHERE ID = ?"), {kMarkId});
    client.execute(QStringLiteral("INSERT INTO error (ID, [USER ID], error) VALUES (?, 'MARK', 'old content')"), {kMarkId});
}

// One run of the operation; true when it succeeded.
bool runOnce(const QString &op, const QString &dir, bool mark = false)
{
    session::Session &s = programSession();
    if (op == QLatin1String("compact")) {
        QString path = client(dir);
        return session::Compact(programSession(), path);
    }
    if (op == QLatin1String("backup"))
        return session::writeBackup(programSession(), *s.dbClient, backupFile(dir), QStringLiteral("test"));
    if (mark)
        markBeforeRestore(*s.dbClient);
    return session::restoreDatabase(programSession(), db::DatabaseKind::Client, backupFile(dir)) == session::RestoreResult::Restored;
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


// The rows of the client file as the next program to open it finds them (a hot journal is rolled
// back): its integrity check, and every row.
struct Found {
    QString integrity;
    QStringList rows;
};

Found foundIn(const QString &path)
{
    Found out;
    {
        db::Engine engine;
        db::Database *d = engine.open(path);
        out.integrity = d->openDynaset(QStringLiteral("PRAGMA integrity_check"))->value(0).toString();
    }
    out.rows = everyRow(path);
    return out;
}

// The mark's row as everyRow lists it.
bool isMarkRow(const QString &row) { return row.startsWith(QLatin1String("error|")) && row.contains(QLatin1String("|MARK|")); }

} // namespace

// Runs only as the child of the test below: the operation in a loop until it is killed.
TEST(InterruptedFileOpsChild, DISABLED_RunUntilKilled)
{
    const QString op = qEnvironmentVariable(kChildOp);
    if (op.isEmpty())
        GTEST_SKIP() << "runs as a child process of InterruptedFileOps.KilledAtRandomPointsThenRunAgain";
    const QString dir = qEnvironmentVariable(kChildDir);
    oxtest::ReportRecorder quiet;
    const int countRuns = qEnvironmentVariableIntValue(kChildCountRuns);
    if (qEnvironmentVariableIsSet(kChildAtWrite) || countRuns > 0)
        oxtest::stopAtFileWrite(client(dir), qEnvironmentVariableIntValue(kChildAtWrite), qEnvironmentVariableIsSet(kChildAnyFile),
                                [] { std::raise(SIGKILL); });
    db::Engine engine;
    if (qEnvironmentVariableIsSet(kChildMidWrite))
        dieMidWrite(dir);
    openProgram(engine, dir, op);
    oxtest::readyLine();
    for (int i = 0; i < (countRuns > 0 ? countRuns : 100000); ++i)
        if (!runOnce(op, dir, true))
            std::_Exit(3); // the parent sees an exit instead of a kill
    if (countRuns > 0) {
        std::printf("writes %ld\n", oxtest::fileWritesCounted());
        std::fflush(stdout);
        std::_Exit(0);
    }
    std::_Exit(3);
}

TEST(InterruptedFileOps, KilledAtRandomPointsThenRunAgain)
{
    const int trials = 20;
    std::mt19937_64 random(oxtest::testSeed("InterruptedFileOps.KilledAtRandomPointsThenRunAgain"));
    for (const char *op : {"compact", "backup", "restore"}) {
        const QString name = QString::fromLatin1(op);
        // Compaction and restore write inside the database file; a backup writes a new file.
        const bool inPlace = name != QLatin1String("backup");
        QTemporaryDir dir;
        makeTankDb(tankData(dir.path()));
        makeClientDb(client(dir.path()), kTanks, kErrorRows);
        QFile::copy(client(dir.path()), backupFile(dir.path()));
        const QStringList backupRows = everyRow(backupFile(dir.path()));
        // The writes of a few runs of the operation, so that the kill lands anywhere in one.
        long writes = 0;
        {
            if (name == QLatin1String("compact"))
                addFreePages(client(dir.path()));
            QProcess counter;
            QProcessEnvironment env;
            env.insert(QString::fromLatin1(kChildOp), name);
            env.insert(QString::fromLatin1(kChildDir), dir.path());
            env.insert(QString::fromLatin1(kChildCountRuns), QStringLiteral("3"));
            env.insert(QString::fromLatin1(kChildAnyFile), QStringLiteral("1"));
            ASSERT_TRUE(oxtest::startChildTest(counter, QStringLiteral("InterruptedFileOpsChild.DISABLED_RunUntilKilled"), env));
            ASSERT_TRUE(counter.waitForFinished(-1));
            ASSERT_EQ(counter.exitCode(), 0);
            for (const QByteArray &line : counter.readAllStandardOutput().split('\n'))
                if (line.startsWith("writes "))
                    writes = line.mid(7).toLong();
            ASSERT_GT(writes, 0);
        }
        int killedRunning = 0, killedMidway = 0, killedInTheFile = 0;
        for (int trial = 0; trial < trials; ++trial) {
            SCOPED_TRACE(QStringLiteral("%1, trial %2").arg(name).arg(trial).toStdString());
            if (name == QLatin1String("compact"))
                addFreePages(client(dir.path())); // a compaction to kill, not one left out for little gain
            const QStringList rowsBefore = everyRow(client(dir.path()));
            QProcess child;
            QProcessEnvironment env;
            env.insert(QString::fromLatin1(kChildOp), name);
            env.insert(QString::fromLatin1(kChildDir), dir.path());
            // The first trials kill themselves at the worst moment: at the first write into the
            // file, and at a later one, part-way through writing it.
            const bool selfKilled = trial < (inPlace ? 2 : 1);
            if (selfKilled && inPlace)
                env.insert(QString::fromLatin1(kChildAtWrite),
                           QString::number(trial == 0 ? 1 : std::uniform_int_distribution<int>(2, 200)(random)));
            else if (selfKilled)
                env.insert(QString::fromLatin1(kChildMidWrite), QStringLiteral("1"));
            if (!selfKilled) {
                env.insert(QString::fromLatin1(kChildAtWrite), QString::number(std::uniform_int_distribution<long>(1, writes)(random)));
                env.insert(QString::fromLatin1(kChildAnyFile), QStringLiteral("1"));
            }
            ASSERT_TRUE(oxtest::startChildTest(child, QStringLiteral("InterruptedFileOpsChild.DISABLED_RunUntilKilled"), env));
            ASSERT_TRUE(child.waitForFinished(-1));
            if (child.exitStatus() == QProcess::CrashExit)
                ++killedRunning;
            const QStringList left = tempFilesIn(dir.path());
            if (!left.isEmpty())
                ++killedMidway;
            if (left.contains(QStringLiteral("client1.mdb-journal")))
                ++killedInTheFile;

            // As the next program finds it: whole, and old or new.
            const Found found = foundIn(client(dir.path()));
            EXPECT_EQ(found.integrity, QStringLiteral("ok"));
            if (name == QLatin1String("restore")) {
                QStringList withoutMark;
                int marks = 0;
                for (const QString &row : found.rows) {
                    if (isMarkRow(row))
                        ++marks;
                    else
                        withoutMark << row;
                }
                EXPECT_LE(marks, 1);
                EXPECT_EQ(withoutMark, backupRows); // the mark alone tells old from new
            } else {
                EXPECT_EQ(found.rows, rowsBefore);
            }

            // The same operation again, here: it succeeds and cleans up after the killed one.
            oxtest::ReportRecorder rec;
            {
                db::Engine engine;
                openProgram(engine, dir.path(), name);
                EXPECT_TRUE(runOnce(name, dir.path()));
                engine.closeAll();
                clearSession(programSession());
            }
            EXPECT_TRUE(rec.errors.empty()) << rec.errors.front().description.toStdString();
            EXPECT_EQ(tempFilesIn(dir.path()), QStringList());
            expectWhole(client(dir.path()));
            expectWhole(backupFile(dir.path()));
        }
        EXPECT_EQ(killedRunning, trials) << "the child ended before it was killed";
        // The kill placed while a temporary file or the file itself is written exercises the
        // cleanup, or the rolling back of the journal.
        EXPECT_GE(killedMidway, 1) << op;
        if (inPlace) {
            EXPECT_GE(killedInTheFile, 2) << op;
        }
        std::printf("%s: %d of %d kills left temporary files behind, %d of them while the file itself was written\n",
                    op, killedMidway, trials, killedInTheFile);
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
    for (const QString &f : session::leftoverTempFiles(db))
        found << QFileInfo(f).fileName();
    found.sort();
    QStringList expected = ours;
    expected.sort();
    EXPECT_EQ(found, expected);

    // A file the program must keep (a database at the compaction's name) is never a leftover.
    EXPECT_FALSE(session::leftoverTempFiles(db, {dir.filePath(QStringLiteral("client1.mdN"))})
                     .contains(dir.filePath(QStringLiteral("client1.mdN"))));
    // The temporary name of a file ending in N is the file itself: never a leftover.
    EXPECT_FALSE(session::leftoverTempFiles(dir.filePath(QStringLiteral("client1.mdN")))
                     .contains(dir.filePath(QStringLiteral("client1.mdN"))));

    // While another process works in the folder, its files are left alone.
    {
        // Held as another operation holds it (a lock of its own on the folder).
        const int other = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_SH), 0);
        { session::TempFolderGuard guard(programSession(), db); }
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("client1.mdN"))));
        ::close(other);
    }
    { session::TempFolderGuard guard(programSession(), db); }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("client1.mdN"))));
    for (const QString &n : others)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(n))) << n.toStdString();
}
