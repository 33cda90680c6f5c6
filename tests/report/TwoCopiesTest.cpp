// Two copies of the program reporting on one folder: the second starts while the first is
// writing its results. Neither may damage a file or see one damaged; each run completes, or
// says the files are in use and changes nothing.
#include "GeneratedTanks.h"
#include "WorkersForced.h"

#include "report/ReportWriters.h"
#include "report/RunReport.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <cstdio>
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

class TwoCopiesOfTheReport : public reporttest::GeneratedTanks {};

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
    } catch (const std::exception &e) {
        shown << QStringLiteral("error open %1").arg(QString::fromUtf8(e.what()));
    }
    engine.closeAll();
    if (!ready)
        oxtest::readyLine();
    std::printf("%s\n", qPrintable(shown.join(QLatin1Char('\n'))));
    std::fflush(stdout);
}

TEST_F(TwoCopiesOfTheReport, ASecondRunWhileTheFirstWritesLeavesBothFilesWhole)
{
    std::vector<std::pair<int, QString>> tanks;
    for (int i = 0; i < kTanks; ++i)
        tanks.push_back({i % 5, QString()});
    addTanks(tanks);
    const QString clientPath = client->path();
    const QString tankPath = tankData->path();
    // The rows of each kind of run alone.
    QSet<QByteArray> alone;
    for (const QString &kind : {QStringLiteral("Detail"), QStringLiteral("Brief")}) {
        const report::RunResult r = report::RunReport(everyTank(*client, kind), {client, tankData, nullptr});
        ASSERT_EQ(r.printWhat, QStringLiteral("Report")) << kind.toStdString();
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
