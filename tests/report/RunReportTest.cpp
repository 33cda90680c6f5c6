// The report run over generated tanks of every type: validation, calculation, speciation, the
// selection, the error path, and one transaction per run.
#include "GeneratedTanks.h"

#include "platform/db/DbInternal.h"
#include "platform/db/Schema.h"
#include "report/ReportWriters.h"
#include "report/RunReport.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <thread>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
namespace gen = reporttest::gen;

namespace {

QStringList errorRows(db::Database &client)
{
    QStringList out;
    auto rs = client.openDynaset(QStringLiteral("SELECT * FROM error"));
    if (rs->bof() && rs->eof())
        return out;
    rs->moveFirst();
    while (!rs->eof()) {
        out << db::nzText(rs->value(1)) + QStringLiteral(": ") + db::nzText(rs->value(2));
        rs->moveNext();
    }
    return out;
}

// Every emission row, one text each, in one order whatever order they were written in.
QStringList emissionRows(db::Database &client)
{
    QStringList rows;
    client.readRows(QStringLiteral("SELECT * FROM emission"), {}, [](const QStringList &) {}, [&rows](const QVariantList &values) {
        QStringList cells;
        for (const QVariant &v : values)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rows << cells.join(QLatin1Char('|'));
    });
    rows.sort();
    return rows;
}

int count(db::Database &client, const QString &sql, const QVariantList &params = {})
{
    auto rs = client.openDynaset(sql, params);
    rs->moveFirst();
    return int(db::toLong(rs->value(0)));
}

class RunReportTest : public reporttest::GeneratedTanks {
protected:
    void SetUp() override
    {
        GeneratedTanks::SetUp();
        keys = addTanks({{0, QString()}, {1, QString()}, {2, QString()}, {3, QString()}, {4, QString()}});
        window.pages = &pages;
        env = ReportEnv{client, tankData, &window};
        for (long k : keys)
            ids << QStringLiteral("T-%1").arg(k, 5, 10, QLatin1Char('0'));
    }
    void choose(const QString &type, const QString &period, std::array<bool, 12> months = {})
    {
        request = ReportRequest(type, period, months);
        QStringList names;
        for (int i = 0; i < int(keys.size()); ++i)
            names << QStringLiteral("T-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        request.setTanks(names, keys);
    }
    // Runs the request; a run that ends in the output dialog notes what the dialog would show.
    void run()
    {
        last = RunReport(request, env);
        if (!last.printWhat.isEmpty())
            outputs << last.printWhat;
    }
    struct Pages : ReportUi {
        QStringList *pages = nullptr;
        void openPage(const QString &p) override { *pages << p; }
    } window;
    std::vector<long> keys;
    QStringList ids, outputs, pages;
    ReportEnv env;
    ReportRequest request;
    RunResult last;
    oxtest::ReportRecorder rec;
};

} // namespace

TEST_F(RunReportTest, AnnualRunOfEveryTypeComputesMonthByMonthAndWritesTheReports)
{
    choose(QStringLiteral("Detail"), QStringLiteral("Annual"));
    run();
    ASSERT_EQ(outputs, QStringList{QStringLiteral("Report")}) << errorRows(*client).join(QLatin1Char('\n')).toStdString();
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    EXPECT_EQ(last.selection, selectionText(keys));
    // Two mixtures: twelve monthly mixture-level rows and four component rows each, no annual row.
    for (long k : keys) {
        EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ? AND [PRIMARY] <> 0"), {qlonglong(k)}), 12);
        EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ? AND [PRIMARY] = 0"), {qlonglong(k)}), 48);
        EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ? AND MONTH = 'Annual'"), {qlonglong(k)}), 0);
    }
    ASSERT_TRUE(DetailReport(request, env));
    QFile f(summaryDataPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_EQ(xml.count("<Tank>"), 5);
    EXPECT_EQ(xml.count("<Detail>"), 5);
    EXPECT_EQ(xml.count("<TankSum "), 5);
    EXPECT_EQ(xml.count("<RoofStatus>"), 3);
    EXPECT_EQ(pages, QStringList{summaryPagePath()});
}

TEST_F(RunReportTest, MonthlyRunWritesOnlyTheChosenMonthsOfTheMixturesStoredThen)
{
    std::array<bool, 12> m{};
    m[2] = m[3] = true; // March, April: only the first mixture is stored then
    choose(QStringLiteral("Brief"), QStringLiteral("Monthly"), m);
    run();
    ASSERT_EQ(outputs, QStringList{QStringLiteral("Report")}) << errorRows(*client).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE [PRIMARY] <> 0")), 10);
    EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE [PRIMARY] <> 0 AND MONTH NOT IN ('March', 'April')")), 0);
    EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE [MIX ID] = 2")), 0);
    ASSERT_TRUE(BriefReport(request, env));
}

TEST_F(RunReportTest, FailedValidationShowsTheErrorsAndKeepsEveryEarlierResult)
{
    choose(QStringLiteral("Brief"), QStringLiteral("Annual"));
    run();
    ASSERT_EQ(outputs.value(0), QStringLiteral("Report"));
    const QStringList before = emissionRows(*client);
    ASSERT_FALSE(before.isEmpty());
    // Break the first tank: no diameter.
    client->execute(QStringLiteral("UPDATE tank SET DIAMETER = 0 WHERE ID = ?"), {qlonglong(keys[0])});
    outputs.clear();
    run();
    EXPECT_EQ(outputs, QStringList{QStringLiteral("Error")});
    // Its volume no longer agrees with its dimensions either.
    EXPECT_EQ(errorRows(*client), QStringList({ids[0] + QStringLiteral(": Tank diameter cannot be zero."),
                                               ids[0] + QStringLiteral(": The volume, maximum shell height and diameter "
                                                                       "must agree within 10%.")}));
    // The broken tank keeps its earlier rows; the others are computed again to the same rows.
    EXPECT_EQ(emissionRows(*client), before);
}

TEST_F(RunReportTest, StatusShowsTheTankCountReached)
{
    choose(QStringLiteral("Brief"), QStringLiteral("Annual"));
    run();
    ASSERT_EQ(outputs, QStringList{QStringLiteral("Report")});
    const auto shown = [&](const QString &text) {
        return std::find(rec.statuses.begin(), rec.statuses.end(), text + QStringLiteral(", please wait..."))
               != rec.statuses.end();
    };
    for (const char *what : {"Checking", "Processing"}) {
        EXPECT_TRUE(shown(QStringLiteral("%1 tank 1 of 5").arg(QLatin1String(what)))) << what;
        EXPECT_TRUE(shown(QStringLiteral("%1 tank 5 of 5").arg(QLatin1String(what)))) << what;
    }
    EXPECT_EQ(rec.statuses.back(), QStringLiteral("Ready"));
}

TEST(RunReport, SelectionText)
{
    EXPECT_EQ(selectionText({7}), QStringLiteral("emission.[ID] IN (7)"));
    EXPECT_EQ(selectionText({4, 9, 12}), QStringLiteral("emission.[ID] IN (4, 9, 12)"));
}


TEST_F(RunReportTest, UnexpectedCalculationFailureShowsNoReportAndKeepsEveryEarlierResult)
{
    choose(QStringLiteral("Brief"), QStringLiteral("Annual"));
    run();
    ASSERT_EQ(outputs.value(0), QStringLiteral("Report"));
    const int before = count(*client, QStringLiteral("SELECT Count(*) FROM emission"));
    // An emission table that refuses every row, as a full disk would.
    client->execute(QStringLiteral("CREATE TRIGGER %1.no_rows BEFORE INSERT ON emission BEGIN SELECT RAISE(ABORT, "
                                   "'disk full'); END").arg(client->alias()));
    outputs.clear();
    run();
    EXPECT_TRUE(outputs.isEmpty()); // no report that silently misses the failed losses
    EXPECT_FALSE(rec.errors.empty());
    EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission")), before);
}

// The run takes everything from its request: two runs in one process, each with its own
// request and no setting left anywhere between them, compute each its own tanks and months.
TEST_F(RunReportTest, TwoRequestsInOneProcessEachGetTheirOwnRows)
{
    const ReportEnv plain{client, tankData, nullptr};
    ReportRequest annual(QStringLiteral("Brief"), QStringLiteral("Annual"));
    annual.setTanks({ids[0], ids[1]}, {keys[0], keys[1]});
    std::array<bool, 12> march{};
    march[2] = true;
    ReportRequest monthly(QStringLiteral("Detail"), QStringLiteral("Monthly"), march);
    monthly.setTanks({ids[2]}, {keys[2]});

    const RunResult first = RunReport(annual, plain);
    const RunResult second = RunReport(monthly, plain);
    EXPECT_EQ(first.printWhat, QStringLiteral("Report"));
    EXPECT_EQ(second.printWhat, QStringLiteral("Report"));
    EXPECT_EQ(first.tankKeys, (std::vector<long>{keys[0], keys[1]}));
    EXPECT_EQ(second.tankKeys, (std::vector<long>{keys[2]}));
    EXPECT_EQ(first.selection, selectionText({keys[0], keys[1]}));
    EXPECT_EQ(second.selection, selectionText({keys[2]}));
    // The annual run's tanks: all twelve months (two mixtures); the monthly run's: March only.
    for (long k : {keys[0], keys[1]})
        EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ? AND [PRIMARY] <> 0"), {qlonglong(k)}), 12);
    EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ? AND [PRIMARY] <> 0"), {qlonglong(keys[2])}), 1);
    EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ? AND MONTH <> 'March'"), {qlonglong(keys[2])}), 0);
    EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE ID IN (?, ?)"), {qlonglong(keys[3]), qlonglong(keys[4])}), 0);
    EXPECT_TRUE(rec.errors.empty());
}

// A file without a column every row needs is no problem of one tank: the run ends at once with
// one message that says what happened and that nothing was changed.
TEST_F(RunReportTest, AFileMissingAColumnEndsTheRunWithOneMessage)
{
    choose(QStringLiteral("Brief"), QStringLiteral("Annual"));
    run();
    ASSERT_EQ(outputs.value(0), QStringLiteral("Report"));
    const int before = count(*client, QStringLiteral("SELECT Count(*) FROM emission"));
    // A file edited outside the program: the emission table lost a loss column.
    engine.impl()->conn->exec(QStringLiteral("ALTER TABLE \"%1\".emission DROP COLUMN S_LOSS").arg(client->alias()));
    outputs.clear();
    run();
    ASSERT_EQ(rec.errors.size(), 1u);
    const QString &text = rec.errors[0].description;
    EXPECT_TRUE(text.contains(QStringLiteral("S_LOSS")) &&
                text.endsWith(QStringLiteral("\n\nThe report run was stopped and nothing was changed: the results and "
                                             "the error list are as they were before the run.")))
        << text.toStdString();
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("mDatabase.RunReport"));
    EXPECT_TRUE(outputs.isEmpty()); // no report over missing results
    EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission")), before);
}

TEST_F(RunReportTest, ARunWaitsForAnotherProgramsLockThenSaysTheFileIsInUse)
{
    // Another copy of the program is writing the client file.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(client->path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(engine.impl()->conn->db, 3000);
    choose(QStringLiteral("Brief"), QStringLiteral("Annual"));

    // It lets go while this run waits: the run goes on and completes.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM error", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    run();
    release.join();
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(outputs, QStringList{QStringLiteral("Report")});

    // It keeps the file past the wait: the run says the file is in use and changes nothing.
    sqlite3_busy_timeout(engine.impl()->conn->db, 300);
    const int rows = count(*client, QStringLiteral("SELECT Count(*) FROM emission"));
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM error", nullptr, nullptr, nullptr), SQLITE_OK);
    run();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].number, db::ErrFileInUse);
    EXPECT_TRUE(rec.errors[0].description.contains(QStringLiteral(" is in use by another program.")));
    EXPECT_EQ(outputs, QStringList{QStringLiteral("Report")});
    EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission")), rows);
}

// A component row the file refuses (here a unique index of its own) is a problem of that tank:
// its error row names it, it keeps no results, and the other tanks are computed.
TEST_F(RunReportTest, ARefusedComponentRowIsAnErrorOfItsTankAlone)
{
    choose(QStringLiteral("Detail"), QStringLiteral("Annual"));
    engine.impl()->conn->exec(QStringLiteral("CREATE UNIQUE INDEX \"%1\".one_component ON emission (ID, MONTH) "
                                             "WHERE \"PRIMARY\" = 0 AND ID = %2")
                                  .arg(client->alias())
                                  .arg(keys[2]));
    run();
    EXPECT_EQ(outputs, QStringList{QStringLiteral("Error")});
    const QStringList errors = errorRows(*client);
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].startsWith(ids[2] + QStringLiteral(": "))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("duplicate values"))) << errors[0].toStdString();
    EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ?"), {qlonglong(keys[2])}), 0);
    for (long k : {keys[0], keys[1], keys[3], keys[4]})
        EXPECT_EQ(count(*client, QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ?"), {qlonglong(k)}), 60);
}
