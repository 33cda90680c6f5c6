// A floating-roof run followed by the speciation of its mixture, as the report run calls them,
// for each speciation option, on the internal tank of FloatFixture.h.
#include "FloatFixture.h"
#include "emission/floatroof/FloatRoof.h"
#include "emission/floatroof/TypicalFittings.h"
#include "emission/speciation/Speciate.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace emission;
using namespace floattest;

namespace {

const QString kAnnual = QStringLiteral("Annual");

struct OptionCase {
    long mix;
    const char *option;
    double pva, mwv, mwl, wl;                     // mixture values the run should take
    double rimLoss, wdLoss, fitLoss, seamLoss;    // hand-worked losses
    double aLwt, aVwt, bLwt, bVwt;                // Alphane and Betane fractions
    double uLwt, uVwt;                            // remainder; 0/0 for none
};

// Internal tank, annual: D 50, K_R = 6.7, F_F = 177.1 (typical set), K_D 0.2, S_D 0.50929625,
// Q = 1e6 gal = 23809.52 bbl, C_S 0.0015, one 1-ft column. P* = r / (1 + sqrt(1 - r))^2, r = P_VA/14.7.
//  Full: Alphane 60 % (MOLWT 50, 3 psia, 5 lb/gal) and Betane 40 % (MOLWT 100, 0.5 psia, 7 lb/gal):
//    P_VA = 3 x 0.75 + 0.5 x 0.25 = 2.375; MW_V = 1000/19; MW_L = 100/1.6 = 62.5;
//    W_L = 1 / (0.6/5 + 0.4/7) = 5.6451613; P* = 0.0440259654.
//    L_R = 6.7 x 50 x P* x MW_V = 776.247284; L_WD = 0.943 x 23809.52 x 0.0015 x W_L / 50 x 1.02
//    = 3.878468; L_F = 177.1 x P* x MW_V = 410.368340; L_D = 0.2 x 0.50929625 x 2500 x P* x MW_V = 590.059447.
//    Fractions: liquid 0.6 / 0.4, vapour 0.9 / 0.1.
//  Partial (stored VP 4, MOLWT 70, VP_MOLWT 55, L_DENS 6), 60 % + 30 %: P* = 0.0792344965;
//    L_R = 1459.895598; L_WD = 4.122257; L_F = 771.783613; L_D = 1109.730374.
//    Alphane x 0.84, y 0.63, vwt 0.63 x 50/55 = 0.5727273; Betane x 0.21, y 0.02625,
//    vwt 0.0477273; remainder lwt 0.1, vwt 0.3795455.
//  Vapour weight (stored VP 2, MOLWT 70, VP_MOLWT 60, L_DENS 6), 70 % + 30 %: P* = 0.0365450928;
//    L_R = 734.556366; L_WD = 4.122257; L_F = 388.328157; L_D = 558.368360.
//    Alphane y 0.84, x 0.56, w' 40, lwt 0.4; Betane y 0.18, x 0.72, w' 102.857, lwt 1.0285714.
const OptionCase kOptions[] = {
    {2, "Full Speciation", 2.375, 1000.0 / 19.0, 62.5, 5.64516129032258, 776.2472841929412, 3.878467741935483,
     410.3683403897609, 590.0594468960585, 0.6, 0.9, 0.4, 0.1, 0, 0},
    {3, "Partial Speciation", 4.0, 55, 70, 6.0, 1459.8955978444455, 4.122257142857142, 771.7836130694068,
     1109.73037398218, 0.6, 0.5727272727272728, 0.3, 0.04772727272727273, 0.1, 0.3795454545454545},
    {4, "Vapor Weight Speciation", 2.0, 60, 70, 6.0, 734.5563660800899, 4.122257142857142, 388.3281565157729,
     558.3683600694753, 0.4, 0.7, 1.0285714285714285, 0.3, 0, 0},
};

TEST(FloatRoofSpeciation, EachOptionAfterAnInternalTankRun)
{
    TestDb t;
    addReferenceRows(t);
    addTanks(t);
    addConstantChemical(*t.tankData, QStringLiteral("Alphane"), 50, 5.0, 3.0);
    addConstantChemical(*t.tankData, QStringLiteral("Betane"), 100, 7.0, 0.5);
    TypicalFitIFRT(*t.client, *t.tankData, kInternal, QStringLiteral("Bolted"), false, 50);
    t.bTankErrors = false;
    oxtest::ReportRecorder rec;

    const double wt[3][2] = {{60, 40}, {60, 30}, {0, 0}};
    const double vp[3][2] = {{0, 0}, {0, 0}, {70, 30}};
    const double stored[3][4] = {{0, 0, 0, 0}, {4.0, 70, 55, 6.0}, {2.0, 70, 60, 6.0}}; // VP, MOLWT, VP_MOLWT, L_DENS
    for (int i = 0; i < 3; ++i) {
        const OptionCase &c = kOptions[i];
        addRow(*t.client, QStringLiteral("mixtures"),
               {{"ID", qlonglong(kInternal)}, {"MIX ID", qlonglong(c.mix)},
                {"MIX NAME", QStringLiteral("Blend %1").arg(c.mix)}, {"C_CATEGORY", QStringLiteral("Organic Liquids")},
                {"COMPONENT", QStringLiteral("Multiple")}, {"SPEC_OPT", QString::fromLatin1(c.option)},
                {"VP", i == 0 ? QVariant() : QVariant(stored[i][0])}, {"MOLWT", i == 0 ? QVariant() : QVariant(stored[i][1])},
                {"VP_MOLWT", i == 0 ? QVariant() : QVariant(stored[i][2])},
                {"L_DENS", i == 0 ? QVariant() : QVariant(stored[i][3])}});
        addRow(*t.client, QStringLiteral("components"),
               {{"ID", qlonglong(kInternal)}, {"MIX ID", qlonglong(c.mix)}, {"COMP ID", 1}, {"NAME", QStringLiteral("Alphane")},
                {"CAS", QStringLiteral("111-11-1")}, {"WT_FRACT", wt[i][0]}, {"VP_FRACT", vp[i][0]}, {"MOLWT", 50.0},
                {"VP_MOLWT", 50.0}});
        addRow(*t.client, QStringLiteral("components"),
               {{"ID", qlonglong(kInternal)}, {"MIX ID", qlonglong(c.mix)}, {"COMP ID", 2}, {"NAME", QStringLiteral("Betane")},
                {"CAS", QStringLiteral("222-22-2")}, {"WT_FRACT", wt[i][1]}, {"VP_FRACT", vp[i][1]}, {"MOLWT", 100.0},
                {"VP_MOLWT", 100.0}});
    }

    for (const OptionCase &c : kOptions) {
        SCOPED_TRACE(c.option);
        ASSERT_EQ(t.emissFloat(kInternal, c.mix, kAnnual), FloatOutcome::RowWritten);
        ASSERT_FALSE(t.bTankErrors);
        Speciate(*t.client, *t.tankData, kInternal, c.mix, kAnnual);

        const Row m = t.one(kInternal, c.mix, kAnnual);
        EXPECT_NEAR(num(m, "A_VP"), c.pva, 1e-12);
        EXPECT_NEAR(num(m, "VP_MOLWT"), c.mwv, 1e-9);
        EXPECT_NEAR(num(m, "MOLWT"), c.mwl, 1e-9);
        EXPECT_NEAR(num(m, "L_DENS"), c.wl, 1e-12);
        EXPECT_NEAR(num(m, "RIM_LOSS"), c.rimLoss, 1e-7);
        EXPECT_NEAR(num(m, "WD_LOSS"), c.wdLoss, 1e-9);
        EXPECT_NEAR(num(m, "DECKF_LOSS"), c.fitLoss, 1e-7);
        EXPECT_NEAR(num(m, "DECKS_LOSS"), c.seamLoss, 1e-7);

        const auto parts = t.emission(kInternal, c.mix, kAnnual, false);
        EXPECT_EQ(parts.size(), c.uVwt != 0 ? 3u : 2u);
        auto check = [&](const QString &name, double lwt, double vwt) {
            const Row r = t.component(kInternal, c.mix, kAnnual, name);
            EXPECT_NEAR(num(r, "L_WT_FRACT"), lwt, 1e-12) << name.toStdString();
            EXPECT_NEAR(num(r, "V_WT_FRACT"), vwt, 1e-12) << name.toStdString();
            EXPECT_NEAR(num(r, "RIM_LOSS"), c.rimLoss * vwt, 1e-7);
            EXPECT_NEAR(num(r, "WD_LOSS"), c.wdLoss * lwt, 1e-9);
            EXPECT_NEAR(num(r, "DECKF_LOSS"), c.fitLoss * vwt, 1e-7);
            EXPECT_NEAR(num(r, "DECKS_LOSS"), c.seamLoss * vwt, 1e-7);
            EXPECT_EQ(num(r, "S_LOSS"), 0.0);
            EXPECT_EQ(num(r, "COL_DIAM"), 1.0);
            EXPECT_EQ(str(r, "DECK_SEAM"), QStringLiteral("Panel: 5 x 7.5 ft"));
        };
        check(QStringLiteral("Alphane"), c.aLwt, c.aVwt);
        check(QStringLiteral("Betane"), c.bLwt, c.bVwt);
        if (c.uVwt != 0)
            check(QStringLiteral("Unidentified Components"), c.uLwt, c.uVwt);
    }
    EXPECT_TRUE(rec.errors.empty());
}

TEST(FloatRoofSpeciation, MonthlyRunSpeciatesOnlyStoredMonths)
{
    TestDb t;
    addReferenceRows(t);
    addTanks(t);
    addConstantChemical(*t.tankData, QStringLiteral("Alphane"), 50, 5.0, 3.0);
    addRow(*t.client, QStringLiteral("components"),
           {{"ID", qlonglong(kExternal)}, {"MIX ID", 1}, {"COMP ID", 1}, {"NAME", QStringLiteral("Alphane")},
            {"CAS", QStringLiteral("111-11-1")}, {"WT_FRACT", 50.0}, {"VP_FRACT", 0.0}, {"MOLWT", 50.0}, {"VP_MOLWT", 50.0}});
    auto rs = t.client->openTable(QStringLiteral("mixtures"));
    rs->setIndex(QStringLiteral("idmix"));
    rs->seek(QStringLiteral("="), {qlonglong(kExternal), 1});
    rs->edit();
    rs->setValue(QStringLiteral("SPEC_OPT"), QStringLiteral("Partial Speciation"));
    rs->setValue(QStringLiteral("April"), no());
    rs->update();

    for (const char *month : {"March", "April"}) {
        const QString period = QString::fromLatin1(month);
        t.emissFloat(kExternal, 1, period);
        Speciate(*t.client, *t.tankData, kExternal, 1, period);
    }
    EXPECT_EQ(t.emission(kExternal, 1, QStringLiteral("March"), false).size(), 2u); // Alphane + remainder
    EXPECT_TRUE(t.emission(kExternal, 1, QStringLiteral("April"), true).empty());
    EXPECT_TRUE(t.emission(kExternal, 1, QStringLiteral("April"), false).empty());
    // March: Alphane x = 0.5 x 80/50 = 0.8, y = 3 x 0.8 / 1.86114 = 1.2895, vwt = y x 50/60 = 1.0746:
    // its rim share is 91.340545 x 1.0746 and the remainder carries the (negative) rest.
    const Row a = t.component(kExternal, 1, QStringLiteral("March"), QStringLiteral("Alphane"));
    const double vwt = 3 * 0.8 / 1.86114 * 50 / 60;
    EXPECT_NEAR(num(a, "RIM_LOSS"), 91.34054547383482 * vwt, 1e-7);
    const Row u = t.component(kExternal, 1, QStringLiteral("March"), QStringLiteral("Unidentified Components"));
    EXPECT_NEAR(num(u, "RIM_LOSS"), 91.34054547383482 * (1 - vwt), 1e-7);
}

} // namespace
