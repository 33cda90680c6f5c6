// A report run shows every problem of a tank at once: the stored values it refuses and the
// validation's own rows, in one run, whether the tanks are checked ahead on worker threads or on
// the run's own thread. A check it cannot make leaves a row that says so, never a silent result.
#include "GeneratedTanks.h"
#include "StoredRowTexts.h"
#include "WorkersForced.h"

#include "report/RunReport.h"
#include "tests/support/UiPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace report;

namespace {

const QString kGate = QStringLiteral("Tank errors must be fixed before mixture information can be checked.");
const QString kExpansion = QStringLiteral(
    "Based on the vapor pressure range and the breather vent pressure settings for the tank, the calculated value for "
    "the expansion factor is negative.  Please check the breather vent pressure settings and the vapor pressure "
    "values.  For heated tanks at constant temperature, the breather vents must be set to zero.");

// The places of the broken tanks among the generated ones; the first five are sound.
enum Place : size_t { NoneMolwt0 = 5, NoneMolwt80, NoStationBadPaint, BadPaintNoComposition, NoWeightPercent, NoIdentification, kTanks };

class EveryProblemInOneRun : public reporttest::GeneratedTanks {
protected:
    reporttest::WorkersForced workers; // eleven tanks: the checks run ahead on worker threads
    void SetUp() override
    {
        GeneratedTanks::SetUp();
        std::vector<std::pair<int, QString>> tanks;
        for (size_t i = 0; i < kTanks; ++i)
            tanks.emplace_back(i < 5 ? int(i) : i == NoWeightPercent ? 1 : 0, QString());
        keys = addTanks(tanks);

        // A heated vertical tank at one temperature, its vents at +-0.03 psig, one "Multiple"
        // mixture stored all year with option "None": its expansion factor is negative whatever
        // its liquid molecular weight.
        for (Place p : {NoneMolwt0, NoneMolwt80}) {
            const QVariantList key{qlonglong(keys[p])};
            client->execute(QStringLiteral("UPDATE tank SET HEATED = -1 WHERE ID = ?"), key);
            client->execute(QStringLiteral("DELETE FROM components WHERE ID = ?"), key);
            client->execute(QStringLiteral("DELETE FROM mixtures WHERE ID = ? AND [MIX ID] = 2"), key);
            QStringList set{QStringLiteral("[MIX NAME] = 'Heated blend'"), QStringLiteral("SPEC_OPT = 'None'"),
                            QStringLiteral("MOLWT = %1").arg(p == NoneMolwt0 ? 0 : 80), QStringLiteral("VP_MOLWT = 70"),
                            QStringLiteral("ALS_TEMP = 100"), QStringLiteral("MLS_TEMP = 100"),
                            QStringLiteral("XLS_TEMP = 100"), QStringLiteral("BULK_TEMP = 100"), QStringLiteral("VP = 1.5"),
                            QStringLiteral("VP_MIN = 1.5"), QStringLiteral("VP_MAX = 1.5")};
            for (const QString &month : reporttest::gen::monthNames())
                set << QStringLiteral("[%1] = -1").arg(month);
            for (const char *m : {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"})
                set << QStringLiteral("%1_THRU = 158630").arg(QLatin1String(m)); // Q_NET 1,903,560 / 12
            client->execute(QStringLiteral("UPDATE mixtures SET %1 WHERE ID = ?").arg(set.join(QStringLiteral(", "))), key);
        }
        setTank(NoStationBadPaint, "[MET CTYST] = 'NOWHERE, XX', [SHL COLSHD] = 'Purple'");
        setTank(BadPaintNoComposition, "[SHL COLSHD] = 'Purple'");
        client->execute(QStringLiteral("UPDATE mixtures SET COMPONENT = NULL WHERE ID = ? AND [MIX ID] = 1"),
                        {qlonglong(keys[BadPaintNoComposition])});
        client->execute(QStringLiteral("UPDATE components SET WT_FRACT = NULL WHERE ID = ? AND [MIX ID] = 1 AND [COMP ID] = 1"),
                        {qlonglong(keys[NoWeightPercent])});
        setTank(NoIdentification, "[USER ID] = NULL");

        request = ReportRequest(QStringLiteral("Brief"), QStringLiteral("Annual"));
        QStringList names;
        for (size_t i = 0; i < kTanks; ++i)
            names << QStringLiteral("T-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        request.setTanks(names, keys);
    }

    void setTank(Place p, const char *assignments)
    {
        client->execute(QStringLiteral("UPDATE tank SET %1 WHERE ID = ?").arg(QLatin1String(assignments)), {qlonglong(keys[p])});
    }

    QString userId(Place p) const { return QStringLiteral("T-%1").arg(p + 1, 5, 10, QLatin1Char('0')); }

    // The error rows of each tank, in the order recorded.
    static std::map<long, QStringList> errorsByTank(db::Database &database)
    {
        std::map<long, QStringList> out;
        auto rs = database.openDynaset(QStringLiteral("SELECT ID, error FROM error ORDER BY rowid"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out[db::toLong(rs->value(0))] << db::nzText(rs->value(1));
        return out;
    }

    int emissionRows(db::Database &database, long key)
    {
        auto rs = database.openDynaset(QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ?"), {qlonglong(key)});
        rs->moveFirst();
        return int(db::toLong(rs->value(0)));
    }

    RunResult run(db::Database &runClient, db::Database &runTankData, bool insideCallersTransaction)
    {
        const ReportEnv env{&runClient, &runTankData, nullptr};
        if (!insideCallersTransaction)
            return RunReport(request, env);
        // Its changes are not seen by connections of their own: every tank is checked here.
        db::Transaction outer(runClient.engine());
        const RunResult result = RunReport(request, env);
        outer.commit();
        return result;
    }

    std::vector<long> keys;
    ReportRequest request;
};

} // namespace

TEST_F(EveryProblemInOneRun, EachBrokenTankGetsAllItsRowsAndNoResult)
{
    oxtest::ReportRecorder rec;
    const RunResult result = run(*client, *tankData, false);
    EXPECT_EQ(result.printWhat, QStringLiteral("Error"));
    for (const auto &e : rec.errors)
        ADD_FAILURE() << "box: " << e.where.toStdString() << " " << e.description.toStdString();

    const std::map<long, QStringList> errors = errorsByTank(*client);
    const auto rowsOf = [&](Place p) {
        auto it = errors.find(keys[p]);
        return it == errors.end() ? QStringList() : it->second;
    };
    // The unspeciated mixture needs no liquid molecular weight: its expansion factor is checked
    // as when it has one.
    EXPECT_EQ(rowsOf(NoneMolwt0), QStringList{QStringLiteral("Mixture: Heated blend") + kExpansion});
    EXPECT_EQ(rowsOf(NoneMolwt80), QStringList{QStringLiteral("Mixture: Heated blend") + kExpansion});
    EXPECT_EQ(rowsOf(NoStationBadPaint),
              QStringList({QStringLiteral("Tank: %1  The field MET CTYST holds \"NOWHERE, XX\", which is not a station of "
                                          "the station table.").arg(userId(NoStationBadPaint)),
                           QStringLiteral("Nearest major city must be specified."),
                           QStringLiteral("Shell color must be specified."), kGate}));
    EXPECT_EQ(rowsOf(BadPaintNoComposition),
              QStringList({QStringLiteral("Mixture: Solvent blend A  Single or Multi-Component Liquid must be specified."),
                           QStringLiteral("Shell color must be specified."), kGate}));
    // The checks that add up the weight percents, or compute from them, are not made: one row
    // names them.
    const QString component = QStringLiteral("Component: toluene of mixture 1");
    EXPECT_EQ(rowsOf(NoWeightPercent),
              QStringList({component + QStringLiteral("  The field WT_FRACT must be specified."),
                           QStringLiteral("Mixture: Solvent blend A  The checks \"Liquid weight percents do not add up to "
                                          "100.\", \"Liquid weight percents add up to greater than 100.\", \"The vapor mole "
                                          "fractions or vapor weight percents for the component information you entered add "
                                          "up to more than one.\" and \"Based on the vapor pressure range and the breather "
                                          "vent pressure settings for the tank, the calculated value for the expansion factor "
                                          "is negative.\" could not be made: the field WT_FRACT of ") +
                               component + QStringLiteral(" cannot be used (see above).")}));
    // Without its identification the tank is named by its record number and description.
    EXPECT_EQ(rowsOf(NoIdentification), QStringList{QStringLiteral("Tank: record %1 (Generated tank)  The field USER ID "
                                                                   "must be specified.").arg(keys[NoIdentification])});

    for (size_t i = 0; i < kTanks; ++i) {
        if (i < 5) {
            EXPECT_EQ(errors.count(keys[i]), 0u) << "sound tank " << i;
            EXPECT_GT(emissionRows(*client, keys[i]), 0) << "sound tank " << i;
        } else {
            EXPECT_EQ(emissionRows(*client, keys[i]), 0) << "no result stored for tank " << i;
        }
    }
}

TEST_F(EveryProblemInOneRun, CheckingAheadOnWorkersGivesTheSameRowsAsCheckingOnTheRunsThread)
{
    const auto copy = copyFiles();
    db::Database *serialClient = copy->client;
    db::Database *serialTankData = copy->tankData;

    const RunResult ahead = run(*client, *tankData, false);
    const RunResult serial = run(*serialClient, *serialTankData, true);
    EXPECT_EQ(ahead.printWhat, serial.printWhat);
    for (const char *table : {"error", "tank", "mixtures", "emission"})
        EXPECT_EQ(reporttest::storedRows(*client, QLatin1String(table)), reporttest::storedRows(*serialClient, QLatin1String(table))) << table;
    EXPECT_EQ(errorsByTank(*serialClient).size(), size_t(kTanks - 5));
    copy->engine.closeAll();
}
