// Compaction and a copy into a file work inside the file, under SQLite's exclusive lock, while
// another program has it open: that program's transaction is waited for and its commit kept (a
// compaction) or followed (a copy), its later writes land in the file, and a lock held past the
// wait leaves the file as it was, named as in use by another program.
#include "DbFixture.h"
#include "tests/support/ChildTest.h"
#include "tests/support/StoredValue.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <thread>

using namespace dbtest;

namespace {

const char *kOtherFile = "OX_OTHER_FILE";
const char *kOtherHold = "OX_OTHER_HOLD";

// A file of People, `rows` of them, ID 1.. and CITY "c<ID>".
void makePeople(const QString &path, int rows)
{
    db::Engine engine;
    db::Database *d = engine.create(path, {peopleTable()});
    db::Transaction t(engine);
    auto rs = d->openTable(QStringLiteral("People"));
    for (qlonglong i = 1; i <= rows; ++i)
        addPerson(*rs, {i, QStringLiteral("p%1").arg(i), QStringLiteral("c%1").arg(i)});
    rs.reset();
    t.commit();
}

// The other program, as the parent drives it through lines on its input.
class Other {
public:
    Other(const QString &path, const char *hold)
    {
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(kOtherFile), path);
        env.insert(QString::fromLatin1(kOtherHold), QString::fromLatin1(hold));
        started = oxtest::startChildTest(m_process, QStringLiteral("DbOtherProgram.DISABLED_HoldsTheFile"), env);
    }
    ~Other()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }
    // Sends a line and returns the line the other program answers with.
    std::string tell(const char *line)
    {
        m_process.write(line);
        m_process.write("\n");
        m_process.waitForBytesWritten(30000);
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60000))
                return "(no answer)";
        return m_process.readLine().trimmed().toStdString();
    }
    bool started = false;

private:
    QProcess m_process;
};

enum class Op { Compact, CopyInto };

void run(Op op, const QString &path, const QString &source, int waitMs)
{
    if (op == Op::Compact)
        db::Engine::compactInPlace(path, waitMs);
    else
        db::Engine::copyDatabase(source, path, waitMs);
}

struct Files {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("client1.mdb"));
    QString source = dir.filePath(QStringLiteral("week1.mdb"));
    Files()
    {
        makePeople(path, 3000);
        // Freed pages for the compaction to give back.
        sqlite3 *h = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(h, "DELETE FROM People WHERE ID > 100", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        makePeople(source, 7); // the content a copy brings
    }
};

const char *opName(Op op) { return op == Op::Compact ? "compaction" : "copy into the file"; }

} // namespace

// Runs only as a child of the tests below: another program with the file open. "write": inside a
// write transaction that changed CITY of ID 1 to "held"; "read": inside a transaction that has
// read; "idle": the file open, no transaction. It answers each line of its input:
// "commit" ends the transaction (a transaction that has read writes first, as a save does), "save"
// writes NAME "later" for ID 2 outside any transaction, "count" reads the number of rows.
TEST(DbOtherProgram, DISABLED_HoldsTheFile)
{
    const QString path = qEnvironmentVariable(kOtherFile);
    const QString hold = qEnvironmentVariable(kOtherHold);
    if (path.isEmpty())
        GTEST_SKIP() << "runs as a child process of DbInPlace";
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(h, 5000); // as the program waits
    const auto exec = [h](const char *sql) {
        return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? QStringLiteral("ok")
                                                                           : QString::fromUtf8(sqlite3_errmsg(h));
    };
    const auto count = [h] {
        sqlite3_stmt *st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM People", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    if (hold == QLatin1String("write"))
        exec("BEGIN IMMEDIATE; UPDATE People SET CITY = 'held' WHERE ID = 1");
    else if (hold == QLatin1String("read"))
        exec("BEGIN; SELECT COUNT(*) FROM People");
    else
        count();
    oxtest::readyLine();
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const QByteArray command = QByteArray(line).trimmed();
        QString answer;
        if (command == "commit") {
            // A transaction that has read can be refused its first write at once while another
            // connection waits for the exclusive lock (SQLite would wait for nobody: a deadlock);
            // a few tries a millisecond apart tell a lock kept pending from one taken in passing.
            if (hold == QLatin1String("read")) {
                for (int i = 0; i < 5; ++i)
                    if ((answer = exec("UPDATE People SET CITY = 'held' WHERE ID = 1")) == QLatin1String("ok"))
                        break;
                    else
                        QThread::msleep(1);
            }
            if (answer.isEmpty() || answer == QLatin1String("ok"))
                answer = exec("COMMIT");
            else
                exec("ROLLBACK");
        } else if (command == "save") {
            answer = exec("UPDATE People SET NAME = 'later' WHERE ID = 2");
        } else if (command == "count") {
            answer = QString::number(count());
        }
        std::printf("%s\n", qPrintable(answer));
        std::fflush(stdout);
    }
    sqlite3_close(h);
}

// Another program inside a write transaction: the operation waits for its commit. A compaction
// then keeps the commit; a copy comes after it. Either way the other program's later write
// lands in the file, and the file is whole.
TEST(DbInPlace, WaitsForAnotherProgramsTransactionAndItsLaterWritesLand)
{
    for (const Op op : {Op::Compact, Op::CopyInto}) {
        for (const char *hold : {"write", "read"}) {
            SCOPED_TRACE(std::string(opName(op)) + ", the other program in a " + hold + " transaction");
            Files f;
            Other other(f.path, hold);
            ASSERT_TRUE(other.started);
            std::string failure;
            std::thread operation([&] {
                try {
                    run(op, f.path, f.source, 20000);
                } catch (const db::DbError &e) {
                    failure = e.description().toStdString();
                }
            });
            QThread::msleep(300); // the operation waits meanwhile, its lock not kept pending
            EXPECT_EQ(other.tell("commit"), "ok");
            operation.join();
            EXPECT_EQ(failure, "");
            EXPECT_EQ(other.tell("save"), "ok");
            EXPECT_EQ(oxtest::storedValue(f.path, "PRAGMA integrity_check"), "ok");
            EXPECT_EQ(oxtest::storedValue(f.path, "SELECT NAME FROM People WHERE ID = 2"), "later");
            if (op == Op::Compact) {
                EXPECT_EQ(oxtest::storedValue(f.path, "SELECT CITY FROM People WHERE ID = 1"), "held");
                EXPECT_EQ(oxtest::storedValue(f.path, "SELECT COUNT(*) FROM People"), "100");
                EXPECT_EQ(other.tell("count"), "100");
            } else {
                EXPECT_EQ(oxtest::storedValue(f.path, "SELECT CITY FROM People WHERE ID = 1"), "c1");
                EXPECT_EQ(oxtest::storedValue(f.path, "SELECT COUNT(*) FROM People"), "7");
                EXPECT_EQ(other.tell("count"), "7");
            }
        }
    }
}

// A transaction held past the wait: the operation gives up, the file is byte for byte as it was,
// the error names the file as in use by another program, and the other program's commit and
// later write land.
TEST(DbInPlace, ALockHeldPastTheWaitLeavesTheFileAsItWas)
{
    for (const Op op : {Op::Compact, Op::CopyInto}) {
        SCOPED_TRACE(opName(op));
        Files f;
        Other other(f.path, "write");
        ASSERT_TRUE(other.started);
        const QByteArray before = fileBytes(f.path);
        try {
            run(op, f.path, f.source, 300);
            ADD_FAILURE() << "not refused";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.number(), db::ErrFileInUse);
            EXPECT_EQ(e.description(), QStringLiteral("The database %1 is in use by another program.").arg(f.path));
        }
        EXPECT_EQ(fileBytes(f.path), before);
        EXPECT_EQ(other.tell("commit"), "ok");
        EXPECT_EQ(other.tell("save"), "ok");
        EXPECT_EQ(oxtest::storedValue(f.path, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(oxtest::storedValue(f.path, "SELECT CITY FROM People WHERE ID = 1"), "held");
        EXPECT_EQ(oxtest::storedValue(f.path, "SELECT NAME FROM People WHERE ID = 2"), "later");
        EXPECT_EQ(oxtest::storedValue(f.path, "SELECT COUNT(*) FROM People"), "100");
    }
}

// Another program with the file open and idle: the operation goes ahead at once; that program
// reads the new content and its next write lands in the file (not in a file that left the
// folder, nor refused as read-only).
TEST(DbInPlace, AnotherProgramHoldingTheFileOpenWorksOnTheNewContent)
{
    for (const Op op : {Op::Compact, Op::CopyInto}) {
        SCOPED_TRACE(opName(op));
        Files f;
        Other other(f.path, "idle");
        ASSERT_TRUE(other.started);
        const qint64 size = QFileInfo(f.path).size();
        run(op, f.path, f.source, 0);
        EXPECT_LT(QFileInfo(f.path).size(), size);
        const std::string rows = op == Op::Compact ? "100" : "7";
        EXPECT_EQ(other.tell("count"), rows);
        EXPECT_EQ(other.tell("save"), "ok");
        EXPECT_EQ(oxtest::storedValue(f.path, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(oxtest::storedValue(f.path, "SELECT NAME FROM People WHERE ID = 2"), "later");
        EXPECT_EQ(oxtest::storedValue(f.path, "SELECT COUNT(*) FROM People"), rows);
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("client1.mdb"), QStringLiteral("week1.mdb")}));
    }
}

// A copy takes the source as SQLite reads it, rows still in its write-ahead log included, and
// leaves the source and its log as they were; a source in that mode is not copied into a file,
// which would take the mode along.
TEST(DbInPlace, ACopyReadsASourceInWriteAheadLogModeWithoutChangingIt)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("week1.mdb"));
    const QString target = dir.filePath(QStringLiteral("client1.mdb"));
    makePeople(source, 3);
    makePeople(target, 5);
    sqlite3 *tool = nullptr; // the tool keeps its connection: its last commit is in the log only
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(source).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(tool, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                 "UPDATE People SET CITY = 'in the log' WHERE ID = 3",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray sourceBytes = fileBytes(source), logBytes = fileBytes(source + QStringLiteral("-wal"));
    const QByteArray targetBytes = fileBytes(target);
    EXPECT_EQ(errorNumber([&] { db::Engine::copyDatabase(source, target, 0); }), db::ErrGeneral);
    EXPECT_EQ(fileBytes(target), targetBytes);
    const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    db::Engine::copyDatabase(source, copy, 0);
    EXPECT_EQ(oxtest::storedValue(copy, "SELECT CITY FROM People WHERE ID = 3"), "in the log");
    EXPECT_EQ(fileBytes(source), sourceBytes);
    EXPECT_EQ(fileBytes(source + QStringLiteral("-wal")), logBytes);
    sqlite3_close(tool);
}
