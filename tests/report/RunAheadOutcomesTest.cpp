// A report run over enough tanks to check and compute them on worker threads: run twice, it
// leaves one set of rows per tank; over tanks that fail in the ways only a worker sees first (a
// calculation that divides by zero, a check that reports a failure, a calculation that writes an
// error row), each of those gets its error row and the run goes on, and every tank gets what a
// run on the run's own thread gives it.
#include "GeneratedTanks.h"
#include "StoredRowTexts.h"
#include "TankLosses.h"
#include "WorkersForced.h"

#include "report/RunReport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

const size_t kSound = 10; // two of each type
// What an annual run over a generated tank leaves: its two mixtures each stored half the year
// are computed month by month, each month one mixture row and four component rows.
const int kRowsPerTank = 12 * 5;

QStringList errorsOf(db::Database &client, long key)
{
    QStringList out;
    auto rs = client.openDynaset(QStringLiteral("SELECT error FROM error WHERE ID = ? ORDER BY rowid"), {qlonglong(key)});
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << db::nzText(rs->value(0));
    return out;
}

int rowsOf(db::Database &client, long key)
{
    auto rs = client.openDynaset(QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ?"), {qlonglong(key)});
    rs->moveFirst();
    return int(db::toLong(rs->value(0)));
}

class RunAheadOutcomes : public reporttest::GeneratedTanks {
protected:
    // Thirteen tanks: enough for the workers only when they are made to start.
    reporttest::WorkersForced workers;
    void SetUp() override
    {
        GeneratedTanks::SetUp();
        std::vector<std::pair<int, QString>> tanks;
        for (size_t i = 0; i < kSound; ++i)
            tanks.emplace_back(int(i % 5), QString());
        sound = addTanks(tanks);
        for (size_t i = 0; i < sound.size(); ++i)
            names << QStringLiteral("T-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
    }

    // Adds the three tanks that fail, between the sound ones.
    void addFailingTanks()
    {
        const auto keys = addTanks({{0, QStringLiteral("DIV-ZERO")}, {1, QStringLiteral("CHECK-FAILS")},
                                    {0, QStringLiteral("CALC-ROW")}});
        divisionByZero = keys[0];
        checkFails = keys[1];
        calcErrorRow = keys[2];
        db::Transaction t(engine);
        const auto chemical = [&](const QString &name, const QString &changes) {
            tankData->execute(QStringLiteral("INSERT INTO chemical (NAME, CATEGORY, MOLWT, VP_MOLWT, L_DENS, VP_COEF_A, "
                                             "VP_COEF_B, VP_COEF_C) SELECT ?, CATEGORY, MOLWT, VP_MOLWT, L_DENS, VP_COEF_A, "
                                             "VP_COEF_B, VP_COEF_C FROM chemical WHERE NAME = 'toluene'"),
                              {name});
            tankData->execute(QStringLiteral("UPDATE chemical SET %1 WHERE NAME = ?").arg(changes), {name});
        };
        const auto firstComponent = [&](long key, const QString &name) {
            client->execute(QStringLiteral("UPDATE components SET NAME = ? WHERE ID = ? AND [MIX ID] = 1 AND [COMP ID] = 1"),
                            {name, qlonglong(key)});
        };
        // A chemical without a molecular weight (within its limits): its components' moles divide
        // by it once the calculation copies it in. The tank's stored values, computed before, pass
        // the check.
        chemical(QStringLiteral("weightless"), QStringLiteral("MOLWT = 0"));
        firstComponent(divisionByZero, QStringLiteral("weightless"));
        // A chemical whose vapour-pressure equation divides by zero at 32 deg F (0 deg C), the
        // temperature the mixture's stored properties claim: only the check meets it, and only
        // as a reported failure; the calculation computes its own, warmer temperatures.
        chemical(QStringLiteral("frostbite"), QStringLiteral("VP_COEF_B = 140, VP_COEF_C = 0"));
        firstComponent(checkFails, QStringLiteral("frostbite"));
        client->execute(QStringLiteral("UPDATE mixtures SET ALS_TEMP = 32, MLS_TEMP = 32, XLS_TEMP = 32 WHERE ID = ? AND [MIX ID] = 1"),
                        {qlonglong(checkFails)});
        // A single chemical the chemical table does not hold: the calculation records it.
        client->execute(QStringLiteral("UPDATE mixtures SET COMPONENT = 'Single', [MIX NAME] = 'Unlisted solvent' WHERE "
                                       "ID = ? AND [MIX ID] = 1"),
                        {qlonglong(calcErrorRow)});
        t.commit();
        failing = {{divisionByZero, QStringLiteral("DIV-ZERO")},
                   {checkFails, QStringLiteral("CHECK-FAILS")},
                   {calcErrorRow, QStringLiteral("CALC-ROW")}};
    }

    // The request over the sound tanks and, where added, the failing ones placed among them.
    ReportRequest request() const
    {
        ReportRequest r(QStringLiteral("Brief"), QStringLiteral("Annual"));
        QStringList ids;
        std::vector<long> keys;
        for (size_t i = 0; i < sound.size(); ++i) {
            if (i % 3 == 1 && i / 3 < failing.size()) {
                keys.push_back(failing[i / 3].first);
                ids << failing[i / 3].second;
            }
            keys.push_back(sound[i]);
            ids << names[qsizetype(i)];
        }
        r.setTanks(ids, keys);
        return r;
    }

    std::vector<long> sound;
    QStringList names;
    long divisionByZero = 0, checkFails = 0, calcErrorRow = 0;
    std::vector<std::pair<long, QString>> failing;
};

} // namespace

TEST_F(RunAheadOutcomes, ASecondRunLeavesOneSetOfRowsPerTank)
{
    oxtest::ReportRecorder rec;
    const ReportRequest r = request();
    const ReportEnv env{client, tankData, nullptr};
    ASSERT_EQ(RunReport(r, env).printWhat, QStringLiteral("Report"));
    std::map<long, std::map<QString, double>> first;
    for (long k : sound) {
        EXPECT_EQ(rowsOf(*client, k), kRowsPerTank) << k;
        first[k] = reporttest::tankLosses(*client, k);
    }
    ASSERT_EQ(RunReport(r, env).printWhat, QStringLiteral("Report"));
    for (long k : sound) {
        EXPECT_EQ(rowsOf(*client, k), kRowsPerTank) << k;
        EXPECT_EQ(reporttest::tankLosses(*client, k), first[k]) << k;
    }
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(RunAheadOutcomes, FailingTanksGetTheirErrorRowsAndEveryTankWhatARunOnOneThreadGives)
{
    addFailingTanks();
    // The same files twice: one run works ahead on worker threads, the other, inside a caller's
    // transaction, checks and computes every tank on its own thread.
    const auto copy = copyFiles();
    db::Database *serialClient = copy->client;
    db::Database *serialTankData = copy->tankData;

    oxtest::ReportRecorder rec;
    const ReportRequest r = request();
    const RunResult ahead = RunReport(r, ReportEnv{client, tankData, nullptr});
    RunResult serial;
    {
        db::Transaction outer(copy->engine);
        serial = RunReport(r, ReportEnv{serialClient, serialTankData, nullptr});
        outer.commit();
    }
    for (const auto &e : rec.errors)
        ADD_FAILURE() << "box: " << e.where.toStdString() << ": " << e.description.toStdString();

    // The run went on past each failing tank, which has its error row and no results.
    EXPECT_EQ(ahead.printWhat, QStringLiteral("Error"));
    EXPECT_EQ(serial.printWhat, QStringLiteral("Error"));
    const QString divided = QStringLiteral("met a value it cannot use: Division by zero");
    const std::vector<std::pair<long, QString>> expected{
        {divisionByZero, divided}, {checkFails, divided}, {calcErrorRow, QStringLiteral("Unlisted solvent")}};
    for (const auto &[key, text] : expected) {
        const QStringList rows = errorsOf(*client, key);
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QString &row) { return row.contains(text); }))
            << "tank " << key << ": " << rows.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rowsOf(*client, key), 0) << key;
    }
    for (long k : sound) {
        EXPECT_EQ(rowsOf(*client, k), kRowsPerTank) << k;
        EXPECT_TRUE(errorsOf(*client, k).isEmpty()) << k;
    }
    // Row for row what the run on one thread leaves.
    for (const QString &table : {QStringLiteral("error"), QStringLiteral("emission"), QStringLiteral("mixtures"),
                                 QStringLiteral("components")})
        EXPECT_EQ(reporttest::storedRows(*client, table).join(QLatin1Char('\n')).toStdString(),
                  reporttest::storedRows(*serialClient, table).join(QLatin1Char('\n')).toStdString())
            << table.toStdString();
    copy->engine.closeAll();
}
