// A report run checks its tanks ahead on worker threads and checks again, on its own thread, only
// the tanks whose check did not run clean there; it then computes them ahead, each in a database
// in memory, and writes their results in their turn. Over tanks whose check records errors,
// completes values, schedules a lone mixture or meets a bad stored value, and a tank whose stored
// properties are out of date, the run leaves the same rows, in the same order, and shows the same
// as when every tank is checked and computed on its own thread (as inside a caller's transaction,
// whose changes connections of their own would not see).
#include "GeneratedTanks.h"
#include "StoredRowTexts.h"
#include "ShownLog.h"
#include "WorkersForced.h"

#include "emission/common/CalcContext.h"
#include "report/RunReport.h"
#include "report/TankCalculators.h"
#include "report/TankCheckers.h"

#include <QFile>
#include <algorithm>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <set>

using namespace report;

namespace {

// The tanks the fixture breaks, by their place among the generated ones (type: place % 5).
const size_t kTanks = 30;
const size_t kNoDiameter = 3;       // external floating roof: the check records errors
const size_t kUnknownType = 7;      // the check records errors
const size_t kNoColumns = 12;       // internal floating roof on columns: the check completes COL_NO
const size_t kLoneMixture = 20;     // one mixture without a schedule: the check stores it all year
const size_t kTextVolume = 26;      // horizontal tank: text in a number field
const size_t kNegativeDiameter = 29; // the last tank: a value outside its limits
const size_t kStaleProperties = 1;  // sound, with a mixture's vapour pressure out of date
const std::set<size_t> kUnclean{kNoDiameter, kUnknownType, kNoColumns, kLoneMixture, kTextVolume, kNegativeDiameter};

const QStringList kTables{QStringLiteral("error"), QStringLiteral("tank"), QStringLiteral("mixtures"),
                          QStringLiteral("components"), QStringLiteral("emission")};

struct Seen {
    RunResult result;
    QStringList shown; // without the progress texts, whose pace is the clock's
    QStringList checking; // the progress texts of the checking pass
    std::map<QString, QStringList> tables;
};

} // namespace

class RunCheckAhead : public reporttest::GeneratedTanks {
protected:
    void SetUp() override
    {
        GeneratedTanks::SetUp();
        std::vector<std::pair<int, QString>> tanks;
        for (size_t i = 0; i < kTanks; ++i)
            tanks.emplace_back(int(i % 5), QString());
        keys = addTanks(tanks);
        const auto set = [&](size_t i, const char *assignment, const QVariant &value) {
            client->execute(QStringLiteral("UPDATE tank SET %1 = ? WHERE ID = ?").arg(QLatin1String(assignment)),
                            {value, qlonglong(keys[i])});
        };
        set(kNoDiameter, "DIAMETER", 0.0);
        set(kUnknownType, "TANK_TYPE", QStringLiteral("Spherical Tank"));
        set(kNoColumns, "COL_NO", 0.0);
        set(kTextVolume, "VOLUME", QStringLiteral("lots"));
        set(kNegativeDiameter, "DIAMETER", -7.5);
        client->execute(QStringLiteral("UPDATE mixtures SET VP = 0.5, MOLWT = 1 WHERE ID = ?"), {qlonglong(keys[kStaleProperties])});
        const QVariantList lone{qlonglong(keys[kLoneMixture])};
        client->execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = 2"), lone);
        client->execute(QStringLiteral("DELETE FROM mixtures WHERE ID = ? AND [MIX ID] = 2"), lone);
        QStringList unscheduled;
        for (const char *m : {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"})
            unscheduled << QStringLiteral("%1_THRU = 0").arg(QLatin1String(m));
        for (const QString &month : reporttest::gen::monthNames())
            unscheduled << QStringLiteral("[%1] = 0").arg(month);
        client->execute(QStringLiteral("UPDATE mixtures SET %1 WHERE ID = ?").arg(unscheduled.join(QStringLiteral(", "))), lone);

        request = ReportRequest(QStringLiteral("Detail"), QStringLiteral("Annual"));
        QStringList names;
        for (size_t i = 0; i < kTanks; ++i)
            names << QStringLiteral("T-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        request.setTanks(names, keys);
    }

    void TearDown() override
    {
        GeneratedTanks::TearDown();
    }

    Seen runOn(db::Database &runClient, db::Database &runTankData, bool insideCallersTransaction)
    {
        reporttest::LoggedUi ui;
        Seen seen;
        {
            reporttest::LogHandlers handlers(ui.log);
            const ReportEnv env{&runClient, &runTankData, &ui};
            if (insideCallersTransaction) {
                db::Transaction outer(runClient.engine());
                seen.result = RunReport(request, env);
                outer.commit();
            } else {
                seen.result = RunReport(request, env);
            }
        }
        const QRegularExpression progress(QStringLiteral("^status (Checking|Processing) tank \\d+ of "));
        for (const QString &line : ui.log) {
            if (!progress.match(line).hasMatch())
                seen.shown << line;
            else if (line.startsWith(QStringLiteral("status Checking")))
                seen.checking << line;
        }
        for (const QString &table : kTables)
            seen.tables[table] = reporttest::storedRows(runClient, table);
        return seen;
    }

    reporttest::WorkersForced workers;
    std::vector<long> keys;
    ReportRequest request;
};

TEST_F(RunCheckAhead, OnlyTanksWhoseCheckChangesOrFindsNothingAreClean)
{
    auto checkers = TankCheckers::start(request, *client, *tankData, keys);
    ASSERT_TRUE(checkers) << "the workers could not open the files";
    std::vector<size_t> order;
    const std::vector<bool> clean = checkers->finish([&](size_t i, bool) { order.push_back(i); });
    ASSERT_EQ(clean.size(), kTanks);
    for (size_t i = 0; i < kTanks; ++i) {
        EXPECT_EQ(order.at(i), i);
        EXPECT_EQ(clean[i], !kUnclean.count(i)) << "tank " << i;
    }
    // Trying changed nothing.
    EXPECT_TRUE(reporttest::storedRows(*client, QStringLiteral("error")).isEmpty());
}

TEST_F(RunCheckAhead, GivesTheSameRowsAndMessagesAsCheckingEveryTankOnTheRunsThread)
{
    // The same files twice: one run checks ahead, the other inside a caller's transaction.
    const auto copy = copyFiles();
    db::Database *serialClient = copy->client;
    db::Database *serialTankData = copy->tankData;

    const Seen ahead = runOn(*client, *tankData, false);
    const Seen serial = runOn(*serialClient, *serialTankData, true);

    EXPECT_EQ(serial.result.printWhat, QStringLiteral("Error"));
    EXPECT_EQ(ahead.result.printWhat, serial.result.printWhat);
    EXPECT_EQ(ahead.result.tankKeys, serial.result.tankKeys);
    EXPECT_EQ(ahead.shown, serial.shown);
    for (const QString &table : kTables)
        EXPECT_EQ(ahead.tables.at(table), serial.tables.at(table)) << table.toStdString();
    // Every broken tank has its error rows, or its completed values, in both.
    const QStringList errors = serial.tables.at(QStringLiteral("error"));
    for (size_t i : {kNoDiameter, kUnknownType, kTextVolume, kNegativeDiameter})
        EXPECT_FALSE(errors.filter(QStringLiteral("|T-%1|").arg(i + 1, 5, 10, QLatin1Char('0'))).isEmpty()) << i;
    EXPECT_EQ(errors.filter(QStringLiteral("|T-%1|").arg(kNoColumns + 1, 5, 10, QLatin1Char('0'))), QStringList());
    // The progress of the checking pass moves from the first tank to the last in either.
    for (const Seen *s : {&ahead, &serial}) {
        ASSERT_FALSE(s->checking.isEmpty());
        EXPECT_EQ(s->checking.first(), QStringLiteral("status Checking tank 1 of 30, please wait..."));
        EXPECT_EQ(s->checking.last(), QStringLiteral("status Checking tank 30 of 30, please wait..."));
    }
    copy->engine.closeAll();
}

// The tanks are computed ahead in databases in memory: a tank whose calculation runs clean comes
// back with its results, one that fails (here on text in a number field, which the run's check
// would have stopped) comes back to be computed by the run, and nothing reaches the files.
TEST_F(RunCheckAhead, TanksComputedAheadComeBackCleanUnlessTheirCalculationFails)
{
    // As the run starts them: over its context, whose connection the rows are read from.
    reporttest::LoggedUi ui;
    emission::CalcContext ctx(*client, *tankData, &ui);
    auto calculators = TankCalculators::start(request, ctx, ui, kTanks);
    ASSERT_TRUE(calculators) << "the workers could not open the files";
    std::vector<size_t> sound;
    for (size_t i = 0; i < kTanks; ++i)
        if (!kUnclean.count(i))
            sound.push_back(i);
    const size_t failing = sound.size() / 2; // handed over between the others
    for (size_t n = 0; n < sound.size(); ++n) {
        if (n == failing)
            calculators->submit(keys[kTextVolume]);
        calculators->submit(keys[sound[n]]);
    }
    for (size_t n = 0; n < sound.size(); ++n) {
        if (n == failing) {
            EXPECT_FALSE(calculators->take().clean);
        }
        const TankResult result = calculators->take();
        EXPECT_TRUE(result.clean) << "tank " << sound[n];
        // Annual, two mixtures: each mixture's row and its components' rows, of this tank.
        EXPECT_GE(result.emission.rows.size(), 4u) << "tank " << sound[n];
        const int idColumn = int(result.emission.columns.indexOf(QStringLiteral("ID")));
        for (const db::StoredRow &row : result.emission.rows)
            EXPECT_EQ(row.values.at(size_t(idColumn)).integer, keys[sound[n]]);
        // The properties the calculation stores come back as changes where they were out of date.
        const bool mixturesChanged = std::any_of(result.updates.begin(), result.updates.end(),
                                                 [](const TankResult::Update &u) { return u.table == QStringLiteral("mixtures"); });
        EXPECT_EQ(mixturesChanged, sound[n] == kStaleProperties) << "tank " << sound[n];
    }
    calculators.reset();
    EXPECT_TRUE(reporttest::storedRows(*client, QStringLiteral("emission")).isEmpty());
    EXPECT_TRUE(reporttest::storedRows(*client, QStringLiteral("error")).isEmpty());
}

// Workers run only when every one of them has its connections: a file that cannot be opened a
// second time leaves the run (and the report) to do the work on its own thread.
TEST_F(RunCheckAhead, WorkersRunOnlyWhenEveryOneOpensTheFiles)
{
    std::atomic<int> worked{0};
    const auto work = [&worked](ReadConnections &c) {
        auto rs = c.client().openDynaset(QStringLiteral("SELECT COUNT(*) FROM tank"));
        if (rs->value(0).toLongLong() == qlonglong(kTanks))
            ++worked;
    };
    {
        ReadWorkerThreads threads;
        ASSERT_TRUE(threads.start(3, ReadWorkerThreads::reopening(client->path(), tankData->path()), work));
        threads.join();
    }
    EXPECT_EQ(worked.load(), 3);

    worked = 0;
    {
        ReadWorkerThreads threads;
        EXPECT_FALSE(threads.start(3, ReadWorkerThreads::reopening(client->path(), dir.filePath(QStringLiteral("no such folder/tankdata.mdb"))), work));
    }
    EXPECT_EQ(worked.load(), 0);
}
