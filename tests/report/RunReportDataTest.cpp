// Stored values that no form would accept, through a report run: each ends as an error row that
// names the tank, the record and the field, never as an error box, a zero or a negative loss; the
// other tanks of the run are computed as before.
#include "TankGenerator.h"
#include "TankLosses.h"

#include "emission/common/CalcContext.h"
#include "emission/properties/CalcProp.h"
#include "emission/validation/CalcInputs.h"
#include "platform/db/Schema.h"
#include "report/ReportRequest.h"
#include "report/ReportWriters.h"
#include "report/RunReport.h"
#include "tests/support/TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <map>
#include <set>

using namespace report;
namespace gen = reporttest::gen;

namespace {

const QVariant Null;

struct Row {
    QString userId, text;
    bool operator==(const Row &o) const { return userId == o.userId && text == o.text; }
};
void PrintTo(const Row &r, std::ostream *os) { *os << r.userId.toStdString() << ": " << r.text.toStdString(); }

// A change of one stored value: `table` is "tank", "mixtures", "components", "fittings", "met",
// "rimseal" or "chemical"; the change applies to the bad tank's rows (or its own station, rim seals
// and the chemical "Badane").
struct Change {
    QString table, field;
    QVariant value;
};

// Five sound tanks (one of each type) and one more of a chosen type whose data a test breaks.
class ReportRun {
public:
    explicit ReportRun(int badType)
    {
        tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        db::Transaction t(engine);
        gen::addReferenceData(*tankData);
        for (int type = 0; type < 5; ++type)
            sound.push_back(gen::addTank(*client, type + 1, type));
        bad = gen::addTank(*client, 6, badType, QStringLiteral("BAD"));
        // The bad tank has a station and rim seals of its own, so that breaking them leaves the
        // other tanks alone.
        copyRow(*tankData, QStringLiteral("met"), {{"CTYST", "Bad City, TX"}});
        copyRow(*tankData, QStringLiteral("chemical"), {{"NAME", "Badane"}});
        for (bool welded : {true, false})
            copyRow(*tankData, QStringLiteral("rimseal"),
                    {{"PRIM_SEAL", "Bad Shoe"}, {"WELDED", db::yesNo(welded)}, {"RIVETED", db::yesNo(!welded)}});
        client->execute(QStringLiteral("UPDATE tank SET [MET CTYST] = 'Bad City, TX' WHERE ID = ?"), {qlonglong(bad)});
        if (badType >= 3)
            client->execute(QStringLiteral("UPDATE tank SET RIM_PRIM = 'Bad Shoe' WHERE ID = ?"), {qlonglong(bad)});
        t.commit();
        for (long k : sound)
            emission::CalcProp(*client, *tankData, k);
        emission::CalcProp(*client, *tankData, bad);
        setReportFolder(dir.path());
    }
    ~ReportRun()
    {
        setReportFolder(QString());
        engine.closeAll();
    }

    void copyRow(db::Database &database, const QString &table, const QVariantMap &changes)
    {
        auto rs = database.openTable(table);
        rs->moveFirst();
        QVariantMap values;
        for (const db::FieldInfo &f : database.fields(table))
            if (f.type != db::FieldType::Counter)
                values[f.name] = rs->value(f.name);
        for (auto it = changes.begin(); it != changes.end(); ++it)
            values[it.key()] = it.value();
        gen::addRow(*rs, values);
    }

    void apply(const Change &c)
    {
        const QString set = QStringLiteral("UPDATE %1 SET [%2] = ? WHERE ").arg(c.table, c.field);
        if (c.table == QLatin1String("met"))
            tankData->execute(set + QStringLiteral("CTYST = 'Bad City, TX'"), {c.value});
        else if (c.table == QLatin1String("chemical"))
            tankData->execute(set + QStringLiteral("NAME = 'Badane'"), {c.value});
        else if (c.table == QLatin1String("rimseal"))
            tankData->execute(set + QStringLiteral("PRIM_SEAL = 'Bad Shoe'"), {c.value});
        else if (c.table == QLatin1String("mixtures") || c.table == QLatin1String("components"))
            client->execute(set + QStringLiteral("ID = ? AND [MIX ID] = 1"), {c.value, qlonglong(bad)});
        else if (c.table == QLatin1String("fittings"))
            client->execute(set + QStringLiteral("ID = ? AND [FIT ID] = 1"), {c.value, qlonglong(bad)});
        else
            client->execute(set + QStringLiteral("ID = ?"), {c.value, qlonglong(bad)});
    }

    // Runs a brief annual report; a run that ends in the output dialog notes what it would show.
    void run()
    {
        ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Annual"));
        std::vector<long> keys = sound;
        QStringList names;
        for (int i = 0; i < 5; ++i)
            names << QStringLiteral("T-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        if (withBad) {
            keys.push_back(bad);
            names << QStringLiteral("BAD");
        }
        request.setTanks(names, keys);
        outputs.clear();
        const RunResult result = RunReport(request, ReportEnv{client, tankData, nullptr});
        if (!result.printWhat.isEmpty())
            outputs << result.printWhat;
    }

    std::vector<Row> errors()
    {
        std::vector<Row> out;
        auto rs = client->openDynaset(QStringLiteral("SELECT * FROM error"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out.push_back({db::nzText(rs->value(1)), db::nzText(rs->value(2))});
        return out;
    }

    // Every loss of a tank's emission rows, keyed by row: what a report would show of it.
    std::map<QString, double> losses(long key) { return reporttest::tankLosses(*client, key); }

    int rowsOf(long key)
    {
        auto rs = client->openDynaset(QStringLiteral("SELECT Count(*) FROM emission WHERE ID = ?"), {qlonglong(key)});
        rs->moveFirst();
        return int(db::toLong(rs->value(0)));
    }

    QTemporaryDir dir;
    db::Engine engine;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
    std::vector<long> sound;
    long bad = 0;
    bool withBad = true;
    QStringList outputs;
};

struct Case {
    const char *name;
    int type; // of the bad tank, as gen::typeNames()
    std::vector<Change> changes;
    std::vector<QString> expected; // the bad tank's error rows
};

// Runs the sound tanks alone, then with the broken one: the broken tank gives exactly its rows,
// no box, no emission row; the sound tanks' results stay what they were.
void expectRows(const Case &c)
{
    SCOPED_TRACE(c.name);
    oxtest::ReportRecorder rec;
    ReportRun r(c.type);
    r.withBad = false;
    r.run();
    ASSERT_EQ(r.outputs, QStringList{QStringLiteral("Report")});
    std::vector<std::map<QString, double>> before;
    for (long k : r.sound)
        before.push_back(r.losses(k));

    for (const Change &ch : c.changes)
        r.apply(ch);
    r.withBad = true;
    r.run();
    std::vector<Row> expected;
    for (const QString &t : c.expected)
        expected.push_back({QStringLiteral("BAD"), t});
    EXPECT_EQ(r.errors(), expected);
    EXPECT_EQ(r.outputs, QStringList{QStringLiteral("Error")});
    for (const auto &e : rec.errors)
        ADD_FAILURE() << "error box: " << e.where.toStdString() << ": " << e.description.toStdString();
    EXPECT_EQ(r.rowsOf(r.bad), 0);
    for (size_t i = 0; i < r.sound.size(); ++i) {
        EXPECT_FALSE(before[i].empty());
        EXPECT_EQ(r.losses(r.sound[i]), before[i]) << "tank " << i + 1;
    }
}

const int VFRT = 0, HT = 1, IFRT = 2, EFRT = 3, DEFRT = 4;
const QString kBlendA = QStringLiteral("Mixture: Solvent blend A");
const QString kBlendB = QStringLiteral("Mixture: Solvent blend B");
const QString kComposition = kBlendA + QStringLiteral("  Single or Multi-Component Liquid must be specified.");
const QString kSpeciation = kBlendA + QStringLiteral("  Speciation Option must be specified.");

// The validation's checks are made as well; those that would read a refused value are not, and
// one row names them: `subject` is the record the checks are about ("" for the tank's own).
QString notMade(const QString &subject, const QStringList &checks, const QString &field, const QString &record,
                const QString &why = QStringLiteral("cannot be used (see above)"))
{
    QStringList quoted;
    for (const QString &c : checks)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    const QString last = quoted.takeLast();
    return (subject.isEmpty() ? QString() : subject + QStringLiteral("  ")) +
           (quoted.isEmpty() ? QStringLiteral("The check ") + last
                             : QStringLiteral("The checks ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last) +
           QStringLiteral(" could not be made: the field ") + field + QStringLiteral(" of ") + record + QLatin1Char(' ') + why +
           QLatin1Char('.');
}

// The validation's texts of the checks named above.
const QString kLiquidWeight = QStringLiteral("Liquid molecular weight must be specified.");
const QString kVapourWeight = QStringLiteral("Vapor molecular weight must be specified.");
const QString kPressuresAboveZero = QStringLiteral("Vapor pressures must be greater than zero.");
const QString kPressureAboveZero = QStringLiteral("Vapor pressure must be greater than zero.");
const QString kDensity = QStringLiteral("Liquid Density must be greater than zero.");
const QString kPercentsNot100 = QStringLiteral("Liquid weight percents do not add up to 100.");
const QString kPercentsAbove100 = QStringLiteral("Liquid weight percents add up to greater than 100.");
const QString kFractions = QStringLiteral("The vapor mole fractions or vapor weight percents for the component information "
                                          "you entered add up to more than one.");
const QString kExpansion = QStringLiteral("Based on the vapor pressure range and the breather vent pressure settings for "
                                          "the tank, the calculated value for the expansion factor is negative.");
const QString kBelowAtmosphere = QStringLiteral("Vapor pressures must not be greater than the atmospheric pressure of the "
                                                "nearest city.");
const QString kTurnovers = QStringLiteral("The throughput, volume and turnovers must agree within 10%.");
const QString kSumAboveZero = QStringLiteral("The sum of the mixture throughputs must be greater than zero.");
const QString kTotalThroughput = QStringLiteral("The total throughput is inconsistent with the sum of the mixture thruputs.");
const QStringList kFixedSpeciation{kLiquidWeight, kPressuresAboveZero, kPercentsNot100, kPercentsAbove100, kFractions, kExpansion};
const QStringList kFloatingSpeciation{kLiquidWeight, kPressureAboveZero, kDensity, kPercentsNot100, kPercentsAbove100, kFractions};

TEST(RunReportData, CompositionSpeciationOptionAndTankTypeTheCalculationCannotPlace)
{
    const std::vector<Case> cases{
        {"ComponentEmpty", VFRT, {{"mixtures", "COMPONENT", Null}}, {kComposition}},
        {"ComponentEmptyText", HT, {{"mixtures", "COMPONENT", ""}}, {kComposition}},
        {"ComponentBlank", IFRT, {{"mixtures", "COMPONENT", "  "}}, {kComposition}},
        {"ComponentUnknown", EFRT, {{"mixtures", "COMPONENT", "single"}}, {kComposition}},
        {"SpeciationEmptyFixedRoof", VFRT, {{"mixtures", "SPEC_OPT", Null}},
         {kSpeciation, notMade(kBlendA, kFixedSpeciation, "SPEC_OPT", kBlendA)}},
        {"SpeciationUnknownFixedRoof", HT, {{"mixtures", "SPEC_OPT", "Total Speciation"}},
         {kSpeciation, notMade(kBlendA, kFixedSpeciation, "SPEC_OPT", kBlendA)}},
        {"SpeciationEmptyFloatingRoof", IFRT, {{"mixtures", "SPEC_OPT", Null}},
         {kSpeciation, notMade(kBlendA, kFloatingSpeciation, "SPEC_OPT", kBlendA)}},
        {"SpeciationEmptyTextFloatingRoof", DEFRT, {{"mixtures", "SPEC_OPT", ""}},
         {kSpeciation, notMade(kBlendA, kFloatingSpeciation, "SPEC_OPT", kBlendA)}},
        {"SpeciationUnknownFloatingRoof", EFRT, {{"mixtures", "SPEC_OPT", "full speciation"}},
         {kSpeciation, notMade(kBlendA, kFloatingSpeciation, "SPEC_OPT", kBlendA)}},
        {"TankTypeUnknown", EFRT, {{"tank", "TANK_TYPE", "Floating Roof Tank"}}, {QStringLiteral("Tank type is not valid.")}},
        {"TankTypeOtherCase", HT, {{"tank", "TANK_TYPE", "horizontal tank"}}, {QStringLiteral("Tank type is not valid.")}},
    };
    for (const Case &c : cases)
        expectRows(c);
}

TEST(RunReportData, StoredValuesNoFormAccepts)
{
    const QString fitting = QStringLiteral("Fitting: Access Hatch (Bolted Cover, Gasketed)");
    const QString station = QStringLiteral("Station: Bad City, TX");
    const std::vector<Case> cases{
        {"FittingQuantityNegative", IFRT, {{"fittings", "QUANTITY", -5.0}},
         {fitting + "  The field QUANTITY (-5) must not be negative."}},
        {"FittingFactorHuge", EFRT, {{"fittings", "K_FA", -1e308}},
         {fitting + "  The field K_FA (-1e+308) must not be negative."}},
        {"RimSealFactorNegative", EFRT, {{"rimseal", "K_RA", -5.0}},
         {"Rim seal: Bad Shoe / Rim-mounted (welded)  The field K_RA (-5) must not be negative.",
          "Rim seal: Bad Shoe / Rim-mounted (riveted)  The field K_RA (-5) must not be negative."}},
        {"LiquidDensityNegative", DEFRT, {{"mixtures", "SPEC_OPT", "None"}, {"mixtures", "L_DENS", -5.0}},
         {kBlendA + "  The field L_DENS (-5) must not be negative.", notMade(kBlendA, {kDensity}, "L_DENS", kBlendA)}},
        {"SingleLiquidDensityNegative", EFRT,
         {{"mixtures", "COMPONENT", "Single"}, {"mixtures", "MIX NAME", "toluene"}, {"mixtures", "L_DENS", -5.0}},
         {"Mixture: toluene  The field L_DENS (-5) must not be negative."}},
        {"AtmosphericPressureHuge", VFRT, {{"met", "ATMOS_PRS", 1e308}},
         {station + "  The field ATMOS_PRS (1e+308) must not be greater than 100 psia.",
          notMade(kBlendA, {kBelowAtmosphere, kExpansion}, "ATMOS_PRS", station),
          notMade(kBlendB, {kBelowAtmosphere, kExpansion}, "ATMOS_PRS", station)}},
        {"AtmosphericPressureNegative", IFRT, {{"met", "ATMOS_PRS", -14.7}},
         {station + "  The field ATMOS_PRS (-14.7) must be greater than zero.",
          notMade(kBlendA, {kBelowAtmosphere}, "ATMOS_PRS", station), notMade(kBlendB, {kBelowAtmosphere}, "ATMOS_PRS", station)}},
        {"StationKeyUnknown", VFRT, {{"tank", "MET CTYST", "Atlantis, XX"}},
         {"Tank: BAD  The field MET CTYST holds \"Atlantis, XX\", which is not a station of the station table.",
          "Nearest major city must be specified.", "Tank errors must be fixed before mixture information can be checked."}},
        {"ComponentNameUnknown", HT, {{"components", "NAME", "Xylol"}}, // all four of the mixture
         {"Component: Xylol of mixture 1  The field NAME holds \"Xylol\", which is not a chemical of the chemical table.",
          "Component: Xylol of mixture 1  The field NAME holds \"Xylol\", which is not a chemical of the chemical table.",
          "Component: Xylol of mixture 1  The field NAME holds \"Xylol\", which is not a chemical of the chemical table.",
          "Component: Xylol of mixture 1  The field NAME holds \"Xylol\", which is not a chemical of the chemical table.",
          notMade(kBlendA, {kPercentsAbove100, kFractions, kExpansion}, "NAME", "Component: Xylol of mixture 1")}},
        {"FittingQuantityHuge", IFRT, {{"fittings", "QUANTITY", 1e30}},
         {fitting + "  The field QUANTITY (1e+30) must not be greater than 1,000."}},
        {"WindSpeedHuge", EFRT, {{"met", "WIND_JAN", 1e308}},
         {station + "  The field WIND_JAN (1e+308) must not be greater than 100 mph."}},
        {"TotalThroughputInfinite", VFRT, {{"tank", "Q_NET", std::numeric_limits<double>::infinity()}},
         {"Tank: BAD  The field Q_NET (inf) is not a usable number.",
          notMade({}, {kTurnovers, kSumAboveZero, kTotalThroughput}, "Q_NET", "Tank: BAD")}},
        {"ChemicalMolecularWeightEmpty", EFRT,
         {{"mixtures", "COMPONENT", "Single"}, {"mixtures", "MIX NAME", "Badane"}, {"chemical", "MOLWT", Null}},
         {"Chemical: Badane  The field MOLWT must be specified."}},

        {"VapourMolecularWeightHuge", HT, {{"mixtures", "SPEC_OPT", "None"}, {"mixtures", "VP_MOLWT", 1e308}},
         {kBlendA + "  The field VP_MOLWT (1e+308) must not be greater than 2,000 lb/lb-mole.",
          notMade(kBlendA, {kVapourWeight, kPercentsAbove100, kFractions, kExpansion}, "VP_MOLWT", kBlendA)}},
        {"LiquidMolecularWeightNegative", DEFRT, {{"mixtures", "SPEC_OPT", "None"}, {"mixtures", "MOLWT", -5.0}},
         {kBlendA + "  The field MOLWT (-5) must not be negative.",
          notMade(kBlendA, {kPercentsAbove100, kFractions}, "MOLWT", kBlendA)}},
        {"DiameterNegative", EFRT, {{"tank", "DIAMETER", -40.0}},
         {"Tank: BAD  The field DIAMETER (-40) must not be negative.",
          notMade({}, {"Tank diameter cannot be zero."}, "DIAMETER", "Tank: BAD")}},
        {"ThroughputNegative", VFRT, {{"mixtures", "JAN_THRU", -5.0}, {"mixtures", "FEB_THRU", 317265.0}},
         {kBlendA + "  The field JAN_THRU (-5) must not be negative.",
          notMade({}, {kSumAboveZero, kTotalThroughput}, "JAN_THRU", kBlendA)}},
        {"TurnoversNotANumber", IFRT, {{"tank", "TURNOVER", "eight"}},
         {"Tank: BAD  The field TURNOVER holds \"eight\", which is not a number.",
          notMade({}, {kTurnovers}, "TURNOVER", "Tank: BAD")}},
        {"FittingFactorNotANumber", EFRT, {{"fittings", "K_M", "1,2x"}},
         {fitting + "  The field K_M holds \"1,2x\", which is not a number."}},
        {"ChemicalDataNotANumber", EFRT,
         {{"mixtures", "COMPONENT", "Single"}, {"mixtures", "MIX NAME", "Badane"}, {"chemical", "VP_COEF_A", "six"}},
         {"Chemical: Badane  The field VP_COEF_A holds \"six\", which is not a number."}},
        {"ChemicalVapourPressureNegative", VFRT,
         {{"mixtures", "COMPONENT", "Single"}, {"mixtures", "MIX NAME", "Badane"}, {"chemical", "VP_60", -1.0}},
         {"Chemical: Badane  The field VP_60 (-1) must not be negative."}},
        {"ComponentChemicalDataNotANumber", IFRT, {{"components", "NAME", "Badane"}, {"chemical", "VP_70", "x"}},
         {"Chemical: Badane  The field VP_70 holds \"x\", which is not a number.",
          notMade(kBlendA, {kPercentsAbove100, kFractions}, "VP_70", "Chemical: Badane", "holds \"x\", which is not a number")}},
        {"ThroughputNotANumber", HT, {{"mixtures", "MAR_THRU", "lots"}},
         {kBlendA + "  The field MAR_THRU holds \"lots\", which is not a number.",
          notMade({}, {kSumAboveZero, kTotalThroughput}, "MAR_THRU", kBlendA)}},
    };
    for (const Case &c : cases)
        expectRows(c);
}

TEST(RunReportData, EmptyValuesTheCalculationNeeds)
{
    const std::vector<Case> cases{
        {"StationPressure", VFRT, {{"met", "ATMOS_PRS", Null}},
         {"Station: Bad City, TX  The field ATMOS_PRS must be specified.",
          notMade(kBlendA, {kBelowAtmosphere, kExpansion}, "ATMOS_PRS", "Station: Bad City, TX"),
          notMade(kBlendB, {kBelowAtmosphere, kExpansion}, "ATMOS_PRS", "Station: Bad City, TX")}},
        {"StationMonthWind", EFRT, {{"met", "WIND_MAR", Null}},
         {"Station: Bad City, TX  The field WIND_MAR must be specified."}},
        // Read as 0 by the calculation, but the volume agreement divides by it.
        {"Turnovers", HT, {{"tank", "TURNOVER", Null}}, {notMade({}, {kTurnovers}, "TURNOVER", "Tank: BAD", "is empty")}},
        {"FittingFactor", IFRT, {{"fittings", "K_FA", Null}},
         {"Fitting: Access Hatch (Bolted Cover, Gasketed)  The field K_FA must be specified."}},
        {"MonthThroughput", DEFRT, {{"mixtures", "NOV_THRU", Null}},
         {kBlendA + "  The field NOV_THRU must be specified.",
          notMade({}, {kSumAboveZero, kTotalThroughput}, "NOV_THRU", kBlendA)}},
        {"FloatingRoofDiameter", IFRT, {{"tank", "DIAMETER", Null}},
         {"Tank: BAD  The field DIAMETER must be specified.", notMade({}, {"Tank diameter cannot be zero."}, "DIAMETER", "Tank: BAD")}},
    };
    for (const Case &c : cases)
        expectRows(c);
}

// A component's molecular weights are needed only where its chemical cannot supply them: the run
// copies a known chemical's into the row, so an empty one is computed as the stored one was; an
// unknown chemical's empty one is an error row of each component.
TEST(RunReportData, ComponentMolecularWeightsOnlyWhereTheChemicalCannotSupplyThem)
{
    for (const char *field : {"MOLWT", "VP_MOLWT"}) {
        SCOPED_TRACE(field);
        for (int type : {HT, IFRT}) { // a fixed-roof and a floating-roof tank
            oxtest::ReportRecorder rec;
            ReportRun r(type);
            r.run();
            ASSERT_EQ(r.outputs, QStringList{QStringLiteral("Report")});
            const auto stored = r.losses(r.bad);
            ASSERT_FALSE(stored.empty());
            r.apply({"components", field, Null});
            r.run();
            EXPECT_EQ(r.outputs, QStringList{QStringLiteral("Report")});
            EXPECT_EQ(r.errors(), std::vector<Row>{});
            EXPECT_EQ(r.losses(r.bad), stored);
            EXPECT_TRUE(rec.errors.empty());
        }

        ReportRun r(HT);
        r.apply({"components", "NAME", "Xylol"});
        r.apply({"components", field, Null});
        r.run();
        const QString empty = QStringLiteral("Component: Xylol of mixture 1  The field %1 must be specified.").arg(QLatin1String(field));
        int rows = 0;
        for (const Row &row : r.errors())
            rows += row.text == empty;
        EXPECT_EQ(rows, 4); // each of the mixture's four components
        EXPECT_EQ(r.rowsOf(r.bad), 0);
    }
}

// Makes the bad tank one mixture of the option "None" stored all year, without a liquid molecular
// weight and without components, whose vapour pressures (1.5 / 1.2 / 1.8 psia at the average,
// minimum and maximum temperature) and vapour molecular weight (70) name no chemical.
void unspeciatedAllYear(ReportRun &r, double annualThroughput)
{
    const QVariant bad = qlonglong(r.bad);
    r.client->execute(QStringLiteral("DELETE FROM mixtures WHERE ID = ? AND [MIX ID] <> 1"), {bad});
    r.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ?"), {bad});
    QString set = QStringLiteral("UPDATE mixtures SET [MIX NAME] = 'Refinery blend', C_CATEGORY = 'Petroleum Distillates', "
                                 "SPEC_OPT = 'None', MOLWT = NULL, VP_MOLWT = 70, VP = 1.5, VP_MIN = 1.2, VP_MAX = 1.8, "
                                 "L_DENS = 6.1");
    for (int m = 0; m < 12; ++m)
        set += QStringLiteral(", [%1] = -1, %2_THRU = %3")
                   .arg(gen::monthNames()[m], gen::monthNames()[m].left(3).toUpper())
                   .arg(annualThroughput / 12.0, 0, 'g', 17);
    r.client->execute(set + QStringLiteral(" WHERE ID = ?"), {bad});
}

void setTank(ReportRun &r, const QVariantMap &fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it)
        r.apply({QStringLiteral("tank"), it.key(), it.value()});
}

// The cone-roof tank of the losses worked by hand, at a station with Houston's annual figures:
// ambient 69.5 F (529.17 R), maximum 78.5 F, minimum 60.5 F, insolation 1396, P_A 14.67. Shell
// white (poor), roof specular aluminium (good): alpha = (0.34 + 0.39) / 2 = 0.365.
//   T_LA = 0.44 x 529.17 + 0.56 x (529.17 + 6 x 0.365 - 1) + 0.0079 x 0.365 x 1396 = 533.8618 R
//   H_VO = 40 - 20 + 1.5 / 3 = 20.5 ft; V_V = 3.14159265 / 4 x 30^2 x 20.5 = 14490.59 ft3
//   W_V = 70 x 1.5 / (10.731 x 533.8618) = 0.0183280; K_S = 1 / (1 + 0.053 x 1.5 x 20.5) = 0.380264
//   K_E = (0.72 x (78.5 - 60.5) + 0.028 x 0.365 x 1396) / 533.8618 + (1.8 - 1.2 - 0.06) / (14.67 - 1.5)
//       = 0.0920026
//   standing 365 x V_V x W_V x K_E x K_S = 3391.45 lb; working 0.001 x 70 x 1.5 x 600,000 / 42 = 1500.0 lb
void asTheWorkedConeRoofTank(ReportRun &r)
{
    r.apply({QStringLiteral("met"), QStringLiteral("A_TEMP_DAA"), 69.5});
    r.apply({QStringLiteral("met"), QStringLiteral("ATMOS_PRS"), 14.67});
    r.apply({QStringLiteral("met"), QStringLiteral("TAX_ANN"), 78.5});
    r.apply({QStringLiteral("met"), QStringLiteral("TAN_ANN"), 60.5});
    r.apply({QStringLiteral("met"), QStringLiteral("INSOL_ANN"), 1396.0});
    setTank(r, {{"ATMOS_PRS", 14.67}, {"DIAMETER", 30.0}, {"HEIGHT S", 40.0}, {"HEIGHT ML", 36.0}, {"HEIGHT AL", 20.0},
                {"VOLUME", 190356.0}, {"Q_NET", 600000.0}, {"TURNOVER", 600000.0 / 190356.0}, {"RF_TYPE", "Cone"},
                {"RF_HEIGHT", 1.5}, {"C_SLOPE", 0.1}, {"VENT_P", 0.03}, {"VENT_V", -0.03}, {"SHL COLSHD", "White/White"},
                {"PT_COND", "Poor"}, {"RF_COLSHD", "Aluminum/Specular"}, {"RF_COND", "Good"}});
    unspeciatedAllYear(r, 600000.0);
}

// The internal floating-roof tank of the losses worked by hand: D 60 ft, P_A 14.12, no wind.
//   P* = (1.5 / 14.12) / (1 + (1 - 1.5 / 14.12)^0.5)^2 = 0.0280700; P* x M_V x K_C = 1.964898
//   rim seal, liquid-mounted with a weather shield (K_Ra 0.7): 0.7 x 60 x 1.964898 = 82.526 lb
//   withdrawal, 8,419,600 gal a year, light rust (C_S 0.0015), one column of 1 ft:
//     0.943 x (8,419,600 / 42) x 0.0015 x 6.1 / 60 x (1 + 1 x 1 / 60) = 29.309 lb
//   deck fittings, the typical set of a column-supported bolted deck of 60 ft: access hatch 36,
//     float well 14, sample port 12, vacuum breaker 6.2, ladder well 98, one column well 51,
//     29 stub drains of 1.2 and 17 roof legs of 7.9: F_F = 386.3, x 1.964898 = 759.040 lb
//   deck seams, 6 ft sheets (K_D 0.14), 480.66 ft of seam: S_D = 4 x 480.66 / (60^2 x 3.14159) = 0.169999,
//     0.14 x S_D x 60^2 x 1.964898 = 168.351 lb
void asTheWorkedInternalFloatingRoofTank(ReportRun &r)
{
    r.apply({QStringLiteral("met"), QStringLiteral("ATMOS_PRS"), 14.12});
    gen::addRow(*r.tankData->openTable(QStringLiteral("rimseal")),
                {{"PRIM_SEAL", "Liquid-mounted"}, {"SECND_SEAL", "Weather shield"}, {"WELDED", db::yesNo(true)},
                 {"RIVETED", db::yesNo(false)}, {"K_RA", 0.7}, {"K_RB", 0.3}, {"N_FACTOR", 1.2},
                 {"IFLT", db::yesNo(true)}, {"EFLT", db::yesNo(true)}, {"DEFT", db::yesNo(true)}});
    gen::addRow(*r.tankData->openTable(QStringLiteral("deckseam")),
                {{"Name", "Sheet: 6 ft Wide"}, {"CONSTRUC", "Sheet"}, {"KD", 0.14}, {"SD", 0.17}, {"SWIDTH", 6.0}});
    setTank(r, {{"ATMOS_PRS", 14.12}, {"DIAMETER", 60.0}, {"VOLUME", 841960.0}, {"TURNOVER", 10.0},
                {"Q_NET", 8419600.0}, {"SELF_SUP", db::yesNo(false)}, {"COL_NO", 1.0}, {"COL_DIAM", 1.0},
                {"SHL_COND", "Light Rust"}, {"RIM_PRIM", "Liquid-mounted"}, {"RIM_SEC", "Weather shield"},
                {"DECK_TYPE", "Bolted"}, {"DECK_CONSTRUCT", "Sheet"}, {"DECK_SEAM", "Sheet: 6 ft Wide"},
                {"DECK_SEAM_LENGTH", 480.66}, {"SD", 0.17}, {"FITTING", "Detail"}});
    r.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(r.bad)});
    struct Fitting { const char *type, *cover; double quantity, kfa, kfb, km; };
    const Fitting set[] = {{"Access Hatch", "Unbolted cover, ungasketed", 1, 36, 5.9, 1.2},
                           {"Gauge-Float Well (Automatic Gauge)", "Unbolted cover, ungasketed", 1, 14, 5.4, 1.1},
                           {"Gauge-Hatch/Sample Port", "Slit fabric seal, 10% open area", 1, 12, 0, 0},
                           {"Vacuum Breaker", "Weighted mechanical actuation, gasketed", 1, 6.2, 1.2, 0.94},
                           {"Ladder Well (36-in. Diam.)", "Sliding cover, ungasketed", 1, 98, 0, 0},
                           {"Column Well (24-in. Diam.)", "Built-up column, ungasketed sliding cover", 1, 51, 0, 0},
                           {"Stub Drain (1-in. Diam.)", "", 29, 1.2, 0, 0},
                           {"Roof Leg or Hanger Well", "Adjustable", 17, 7.9, 0, 0}};
    auto fittings = r.client->openTable(QStringLiteral("fittings"));
    int n = 0;
    for (const Fitting &f : set)
        gen::addRow(*fittings, {{"ID", qlonglong(r.bad)}, {"FIT ID", ++n}, {"FIT_TYPE", f.type}, {"COVR_TYPE", f.cover},
                                {"QUANTITY", f.quantity}, {"K_FA", f.kfa}, {"K_FB", f.kfb}, {"K_M", f.km}});
    unspeciatedAllYear(r, 8419600.0);
}

// A mixture with the option "None" has no liquid molecular weight on the form: every tank type
// computes it without one, and the cone-roof and internal floating-roof tanks get the losses
// worked by hand.
TEST(RunReportData, AnUnspeciatedMixtureNeedsNoLiquidMolecularWeight)
{
    for (int type : {VFRT, HT, IFRT, EFRT, DEFRT}) {
        SCOPED_TRACE(type);
        oxtest::ReportRecorder rec;
        ReportRun r(type);
        r.apply({"mixtures", "SPEC_OPT", "None"});
        r.apply({"mixtures", "MOLWT", Null});
        if (type == VFRT)
            asTheWorkedConeRoofTank(r);
        else if (type == IFRT)
            asTheWorkedInternalFloatingRoofTank(r);
        r.run();
        EXPECT_EQ(r.errors(), std::vector<Row>{});
        EXPECT_EQ(r.outputs, QStringList{QStringLiteral("Report")});
        EXPECT_GT(r.rowsOf(r.bad), 0);
        EXPECT_TRUE(rec.errors.empty());
        std::map<QString, double> losses = r.losses(r.bad);
        const QString row = QStringLiteral("Refinery blend/Annual/");
        // Each within half a unit of the figure's last digit.
        if (type == VFRT) {
            EXPECT_NEAR(losses[row + "S_LOSS"], 3391.45, 0.005);
            EXPECT_NEAR(losses[row + "W_LOSS"], 1500.0, 0.05);
        } else if (type == IFRT) {
            EXPECT_NEAR(losses[row + "RIM_LOSS"], 82.526, 0.0005);
            EXPECT_NEAR(losses[row + "WD_LOSS"], 29.309, 0.0005);
            EXPECT_NEAR(losses[row + "DECKF_LOSS"], 759.040, 0.0005);
            EXPECT_NEAR(losses[row + "DECKS_LOSS"], 168.351, 0.0005);
        }
    }
}

// Several tanks with problems in one run: one row each, no box, and the sound tanks computed.
TEST(RunReportData, OneRowPerProblemAndTheOtherTanksComputed)
{
    oxtest::ReportRecorder rec;
    ReportRun r(IFRT);
    r.withBad = false;
    r.apply({"fittings", "K_FB", Null});
    r.client->execute(QStringLiteral("UPDATE tank SET TURNOVER = NULL WHERE ID = ?"), {qlonglong(r.sound[1])});
    r.client->execute(QStringLiteral("DELETE FROM emission"));
    r.run();
    r.withBad = true;
    r.run();
    const std::vector<Row> expected{
        {QStringLiteral("T-00002"), notMade({}, {kTurnovers}, QStringLiteral("TURNOVER"), QStringLiteral("Tank: T-00002"),
                                            QStringLiteral("is empty"))},
        {QStringLiteral("BAD"), QStringLiteral("Fitting: Access Hatch (Bolted Cover, Gasketed)  The field K_FB must be specified.")}};
    EXPECT_EQ(r.errors(), expected);
    EXPECT_EQ(r.outputs, QStringList{QStringLiteral("Error")});
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(r.rowsOf(r.bad), 0);
    EXPECT_EQ(r.rowsOf(r.sound[1]), 0);
    for (long k : {r.sound[0], r.sound[2], r.sound[3], r.sound[4]})
        EXPECT_EQ(r.rowsOf(k), 60) << k; // twelve months, mixture and four components each
}

// A loss that still comes out negative is recorded, and none of the tank's rows is kept.
TEST(RunReportData, NegativeComputedLossIsAnErrorRowNotAResult)
{
    ReportRun r(EFRT);
    r.withBad = false;
    r.run();
    ASSERT_GT(r.rowsOf(r.sound[3]), 0);
    r.client->execute(QStringLiteral("UPDATE emission SET RIM_LOSS = -2.5 WHERE ID = ? AND MONTH = 'May' AND [PRIMARY] <> 0"),
                      {qlonglong(r.sound[3])});
    emission::CalcContext ctx(*r.client, *r.tankData);
    EXPECT_EQ(emission::CheckComputedLosses(ctx, {r.sound[2], r.sound[3]}), std::set<long>{r.sound[3]});
    EXPECT_TRUE(ctx.bTankErrors);
    EXPECT_EQ(r.errors(), (std::vector<Row>{{QStringLiteral("T-00004"),
                                             QStringLiteral("Mixture: Solvent blend A  The computed RIM_LOSS for May is "
                                                            "negative (-2.5 lb); no result is stored for this tank.")}}));
    EXPECT_EQ(r.rowsOf(r.sound[3]), 0);
    EXPECT_EQ(r.rowsOf(r.sound[2]), 60);
}

// Values that each lie within their limits can still make together a loss no tank has (the largest
// fitting factors in a gale): an error row naming the loss and the month, never a stored result.
TEST(RunReportData, LossBeyondWhatAnyTankLosesIsAnErrorRowNotAResult)
{
    oxtest::ReportRecorder rec;
    ReportRun r(EFRT);
    r.withBad = false;
    r.run();
    std::vector<std::map<QString, double>> before;
    for (long k : r.sound)
        before.push_back(r.losses(k));
    for (const Change &c : std::vector<Change>{{"fittings", "K_FB", 1000.0}, {"fittings", "K_M", 10.0}})
        r.apply(c);
    r.withBad = true;
    r.run();
    const std::vector<Row> rows = r.errors();
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows[0].text.startsWith(kBlendA + "  The computed DECKF_LOSS for January (")) << rows[0].text.toStdString();
    for (const Row &row : rows) {
        EXPECT_EQ(row.userId, QStringLiteral("BAD"));
        EXPECT_TRUE(row.text.contains(QStringLiteral("DECKF_LOSS for ")) &&
                    row.text.contains(QStringLiteral(" lb) is more than any tank can lose (1000000000 lb)")))
            << row.text.toStdString();
    }
    EXPECT_EQ(r.outputs, QStringList{QStringLiteral("Error")});
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(r.rowsOf(r.bad), 0);
    for (size_t i = 0; i < r.sound.size(); ++i)
        EXPECT_EQ(r.losses(r.sound[i]), before[i]) << "tank " << i + 1;
}

// An error table that cannot be written is a failure of the run: one message saying that nothing
// was changed, and no error output with an empty message.
TEST(RunReportData, UnwritableErrorTableEndsTheRunWithOneMessage)
{
    oxtest::ReportRecorder rec;
    ReportRun r(VFRT);
    // An error table that refuses every row, as a full disk would.
    r.client->execute(QStringLiteral("CREATE TRIGGER %1.no_errors BEFORE INSERT ON error BEGIN SELECT RAISE(ABORT, "
                                     "'disk full'); END").arg(r.client->alias()));
    r.apply({"tank", "TURNOVER", Null});
    r.run();
    EXPECT_TRUE(r.outputs.isEmpty());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_TRUE(rec.errors[0].description.contains(QStringLiteral("disk full"))) << rec.errors[0].description.toStdString();
    EXPECT_TRUE(rec.errors[0].description.contains(QStringLiteral("nothing")));
}

} // namespace

namespace {

// Partial speciation whose identified components take more of the vapour than the mixture holds:
// the row says which mixture and what to check, and the tank has no result.
TEST(RunReportData, IdentifiedComponentsAboveTheWholeAreAnErrorRowSayingWhatToCheck)
{
    oxtest::ReportRecorder rec;
    ReportRun r(VFRT);
    r.apply({"mixtures", "SPEC_OPT", "Partial Speciation"});
    r.apply({"components", "WT_FRACT", 24.99999995}); // the four add up to 99.9999998: a remainder
    r.run();
    const std::vector<Row> rows = r.errors();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].text, QStringLiteral("The identified components of mixture Solvent blend A add up to more than the "
                                           "whole (vapour share 1.001648): check their amounts."));
    for (const Row &row : rows)
        EXPECT_TRUE(row.userId == QStringLiteral("BAD") &&
                    row.text.startsWith(QStringLiteral("The identified components of mixture Solvent blend A add up to "
                                                       "more than the whole (")))
            << row.text.toStdString();
    EXPECT_EQ(r.outputs, QStringList{QStringLiteral("Error")});
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(r.rowsOf(r.bad), 0);
}

} // namespace
