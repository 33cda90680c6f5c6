// The property calculation of a tank's mixtures, and the mixture functions over the database.
#include "emission/properties/CalcProp.h"
#include "emission/properties/MixtureProps.h"
#include "emission/properties/VaporPressure.h"
#include "PropsFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace emission;
using propsfixture::Fixture;
using propsfixture::Row;

namespace {

const QString kStation = QStringLiteral("Testville, TS");

Row vfrt(const char *userId)
{
    return {{"USER ID", userId}, {"TANK_TYPE", "Vertical Fixed Roof Tank"}, {"MET CTYST", kStation},
            {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"}, {"RF_COLSHD", "White/White"},
            {"RF_COND", "Good"}, {"HEATED", qlonglong(0)}, {"UNDER", qlonglong(0)}};
}

double field(Fixture &fx, const char *table, const char *index, QVariantList keys, const char *name)
{
    auto rs = fx.find(fx.client(), table, index, keys);
    EXPECT_TRUE(rs);
    if (!rs)
        return NAN;
    const QVariant v = rs->value(QString::fromLatin1(name));
    return v.isNull() ? NAN : v.toDouble();
}

double mixField(Fixture &fx, long tank, long mix, const char *name)
{
    return field(fx, "mixtures", "idmix", {qlonglong(tank), qlonglong(mix)}, name);
}

double compField(Fixture &fx, long tank, long mix, long comp, const char *name)
{
    return field(fx, "components", "IDMIX", {qlonglong(tank), qlonglong(mix), qlonglong(comp)}, name);
}

void near(double got, double expected, double rel = 1e-9)
{
    EXPECT_NEAR(got, expected, std::max(1e-12, std::fabs(expected) * rel));
}

} // namespace

// White shell and roof (alpha 0.17), the station's year: 60 F, 70 / 50 F, 1500 Btu.
//   T_LA = 0.44*519.67 + 0.56*(519.67 + 1.02 - 1) + 0.0079*0.17*1500 = 521.6957 R = 62.0257 F
//   quarter range 5.385: T_LX = 67.4107 F, T_LN = 56.6407 F; T_B = 519.69 R = 60.02 F
//   benzene (Antoine) at T_LA, T_LX, T_LN: 1.2350238, 1.4292966, 1.0631862 psia; toluene 0.3515312
// Full speciation, benzene 60 / toluene 40 by weight: M_L = 100/(60/78.11 + 40/92.14) = 83.176029,
//   x = 0.6*83.176/78.11, 0.4*83.176/92.14: P = 0.9160075 (1.0627558 at T_LX, 0.7865634 at T_LN),
//   M_V = 80.054162, density 1/(0.6/7.37 + 0.4/7.29) = 7.33779.
// Vapour weight 60 / 40: n = 60/78.11, 40/92.14; y = n/S; P = 1/sum(y/p) = 0.6474551,
//   at T_LX 0.7541966, at T_LN 0.5536985; M_L = 87.440683; M_V = 83.176029; density 7.313754.
TEST(CalcProp, MixturesOfAnUnheatedVerticalTank)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    fx.addChemical({{"NAME", "Heavy oil"}, {"CATEGORY", "Organic Liquids"}, {"MOLWT", 300.0}, {"VP_MOLWT", 300.0},
                    {"L_DENS", 7.9}, {"VP_40", 0.00006}, {"VP_50", 0.00006}, {"VP_60", 0.00006}, {"VP_70", 0.00006},
                    {"VP_80", 0.00006}, {"VP_90", 0.00006}, {"VP_100", 0.00006}});
    const long tank = fx.addTank(vfrt("P-1"));
    fx.addMixture(tank, 1, {{"MIX NAME", "Benzene"}, {"COMPONENT", "Single"}, {"SPEC_OPT", "Vapor Weight Speciation"}});
    fx.addMixture(tank, 2, {{"MIX NAME", "BTX"}, {"COMPONENT", "Multiple"}, {"SPEC_OPT", "Full Speciation"}});
    fx.addMixture(tank, 3, {{"MIX NAME", "Benzene"}, {"COMPONENT", "Multiple"}, {"SPEC_OPT", "Vapor Weight Speciation"}});
    fx.addMixture(tank, 4, {{"MIX NAME", "Toluene"}, {"COMPONENT", "Multiple"}, {"SPEC_OPT", "Vapor Weight Speciation"}});
    fx.addMixture(tank, 5, {{"MIX NAME", "Heavy oil"}, {"COMPONENT", "Single"}});
    fx.addMixture(tank, 6, {{"MIX NAME", "Not a chemical"}, {"COMPONENT", "Single"}, {"VP", 1.5}});
    fx.addComponent(tank, 2, 1, {{"NAME", "Benzene"}, {"WT_FRACT", 60.0}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}});
    fx.addComponent(tank, 2, 2, {{"NAME", "Toluene"}, {"WT_FRACT", 40.0}, {"MOLWT", 92.14}, {"VP_MOLWT", 92.14}});
    fx.addComponent(tank, 3, 1, {{"NAME", "Benzene"}, {"VP_FRACT", 60.0}});
    fx.addComponent(tank, 3, 2, {{"NAME", "Toluene"}, {"VP_FRACT", 40.0}});
    // 99.9 % is not complete: the named product's values stay.
    fx.addComponent(tank, 4, 1, {{"NAME", "Benzene"}, {"VP_FRACT", 59.9}});
    fx.addComponent(tank, 4, 2, {{"NAME", "Toluene"}, {"VP_FRACT", 40.0}});

    CalcProp(fx.client(), fx.tankData(), tank);
    EXPECT_TRUE(rec.errors.empty());
    ASSERT_FALSE(rec.statuses.empty());
    EXPECT_EQ(rec.statuses.front(), QStringLiteral("Processing, please wait..."));
    EXPECT_EQ(rec.statuses.back(), QStringLiteral("Ready"));

    // Single chemical (whatever its option): copied data, temperatures, Antoine pressures.
    near(mixField(fx, tank, 1, "ALS_TEMP"), 62.0257);
    near(mixField(fx, tank, 1, "XLS_TEMP"), 67.4107);
    near(mixField(fx, tank, 1, "MLS_TEMP"), 56.6407);
    near(mixField(fx, tank, 1, "BULK_TEMP"), 60.02);
    near(mixField(fx, tank, 1, "VP"), 1.235023839644126);
    near(mixField(fx, tank, 1, "VP_MAX"), 1.4292965590325366);
    near(mixField(fx, tank, 1, "VP_MIN"), 1.0631861788947263);
    near(mixField(fx, tank, 1, "MOLWT"), 78.11);
    near(mixField(fx, tank, 1, "L_DENS"), 7.37);

    near(mixField(fx, tank, 2, "MOLWT"), 83.176029);
    near(mixField(fx, tank, 2, "VP_MOLWT"), 80.054162);
    near(mixField(fx, tank, 2, "L_DENS"), 7.33779);
    near(mixField(fx, tank, 2, "VP"), 0.9160075216804251);
    near(mixField(fx, tank, 2, "VP_MAX"), 1.0627557967538976);
    near(mixField(fx, tank, 2, "VP_MIN"), 0.786563433987789);
    near(mixField(fx, tank, 2, "ALS_TEMP"), 62.0257);

    near(mixField(fx, tank, 3, "VP"), 0.6474551051301557);
    near(mixField(fx, tank, 3, "VP_MAX"), 0.7541966355723473);
    near(mixField(fx, tank, 3, "VP_MIN"), 0.5536985225885562);
    near(mixField(fx, tank, 3, "MOLWT"), 87.440683);
    near(mixField(fx, tank, 3, "VP_MOLWT"), 83.176029);
    near(mixField(fx, tank, 3, "L_DENS"), 7.313754);

    near(mixField(fx, tank, 4, "VP"), 0.35153120231333895); // toluene's own
    near(mixField(fx, tank, 4, "MOLWT"), 92.14);

    // A small vapour pressure keeps its value (not 0.0001).
    near(mixField(fx, tank, 5, "VP"), 0.00006);
    // Not a chemical: the row keeps what it held.
    EXPECT_TRUE(std::isnan(mixField(fx, tank, 6, "ALS_TEMP")));
    near(mixField(fx, tank, 6, "VP"), 1.5);

    // Components: chemical data, T_LA in deg R and the pressure at it.
    near(compField(fx, tank, 2, 1, "ALS_TEMP"), 521.6957);
    near(compField(fx, tank, 2, 1, "VP"), 1.235023839644126);
    near(compField(fx, tank, 2, 2, "VP"), 0.35153120231333895);
    near(compField(fx, tank, 3, 1, "MOLWT"), 78.11);
    near(compField(fx, tank, 3, 2, "L_DENS"), 7.29);
    auto comp = fx.find(fx.client(), "components", "IDMIX", {qlonglong(tank), qlonglong(2), qlonglong(2)});
    EXPECT_EQ(comp->value("CAS").toString(), QStringLiteral("108883"));
}

// Heated tank, two fully speciated mixtures with stored temperatures 100 F and 150 F: each
// mixture's components get its own temperature (559.67 / 609.67 R) and pressures at it.
//   mixture 1 (benzene 60 / toluene 40) at 100 / 105 / 95 F: P = 2.4288905, 2.7297485, 2.1557685
//   benzene at 559.67 R 3.2193366 psia; toluene at 559.67 R 1.0302532, at 609.67 R 3.3294896
TEST(CalcProp, HeatedTankComponentsKeepTheirOwnMixtureTemperature)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    Row tankRow = vfrt("P-2");
    tankRow.push_back({"HEATED", qlonglong(-1)});
    const long tank = fx.addTank(tankRow);
    fx.addMixture(tank, 1, {{"MIX NAME", "BT"}, {"COMPONENT", "Multiple"}, {"SPEC_OPT", "Full Speciation"},
                            {"ALS_TEMP", 100.0}, {"XLS_TEMP", 105.0}, {"MLS_TEMP", 95.0}, {"BULK_TEMP", 98.0}});
    fx.addMixture(tank, 2, {{"MIX NAME", "T"}, {"COMPONENT", "Multiple"}, {"SPEC_OPT", "Full Speciation"},
                            {"ALS_TEMP", 150.0}, {"XLS_TEMP", 155.0}, {"MLS_TEMP", 145.0}, {"BULK_TEMP", 148.0}});
    fx.addComponent(tank, 1, 1, {{"NAME", "Benzene"}, {"WT_FRACT", 60.0}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}});
    fx.addComponent(tank, 1, 2, {{"NAME", "Toluene"}, {"WT_FRACT", 40.0}, {"MOLWT", 92.14}, {"VP_MOLWT", 92.14}});
    fx.addComponent(tank, 2, 1, {{"NAME", "Toluene"}, {"WT_FRACT", 100.0}, {"MOLWT", 92.14}, {"VP_MOLWT", 92.14}});
    CalcProp(fx.client(), fx.tankData(), tank);
    EXPECT_TRUE(rec.errors.empty());

    near(mixField(fx, tank, 1, "ALS_TEMP"), 100.0); // stored temperatures are not rewritten
    near(mixField(fx, tank, 1, "BULK_TEMP"), 98.0);
    near(mixField(fx, tank, 1, "VP"), 2.4288904800647706);
    near(mixField(fx, tank, 1, "VP_MAX"), 2.7297484821793705);
    near(mixField(fx, tank, 1, "VP_MIN"), 2.1557685475925554);
    near(compField(fx, tank, 1, 1, "ALS_TEMP"), 559.67);
    near(compField(fx, tank, 1, 1, "VP"), 3.219336576807036);
    near(compField(fx, tank, 1, 2, "ALS_TEMP"), 559.67);
    near(compField(fx, tank, 1, 2, "VP"), 1.0302532373205828);
    near(compField(fx, tank, 2, 1, "ALS_TEMP"), 609.67);
    near(compField(fx, tank, 2, 1, "VP"), 3.3294895884654254);
}

// A second run over unchanged data leaves the component rows as they are; a changed mixture
// temperature still reaches them (toluene at 559.67 R 1.0302532, at 609.67 R 3.3294896 psia).
TEST(CalcProp, RerunWritesComponentsOnlyWhenTheirValuesChange)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    Row tankRow = vfrt("P-3");
    tankRow.push_back({"HEATED", qlonglong(-1)});
    const long tank = fx.addTank(tankRow);
    fx.addMixture(tank, 1, {{"MIX NAME", "T"}, {"COMPONENT", "Multiple"}, {"SPEC_OPT", "Full Speciation"},
                            {"ALS_TEMP", 100.0}, {"XLS_TEMP", 105.0}, {"MLS_TEMP", 95.0}, {"BULK_TEMP", 98.0}});
    fx.addComponent(tank, 1, 1, {{"NAME", "Toluene"}, {"WT_FRACT", 100.0}});
    CalcProp(fx.client(), fx.tankData(), tank);
    near(compField(fx, tank, 1, 1, "VP"), 1.0302532373205828);

    auto components = fx.find(fx.client(), "components", "IDMIX", {qlonglong(tank), qlonglong(1), qlonglong(1)});
    ASSERT_TRUE(components);
    const db::ChangeMark before = components->changeMark();
    CalcProp(fx.client(), fx.tankData(), tank);
    EXPECT_EQ(components->changeMark(), before);
    near(compField(fx, tank, 1, 1, "VP"), 1.0302532373205828);
    near(compField(fx, tank, 1, 1, "MOLWT"), 92.14);

    auto mix = fx.find(fx.client(), "mixtures", "idmix", {qlonglong(tank), qlonglong(1)});
    ASSERT_TRUE(mix);
    mix->edit();
    mix->setValue(QStringLiteral("ALS_TEMP"), 150.0);
    mix->update();
    CalcProp(fx.client(), fx.tankData(), tank);
    EXPECT_NE(components->changeMark(), before);
    near(compField(fx, tank, 1, 1, "ALS_TEMP"), 609.67);
    near(compField(fx, tank, 1, 1, "VP"), 3.3294895884654254);
    near(compField(fx, tank, 1, 1, "MOLWT"), 92.14);
    EXPECT_TRUE(rec.errors.empty());
}

TEST(CalcProp, QuietStopsAndUndergroundTanks)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    const Row benzene = {{"MIX NAME", "Benzene"}, {"COMPONENT", "Single"}};
    Row noStation = vfrt("Q-1");
    noStation.push_back({"MET CTYST", ""});
    Row noRoofPaint = vfrt("Q-2");
    noRoofPaint.push_back({"RF_COND", ""});
    Row unknownStation = vfrt("Q-3");
    unknownStation.push_back({"MET CTYST", "Nowhere, NW"});
    for (const Row &r : {noStation, noRoofPaint, unknownStation}) {
        const long tank = fx.addTank(r);
        fx.addMixture(tank, 1, benzene);
        CalcProp(fx.client(), fx.tankData(), tank);
        EXPECT_TRUE(std::isnan(mixField(fx, tank, 1, "VP")));
        EXPECT_TRUE(std::isnan(mixField(fx, tank, 1, "ALS_TEMP")));
    }

    // A multiple mixture without an option stops the run there; mixtures before it are stored.
    const long partial = fx.addTank(vfrt("Q-4"));
    fx.addMixture(partial, 1, benzene);
    fx.addMixture(partial, 2, {{"MIX NAME", "Benzene"}, {"COMPONENT", "Multiple"}});
    fx.addMixture(partial, 3, benzene);
    CalcProp(fx.client(), fx.tankData(), partial);
    near(mixField(fx, partial, 1, "VP"), 1.235023839644126);
    EXPECT_TRUE(std::isnan(mixField(fx, partial, 2, "VP")));
    EXPECT_TRUE(std::isnan(mixField(fx, partial, 3, "VP")));

    // Underground horizontal tank without paint: alpha 0, one temperature for all three.
    //   T_LA = 0.44*519.67 + 0.56*518.67 = 519.11 R = 59.44 F; benzene 1.1498432 psia
    const long under = fx.addTank({{"USER ID", "Q-5"}, {"TANK_TYPE", "Horizontal Tank"}, {"MET CTYST", kStation},
                                   {"UNDER", qlonglong(-1)}, {"HEATED", qlonglong(0)}});
    fx.addMixture(under, 1, benzene);
    CalcProp(fx.client(), fx.tankData(), under);
    near(mixField(fx, under, 1, "ALS_TEMP"), 59.44);
    near(mixField(fx, under, 1, "XLS_TEMP"), 59.44);
    near(mixField(fx, under, 1, "MLS_TEMP"), 59.44);
    near(mixField(fx, under, 1, "VP"), 1.1498432130402465);
    near(mixField(fx, under, 1, "VP_MIN"), 1.1498432130402465);

    // No such tank, or no mixtures: nothing written, status restored.
    CalcProp(fx.client(), fx.tankData(), 9999);
    EXPECT_EQ(rec.statuses.back(), QStringLiteral("Ready"));
    EXPECT_TRUE(rec.errors.empty());
}

// Which paint fields each tank type needs before anything is computed. Heated tanks with stored
// temperatures 60 / 70 / 50 F, so the pressures show whether the row was computed and whether the
// underground rule (maximum and minimum at the average) applied.
TEST(CalcProp, PaintFieldsNeededByTankType)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    struct Case {
        const char *type;
        QVariant under;
        bool shellPaint, roofPaint;
        bool computed, oneTemperature;
    };
    const Case cases[] = {
        {"Horizontal Tank", qlonglong(0), false, false, false, false},
        {"Horizontal Tank", qlonglong(0), true, false, true, false},
        {"Horizontal Tank", qlonglong(-1), false, false, true, true},
        {"External Floating Roof Tank", qlonglong(0), true, false, true, false},
        {"Domed External Floating Roof Tank", qlonglong(0), false, true, false, false},
        {"Internal Floating Roof Tank", qlonglong(0), true, false, false, false},
        {"Vertical Fixed Roof Tank", qlonglong(-1), true, false, false, false},
        {"Vertical Fixed Roof Tank", qlonglong(-1), true, true, true, true},
    };
    const double vpAt60 = PVA(fx.tankData(), "Benzene", 519.67);
    const double vpAt70 = PVA(fx.tankData(), "Benzene", 529.67);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.under.toInt() ? " underground" : ""));
        Row r = {{"TANK_TYPE", c.type}, {"MET CTYST", kStation}, {"UNDER", c.under}, {"HEATED", qlonglong(-1)}};
        if (c.shellPaint)
            r.insert(r.end(), {{"SHL COLSHD", "Red/Primer"}, {"PT_COND", "Good"}});
        if (c.roofPaint)
            r.insert(r.end(), {{"RF_COLSHD", "Red/Primer"}, {"RF_COND", "Good"}});
        const long tank = fx.addTank(r);
        fx.addMixture(tank, 1, {{"MIX NAME", "Benzene"}, {"COMPONENT", "Single"}, {"ALS_TEMP", 60.0},
                                {"XLS_TEMP", 70.0}, {"MLS_TEMP", 50.0}, {"BULK_TEMP", 60.0}});
        CalcProp(fx.client(), fx.tankData(), tank);
        if (!c.computed) {
            EXPECT_TRUE(std::isnan(mixField(fx, tank, 1, "VP")));
            continue;
        }
        near(mixField(fx, tank, 1, "VP"), vpAt60);
        near(mixField(fx, tank, 1, "VP_MAX"), c.oneTemperature ? vpAt60 : vpAt70);
        near(mixField(fx, tank, 1, "ALS_TEMP"), 60.0); // a heated tank's temperatures stay
    }
    EXPECT_TRUE(rec.errors.empty());
}

TEST(CalcProp, EmptyStationFieldIsReportedAndNothingIsWritten)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    fx.addStation("Nulltown, NT");
    {
        auto met = fx.find(fx.tankData(), "met", "CTYST", {QStringLiteral("Nulltown, NT")});
        met->edit();
        met->setValue(QStringLiteral("TAX_ANN"), QVariant());
        met->update();
    }
    Row r = vfrt("N-1");
    r.push_back({"MET CTYST", "Nulltown, NT"});
    const long tank = fx.addTank(r);
    fx.addMixture(tank, 1, {{"MIX NAME", "Benzene"}, {"COMPONENT", "Single"}});
    CalcProp(fx.client(), fx.tankData(), tank);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.CalcProp"));
    EXPECT_EQ(rec.errors[0].number, 94);
    // The message names the empty field, so the user knows what to complete.
    EXPECT_TRUE(rec.errors[0].description.contains(QStringLiteral("TAX_ANN"))) << rec.errors[0].description.toStdString();
    EXPECT_TRUE(std::isnan(mixField(fx, tank, 1, "VP")));
}

// The mixture functions over the database: rows of other tanks and mixtures are ignored.
TEST(MixtureFunctions, ReadTheMixtureRowsOnly)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    fx.addComponent(1, 1, 1, {{"NAME", "Benzene"}, {"WT_FRACT", 60.0}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11},
                              {"VP_FRACT", 60.0}});
    fx.addComponent(2, 1, 1, {{"NAME", "Toluene"}, {"WT_FRACT", 10.0}, {"MOLWT", 92.14}, {"VP_MOLWT", 92.14}});
    fx.addComponent(1, 2, 1, {{"NAME", "Hexane"}, {"WT_FRACT", 10.0}, {"MOLWT", 86.17}, {"VP_MOLWT", 86.17}});
    fx.addComponent(1, 1, 2, {{"NAME", "Toluene"}, {"WT_FRACT", 40.0}, {"MOLWT", 92.14}, {"VP_MOLWT", 92.14},
                              {"VP_FRACT", 40.0}});
    CalcContext ctx(fx.client(), fx.tankData());
    const double t = 521.6957;
    near(MixLiquidMW(ctx, 1, 1), 83.17602856878698);
    near(MixturePVA(ctx, 1, 1, t), 0.9160075216804251);
    near(MixLiquidDensity(ctx, 1, 1), 1 / (0.6 / 7.37 + 0.4 / 7.29));
    near(VapMixPV(ctx, 1, 1, t), 0.6474551051301557);
    near(VapMIxLdens(ctx, 1, 1, t), 7.313754, 1e-7);
    near(PVA(ctx, "Benzene", t), 1.235023839644126);
    near(PVA(fx.tankData(), "Hexane", 45 + 459.67), 1.25);
    EXPECT_EQ(PVA(ctx, "Nothing", t), 0.0);
    EXPECT_EQ(MixturePVA(ctx, 3, 1, t), 0.0);
    EXPECT_TRUE(rec.errors.empty());
}

// A context reads each chemical once: names found ignoring letter case as the index does, a name
// not in the table stays not found, and the answers equal a fresh look-up's.
TEST(CalcContextChemicals, ReadOnceAndAnswerAsTheTableDoes)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    CalcContext ctx(fx.client(), fx.tankData());
    const double t = 521.6957;
    const double fresh = PVA(fx.tankData(), QStringLiteral("Benzene"), t);
    ASSERT_GT(fresh, 0.0);
    for (const char *name : {"Benzene", "BENZENE", "benzene"})
        EXPECT_EQ(PVA(ctx, QString::fromLatin1(name), t), fresh) << name;
    EXPECT_EQ(PVA(ctx, QStringLiteral("Unobtainium"), t), 0.0);
    EXPECT_EQ(PVA(ctx, QStringLiteral("Unobtainium"), t), 0.0);
    EXPECT_TRUE(rec.errors.empty());
}
