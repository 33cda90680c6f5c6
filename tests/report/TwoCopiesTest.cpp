// Two copies of the program on one folder. Reporting, the second starts while the first is
// writing its results: neither may damage a file or see one damaged; each run completes, or says
// the files are in use and changes nothing. One copy compacts the client file (as at its exit) or
// restores it from a backup while the other reports, or while the other holds the files open
// idle: the other copy's committed rows and its later saves are in the file afterwards.
#include "GeneratedTanks.h"
#include "WorkersForced.h"

#include "report/ReportWriters.h"
#include "report/RunReport.h"
#include "session/DatabaseFiles.h"
#include "session/Session.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/BusyTimeoutFor.h"
#include "tests/support/ChildTest.h"
#include "tests/support/StoredValue.h"
#include "tests/support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <gtest/gtest.h>

namespace {

const char *kFolder = "OX_TWIN_FOLDER";
const char *kKind = "OX_TWIN_KIND";
const char *kWait = "OX_TWIN_WAIT"; // set: the child waits for a line on its input before it starts
// Set: the child stops for a second at this status of its run, as a run on a slow machine would
// take its time there.
const char *kPause = "OX_TWIN_PAUSE";
// Set: after its run the child keeps the files open, says "ran", and answers the parent's lines
// (answerCommands).
const char *kThenSave = "OX_TWIN_THEN_SAVE";
constexpr int kTanks = 300;

// Every tank of the client file, as the tank chooser lists them.
report::ReportRequest everyTank(db::Database &client, const QString &kind)
{
    report::ReportRequest request(kind, QStringLiteral("Annual"));
    QStringList ids;
    std::vector<long> keys;
    for (auto rs = client.openDynaset(QStringLiteral("SELECT ID, [USER ID] FROM tank ORDER BY ID")); !rs->eof(); rs->moveNext()) {
        keys.push_back(db::toLong(rs->value(0)));
        ids << db::toText(rs->value(1));
    }
    request.setTanks(ids, keys);
    return request;
}

// What a file holds, read by a connection of the test's own.
struct FileCheck {
    QString integrity;
    QByteArray emission; // a digest of the rows in key order, without their row ids
    int emissionRows = -1;
    int errorRows = -1;
};

FileCheck check(const QString &path)
{
    FileCheck out;
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out.integrity = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_close(h);
        return out;
    }
    sqlite3_busy_timeout(h, 60000);
    const auto rows = [h](const char *sql, const std::function<void(sqlite3_stmt *)> &each) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                each(s);
        sqlite3_finalize(s);
    };
    QStringList problems;
    rows("PRAGMA integrity_check", [&](sqlite3_stmt *s) { problems << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))); });
    out.integrity = problems.join(QLatin1Char('\n'));
    if (path.endsWith(QLatin1String("client1.mdb"))) {
        QStringList columns; // the stored values, without the row key the file gives each row
        rows("PRAGMA table_info(emission)", [&](sqlite3_stmt *s) {
            if (sqlite3_column_int(s, 5) == 0)
                columns << QStringLiteral("\"%1\"").arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1))));
        });
        QCryptographicHash digest(QCryptographicHash::Sha1);
        out.emissionRows = 0;
        const QByteArray select = QStringLiteral("SELECT %1 FROM emission ORDER BY ID, [MIX ID], [PRIMARY], MONTH, NAME")
                                      .arg(columns.join(QLatin1Char(','))).toUtf8();
        rows(select.constData(), [&](sqlite3_stmt *s) {
            ++out.emissionRows;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto *text = sqlite3_column_text(s, c);
                digest.addData(QByteArrayView(text ? reinterpret_cast<const char *>(text) : "<null>"));
                digest.addData(QByteArrayView("|"));
            }
        });
        out.emission = digest.result().toHex();
        rows("SELECT COUNT(*) FROM error", [&](sqlite3_stmt *s) { out.errorRows = sqlite3_column_int(s, 0); });
    }
    sqlite3_close(h);
    return out;
}

// How a child's run ended, from what it printed.
struct Outcome {
    QString output;
    bool completed() const { return output.contains(QLatin1String("run Report\n")) && output.contains(QLatin1String("pages written\n")); }
    bool inUse() const { return output.contains(QLatin1String(" is in use by another program")); }
    bool onlyInUseErrors() const
    {
        for (const QString &line : output.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("error ")) && !line.contains(QLatin1String(" is in use by another program")))
                return false;
        return true;
    }
};

class TwoCopiesOfTheReport : public reporttest::GeneratedTanks {
protected:
    // The folder's tanks: kTanks of them, of every type in turn.
    void addEveryType()
    {
        std::vector<std::pair<int, QString>> tanks;
        for (int i = 0; i < kTanks; ++i)
            tanks.push_back({i % 5, QString()});
        addTanks(tanks);
    }
    // Every tank reported once in this process, as a run of `kind` alone leaves the client file.
    void reportAlone(const QString &kind)
    {
        const report::RunResult r = report::RunReport(everyTank(*client, kind), {client, tankData, nullptr});
        ASSERT_EQ(r.printWhat, QStringLiteral("Report")) << kind.toStdString();
    }
};

// In a child: answers the parent's lines until its input ends, one line each. "save <text>" saves
// <text> as the identification of tank 1, as the tank form does (the row edited and updated
// inside a transaction, through the connection the copy has had open all along); "count" says
// how many tanks the client file holds now.
void answerCommands(db::Engine &engine, db::Database &client)
{
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        const QString command = QString::fromUtf8(line).trimmed();
        QString answer;
        try {
            if (command.startsWith(QLatin1String("save "))) {
                db::Transaction t(engine);
                auto rs = client.openTable(QStringLiteral("tank"));
                rs->setIndex(QStringLiteral("ID"));
                rs->seek(QStringLiteral("="), {1});
                rs->edit();
                rs->setValue(QStringLiteral("USER ID"), command.mid(5));
                rs->update();
                rs.reset();
                t.commit();
                answer = QStringLiteral("saved");
            } else if (command == QLatin1String("count")) {
                auto rs = client.openDynaset(QStringLiteral("SELECT COUNT(*) FROM tank"));
                answer = QStringLiteral("tanks %1").arg(db::toLong(rs->value(0)));
            }
        } catch (const std::exception &e) {
            answer = QStringLiteral("error %1").arg(QString::fromUtf8(e.what()).simplified());
        }
        std::printf("%s\n", qPrintable(answer));
        std::fflush(stdout);
    }
}

// The next line a child prints, without its line end; empty when it ends first.
QString lineFrom(QProcess &child)
{
    while (!child.canReadLine())
        if (!child.waitForReadyRead(120000))
            return QString();
    return QString::fromUtf8(child.readLine()).trimmed();
}

// Reads a child's lines up to one that is `line` (those before it are its run's output).
bool waitForLine(QProcess &child, const QString &line, QString *before = nullptr)
{
    for (;;) {
        if (!child.canReadLine() && !child.waitForReadyRead(600000))
            return false;
        const QString got = QString::fromUtf8(child.readLine()).trimmed();
        if (got == line)
            return true;
        if (before)
            *before += got + QLatin1Char('\n');
    }
}

// Tells a child a line and returns its answer.
std::string ask(QProcess &child, const QString &line)
{
    child.write((line + QLatin1Char('\n')).toUtf8());
    child.waitForBytesWritten(30000);
    return lineFrom(child).toStdString();
}

// A backup of the client file that differs from it: tank 2 named "FROM-BACKUP", the last tank
// gone, no emission rows.
void makeBackup(const QString &client, const QString &backup)
{
    ASSERT_TRUE(QFile::copy(client, backup));
    db::Engine engine;
    db::Database *b = engine.open(backup);
    b->execute(QStringLiteral("UPDATE tank SET [USER ID] = 'FROM-BACKUP' WHERE ID = 2"));
    b->execute(QStringLiteral("DELETE FROM tank WHERE ID = ?"), {kTanks});
    b->execute(QStringLiteral("DELETE FROM emission"));
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts a file back as it was between rounds (no copy has it open then).
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The first copy of the program, in this process: it compacts the client file as its exit does
// (its own databases closed), or restores it from a backup through its open databases. Boxes are
// answered OK and kept; errors reported are kept.
struct FirstCopy {
    QString folder;
    QStringList boxes;
    oxtest::ReportRecorder errors;
    ui::MessageHandler oldBoxes;

    explicit FirstCopy(const QString &f) : folder(f)
    {
        oldBoxes = ui::setMessageHandler([this](const ui::ShownMessage &m) {
            boxes << m.text;
            return ui::MsgResult::OK;
        });
    }
    ~FirstCopy() { ui::setMessageHandler(oldBoxes); }
    QString clientPath() const { return QDir(folder).filePath(QStringLiteral("client1.mdb")); }
    QString tankPath() const { return QDir(folder).filePath(QStringLiteral("tankdata.mdb")); }

    bool compact()
    {
        session::Session s;
        QString path = clientPath();
        return session::Compact(s, path);
    }
    session::RestoreResult restore(const QString &backup)
    {
        db::Engine engine;
        session::Session s;
        s.engine = &engine;
        s.strTankDataPath = tankPath();
        s.strClientPath = clientPath();
        s.dbTankData = engine.open(s.strTankDataPath);
        s.dbClient = engine.open(s.strClientPath);
        const session::RestoreResult result = session::restoreDatabase(s, db::DatabaseKind::Client, backup);
        engine.closeAll();
        return result;
    }
};

} // namespace

// Runs only as a child of the test below: one copy of the program running a report over every
// tank of the folder. Says "ready" once it checks its tanks (its write transaction is open), or
// at its end, or, told to wait, once it waits to start; then what its run showed.
TEST(TwoCopiesChild, DISABLED_RunsTheReport)
{
    const QString folder = qEnvironmentVariable(kFolder);
    const QString kind = qEnvironmentVariable(kKind);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs as a child process of TwoCopiesOfTheReport";
    QStringList shown;
    bool ready = false;
    ox::setErrorHandler([&](const ox::ReportedError &e) {
        shown << QStringLiteral("error %1 %2 %3").arg(e.where).arg(e.number).arg(e.description.simplified());
    });
    const QString pause = qEnvironmentVariable(kPause);
    ox::setStatusHandler([&](const QString &text, bool) {
        if (!ready && text.startsWith(QLatin1String("Checking tank"))) {
            ready = true;
            oxtest::readyLine();
        }
        if (!pause.isEmpty() && text == pause)
            QThread::msleep(1000);
    });
    if (qEnvironmentVariableIsSet(kWait)) {
        ready = true;
        oxtest::readyLine();
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return;
    }
    // Worker threads open the files beside the run's own connection whatever the machine: that
    // is where a second copy could once write underneath the first.
    const reporttest::WorkersForced workers;
    report::setReportFolder(folder);
    db::Engine engine;
    try {
        db::Database *tankData = engine.open(QDir(folder).filePath(QStringLiteral("tankdata.mdb")));
        db::Database *client = engine.open(QDir(folder).filePath(QStringLiteral("client1.mdb")));
        const report::ReportRequest request = everyTank(*client, kind);
        const report::ReportEnv env{client, tankData, nullptr};
        const report::RunResult result = report::RunReport(request, env);
        shown << QStringLiteral("run ") + result.printWhat;
        if (result.printWhat == QLatin1String("Report"))
            shown << (report::WriteReport(request, env) ? QStringLiteral("pages written") : QStringLiteral("pages failed"));
        if (qEnvironmentVariableIsSet(kThenSave)) {
            if (!ready)
                oxtest::readyLine();
            ready = true;
            std::printf("%s\nran\n", qPrintable(shown.join(QLatin1Char('\n'))));
            std::fflush(stdout);
            shown.clear();
            answerCommands(engine, *client);
        }
    } catch (const std::exception &e) {
        shown << QStringLiteral("error open %1").arg(QString::fromUtf8(e.what()));
    }
    engine.closeAll();
    if (!ready)
        oxtest::readyLine();
    std::printf("%s\n", qPrintable(shown.join(QLatin1Char('\n'))));
    std::fflush(stdout);
}

// Runs only as a child of the tests below: a copy of the program that has both files open, idle
// (it read them, no transaction), and answers the parent's lines (answerCommands).
TEST(TwoCopiesChild, DISABLED_HoldsTheFilesOpen)
{
    const QString folder = qEnvironmentVariable(kFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs as a child process of TwoCopiesOfTheReport";
    ox::setErrorHandler([](const ox::ReportedError &e) {
        std::printf("error %s %d %s\n", qPrintable(e.where), e.number, qPrintable(e.description.simplified()));
    });
    db::Engine engine;
    db::Database *tankData = engine.open(QDir(folder).filePath(QStringLiteral("tankdata.mdb")));
    db::Database *client = engine.open(QDir(folder).filePath(QStringLiteral("client1.mdb")));
    ASSERT_GT(tankData->openTable(QStringLiteral("Chemical"))->recordCount(), 0);
    ASSERT_EQ(client->openTable(QStringLiteral("tank"))->recordCount(), kTanks);
    oxtest::readyLine();
    answerCommands(engine, *client);
    engine.closeAll();
}

TEST_F(TwoCopiesOfTheReport, ASecondRunWhileTheFirstWritesLeavesBothFilesWhole)
{
    addEveryType();
    const QString clientPath = client->path();
    const QString tankPath = tankData->path();
    // The rows of each kind of run alone.
    QSet<QByteArray> alone;
    for (const QString &kind : {QStringLiteral("Detail"), QStringLiteral("Brief")}) {
        reportAlone(kind);
        if (HasFatalFailure())
            return;
        const FileCheck c = check(clientPath);
        ASSERT_EQ(c.emissionRows, kTanks * 60);
        alone.insert(c.emission);
    }
    engine.closeAll();

    std::mt19937_64 random(oxtest::testSeed("TwoCopiesOfTheReport"));
    const int rounds = qEnvironmentVariableIntValue("OX_TWIN_ROUNDS") > 0 ? qEnvironmentVariableIntValue("OX_TWIN_ROUNDS") : 4;
    int bothCompleted = 0;
    for (int round = 1; round <= rounds; ++round) {
        // The second copy, started beforehand so that its start-up takes no time of the round,
        // begins up to 0.4 s after the first began checking its tanks. The first stops for a
        // second as it begins to check or to compute, its write transaction open and its rows
        // not yet written.
        const int delayMs = int(random() % 400);
        const QString pause = QStringLiteral("%1 tank 1 of %2").arg(random() % 2 ? "Checking" : "Processing").arg(kTanks);
        SCOPED_TRACE(QStringLiteral("round %1, second copy %2 ms after the first, which stops at \"%3\"")
                         .arg(round).arg(delayMs).arg(pause).toStdString());
        QProcess first, second;
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(kFolder), dir.path());
        env.insert(QString::fromLatin1(kKind), QStringLiteral("Brief"));
        env.insert(QString::fromLatin1(kWait), QStringLiteral("1"));
        ASSERT_TRUE(oxtest::startChildTest(second, QStringLiteral("TwoCopiesChild.DISABLED_RunsTheReport"), env));
        env.remove(QString::fromLatin1(kWait));
        env.insert(QString::fromLatin1(kKind), QStringLiteral("Detail"));
        env.insert(QString::fromLatin1(kPause), pause);
        ASSERT_TRUE(oxtest::startChildTest(first, QStringLiteral("TwoCopiesChild.DISABLED_RunsTheReport"), env));
        QThread::msleep(delayMs);
        second.write("go\n");
        second.waitForBytesWritten(30000);
        second.closeWriteChannel();
        Outcome outcomes[2];
        QProcess *children[2] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(children[i]->waitForFinished(600000));
            outcomes[i].output = QString::fromUtf8(children[i]->readAllStandardOutput());
            EXPECT_EQ(children[i]->exitCode(), 0) << children[i]->readAllStandardError().toStdString();
        }
        for (const Outcome &o : outcomes) {
            EXPECT_FALSE(o.output.contains(QLatin1String("malformed"))) << o.output.toStdString();
            EXPECT_TRUE(o.onlyInUseErrors()) << o.output.toStdString();
            EXPECT_TRUE(o.completed() || o.inUse()) << o.output.toStdString();
        }
        const FileCheck c = check(clientPath);
        EXPECT_EQ(c.integrity.toStdString(), "ok");
        EXPECT_EQ(check(tankPath).integrity.toStdString(), "ok");
        EXPECT_EQ(c.emissionRows, kTanks * 60);
        EXPECT_TRUE(alone.contains(c.emission));
        EXPECT_EQ(c.errorRows, 0);
        bothCompleted += outcomes[0].completed() && outcomes[1].completed() ? 1 : 0;
        if (::testing::Test::HasFailure()) {
            std::printf("first copy:\n%s\nsecond copy:\n%s\n", qPrintable(outcomes[0].output), qPrintable(outcomes[1].output));
            break;
        }
    }
    std::printf("%d of %d rounds: both copies completed (the second waiting for the first)\n", bothCompleted, rounds);
}


// One copy compacts the client file, or restores it from a backup, while the other copy runs a
// report (its write transaction open, its run stopped for a second at its first tank) and then
// saves a tank through the connection it had open all along. The compaction and the restore wait
// for the run, or (every second round, with a wait shorter than the run) leave the file as it is
// saying it is in use: the run's rows are whole in the file (or, restored after it, the backup's
// are), the other copy's later save is in the file, and both files pass their integrity check. The old way (a copy renamed over the file) lost the run
// and refused the later save as "attempt to write a readonly database".
TEST_F(TwoCopiesOfTheReport, ACompactionOrARestoreWhileTheOtherReportsLosesNothing)
{
    addEveryType();
    const QString clientPath = client->path();
    const QString tankPath = tankData->path();
    reportAlone(QStringLiteral("Detail"));
    if (HasFatalFailure())
        return;
    const QByteArray alone = check(clientPath).emission;
    engine.closeAll();
    const QString backup = dir.filePath(QStringLiteral("week1.mdb"));
    makeBackup(clientPath, backup);
    const QByteArray start = bytesOf(clientPath);

    std::mt19937_64 random(oxtest::testSeed("TwoCopiesOfTheReport.Compaction"));
    const int rounds = qEnvironmentVariableIntValue("OX_TWIN_ROUNDS") > 0 ? qEnvironmentVariableIntValue("OX_TWIN_ROUNDS") : 2;
    int waited = 0, leftInUse = 0;
    for (const bool restore : {false, true}) {
        for (int round = 1; round <= rounds; ++round) {
            writeBytes(clientPath, start);
            const int delayMs = int(random() % 400);
            const QString pause = QStringLiteral("%1 tank 1 of %2").arg(random() % 2 ? "Checking" : "Processing").arg(kTanks);
            SCOPED_TRACE(QStringLiteral("%1, round %2, %3 ms after the run began, which stops at \"%4\"")
                             .arg(restore ? "restore" : "compaction").arg(round).arg(delayMs).arg(pause).toStdString());
            QProcess other;
            QProcessEnvironment env;
            env.insert(QString::fromLatin1(kFolder), dir.path());
            env.insert(QString::fromLatin1(kKind), QStringLiteral("Detail"));
            env.insert(QString::fromLatin1(kPause), pause);
            env.insert(QString::fromLatin1(kThenSave), QStringLiteral("1"));
            ASSERT_TRUE(oxtest::startChildTest(other, QStringLiteral("TwoCopiesChild.DISABLED_RunsTheReport"), env));
            QThread::msleep(delayMs);

            // Every second round the first copy waits less long than the other copy's run
            // holds the file: the compaction or restore leaves it as it is, saying so.
            const bool shortWait = round % 2 == 0;
            std::optional<oxtest::BusyTimeoutFor> wait;
            if (shortWait)
                wait.emplace(300);
            FirstCopy first(dir.path());
            bool done = false;
            session::RestoreResult result = session::RestoreResult::Failed;
            if (restore) {
                result = first.restore(backup);
                EXPECT_TRUE(result == session::RestoreResult::Restored || result == session::RestoreResult::InUse) << int(result);
                done = result == session::RestoreResult::Restored;
            } else {
                done = first.compact();
            }
            const QString inUseBox = restore ? QString() : session::inUseNotCompacted(clientPath);
            wait.reset();
            if (done) {
                EXPECT_TRUE(first.boxes.isEmpty()) << qPrintable(first.boxes.join(QLatin1Char('\n')));
                ++waited;
            } else {
                ++leftInUse;
                if (!restore) {
                    EXPECT_EQ(first.boxes, QStringList{inUseBox});
                }
            }
            if (!shortWait && !done)
                std::printf("a run held the file past the whole wait: the machine is slow\n");
            EXPECT_TRUE(first.errors.errors.empty()) << first.errors.errors.front().description.toStdString();

            Outcome outcome;
            ASSERT_TRUE(waitForLine(other, QStringLiteral("ran"), &outcome.output)) << outcome.output.toStdString();
            const QString saved = QStringLiteral("LATER-%1").arg(round);
            EXPECT_EQ(ask(other, QStringLiteral("save ") + saved), "saved");
            const std::string count = ask(other, QStringLiteral("count"));
            other.closeWriteChannel();
            ASSERT_TRUE(other.waitForFinished(600000));
            outcome.output += QString::fromUtf8(other.readAllStandardOutput());
            EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
            EXPECT_FALSE(outcome.output.contains(QLatin1String("malformed"))) << outcome.output.toStdString();
            EXPECT_TRUE(outcome.onlyInUseErrors()) << outcome.output.toStdString();
            EXPECT_TRUE(outcome.completed() || outcome.inUse()) << outcome.output.toStdString();

            const FileCheck c = check(clientPath);
            EXPECT_EQ(c.integrity.toStdString(), "ok");
            EXPECT_EQ(check(tankPath).integrity.toStdString(), "ok");
            EXPECT_EQ(oxtest::storedValue(clientPath, "SELECT [USER ID] FROM tank WHERE ID = 1"), saved.toStdString());
            if (restore && done) {
                // Restored after the run's commit: the backup's rows, and the save made after it.
                EXPECT_EQ(c.emissionRows, 0);
                EXPECT_EQ(c.errorRows, 0);
                EXPECT_EQ(oxtest::storedValue(clientPath, "SELECT [USER ID] FROM tank WHERE ID = 2"), "FROM-BACKUP");
                EXPECT_EQ(count, "tanks " + std::to_string(kTanks - 1));
            } else {
                // Compacted after the run, or left as it was: the run's rows, whole.
                EXPECT_EQ(c.emissionRows, kTanks * 60);
                if (outcome.completed()) {
                    EXPECT_EQ(c.emission, alone);
                }
                EXPECT_EQ(count, "tanks " + std::to_string(kTanks));
            }
            if (::testing::Test::HasFailure()) {
                std::printf("other copy:\n%s\n", qPrintable(outcome.output));
                break;
            }
        }
    }
    std::printf("%d of %d: the compaction or restore waited for the other copy's run; %d left the file as it was (in use)\n",
                waited, waited + leftInUse, leftInUse);
    // Both ways out were taken: the short waits gave up while the run held the file.
    EXPECT_GE(waited, 1);
    EXPECT_GE(leftInUse, 1);
}

// The other copy holds both files open, idle, as a copy with a form open does between saves. A
// compaction by the first copy goes ahead at once, and the other copy's next save lands in the
// compacted file; a restore goes ahead at once, the other copy then reads the restored rows and
// its next save lands among them.
TEST_F(TwoCopiesOfTheReport, ACompactionAndARestoreWhileTheOtherHoldsTheFilesOpen)
{
    addEveryType();
    const QString clientPath = client->path();
    const QString tankPath = tankData->path();
    reportAlone(QStringLiteral("Brief"));
    if (HasFatalFailure())
        return;
    const FileCheck reported = check(clientPath);
    engine.closeAll();
    const QString backup = dir.filePath(QStringLiteral("week1.mdb"));
    makeBackup(clientPath, backup);

    QProcess other;
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kFolder), dir.path());
    ASSERT_TRUE(oxtest::startChildTest(other, QStringLiteral("TwoCopiesChild.DISABLED_HoldsTheFilesOpen"), env));
    FirstCopy first(dir.path());

    const qint64 size = QFileInfo(clientPath).size();
    EXPECT_TRUE(first.compact());
    EXPECT_LE(QFileInfo(clientPath).size(), size);
    EXPECT_EQ(ask(other, QStringLiteral("save AFTER-COMPACTION")), "saved");
    EXPECT_EQ(oxtest::storedValue(clientPath, "SELECT [USER ID] FROM tank WHERE ID = 1"), "AFTER-COMPACTION");
    EXPECT_EQ(check(clientPath).emission, reported.emission);
    EXPECT_EQ(check(clientPath).integrity.toStdString(), "ok");

    EXPECT_EQ(first.restore(backup), session::RestoreResult::Restored);
    EXPECT_EQ(ask(other, QStringLiteral("count")), "tanks " + std::to_string(kTanks - 1));
    EXPECT_EQ(ask(other, QStringLiteral("save AFTER-RESTORE")), "saved");
    const FileCheck c = check(clientPath);
    EXPECT_EQ(c.integrity.toStdString(), "ok");
    EXPECT_EQ(check(tankPath).integrity.toStdString(), "ok");
    EXPECT_EQ(c.emissionRows, 0);
    EXPECT_EQ(oxtest::storedValue(clientPath, "SELECT [USER ID] FROM tank WHERE ID = 1"), "AFTER-RESTORE");
    EXPECT_EQ(oxtest::storedValue(clientPath, "SELECT [USER ID] FROM tank WHERE ID = 2"), "FROM-BACKUP");
    EXPECT_TRUE(first.boxes.isEmpty()) << qPrintable(first.boxes.join(QLatin1Char('\n')));
    EXPECT_TRUE(first.errors.errors.empty());

    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(60000));
    const QString output = QString::fromUtf8(other.readAllStandardOutput());
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("error"))) << output.toStdString();
}
