// Mixture properties from the liquid composition and from vapour weight percents, over rows
// given directly (no database): the pure vapour pressures and densities are supplied.
#include "emission/properties/MixtureProps.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <map>

using namespace emission;

namespace {

ComponentRow liquidRow(const char *name, QVariant wtFract, QVariant weight, QVariant molwt, QVariant vpMolwt = {})
{
    ComponentRow r;
    r.name = QString::fromLatin1(name);
    r.wtFract = wtFract;
    r.weight = weight;
    r.molwt = molwt;
    r.vpMolwt = vpMolwt.isValid() ? vpMolwt : molwt;
    r.vpFract = 0.0;
    return r;
}

ComponentRow vaporRow(const char *name, double vpFract, double vpMolwt, double molwt)
{
    ComponentRow r;
    r.name = QString::fromLatin1(name);
    r.vpFract = vpFract;
    r.vpMolwt = vpMolwt;
    r.molwt = molwt;
    r.wtFract = 0.0;
    r.weight = 0.0;
    return r;
}

// Pure vapour pressures: A 2 psia, B 0.5 psia at T = 500; A 3, B 0.8 at T2 = 520.
const double T = 500, T2 = 520;
double pvaAB(const QString &name, double t)
{
    if (name == QLatin1String("A"))
        return t == T ? 2.0 : 3.0;
    if (name == QLatin1String("B"))
        return t == T ? 0.5 : 0.8;
    return 0.0; // not a chemical
}

DensityFunction densities(std::map<QString, double> d)
{
    return [d](const QString &name) -> std::optional<QVariant> {
        auto it = d.find(name);
        if (it == d.end())
            return std::nullopt;
        return QVariant(it->second);
    };
}

} // namespace

// Two rows: w 60, MW 60, 2 psia, 6 lb/gal; w 40, MW 120, 0.5 psia, 8 lb/gal.
// N = 1 + 1/3; M_L = 100 / N = 75; x = 0.75, 0.25; P = 1.5 + 0.125 = 1.625;
// y = 1.5/1.625 = 12/13, 1/13; M_V = (12*60 + 120)/13 = 64.6154; density 1/(0.1 + 0.05) = 6.6667.
TEST(LiquidMixture, WorkedExampleInAnyOrder)
{
    oxtest::ReportRecorder rec;
    const Components ab = {liquidRow("A", 60.0, 0.0, 60.0), liquidRow("B", 40.0, 0.0, 120.0)};
    const Components ba = {ab[1], ab[0]};
    const auto dens = densities({{"A", 6.0}, {"B", 8.0}});
    for (const Components &rows : {ab, ba}) {
        EXPECT_NEAR(TotalMoles(rows), 4.0 / 3.0, 1e-12);
        EXPECT_NEAR(MixLiquidMW(rows), 75.0, 1e-9);
        EXPECT_NEAR(MixturePVA(rows, T, pvaAB), 1.625, 1e-12);
        EXPECT_NEAR(MixVaporMW(rows, T, pvaAB), 840.0 / 13.0, 1e-9);
        EXPECT_NEAR(MixLiquidDensity(rows, dens), 20.0 / 3.0, 1e-9);
    }
    // Doubling every weight changes only N.
    const Components doubled = {liquidRow("A", 120.0, 0.0, 60.0), liquidRow("B", 80.0, 0.0, 120.0)};
    EXPECT_NEAR(TotalMoles(doubled), 8.0 / 3.0, 1e-12);
    EXPECT_NEAR(MixLiquidMW(doubled), 75.0, 1e-9);
    EXPECT_NEAR(MixturePVA(doubled, T, pvaAB), 1.625, 1e-12);
    EXPECT_NEAR(MixVaporMW(doubled, T, pvaAB), 840.0 / 13.0, 1e-9);
    EXPECT_NEAR(MixLiquidDensity(doubled, dens), 20.0 / 3.0, 1e-9);
    EXPECT_TRUE(rec.errors.empty());
}

TEST(LiquidMixture, WeightsSingleRowsAndMissingChemicals)
{
    oxtest::ReportRecorder rec;
    // WT_FRACT for one row, WEIGHT for the other: 60 and 40 are combined as they stand.
    const Components mixed = {liquidRow("A", 60.0, 999.0, 60.0), liquidRow("B", 0.0, 40.0, 120.0)};
    EXPECT_NEAR(MixLiquidMW(mixed), 75.0, 1e-9);
    const Components nullFract = {liquidRow("A", QVariant(), 60.0, 60.0), liquidRow("B", 40.0, 0.0, 120.0)};
    EXPECT_NEAR(MixLiquidMW(nullFract), 75.0, 1e-9);

    const Components single = {liquidRow("A", 100.0, 0.0, 60.0, 55.0)};
    EXPECT_NEAR(MixLiquidMW(single), 60.0, 1e-12); // each term is w / N whatever VP_MOLWT is
    EXPECT_NEAR(MixturePVA(single, T, pvaAB), 2.0, 1e-12);
    EXPECT_NEAR(MixVaporMW(single, T, pvaAB), 55.0, 1e-9);
    const Components singleSame = {liquidRow("A", 100.0, 0.0, 60.0)};
    EXPECT_NEAR(MixLiquidMW(singleSame), 60.0, 1e-12);
    EXPECT_NEAR(MixturePVA(singleSame, T, pvaAB), 2.0, 1e-12);
    EXPECT_NEAR(MixLiquidDensity(singleSame, densities({{"A", 6.0}})), 6.0, 1e-12);

    // A component missing from the chemicals adds nothing to the density sum but counts in W.
    const Components half = {liquidRow("A", 50.0, 0.0, 60.0), liquidRow("X", 50.0, 0.0, 60.0)};
    EXPECT_NEAR(MixLiquidDensity(half, densities({{"A", 6.0}})), 12.0, 1e-9);
    // A zero-weight row contributes nothing.
    const Components zero = {liquidRow("A", 60.0, 0.0, 60.0), liquidRow("B", 40.0, 0.0, 120.0),
                             liquidRow("X", 0.0, 0.0, 80.0)};
    EXPECT_NEAR(MixturePVA(zero, T, pvaAB), 1.625, 1e-12);
    EXPECT_TRUE(rec.errors.empty());

    // No rows: 0 everywhere, silently.
    const Components none;
    EXPECT_EQ(TotalMoles(none), 0);
    EXPECT_EQ(MixLiquidMW(none), 0);
    EXPECT_EQ(MixturePVA(none, T, pvaAB), 0);
    EXPECT_EQ(MixVaporMW(none, T, pvaAB), 0);
    EXPECT_EQ(MixLiquidDensity(none, densities({})), 0);
    EXPECT_TRUE(rec.errors.empty());
}

TEST(LiquidMixture, FailuresAreReportedByTheFunctionThatMeetsThem)
{
    struct Case {
        const char *what;
        Components rows;
        std::function<double(const Components &)> fn;
        std::vector<QString> reported;
    };
    const auto dens = densities({{"A", 6.0}, {"B", 0.0}});
    const Case cases[] = {
        {"zero MOLWT", {liquidRow("A", 60.0, 0.0, 0.0)}, [](const Components &r) { return TotalMoles(r); },
         {"modEmission.TotalMoles"}},
        {"empty weight", {liquidRow("A", 0.0, QVariant(), 60.0)}, [](const Components &r) { return MixLiquidMW(r); },
         {"modEmission.MixLiquidMW"}},
        // M_L fails inside its own function; the mole fraction then divides by the zero MOLWT.
        {"zero MOLWT in Raoult", {liquidRow("A", 60.0, 0.0, 0.0)},
         [](const Components &r) { return MixturePVA(r, T, pvaAB); },
         {"modEmission.MixLiquidMW", "modEmission.MixturePVA"}},
        {"weights summing to 0", {liquidRow("A", 0.0, 0.0, 60.0)},
         [](const Components &r) { return MixturePVA(r, T, pvaAB); }, {"modEmission.MixLiquidMW", "modEmission.MixturePVA"}},
        {"no vapour pressure", {liquidRow("X", 60.0, 0.0, 60.0)},
         [](const Components &r) { return MixVaporMW(r, T, pvaAB); }, {"modEmission.MixVaporMW"}},
        {"zero density", {liquidRow("B", 60.0, 0.0, 60.0)},
         [dens](const Components &r) { return MixLiquidDensity(r, dens); }, {"modEmission.MixLiquidDensity"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        oxtest::ReportRecorder rec;
        EXPECT_EQ(c.fn(c.rows), 0.0);
        ASSERT_EQ(rec.errors.size(), c.reported.size());
        for (size_t i = 0; i < c.reported.size(); ++i)
            EXPECT_EQ(rec.errors[i].where, c.reported[i]);
    }
}

// A: 60 % of the vapour, VP_MOLWT = MOLWT = 80, 2 psia at T, 3 at T2, 7 lb/gal.
// B: 40 %, 100, 0.5 psia at T, 0.8 at T2, 6 lb/gal.
// n = 0.75, 0.4; S = 1.15; y = 0.6521739, 0.3478261; P = 1/(y_A/2 + y_B/0.5) = 0.9787234;
// M_V = 86.956522; x = y P / p = 0.3191489, 0.6808511; M_L = 93.617021; z = 3/11, 8/11;
// density = 1/(3/77 + 8/66) = 6.2432432; P at T2 = 3 x_A + 0.8 x_B = 1.5021277.
TEST(VaporWeightMixture, WorkedExample)
{
    oxtest::ReportRecorder rec;
    const auto dens = densities({{"A", 7.0}, {"B", 6.0}});
    const Components ab = {vaporRow("A", 60, 80, 80), vaporRow("B", 40, 100, 100)};
    const Components scaled = {vaporRow("B", 20, 100, 100), vaporRow("A", 30, 80, 80)};
    for (const Components &rows : {ab, scaled}) {
        EXPECT_NEAR(VapMixPV(rows, T, pvaAB), 0.9787234, 1e-7);
        EXPECT_NEAR(VapMixVaporMW(rows), 86.956522, 1e-6);
        EXPECT_NEAR(VapMixLiquidMWf(rows, T, pvaAB), 93.617021, 1e-6);
        EXPECT_NEAR(VapMIxLdens(rows, T, pvaAB, dens), 6.2432432, 1e-7);
        EXPECT_NEAR(VapMixPVMinMax(rows, T, T2, pvaAB), 1.5021277, 1e-7);
        EXPECT_NEAR(VapMixPVMinMax(rows, T, T, pvaAB), VapMixPV(rows, T, pvaAB), 1e-12);
    }
    const Components single = {vaporRow("A", 100, 80, 75)};
    EXPECT_NEAR(VapMixPV(single, T, pvaAB), 2.0, 1e-12);
    EXPECT_NEAR(VapMixVaporMW(single), 80.0, 1e-12);
    EXPECT_NEAR(VapMixLiquidMWf(single, T, pvaAB), 75.0, 1e-12);
    EXPECT_NEAR(VapMIxLdens(single, T, pvaAB, dens), 7.0, 1e-12);
    EXPECT_TRUE(rec.errors.empty());
}

TEST(VaporWeightMixture, Failures)
{
    const auto dens = densities({{"A", 7.0}, {"B", 6.0}});
    const Components missing = {vaporRow("A", 60, 80, 80), vaporRow("X", 40, 100, 100)};
    {
        oxtest::ReportRecorder rec;
        EXPECT_EQ(VapMixPV(missing, T, pvaAB), 0.0);
        EXPECT_EQ(VapMIxLdens(missing, T, pvaAB, dens), 0.0);
        EXPECT_NEAR(VapMixVaporMW(missing), (60.0 + 40.0) / 1.15, 1e-9); // not affected
        ASSERT_EQ(rec.errors.size(), 2u);
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.VapMixPV"));
        EXPECT_EQ(rec.errors[1].where, QStringLiteral("modEmission.VapMIxLdens"));
    }
    {
        // A component with vapour pressure whose chemical has no density row.
        oxtest::ReportRecorder rec;
        const Components ab = {vaporRow("A", 60, 80, 80), vaporRow("B", 40, 100, 100)};
        EXPECT_EQ(VapMIxLdens(ab, T, pvaAB, densities({{"A", 7.0}})), 0.0);
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].number, 3021);
    }
    {
        oxtest::ReportRecorder rec;
        const Components none;
        EXPECT_EQ(VapMixVaporMW(none), 0.0);
        EXPECT_TRUE(rec.errors.empty());
        EXPECT_EQ(VapMixPV(none, T, pvaAB), 0.0);
        EXPECT_EQ(VapMixLiquidMWf(none, T, pvaAB), 0.0);
        EXPECT_EQ(VapMixPVMinMax(none, T, T2, pvaAB), 0.0);
        ASSERT_EQ(rec.errors.size(), 3u); // VapMixPV twice (once inside MinMax), VapMixLiquidMWf
        EXPECT_EQ(rec.errors[2].where, QStringLiteral("modEmission.VapMixPV"));
    }
    {
        // Rows present, percents all 0: S = 0.
        oxtest::ReportRecorder rec;
        const Components zero = {vaporRow("A", 0, 80, 80)};
        EXPECT_EQ(VapMixPVMinMax(zero, T, T2, pvaAB), 0.0);
        ASSERT_EQ(rec.errors.size(), 2u);
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.VapMixPV"));
        EXPECT_EQ(rec.errors[1].where, QStringLiteral("modEmission.VapMixPVMinMax"));
    }
    EXPECT_FALSE(vaporWeightComplete(99.9));
    EXPECT_FALSE(vaporWeightComplete(100.1));
    EXPECT_TRUE(vaporWeightComplete(99.95));
    EXPECT_TRUE(vaporWeightComplete(100.05));
}
