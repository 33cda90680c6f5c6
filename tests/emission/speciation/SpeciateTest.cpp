/*
 * Checks how Speciate divides the losses of a mixture among its components in the emission table.
 * A test stores a mixture, its components and a mixture-level emission row, runs speciate and
 * reads the component rows back through TestDb. The mixture-level row has to exist first, because
 * the losses to be split come from it. The expected shares rest on two fractions per component:
 * liquid weight for the withdrawal loss, vapour weight for the other losses. Under partial and
 * vapour weight speciation, percents short of 100 add a row for the unidentified remainder.
 */
#include "emission/speciation/Speciate.h"
#include "tests/emission/floatroof/FloatTestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace emission;
using namespace floattest;

namespace {

const QString kAnnual = QStringLiteral("Annual");
const QString kUnidentified = QStringLiteral("Unidentified Components");
const QString kInternal = QStringLiteral("Internal Floating Roof Tank");

// Mixture-level losses used throughout: rim 100, withdrawal 10, deck fitting 50, deck seam 20,
// standing 8, working 4 (a fixed-roof row would carry only the last two; the split is the same).
struct MixLevel {
    // Vapour pressure, liquid molecular weight and vapour molecular weight of the mixture, stored
    // as A_VP, MOLWT and VP_MOLWT. Tests set them by position, so the order of the members
    // matters.
    double p, ml, mv;
    QString tankType = kInternal;
    // Minimum and maximum vapour pressure, then the average, minimum and maximum liquid surface
    // temperature in degrees Rankine. The default 519.67 is 60 F.
    double pMin = 0, pMax = 0, tla = 519.67, tln = 519.67, tlx = 519.67;
};

// GoogleTest makes a new object of this class for each test, so each one starts from its own
// TestDb with just the three chemicals of SetUp.
class Speciation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Constant vapour pressures, so the liquid temperature does not matter.
        addConstantChemical(*t.tankData, QStringLiteral("Alphane"), 50, 5.0, 3.0);
        // The molecular weight is 100 and the constant pressure 0.5 psia. Worked examples below
        // use these figures with Alphane's 50 and 3.0, so a change here alters their expected
        // values.
        addConstantChemical(*t.tankData, QStringLiteral("Betane"), 100, 7.0, 0.5);
        // 1.0 psia at 40 F rising 0.1 psia per F: 2.0 at 50 F, 3.0 at 60 F, 4.0 at 70 F.
        addTableChemical(*t.tankData, QStringLiteral("Gammane"), 60, 6.0, {1, 2, 3, 4, 5, 6, 7});
    }

    // Stores the composition row and the mixture-level emission row for one month. A test that
    // needs a second period calls primary on its own, so that the mixture row is not added twice.
    void mixture(long mix, const QString &specOpt, const MixLevel &m, long id = 1,
                 const QString &month = kAnnual)
    {
        addRow(*t.client, QStringLiteral("mixtures"),
               {{"ID", qlonglong(id)}, {"MIX ID", qlonglong(mix)}, {"MIX NAME", QStringLiteral("Blend")},
                {"COMPONENT", QStringLiteral("Multiple")}, {"SPEC_OPT", specOpt}});
        primary(mix, m, id, month);
    }
    // Adds the row whose losses are to be split. PRIMARY set to yes tells it from the component
    // rows, which carry no. Fields left out, such as HEATED, STATE and HEIGHT_S, let a test see
    // how Null is carried over.
    void primary(long mix, const MixLevel &m, long id = 1, const QString &month = kAnnual)
    {
        addRow(*t.client, QStringLiteral("emission"),
               {{"ID", qlonglong(id)}, {"MIX ID", qlonglong(mix)}, {"PRIMARY", yes()}, {"NAME", QStringLiteral("Blend")},
                {"MONTH", month}, {"TANK_TYPE", m.tankType}, {"USER ID", QStringLiteral("T-1")},
                {"CITY", QStringLiteral("Testville")}, {"S_LOSS", 8.0}, {"W_LOSS", 4.0}, {"RIM_LOSS", 100.0},
                {"WD_LOSS", 10.0}, {"DECKF_LOSS", 50.0}, {"DECKS_LOSS", 20.0}, {"A_VP", m.p}, {"M_VP", m.pMin},
                {"X_VP", m.pMax}, {"MOLWT", m.ml}, {"VP_MOLWT", m.mv}, {"ALS_TEMP", m.tla}, {"MLS_TEMP", m.tln},
                {"XLS_TEMP", m.tlx}, {"L_DENS", 6.25}, {"DIAMETER", 50.0}, {"COL_DIAM", 1.5}, {"M_KR", 6.7},
                {"M_P", 0.04}, {"KD", 0.2}, {"SELF_SUP", yes()}, {"DECK_TYPE", QStringLiteral("Bolted")}});
    }
    // wt and vp are percents, so 60.0 means 60 %; wt serves full and partial speciation, vp the
    // vapour weight option. weight is a relative amount that counts when no percents are given.
    // The QVariant parameters let a test store Null, which differs from 0 in the percent columns.
    void component(long mix, long compId, const QString &name, const QVariant &cas, const QVariant &wt,
                   const QVariant &vp, double molwt, long id = 1, const QVariant &weight = 0.0)
    {
        addRow(*t.client, QStringLiteral("components"),
               {{"ID", qlonglong(id)}, {"MIX ID", qlonglong(mix)}, {"COMP ID", qlonglong(compId)}, {"NAME", name},
                {"CAS", cas}, {"WT_FRACT", wt}, {"VP_FRACT", vp}, {"WEIGHT", weight}, {"MOLWT", molwt},
                {"VP_MOLWT", molwt}});
    }
    void speciate(long mix, long id = 1, const QString &month = kAnnual)
    {
        Speciate(*t.client, *t.tankData, id, mix, month);
    }
    // Checks the six losses of one component. With lwt 0.6 and vwt 0.9 the rim loss is 100 x 0.9 =
    // 90 and the withdrawal loss 10 x 0.6 = 6.
    void expectShares(const Row &r, double lwt, double vwt)
    {
        EXPECT_NEAR(num(r, "S_LOSS"), 8 * vwt, 1e-9);
        EXPECT_NEAR(num(r, "W_LOSS"), 4 * vwt, 1e-9);
        EXPECT_NEAR(num(r, "RIM_LOSS"), 100 * vwt, 1e-9);
        // Withdrawal loss follows the composition of the liquid, so it is the one loss here that
        // takes lwt; using vwt would give 9 instead of 6 for Alphane.
        EXPECT_NEAR(num(r, "WD_LOSS"), 10 * lwt, 1e-9);
        EXPECT_NEAR(num(r, "DECKF_LOSS"), 50 * vwt, 1e-9);
        EXPECT_NEAR(num(r, "DECKS_LOSS"), 20 * vwt, 1e-9);
    }
    TestDb t;
};

// Full speciation, Alphane 60 % (MOLWT 50, 3.0 psia) and Betane 40 % (MOLWT 100, 0.5 psia):
// moles 1.2 and 0.4, T = 1.6, x = 0.75 and 0.25; P = 3 x 0.75 + 0.5 x 0.25 = 2.375;
// M_V = (0.75 x 3 / 2.375) x 50 + (0.25 x 0.5 / 2.375) x 100 = 1000/19;
// y = 18/19 and 1/19; vapour weight fractions 0.9 and 0.1; liquid weight fractions 0.6 and 0.4.
const MixLevel kFullMix{2.375, 62.5, 1000.0 / 19.0};
// Shared by the tests whose input must come out as this same 60/40 mixture, whether components are
// repeated, numbered with gaps or lack a CAS number. The row list is used for its count alone.
void expectFullRows(const std::vector<Row> &rows, const Row &a, const Row &b)
{
    // A fatal assertion in a helper leaves the helper, not the test, so the caller goes on to its
    // own checks after a wrong count.
    ASSERT_EQ(rows.size(), 2u);
    // Moles here are the percent over the molecular weight: 60 / 50 = 1.2, and 40 / 100 = 0.4 for
    // Betane.
    EXPECT_NEAR(num(a, "MOLES"), 1.2, 1e-12);
    EXPECT_NEAR(num(a, "L_WT_FRACT"), 0.6, 1e-12);
    EXPECT_NEAR(num(a, "L_MO_FRACT"), 0.75, 1e-12);
    EXPECT_NEAR(num(a, "V_MO_FRACT"), 18.0 / 19.0, 1e-12);
    EXPECT_NEAR(num(a, "V_WT_FRACT"), 0.9, 1e-12);
    EXPECT_EQ(num(a, "A_VP"), 3.0);
    EXPECT_EQ(num(a, "MOLWT"), 50.0);
    EXPECT_NEAR(num(b, "MOLES"), 0.4, 1e-12);
    EXPECT_NEAR(num(b, "L_MO_FRACT"), 0.25, 1e-12);
    EXPECT_NEAR(num(b, "V_WT_FRACT"), 0.1, 1e-12);
}

TEST_F(Speciation, FullSpeciationSplitsEveryLoss)
{
    // Made before the run so that it collects errors reported from inside Speciate, which would
    // otherwise not reach the test.
    oxtest::ReportRecorder rec;
    mixture(1, QStringLiteral("Full Speciation"), kFullMix);
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 60.0, 0.0, 50);
    component(1, 2, QStringLiteral("Betane"), QStringLiteral(""), 40.0, 0.0, 100);
    speciate(1);
    EXPECT_TRUE(rec.errors.empty());
    const Row a = t.component(1, 1, kAnnual, QStringLiteral("Alphane"));
    const Row b = t.component(1, 1, kAnnual, QStringLiteral("Betane"));
    // The last argument picks the component rows; with true the same call returns the
    // mixture-level row.
    expectFullRows(t.emission(1, 1, kAnnual, false), a, b);
    expectShares(a, 0.6, 0.9);
    expectShares(b, 0.4, 0.1);
    EXPECT_EQ(str(a, "CAS"), QStringLiteral("111-11-1"));
    EXPECT_TRUE(isNull(b, "CAS")); // empty CAS is not written
    // Copied and zeroed fields.
    EXPECT_EQ(str(a, "TANK_TYPE"), kInternal);
    EXPECT_EQ(str(a, "USER ID"), QStringLiteral("T-1"));
    EXPECT_EQ(num(a, "L_DENS"), 6.25);
    EXPECT_EQ(num(a, "COL_DIAM"), 1.5);
    EXPECT_EQ(num(a, "M_KR"), 6.7);
    // The mixture row holds 0.04 for M_P and 0.2 for KD, so a 0 here shows that the two are
    // cleared and not copied.
    EXPECT_EQ(num(a, "M_P"), 0.0);
    EXPECT_EQ(num(a, "KD"), 0.0);
    EXPECT_EQ(num(a, "M_VP"), 0.0); // floating roof: no minimum or maximum vapour pressure
    EXPECT_EQ(num(a, "X_VP"), 0.0);
    // Yes/no fields are stored as -1 and 0, so a copied yes reads back as -1.
    EXPECT_EQ(a.value(QStringLiteral("SELF_SUP")).toLongLong(), -1);
    EXPECT_EQ(a.value(QStringLiteral("HEATED")).toLongLong(), 0); // Null in the mixture row: False
    EXPECT_EQ(str(a, "STATE"), QString());                         // Null text: empty, not Null
    // A null QString equals an empty one, so the comparison above cannot tell Null from empty text
    // and this check is needed as well.
    EXPECT_FALSE(isNull(a, "STATE"));
    // Left out of the mixture row, so a missing number becomes 0 in the component row.
    EXPECT_EQ(num(a, "HEIGHT_S"), 0.0);
    // The mixture-level row is untouched.
    EXPECT_EQ(num(t.one(1, 1, kAnnual), "RIM_LOSS"), 100.0);
}

TEST_F(Speciation, FullSpeciationUsesRelativeWeightsWhenNoPercents)
{
    mixture(1, QStringLiteral("Full Speciation"), kFullMix);
    // Both percents are 0 and the last argument gives the relative weight, which need not add up
    // to 100.
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 0.0, 0.0, 50, 1, 3.0);
    component(1, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), 0.0, 0.0, 100, 1, 2.0);
    speciate(1);
    // Weights 3 and 2: liquid fractions 0.6 and 0.4; moles 3/50 and 2/100, T = 0.08 -> x 0.75, 0.25.
    const Row a = t.component(1, 1, kAnnual, QStringLiteral("Alphane"));
    EXPECT_NEAR(num(a, "L_WT_FRACT"), 0.6, 1e-12);
    // Moles follow the given weights, 3 / 50 = 0.06 against 1.2 with percents. The fractions match
    // the percent case because 3 to 2 is the same ratio as 60 to 40.
    EXPECT_NEAR(num(a, "MOLES"), 0.06, 1e-12);
    EXPECT_NEAR(num(a, "L_MO_FRACT"), 0.75, 1e-12);
    EXPECT_NEAR(num(a, "V_WT_FRACT"), 0.9, 1e-12);
}

TEST_F(Speciation, PartialSpeciationAddsTheUnidentifiedRemainder)
{
    // 60 + 40: complete, two rows.
    const MixLevel m{4.0, 70, 55};
    mixture(1, QStringLiteral("Partial Speciation"), m);
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 60.0, 0.0, 50);
    component(1, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), 40.0, 0.0, 100);
    speciate(1);
    // The percents add up to 100, so there is no remainder row even though the option is partial.
    EXPECT_EQ(t.emission(1, 1, kAnnual, false).size(), 2u);

    // 60 + 39.9: Alphane x = 0.6 x 70/50 = 0.84, y = 3 x 0.84 / 4 = 0.63, vwt = 0.63 x 50/55 = 0.5727273;
    // Betane x = 0.399 x 70/100 = 0.2793, y = 0.5 x 0.2793 / 4 = 0.0349125, vwt = 0.0634773.
    // Remainder: lwt 1 - 0.6 - 0.399 = 0.001; vwt 0.3637955; x_u = 1 - 1.1193 = -0.1193;
    // y_u = 0.3350875; M_u = (70 - 42 - 27.93) / -0.1193 = -0.5867561; VP_MOLWT = (55 - 31.5 - 3.49125)
    // / 0.3350875 = 59.7120155; MOLES = 0.001 / M_u = -0.0017043; A_VP = (4 - 2.52 - 0.13965) / -0.1193
    // = -11.2351215; losses: rim 100 x 0.3637955 = 36.3795, withdrawal 10 x 0.001 = 0.01.
    mixture(2, QStringLiteral("Partial Speciation"), m);
    component(2, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 60.0, 0.0, 50);
    component(2, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), 39.9, 0.0, 100);
    speciate(2);
    // The third row is the remainder. It appears for a gap of just 0.1 %.
    ASSERT_EQ(t.emission(1, 2, kAnnual, false).size(), 3u);
    const Row a = t.component(1, 2, kAnnual, QStringLiteral("Alphane"));
    // Partial speciation takes the mixture's stored molecular weight, x = 0.6 x 70 / 50, and not
    // the sum of the moles, so the fractions of the known components need not stay below 1.
    EXPECT_NEAR(num(a, "L_MO_FRACT"), 0.84, 1e-12);
    EXPECT_NEAR(num(a, "V_MO_FRACT"), 0.63, 1e-12);
    EXPECT_NEAR(num(a, "V_WT_FRACT"), 0.5727272727272728, 1e-12);
    EXPECT_NEAR(num(a, "MOLES"), 1.2, 1e-12);
    expectShares(a, 0.6, 0.5727272727272728);
    const Row u = t.component(1, 2, kAnnual, kUnidentified);
    EXPECT_NEAR(num(u, "L_WT_FRACT"), 0.001, 1e-12);
    EXPECT_NEAR(num(u, "V_WT_FRACT"), 0.3637954545454545, 1e-12);
    // Known components already reach 0.84 + 0.2793 = 1.1193, so the balance is negative. It is
    // stored as it is and not cut off at 0, and the molecular weight, moles and vapour pressure
    // derived from it keep their negative sign.
    EXPECT_NEAR(num(u, "L_MO_FRACT"), -0.1193, 1e-12);
    EXPECT_NEAR(num(u, "V_MO_FRACT"), 0.3350875, 1e-12);
    EXPECT_NEAR(num(u, "MOLWT"), -0.5867560771165751, 1e-9);
    EXPECT_NEAR(num(u, "VP_MOLWT"), 59.712015518334766, 1e-9);
    EXPECT_NEAR(num(u, "MOLES"), -0.0017042857142857248, 1e-12);
    EXPECT_NEAR(num(u, "A_VP"), -11.235121542330264, 1e-9);
    expectShares(u, 0.001, 0.3637954545454545);
    // The remainder is no single chemical, so it gets no CAS number.
    EXPECT_TRUE(isNull(u, "CAS"));
    EXPECT_EQ(num(u, "M_VP"), 0.0);

    // The shares of the three rows add up to each mixture loss.
    double rim = 0, wd = 0;
    for (const Row &r : t.emission(1, 2, kAnnual, false)) {
        rim += num(r, "RIM_LOSS");
        wd += num(r, "WD_LOSS");
    }
    // Holds because the remainder takes 1 minus the known fractions, for liquid and vapour
    // separately: 0.6 + 0.399 + 0.001 = 1 for withdrawal.
    EXPECT_NEAR(rim, 100.0, 1e-9);
    EXPECT_NEAR(wd, 10.0, 1e-9);
}

TEST_F(Speciation, PercentsThatMissOneHundredOnlyByRoundingAddNoRemainder)
{
    // 33.3 + 33.4 + 33.3 adds up to 99.99999999999999 in floating point.
    mixture(1, QStringLiteral("Partial Speciation"), MixLevel{2.0, 60, 50});
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 33.3, 0.0, 50);
    component(1, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), 33.4, 0.0, 100);
    component(1, 3, QStringLiteral("Gammane"), QStringLiteral("333-33-3"), 33.3, 0.0, 60);
    // Guards the premise: if the sum were exactly 100, the checks below would pass without testing
    // the tolerance.
    ASSERT_NE(33.3 + 33.4 + 33.3, 100.0);
    speciate(1);
    // Three components and no fourth row. An exact comparison with 100 would add a remainder for a
    // gap of about 1e-14.
    EXPECT_EQ(t.emission(1, 1, kAnnual, false).size(), 3u);
    EXPECT_FALSE(percentsIncomplete(33.3 + 33.4 + 33.3));
    // The tolerance has to stay below 0.0001 percent points on the low side, and an excess of
    // 0.001 counts as a mismatch too.
    EXPECT_TRUE(percentsIncomplete(99.9999));
    EXPECT_TRUE(percentsIncomplete(100.001));
}

TEST_F(Speciation, RemainderWithoutLiquidMolesIsStoredWithoutDividingByZero)
{
    oxtest::ReportRecorder rec;
    // Alphane 50 % with M_L 100: x = 0.5 x 100 / 50 = 1 exactly, so x_u = 0. The remainder keeps its
    // share of the losses; its molecular weight, moles and vapour pressure are 0.
    mixture(1, QStringLiteral("Partial Speciation"), MixLevel{4.0, 100, 50});
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 50.0, 0.0, 50);
    speciate(1);
    EXPECT_TRUE(rec.errors.empty());
    const Row u = t.component(1, 1, kAnnual, kUnidentified);
    // 0.5 x 100 / 50 has no rounding error, so the balance is exactly 0 and can be compared
    // without a tolerance. These figures are chosen for that; others might leave a tiny divisor
    // instead.
    EXPECT_EQ(num(u, "L_MO_FRACT"), 0.0);
    EXPECT_EQ(num(u, "MOLWT"), 0.0);
    EXPECT_EQ(num(u, "MOLES"), 0.0);
    EXPECT_EQ(num(u, "A_VP"), 0.0);
    // y = 3 x 1 / 4 = 0.75, vwt = 0.75: the remainder takes 25 % of the rim loss and half the withdrawal.
    EXPECT_NEAR(num(u, "RIM_LOSS"), 25.0, 1e-9);
    EXPECT_NEAR(num(u, "WD_LOSS"), 5.0, 1e-9);
    // The vapour side is still divided, because y_u = 1 - 0.75 = 0.25 is not 0: (50 - 37.5) / 0.25
    // = 50.
    EXPECT_NEAR(num(u, "VP_MOLWT"), (50 - 50 * 0.75) / 0.25, 1e-9);
}

TEST_F(Speciation, VapourWeightSpeciation)
{
    // 70 + 20 %: P = 2, M_L = 70, M_V = 60.
    // Alphane y = 0.7 x 60/50 = 0.84, x = 0.84 x 2/3 = 0.56, w' = 100 x 0.56 x 50/70 = 40,
    //   lwt = 40/90 = 0.4444444, moles = 0.4/50 = 0.008.
    // Betane  y = 0.2 x 60/100 = 0.12, x = 0.12 x 2/0.5 = 0.48, w' = 68.571429, lwt = 0.7619048,
    //   moles = 0.0068571.
    // Remainder: vwt 0.1, x_u = -0.04, y_u = 0.04, M_u = (70 - 28 - 48) / -0.04 = 150,
    //   VP_MOLWT = (60 - 42 - 12) / 0.04 = 150, A_VP = (2 - 1.68 - 0.24) / -0.04 = -2,
    //   lwt = 1 - 0.4444444 - 0.7619048 = -0.2063492, MOLES = lwt / 150.
    mixture(1, QStringLiteral("Vapor Weight Speciation"), MixLevel{2.0, 70, 60});
    // The percents now stand in the vapour column and the liquid column is 0. The calculation runs
    // the other way round: vapour fraction first, then the liquid fraction through the vapour
    // pressures.
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 0.0, 70.0, 50);
    component(1, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), 0.0, 20.0, 100);
    speciate(1);
    ASSERT_EQ(t.emission(1, 1, kAnnual, false).size(), 3u);
    const Row a = t.component(1, 1, kAnnual, QStringLiteral("Alphane"));
    EXPECT_NEAR(num(a, "V_MO_FRACT"), 0.84, 1e-12);
    // Solves y = p x / P for x: 0.84 x 2 / 3 = 0.56. It divides by the component's own pressure,
    // so that pressure must not be 0.
    EXPECT_NEAR(num(a, "L_MO_FRACT"), 0.56, 1e-12);
    // The divisor 90 is the sum of the given vapour percents, 70 + 20, and not the sum of the two
    // computed liquid weights, 40 + 68.57.
    EXPECT_NEAR(num(a, "L_WT_FRACT"), 40.0 / 90.0, 1e-12);
    EXPECT_NEAR(num(a, "MOLES"), 0.008, 1e-12);
    EXPECT_NEAR(num(a, "V_WT_FRACT"), 0.7, 1e-12);
    expectShares(a, 40.0 / 90.0, 0.7);
    const Row b = t.component(1, 1, kAnnual, QStringLiteral("Betane"));
    EXPECT_NEAR(num(b, "L_MO_FRACT"), 0.48, 1e-12);
    EXPECT_NEAR(num(b, "L_WT_FRACT"), 0.7619047619047619, 1e-12);
    const Row u = t.component(1, 1, kAnnual, kUnidentified);
    EXPECT_NEAR(num(u, "V_WT_FRACT"), 0.1, 1e-12);
    EXPECT_NEAR(num(u, "MOLWT"), 150.0, 1e-9);
    EXPECT_NEAR(num(u, "VP_MOLWT"), 150.0, 1e-9);
    EXPECT_NEAR(num(u, "A_VP"), -2.0, 1e-9);
    // The two liquid fractions add up to about 1.206, so the remainder's balance falls below 0 and
    // is stored with its sign.
    EXPECT_NEAR(num(u, "L_WT_FRACT"), -0.20634920634920628, 1e-12);
    EXPECT_NEAR(num(u, "MOLES"), -0.20634920634920628 / 150.0, 1e-12);
    // With this negative liquid fraction the withdrawal share is negative too, about -2.06, while
    // the vapour-based losses get 10 %.
    expectShares(u, -0.20634920634920628, 0.1);
}

TEST_F(Speciation, VapourWeightWithAMissingChemicalIsReported)
{
    oxtest::ReportRecorder rec;
    mixture(1, QStringLiteral("Vapor Weight Speciation"), MixLevel{2.0, 70, 60});
    // This name is not among the chemicals of SetUp, so it has no vapour pressure to divide by
    // when the liquid fraction is worked out.
    component(1, 1, QStringLiteral("Unobtainium"), QStringLiteral("999-99-9"), 0.0, 100.0, 50);
    speciate(1);
    // One error for the whole run. The size is asserted because the next lines index the first
    // entry.
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.Speciate"));
    EXPECT_EQ(rec.errors[0].number, 11);
    // The failed run must leave no component row behind.
    EXPECT_TRUE(t.emission(1, 1, kAnnual, false).empty());
}

TEST_F(Speciation, MissingChemicalUnderFullSpeciationKeepsItsWithdrawalShare)
{
    mixture(1, QStringLiteral("Full Speciation"), kFullMix);
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 60.0, 0.0, 50);
    // The same missing chemical as in the test above, but here its pressure is a factor and not a
    // divisor, so 0 is a usable value and the run completes.
    component(1, 2, QStringLiteral("Unobtainium"), QStringLiteral("999-99-9"), 40.0, 0.0, 100);
    speciate(1);
    const Row u = t.component(1, 1, kAnnual, QStringLiteral("Unobtainium"));
    EXPECT_EQ(num(u, "A_VP"), 0.0);
    EXPECT_EQ(num(u, "V_WT_FRACT"), 0.0);
    EXPECT_EQ(num(u, "RIM_LOSS"), 0.0);
    // The liquid fraction does not depend on vapour pressure: 10 x 0.4 = 4. The vapour-based
    // losses are 0 because the vapour fraction is.
    EXPECT_NEAR(num(u, "WD_LOSS"), 4.0, 1e-12);
}

TEST_F(Speciation, OtherOptionWritesZeroRows)
{
    mixture(1, QStringLiteral("None"), kFullMix);
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 60.0, 0.0, 50);
    // 60 + 39 leaves 1 % open, yet the check below expects two rows: this option adds no
    // remainder.
    component(1, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), 39.0, 0.0, 100);
    speciate(1);
    const auto rows = t.emission(1, 1, kAnnual, false);
    ASSERT_EQ(rows.size(), 2u);
    for (const Row &r : rows) {
        for (const char *f : {"MOLES", "L_WT_FRACT", "V_WT_FRACT", "L_MO_FRACT", "V_MO_FRACT", "A_VP", "M_VP", "X_VP",
                              "S_LOSS", "W_LOSS", "RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS"})
            EXPECT_EQ(num(r, f), 0.0) << f;
        // Only the results of the split are 0; the component's own molecular weight is still
        // written.
        EXPECT_GT(num(r, "MOLWT"), 0.0);
    }
}

TEST_F(Speciation, FixedRoofRowsCarryMinimumAndMaximumVapourPressures)
{
    // Gammane 50 %, MOLWT 60, M_L 60: x = 0.5. At 60 / 50 / 70 F: 3.0, 2.0, 4.0 psia.
    // Remainder x_u = 0.5: A_VP = (3.5 - 1.5) / 0.5 = 4, M_VP = (2.5 - 1.0) / 0.5 = 3, X_VP = (5 - 2) / 0.5 = 6.
    MixLevel m{3.5, 60, 50, QStringLiteral("Vertical Fixed Roof Tank"), 2.5, 5.0, 519.67, 509.67, 529.67};
    // Three things differ from the floating-roof tests: the tank type, which makes M_VP and X_VP
    // count, the mixture's minimum and maximum pressures, and three distinct temperatures of 60,
    // 50 and 70 F.
    mixture(1, QStringLiteral("Partial Speciation"), m);
    // Needs the chemical with tabulated pressures. The constant ones would give the same value at
    // each temperature and hide a mix-up of the three.
    component(1, 1, QStringLiteral("Gammane"), QStringLiteral("333-33-3"), 50.0, 0.0, 60);
    speciate(1);
    const Row g = t.component(1, 1, kAnnual, QStringLiteral("Gammane"));
    EXPECT_NEAR(num(g, "A_VP"), 3.0, 1e-9);
    EXPECT_NEAR(num(g, "M_VP"), 2.0, 1e-9);
    EXPECT_NEAR(num(g, "X_VP"), 4.0, 1e-9);
    // The remainder's three pressures come from the same balance, each with its own mixture total,
    // so each expected value differs.
    const Row u = t.component(1, 1, kAnnual, kUnidentified);
    EXPECT_NEAR(num(u, "A_VP"), 4.0, 1e-9);
    EXPECT_NEAR(num(u, "M_VP"), 3.0, 1e-9);
    EXPECT_NEAR(num(u, "X_VP"), 6.0, 1e-9);
    // y = 3 x 0.5 / 3.5 = 0.4285714; vwt = y x 60 / 50 = 0.5142857: standing 8 x vwt.
    EXPECT_NEAR(num(g, "S_LOSS"), 8 * (3 * 0.5 / 3.5) * 60 / 50, 1e-9);
}

TEST_F(Speciation, SameNameTwiceIsOneRowHoldingBothShares)
{
    // Alphane 30 % + Alphane 30 % + Betane 40 % gives exactly the rows of Alphane 60 % + Betane 40 %.
    mixture(1, QStringLiteral("Full Speciation"), kFullMix);
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 30.0, 0.0, 50);
    component(1, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), 40.0, 0.0, 100);
    // Differs from the first name in case as well, so names must be matched without regard to case
    // for the two to share a row.
    component(1, 3, QStringLiteral("ALPHANE"), QStringLiteral("111-11-1"), 30.0, 0.0, 50);
    speciate(1);
    const Row a = t.component(1, 1, kAnnual, QStringLiteral("Alphane"));
    const Row b = t.component(1, 1, kAnnual, QStringLiteral("Betane"));
    // The count of two shows that the repeated name made no row of its own, and the moles are the
    // sum 0.6 + 0.6 = 1.2.
    expectFullRows(t.emission(1, 1, kAnnual, false), a, b);
    expectShares(a, 0.6, 0.9);
    expectShares(b, 0.4, 0.1);
}

TEST_F(Speciation, GapsInComponentNumbersUseEveryComponentOnce)
{
    mixture(1, QStringLiteral("Full Speciation"), kFullMix);
    // The numbers 2 and 5 have gaps before and between them. Counting from 1 up to the number of
    // components would reach Alphane and miss Betane.
    component(1, 2, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 60.0, 0.0, 50);
    component(1, 5, QStringLiteral("Betane"), QStringLiteral("222-22-2"), 40.0, 0.0, 100);
    speciate(1);
    const Row a = t.component(1, 1, kAnnual, QStringLiteral("Alphane"));
    const Row b = t.component(1, 1, kAnnual, QStringLiteral("Betane"));
    expectFullRows(t.emission(1, 1, kAnnual, false), a, b);
    expectShares(b, 0.4, 0.1);
}

TEST_F(Speciation, WithoutMixtureLevelRowNothingHappens)
{
    oxtest::ReportRecorder rec;
    mixture(1, QStringLiteral("Full Speciation"), kFullMix);
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 60.0, 0.0, 50);
    // mixture stored a row for Annual only, so March has no losses to split.
    speciate(1, 1, QStringLiteral("March"));
    EXPECT_TRUE(t.emission(1, 1, QStringLiteral("March"), false).empty());
    // The one row left in the table is the Annual mixture-level row; the run must not create a row
    // for March or touch another period.
    EXPECT_EQ(rows(*t.client, QStringLiteral("emission")).size(), 1u);
    // A period without a mixture-level row is passed over silently and is not an error.
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Speciation, MixtureWithoutComponentsLosesItsComponentRowsOfEveryPeriod)
{
    mixture(1, QStringLiteral("Full Speciation"), kFullMix);
    // A second period for the same mixture, so the test can see that clearing component rows
    // reaches beyond the month of the run.
    primary(1, kFullMix, 1, QStringLiteral("March"));
    mixture(2, QStringLiteral("Full Speciation"), kFullMix);
    for (const char *month : {"Annual", "March"})
        addRow(*t.client, QStringLiteral("emission"),
               {{"ID", 1}, {"MIX ID", 1}, {"PRIMARY", no()}, {"NAME", QStringLiteral("Old")}, {"MONTH", QString::fromLatin1(month)}});
    // A row of another mixture of the same tank; it must survive, so the deletion has to match the
    // mixture number as well as the tank.
    addRow(*t.client, QStringLiteral("emission"),
           {{"ID", 1}, {"MIX ID", 2}, {"PRIMARY", no()}, {"NAME", QStringLiteral("Other mixture")}, {"MONTH", kAnnual}});
    // Runs for Annual only, with no component stored for the mixture.
    speciate(1);
    EXPECT_TRUE(t.emission(1, 1, kAnnual, false).empty());
    EXPECT_TRUE(t.emission(1, 1, QStringLiteral("March"), false).empty());
    // Mixture-level rows are kept in both periods: only rows with PRIMARY set to no are removed.
    EXPECT_EQ(t.emission(1, 1, kAnnual, true).size(), 1u);
    EXPECT_EQ(t.emission(1, 1, QStringLiteral("March"), true).size(), 1u);
    EXPECT_EQ(t.emission(1, 2, kAnnual, false).size(), 1u);
}

// A single chemical without an option has no components: rows the table holds under its number
// (left from an earlier composition, with an empty percent among them) are not read, and its
// component rows of earlier runs go, of every period.
TEST_F(Speciation, SingleChemicalLeavesRowsOfTheComponentsTableUnread)
{
    oxtest::ReportRecorder rec;
    // Written out here because the helper mixture stores "Multiple", and this test needs "Single"
    // with a Null option.
    addRow(*t.client, QStringLiteral("mixtures"),
           {{"ID", 1}, {"MIX ID", 1}, {"MIX NAME", QStringLiteral("Blend")}, {"COMPONENT", QStringLiteral("Single")},
            {"SPEC_OPT", QVariant()}});
    primary(1, kFullMix);
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 60.0, 0.0, 50);
    // The Null percent acts as a trap: under partial speciation such a value is reported as an
    // error, so a run that read these rows would show up in rec.
    component(1, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), QVariant(), 0.0, 100);
    for (const char *month : {"Annual", "March"})
        addRow(*t.client, QStringLiteral("emission"),
               {{"ID", 1}, {"MIX ID", 1}, {"PRIMARY", no()}, {"NAME", QStringLiteral("Alphane")}, {"MONTH", QString::fromLatin1(month)}});
    speciate(1);
    // Prints what was reported, which says more on failure than a bare check for an empty list.
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    EXPECT_TRUE(t.emission(1, 1, kAnnual, false).empty());
    EXPECT_TRUE(t.emission(1, 1, QStringLiteral("March"), false).empty());
    EXPECT_EQ(t.emission(1, 1, kAnnual, true).size(), 1u);
    // Rows in the components table are ignored but not deleted; just the emission rows go.
    EXPECT_EQ(rows(*t.client, QStringLiteral("components")).size(), 2u);
}

TEST_F(Speciation, EmptyPercentIsReportedBeforeAnythingIsWritten)
{
    oxtest::ReportRecorder rec;
    mixture(1, QStringLiteral("Partial Speciation"), kFullMix);
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 60.0, 0.0, 50);
    // The Null stands in the second component on purpose: the first is valid and would already
    // have its row if reading and writing were interleaved.
    component(1, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), QVariant(), 0.0, 100);
    speciate(1);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.Speciate"));
    EXPECT_EQ(rec.errors[0].number, 94);
    // No row for Alphane either, so the percents have to be read in full before the first write.
    EXPECT_TRUE(t.emission(1, 1, kAnnual, false).empty());
}

TEST_F(Speciation, ComponentWithoutCasNumberIsSplitLikeAnyOther)
{
    // A CAS number only labels the row: a component without one (empty text or Null) gets its
    // row with no CAS, and the components after it are split too.
    oxtest::ReportRecorder rec;
    mixture(1, QStringLiteral("Full Speciation"), kFullMix);
    // Null here, while the full speciation test covers empty text. It is the first component, so
    // Betane shows that the run goes on after it.
    component(1, 1, QStringLiteral("Alphane"), QVariant(), 60.0, 0.0, 50);
    component(1, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), 40.0, 0.0, 100);
    speciate(1);
    EXPECT_TRUE(rec.errors.empty());
    const Row a = t.component(1, 1, kAnnual, QStringLiteral("Alphane"));
    const Row b = t.component(1, 1, kAnnual, QStringLiteral("Betane"));
    expectFullRows(t.emission(1, 1, kAnnual, false), a, b);
    // The missing CAS stays Null in the result and does not become empty text, unlike the Null
    // STATE copied from the mixture row.
    EXPECT_TRUE(isNull(a, "CAS"));
    EXPECT_EQ(str(b, "CAS"), QStringLiteral("222-22-2"));
}

TEST_F(Speciation, RerunEditsTheSameRows)
{
    mixture(1, QStringLiteral("Partial Speciation"), MixLevel{4.0, 70, 55});
    component(1, 1, QStringLiteral("Alphane"), QStringLiteral("111-11-1"), 60.0, 0.0, 50);
    // 60 + 30 leaves 10 % open, so the remainder row is part of what the second run has to find
    // again.
    component(1, 2, QStringLiteral("Betane"), QStringLiteral("222-22-2"), 30.0, 0.0, 100);
    speciate(1);
    speciate(1);
    // Three rows and not six: the second run must match its rows, the remainder included, and
    // overwrite them.
    EXPECT_EQ(t.emission(1, 1, kAnnual, false).size(), 3u);
}

} // namespace
