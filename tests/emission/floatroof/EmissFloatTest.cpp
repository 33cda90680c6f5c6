#include "FloatFixture.h"
#include "emission/floatroof/FloatRoof.h"
#include "emission/floatroof/TypicalFittings.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace emission;
using namespace floattest;

namespace {

// Hand-worked values of the three tanks (FloatFixture.h). Common to all:
//  Annual: T_AA,R = 519.67; TLA = 0.44 x 519.67 + 0.56 x (519.67 + 6 x 0.17 - 1) + 0.0079 x 0.17 x 1500
//          = 228.6548 + 291.0264 + 2.0145 = 521.6957; quarter range 0.25 x (0.72 x 20 + 0.028 x 0.17 x 1500)
//          = 5.385, TLX = 527.0807, TLN = 516.3107. TLA is 62.0257 F: P_VA = 1 + 0.05 x 22.0257 = 2.101285.
//          P* = r / (1 + sqrt(1 - r))^2 with r = 2.101285 / 14.7 = 0.14294456: 0.0385440627.
//  March:  T_A = 50 F; TLA = 0.44 x 509.67 + 291.0264 + 0.0079 x 0.17 x 1200 = 516.8928; quarter range
//          0.25 x (14.4 + 5.712) = 5.028; P_VA = 1 + 0.05 x 17.2228 = 1.86114; P* = 0.0338298317.
//  BULK_T = 6 x 0.17 + 519.67 - 1 = 519.69 for every period.
//  K_C = 1, MW_V = 60, W_L = 6.5, C_S = 0.0015 (Light Rust, organic liquid).
//  Annual Q = 1,000,000 gal (23,809.52 bbl); March Q = 100,000 gal.
struct Expected {
    long tank;
    const char *period;
    double tla, tlx, tln, pva, pStar;
    double v, kra, krb, n, kr, rimLoss;
    double wdLoss, ff, fitLoss, sd, kd, seamLoss;
    double nc, fc, q, ambT, tMin, tMax, insol;
};

// External, Pontoon roof, welded: seal (Mechanical Shoe, Rim-mounted, welded) K_RA 0.6, K_RB 0.4, n 1.
//   Annual v = 10: K_R = 0.6 + 0.4 x 10 = 4.6; L_R = 4.6 x 100 x P* x 60 = 1063.81613.
//   Fittings at 0.7v = 7: hatch 1.6; breaker 6.2 + 1.2 x 7^0.94 = 13.9263; 17 pontoon legs
//   2.0 + 0.37 x 7^0.91 = 4.2028; 16 centre legs 0.82 + 0.53 x 7^0.14 = 1.5209; gauge well 2.3 + 5.9 x 7
//   = 43.6. F_F = 154.086263; L_F = F_F x P* x 60 = 356.346635.
//   L_WD = 0.943 x 23809.52 x 0.0015 x 6.5 / 100 = 2.189107 (no columns on an external roof).
//   March v = 12 (0.7v = 8.4): K_R = 5.4; L_R = 5.4 x 100 x P* x 60 / 12 = 91.340545;
//   F_F = 170.700966; L_F = F_F x P* x 60 / 12 = 28.873925; L_WD = 0.218911 (March throughput).
//   NC = Columns(100) = 6 (not self-supporting, COL_NO 0), FC = 0.
// Domed, Double Deck roof, riveted: seal (Liquid-mounted, Weather shield, riveted) K_RA 0.7, K_RB 0.3,
//   n 0.6; no wind: K_R = 0.7; L_R = 0.7 x 100 x P* x 60 = 161.885063 (March / 12: 11.840441).
//   Fittings without wind (K_M > 0 gives K_FA): hatch 1.6 + breaker 6.2 + roof drain 1.5 + 25 double-deck
//   legs x 0.82 = 29.8. L_F = 29.8 x P* x 60 = 68.916784 (March 5.040645).
//   Self-supporting: NC keeps COL_NO 3, FC = 0.
// Internal, bolted deck, riveted shell (looked up as welded): seal (Vapor-mounted, None, welded)
//   K_RA 6.7, K_RB 0.2, n 3; no wind: K_R = 6.7; L_R = 6.7 x 50 x P* x 60 = 774.735659 (March 56.664968).
//   Columns(50) = 1 of 1 ft: L_WD = 0.943 x 23809.52 x 0.0015 x 6.5 / 50 x (1 + 1/50) = 4.465779.
//   Fittings: hatch 1.6 + column well 33 + 20 stub drains x 1.2 + 15 legs x 7.9 = 177.1;
//   L_F = 177.1 x P* x 60 = 409.569210 (March 29.956316).
//   Deck seam: K_D 0.2 (deck seam record), S_D = 4 x 1000 / (50^2 x 3.14159) = 0.50929625;
//   L_D = 0.2 x 0.50929625 x 2500 x P* x 60 = 588.910395 (March 43.073516).
const Expected kCases[] = {
    {kExternal, "Annual", 521.6957, 527.0807, 516.3107, 2.101285, 0.038544062661246895, 10, 0.6, 0.4, 1.0, 4.6,
     1063.8161294504143, 2.1891071428571425, 154.08626308937687, 356.346634785259, 0, 0, 0, 6, 0, 1000000, 60, 50,
     70, 1500},
    {kExternal, "March", 516.8928, 521.9208, 511.8648, 1.86114, 0.03382983165697586, 12, 0.6, 0.4, 1.0, 5.4,
     91.34054547383482, 0.21891071428571426, 170.70096567418028, 28.873924662203667, 0, 0, 0, 6, 0, 100000, 50, 40,
     60, 1200},
    {kDomed, "Annual", 521.6957, 527.0807, 516.3107, 2.101285, 0.038544062661246895, 0, 0.7, 0.3, 0.6, 0.7,
     161.88506317723696, 2.1891071428571425, 29.8, 68.91678403830946, 0, 0, 0, 3, 0, 1000000, 60, 50, 70, 1500},
    {kDomed, "March", 516.8928, 521.9208, 511.8648, 1.86114, 0.03382983165697586, 0, 0.7, 0.3, 0.6, 0.7,
     11.84044107994155, 0.21891071428571426, 29.8, 5.040644916889403, 0, 0, 0, 3, 0, 100000, 50, 40, 60, 1200},
    {kInternal, "Annual", 521.6957, 527.0807, 516.3107, 2.101285, 0.038544062661246895, 0, 6.7, 0.2, 3.0, 6.7,
     774.7356594910626, 4.4657785714285705, 177.1, 409.5692098384095, 0.5092962480782025, 0.2, 588.9103949719255, 1,
     1, 1000000, 60, 50, 70, 1500},
    {kInternal, "March", 516.8928, 521.9208, 511.8648, 1.86114, 0.03382983165697586, 0, 6.7, 0.2, 3.0, 6.7,
     56.66496802543457, 0.4465778571428571, 177.1, 29.956315932252124, 0.5092962480782025, 0.2, 43.073515840037516,
     1, 1, 100000, 50, 40, 60, 1200},
};

class FloatRoofRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        addReferenceRows(t);
        addTanks(t);
        t.bTankErrors = false;
    }
    void typicalSets()
    {
        TypicalFitEFRT(*t.client, *t.tankData, kExternal, QStringLiteral("Pontoon"), QStringLiteral("Mechanical Shoe"), 100);
        TypicalFitEFRT(*t.client, *t.tankData, kDomed, QStringLiteral("Double Deck"), QStringLiteral("Liquid-mounted"), 100);
        TypicalFitIFRT(*t.client, *t.tankData, kInternal, QStringLiteral("Bolted"), false, 50);
    }
    TestDb t;
};

TEST_F(FloatRoofRun, EachRoofTypeWithTypicalFittingsAnnualAndMarch)
{
    oxtest::ReportRecorder rec;
    const int &closed = t.calcUi.closed;
    typicalSets();

    for (const Expected &e : kCases) {
        SCOPED_TRACE(QStringLiteral("tank %1, %2").arg(e.tank).arg(QLatin1String(e.period)).toStdString());
        const QString period = QString::fromLatin1(e.period);
        EXPECT_EQ(t.emissFloat(e.tank, 1, period), FloatOutcome::RowWritten);
        const Row r = t.one(e.tank, 1, period);
        EXPECT_EQ(str(r, "NAME"), QStringLiteral("Testane"));
        EXPECT_EQ(str(r, "CAS"), QStringLiteral("71-43-2"));
        EXPECT_NEAR(num(r, "ALS_TEMP"), e.tla, 1e-9);
        EXPECT_NEAR(num(r, "XLS_TEMP"), e.tlx, 1e-9);
        EXPECT_NEAR(num(r, "MLS_TEMP"), e.tln, 1e-9);
        EXPECT_NEAR(num(r, "BULK_T"), 519.69, 1e-9);
        EXPECT_NEAR(num(r, "A_VP"), e.pva, 1e-9);
        EXPECT_NEAR(num(r, "M_P"), e.pStar, 1e-12);
        EXPECT_EQ(num(r, "M_V"), e.v);
        EXPECT_EQ(num(r, "M_KRA"), e.kra);
        EXPECT_EQ(num(r, "M_KRB"), e.krb);
        EXPECT_EQ(num(r, "N_FACT"), e.n);
        EXPECT_NEAR(num(r, "M_KR"), e.kr, 1e-12); // never divided for a month
        EXPECT_NEAR(num(r, "RIM_LOSS"), e.rimLoss, 1e-8);
        EXPECT_NEAR(num(r, "WD_LOSS"), e.wdLoss, 1e-10);
        EXPECT_NEAR(num(r, "M_FF"), e.ff, 1e-9);
        EXPECT_NEAR(num(r, "DECKF_LOSS"), e.fitLoss, 1e-8);
        EXPECT_NEAR(num(r, "SD"), e.sd, 1e-12);
        EXPECT_EQ(num(r, "KD"), e.kd);
        EXPECT_NEAR(num(r, "DECKS_LOSS"), e.seamLoss, 1e-8);
        EXPECT_EQ(num(r, "NC"), e.nc);
        EXPECT_EQ(num(r, "COL_NO"), e.nc);
        EXPECT_EQ(num(r, "FC"), e.fc);
        EXPECT_EQ(num(r, "COL_DIAM"), e.fc);
        EXPECT_EQ(num(r, "Q_NET"), e.q);
        EXPECT_EQ(num(r, "AMB_T"), e.ambT);
        EXPECT_EQ(num(r, "T_MIN"), e.tMin);
        EXPECT_EQ(num(r, "T_MAX"), e.tMax);
        EXPECT_EQ(num(r, "INSOL"), e.insol);
        EXPECT_EQ(num(r, "P_A"), 14.7);
        EXPECT_EQ(num(r, "M_KC"), 1.0);
        EXPECT_EQ(num(r, "M_C"), 0.0015);
        EXPECT_EQ(num(r, "MOLWT"), 80.0);
        EXPECT_EQ(num(r, "VP_MOLWT"), 60.0);
        EXPECT_EQ(num(r, "L_DENS"), 6.5);
        EXPECT_EQ(num(r, "ALPHA"), 0.17);
        EXPECT_EQ(num(r, "ALPHA_2"), 0.17);
        for (const char *zero : {"S_LOSS", "W_LOSS", "MOLES", "L_WT_FRACT", "V_WT_FRACT", "L_MO_FRACT", "V_MO_FRACT"})
            EXPECT_EQ(num(r, zero), 0.0) << zero;
        EXPECT_TRUE(isNull(r, "M_VP")); // fixed-roof fields are left alone
        EXPECT_TRUE(isNull(r, "K_E"));
        EXPECT_EQ(str(r, "USER ID").isEmpty(), false);
        EXPECT_EQ(str(r, "MET CTYST"), QStringLiteral("Testville, TS"));
        EXPECT_EQ(str(r, "SHL_COND"), QStringLiteral("Light Rust"));
        EXPECT_EQ(str(r, "FITTING"), QStringLiteral("Typical"));
    }
    EXPECT_EQ(closed, 6);
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_FALSE(t.bTankErrors);
    EXPECT_TRUE(t.errorRows().empty());
}

TEST_F(FloatRoofRun, SecondRunEditsTheSameRow)
{
    typicalSets();
    ASSERT_EQ(t.emissFloat(kInternal, 1, QStringLiteral("Annual")), FloatOutcome::RowWritten);
    ASSERT_EQ(t.emissFloat(kInternal, 1, QStringLiteral("Annual")), FloatOutcome::RowWritten);
    EXPECT_EQ(t.emission(kInternal, 1, QStringLiteral("Annual"), true).size(), 1u);
}

TEST_F(FloatRoofRun, MonthNotStoredEndsQuietly)
{
    oxtest::ReportRecorder rec;
    auto rs = t.client->openTable(QStringLiteral("mixtures"));
    rs->setIndex(QStringLiteral("idmix"));
    rs->seek(QStringLiteral("="), {qlonglong(kExternal), 1});
    rs->edit();
    rs->setValue(QStringLiteral("March"), no());
    rs->update();
    EXPECT_EQ(t.emissFloat(kExternal, 1, QStringLiteral("March")), FloatOutcome::NotStored);
    EXPECT_TRUE(t.emission(kExternal, 1, QStringLiteral("March"), true).empty());
    EXPECT_TRUE(t.errorRows().empty());
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_FALSE(t.bTankErrors);

    // An empty month field is reported, even for a month the mixture is not stored in.
    rs->seek(QStringLiteral("="), {qlonglong(kExternal), 1});
    rs->edit();
    rs->setValue(QStringLiteral("MAR_THRU"), QVariant());
    rs->update();
    EXPECT_EQ(t.emissFloat(kExternal, 1, QStringLiteral("March")), FloatOutcome::Failed);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.EmissFloat"));
    EXPECT_EQ(rec.errors[0].number, 94);

    // A mixture that does not exist, for a month: as if not stored.
    EXPECT_EQ(t.emissFloat(kExternal, 7, QStringLiteral("March")), FloatOutcome::NotStored);
}

TEST_F(FloatRoofRun, VapourPressureAboveAtmosphericWritesAnErrorRow)
{
    oxtest::ReportRecorder rec;
    auto met = t.tankData->openTable(QStringLiteral("met"));
    met->setIndex(QStringLiteral("CTYST"));
    // P_VA = 2.101285 at the annual TLA: exactly equal passes, anything above fails.
    met->seek(QStringLiteral("="), {QStringLiteral("Testville, TS")});
    met->edit();
    met->setValue(QStringLiteral("ATMOS_PRS"), 2.1);
    met->update();
    EXPECT_EQ(t.emissFloat(kExternal, 1, QStringLiteral("Annual")), FloatOutcome::ErrorRow);
    EXPECT_TRUE(t.bTankErrors);
    EXPECT_TRUE(t.emission(kExternal, 1, QStringLiteral("Annual"), true).empty());
    const auto errors = t.errorRows();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].value(QStringLiteral("ID")).toLongLong(), kExternal);
    EXPECT_EQ(errors[0].value(QStringLiteral("USER ID")).toString(), QStringLiteral("T-EXT"));
    EXPECT_EQ(errors[0].value(QStringLiteral("ERROR")).toString(),
              QStringLiteral("The vapor pressure for Testane exceeds atmospheric pressure."));
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(FloatRoofRun, MultipleMixtureTakesChemicalOrStoredVapourPressure)
{
    // "Partial Speciation" under a name in `chemical`: PVA of the name; under another name: stored VP.
    addRow(*t.client, QStringLiteral("mixtures"),
           {{"ID", qlonglong(kExternal)}, {"MIX ID", 2}, {"MIX NAME", QStringLiteral("Testane")},
            {"C_CATEGORY", QStringLiteral("Crude Oils")}, {"COMPONENT", QStringLiteral("Multiple")},
            {"SPEC_OPT", QStringLiteral("Partial Speciation")}, {"VP", 1.25}, {"MOLWT", 80.0}, {"VP_MOLWT", 60.0},
            {"L_DENS", 6.5}});
    addRow(*t.client, QStringLiteral("mixtures"),
           {{"ID", qlonglong(kExternal)}, {"MIX ID", 3}, {"MIX NAME", QStringLiteral("House Blend")},
            {"C_CATEGORY", QStringLiteral("Crude Oils")}, {"COMPONENT", QStringLiteral("Multiple")},
            {"SPEC_OPT", QVariant()}, {"VP", 1.25}, {"MOLWT", 80.0}, {"VP_MOLWT", 60.0}, {"L_DENS", 6.5}});
    ASSERT_EQ(t.emissFloat(kExternal, 2, QStringLiteral("Annual")), FloatOutcome::RowWritten);
    ASSERT_EQ(t.emissFloat(kExternal, 3, QStringLiteral("Annual")), FloatOutcome::RowWritten);
    const Row byName = t.one(kExternal, 2, QStringLiteral("Annual"));
    const Row stored = t.one(kExternal, 3, QStringLiteral("Annual"));
    EXPECT_NEAR(num(byName, "A_VP"), 2.101285, 1e-9);
    EXPECT_EQ(num(stored, "A_VP"), 1.25);
    EXPECT_EQ(num(stored, "M_KC"), 0.4);    // crude oil
    EXPECT_EQ(num(stored, "M_C"), 0.006);   // crude oil on light rust
    EXPECT_TRUE(isNull(stored, "CAS"));     // a mixture without CAS leaves the field alone
}

TEST_F(FloatRoofRun, TankWithEveryNumericFieldNullOrNegativeNeverCrashes)
{
    oxtest::ReportRecorder rec;
    addRow(*t.client, QStringLiteral("tank"),
           {{"ID", 10}, {"TANK_TYPE", QStringLiteral("Internal Floating Roof Tank")},
            {"MET CTYST", QStringLiteral("Testville, TS")}, {"DECK_TYPE", QStringLiteral("Bolted")},
            {"RIM_PRIM", QStringLiteral("Vapor-mounted")}, {"RIM_SEC", QStringLiteral("None")}});
    addRow(*t.client, QStringLiteral("tank"),
           {{"ID", 11}, {"TANK_TYPE", QStringLiteral("External Floating Roof Tank")},
            {"RIM_PRIM", QStringLiteral("Mechanical Shoe")}, {"RIM_SEC", QStringLiteral("Rim-mounted")},
            {"MET CTYST", QStringLiteral("Testville, TS")}, {"DIAMETER", -40.0}, {"VOLUME", -1.0}, {"Q_NET", -5.0},
            {"TURNOVER", -2.0}, {"COL_NO", -3.0}, {"COL_DIAM", -1.0}, {"SD", -0.5}, {"DECK_SEAM_LENGTH", -9.0}});
    for (long id : {10L, 11L})
        addRow(*t.client, QStringLiteral("mixtures"),
               {{"ID", qlonglong(id)}, {"MIX ID", 1}, {"MIX NAME", QStringLiteral("Testane")},
                {"C_CATEGORY", QStringLiteral("Organic Liquids")}, {"COMPONENT", QStringLiteral("Single")},
                {"MOLWT", 80.0}, {"VP_MOLWT", 60.0}, {"L_DENS", 6.5}});

    // Null diameter: the withdrawal and deck-seam factors divide by zero and are reported; the row
    // is still written with those losses at 0 and the user id "0" of an empty field.
    EXPECT_EQ(t.emissFloat(10, 1, QStringLiteral("Annual")), FloatOutcome::RowWritten);
    const Row r = t.one(10, 1, QStringLiteral("Annual"));
    EXPECT_EQ(str(r, "USER ID"), QStringLiteral("0"));
    EXPECT_EQ(num(r, "WD_LOSS"), 0.0);
    EXPECT_EQ(num(r, "RIM_LOSS"), 0.0);
    EXPECT_EQ(str(r, "DECK_SEAM"), QStringLiteral("0"));
    EXPECT_EQ(num(r, "KD"), 0.14); // no deck seam named "0"
    ASSERT_FALSE(rec.errors.empty());
    for (const auto &e : rec.errors)
        EXPECT_TRUE(e.where == QLatin1String("modEmission.WithDrawalLoss") || e.where == QLatin1String("modEmission.DeckSeamLoss"))
            << e.where.toStdString();

    // Negative values compute without a crash; every stored number is finite.
    EXPECT_EQ(t.emissFloat(11, 1, QStringLiteral("Annual")), FloatOutcome::RowWritten);
    const Row n = t.one(11, 1, QStringLiteral("Annual"));
    for (const char *f : {"RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS"})
        EXPECT_TRUE(std::isfinite(num(n, f))) << f;
}

// The rim seal record is chosen by both seals and the construction: an internal tank always looks
// up welded, the other types by TANK_CONSTRUCT ("Welded" or else riveted). A combination that the
// rim seals do not hold cannot give a rim-seal loss: an error row, never a zero loss.
TEST_F(FloatRoofRun, RimSealRecordByTypeSealsAndConstruction)
{
    struct Case {
        long tank;
        const char *construct, *prim, *sec;
        double kra; // 0: no record, an error row
    } const cases[] = {
        {kExternal, "Welded", "Mechanical Shoe", "Rim-mounted", 0.6},
        {kExternal, "Riveted", "Mechanical Shoe", "Rim-mounted", 1.6},
        {kExternal, "", "Mechanical Shoe", "Rim-mounted", 1.6},
        {kDomed, "Welded", "Liquid-mounted", "Weather shield", 55.0},
        {kInternal, "Riveted", "Liquid-mounted", "Weather shield", 55.0},
        {kExternal, "Welded", "Mechanical Shoe", "Weather shield", 0},
        {kInternal, "Riveted", "Mechanical Shoe", "Rim-mounted", 0.6},
        {kInternal, "Welded", "Liquid-mounted", "None", 0},
        {kDomed, "Welded", "Vapor-mounted", "None", 6.7},
        {kDomed, "Riveted", "Liquid-mounted", "None", 0},
    };
    auto tank = t.client->openTable(QStringLiteral("tank"));
    tank->setIndex(QStringLiteral("ID"));
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("tank %1, %2, %3 / %4").arg(c.tank).arg(QLatin1String(c.construct),
                     QLatin1String(c.prim), QLatin1String(c.sec)).toStdString());
        oxtest::ReportRecorder rec;
        tank->seek(QStringLiteral("="), {qlonglong(c.tank)});
        tank->edit();
        tank->setValue(QStringLiteral("TANK_CONSTRUCT"), QString::fromLatin1(c.construct));
        tank->setValue(QStringLiteral("RIM_PRIM"), QString::fromLatin1(c.prim));
        tank->setValue(QStringLiteral("RIM_SEC"), QString::fromLatin1(c.sec));
        tank->update();
        t.client->execute(QStringLiteral("DELETE FROM emission"));
        t.client->execute(QStringLiteral("DELETE FROM error"));
        t.bTankErrors = false;
        const FloatOutcome outcome = t.emissFloat(c.tank, 1, QStringLiteral("Annual"));
        EXPECT_TRUE(rec.errors.empty());
        if (c.kra > 0) {
            ASSERT_EQ(outcome, FloatOutcome::RowWritten);
            EXPECT_EQ(num(t.one(c.tank, 1, QStringLiteral("Annual")), "M_KRA"), c.kra);
            EXPECT_FALSE(t.bTankErrors);
            continue;
        }
        ASSERT_EQ(outcome, FloatOutcome::ErrorRow);
        EXPECT_TRUE(t.bTankErrors);
        EXPECT_TRUE(t.emission(c.tank, 1, QStringLiteral("Annual"), true).empty());
        const auto errors = t.errorRows();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].value(QStringLiteral("ID")).toLongLong(), c.tank);
        EXPECT_EQ(errors[0].value(QStringLiteral("ERROR")).toString(),
                  floatRimSealErrorText(QString::fromLatin1(c.prim), QString::fromLatin1(c.sec),
                                        c.tank == kInternal || QLatin1String(c.construct) == QLatin1String("Welded")));
    }
}

// A "Typical" tank whose roof has no typical fitting in the reference table would get a zero
// deck-fitting loss from whatever rows it still carries: the run writes an error row instead.
TEST_F(FloatRoofRun, EmptyTypicalFittingSetWritesAnErrorRow)
{
    typicalSets(); // rows built while the reference table still had typical fittings
    // Keep only the typical rows limited to bolted decks / roofs on columns (internal) and to
    // double decks / mechanical shoes (external).
    t.tankData->execute(QStringLiteral("UPDATE fitting SET TYP_IFLT = ? WHERE WELD_DECK = ? AND SELF_SUP = ?"), {no(), no(), no()});
    t.tankData->execute(QStringLiteral("UPDATE fitting SET TYP_EFLT = ? WHERE D_ROOF = ? AND P_SEAL = ?"), {no(), no(), no()});

    struct Case {
        long tank;
        const char *fitting, *deckOrRoof;
        bool selfSup;
        const char *primary, *secondary, *error; // error: "I" internal text, "E" external text, "" none
    } const cases[] = {
        {kInternal, "Typical", "Welded", true, "Vapor-mounted", "None", "I"},
        {kInternal, "Typical", "Welded", false, "Vapor-mounted", "None", ""},  // column wells
        {kInternal, "Typical", "Bolted", true, "Vapor-mounted", "None", ""},   // stub drains
        {kInternal, "Detail", "Welded", true, "Vapor-mounted", "None", ""},
        {kExternal, "Typical", "Pontoon", false, "Mechanical Shoe", "Rim-mounted", ""}, // shoe-only fitting
        {kDomed, "Typical", "Pontoon", true, "Liquid-mounted", "Weather shield", "E"},
        {kDomed, "Typical", "Double Deck", true, "Liquid-mounted", "Weather shield", ""},
    };
    auto tank = t.client->openTable(QStringLiteral("tank"));
    tank->setIndex(QStringLiteral("ID"));
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("tank %1, %2, %3, %4").arg(c.tank).arg(QLatin1String(c.fitting),
                     QLatin1String(c.deckOrRoof), QLatin1String(c.primary)).toStdString());
        oxtest::ReportRecorder rec;
        tank->seek(QStringLiteral("="), {qlonglong(c.tank)});
        tank->edit();
        tank->setValue(QStringLiteral("FITTING"), QString::fromLatin1(c.fitting));
        tank->setValue(c.tank == kInternal ? QStringLiteral("DECK_TYPE") : QStringLiteral("RF_TYPE"),
                       QString::fromLatin1(c.deckOrRoof));
        tank->setValue(QStringLiteral("SELF_SUP"), c.selfSup ? yes() : no());
        tank->setValue(QStringLiteral("RIM_PRIM"), QString::fromLatin1(c.primary));
        tank->setValue(QStringLiteral("RIM_SEC"), QString::fromLatin1(c.secondary));
        tank->update();
        t.client->execute(QStringLiteral("DELETE FROM emission"));
        t.client->execute(QStringLiteral("DELETE FROM error"));
        t.bTankErrors = false;

        const FloatOutcome outcome = t.emissFloat(c.tank, 1, QStringLiteral("Annual"));
        EXPECT_TRUE(rec.errors.empty());
        const QString kind = QString::fromLatin1(c.error);
        if (kind.isEmpty()) {
            EXPECT_EQ(outcome, FloatOutcome::RowWritten);
            EXPECT_FALSE(t.bTankErrors);
            continue;
        }
        EXPECT_EQ(outcome, FloatOutcome::ErrorRow);
        EXPECT_TRUE(t.bTankErrors);
        EXPECT_TRUE(t.emission(c.tank, 1, QStringLiteral("Annual"), true).empty());
        const auto errors = t.errorRows();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].value(QStringLiteral("ID")).toLongLong(), c.tank);
        EXPECT_EQ(errors[0].value(QStringLiteral("ERROR")).toString(),
                  kind == QLatin1String("I")
                      ? emptyTypicalSetIFRTErrorText(QString::fromLatin1(c.deckOrRoof), c.selfSup)
                      : emptyTypicalSetEFRTErrorText(QString::fromLatin1(c.deckOrRoof), QString::fromLatin1(c.primary)));
    }
    EXPECT_FALSE(HasTypicalSetIFRT(*t.tankData, QStringLiteral("Welded"), true, 50));
    EXPECT_TRUE(HasTypicalSetEFRT(*t.tankData, QStringLiteral("Pontoon"), QStringLiteral("Mechanical Shoe"), 100));
}

TEST_F(FloatRoofRun, AnnualAverageIsTheStationsAndNotTheMeanOfMaxAndMin)
{
    auto met = t.tankData->openTable(QStringLiteral("met"));
    met->setIndex(QStringLiteral("CTYST"));
    met->seek(QStringLiteral("="), {QStringLiteral("Testville, TS")});
    met->edit();
    met->setValue(QStringLiteral("TAN_ANN"), 40.0);
    met->update();
    ASSERT_EQ(t.emissFloat(kDomed, 1, QStringLiteral("Annual")), FloatOutcome::RowWritten);
    const Row r = t.one(kDomed, 1, QStringLiteral("Annual"));
    // T_A stays A_TEMP_DAA = 60 (not (40 + 70) / 2): TLA = 521.6957 as before; the quarter range
    // becomes 0.25 x (0.72 x 30 + 7.14) = 7.185.
    EXPECT_EQ(num(r, "AMB_T"), 60.0);
    EXPECT_EQ(num(r, "T_MIN"), 40.0);
    EXPECT_NEAR(num(r, "ALS_TEMP"), 521.6957, 1e-9);
    EXPECT_NEAR(num(r, "XLS_TEMP"), 521.6957 + 7.185, 1e-9);
    EXPECT_NEAR(num(r, "MLS_TEMP"), 521.6957 - 7.185, 1e-9);
}

TEST_F(FloatRoofRun, InternalWeldedSelfSupportingDeckHasNoSeamOrColumnTerms)
{
    auto rs = t.client->openTable(QStringLiteral("tank"));
    rs->setIndex(QStringLiteral("ID"));
    rs->seek(QStringLiteral("="), {qlonglong(kInternal)});
    rs->edit();
    rs->setValue(QStringLiteral("DECK_TYPE"), QStringLiteral("Welded"));
    rs->setValue(QStringLiteral("SELF_SUP"), yes());
    rs->setValue(QStringLiteral("COL_NO"), 4.0);
    rs->setValue(QStringLiteral("COL_DIAM"), 2.0);
    rs->update();
    ASSERT_EQ(t.emissFloat(kInternal, 1, QStringLiteral("Annual")), FloatOutcome::RowWritten);
    const Row r = t.one(kInternal, 1, QStringLiteral("Annual"));
    EXPECT_EQ(num(r, "SD"), 0.0);
    EXPECT_EQ(num(r, "KD"), 0.0);
    EXPECT_EQ(num(r, "DECKS_LOSS"), 0.0);
    EXPECT_EQ(num(r, "NC"), 4.0); // the tank's count is kept and stored
    EXPECT_EQ(num(r, "FC"), 0.0);
    // No columns: 0.943 x 23809.52 x 0.0015 x 6.5 / 50 = 4.378214
    EXPECT_NEAR(num(r, "WD_LOSS"), 4.378214285714285, 1e-9);
}

TEST_F(FloatRoofRun, SingleChemicalNotInTheTableAndEmptyComposition)
{
    oxtest::ReportRecorder rec;
    addRow(*t.client, QStringLiteral("mixtures"),
           {{"ID", qlonglong(kExternal)}, {"MIX ID", 2}, {"MIX NAME", QStringLiteral("Mystery")},
            {"C_CATEGORY", QStringLiteral("Organic Liquids")}, {"COMPONENT", QStringLiteral("Single")}, {"VP", 3.0},
            {"MOLWT", 80.0}, {"VP_MOLWT", 60.0}, {"L_DENS", 6.5}});
    addRow(*t.client, QStringLiteral("mixtures"),
           {{"ID", qlonglong(kExternal)}, {"MIX ID", 3}, {"MIX NAME", QStringLiteral("Unsure")},
            {"C_CATEGORY", QStringLiteral("Organic Liquids")}});
    // A single chemical without reference data is an error row, never a zero loss.
    t.bTankErrors = false;
    ASSERT_EQ(t.emissFloat(kExternal, 2, QStringLiteral("Annual")), FloatOutcome::ErrorRow);
    EXPECT_TRUE(t.bTankErrors);
    // No composition: empty name, zero properties, the run goes on.
    ASSERT_EQ(t.emissFloat(kExternal, 3, QStringLiteral("Annual")), FloatOutcome::RowWritten);
    const Row r = t.one(kExternal, 3, QStringLiteral("Annual"));
    EXPECT_EQ(str(r, "NAME"), QString());
    EXPECT_EQ(num(r, "VP_MOLWT"), 0.0);
    EXPECT_EQ(num(r, "RIM_LOSS"), 0.0);
    EXPECT_TRUE(rec.errors.empty());
}

TEST_F(FloatRoofRun, FullySpeciatedMixtureWithoutComponentsNeverCrashes)
{
    oxtest::ReportRecorder rec;
    addRow(*t.client, QStringLiteral("mixtures"),
           {{"ID", qlonglong(kInternal)}, {"MIX ID", 2}, {"MIX NAME", QStringLiteral("Empty Blend")},
            {"C_CATEGORY", QStringLiteral("Organic Liquids")}, {"COMPONENT", QStringLiteral("Multiple")},
            {"SPEC_OPT", QStringLiteral("Full Speciation")}});
    // The mixture functions find no rows: vapour pressure, weights and density 0 (the vapour weight
    // reports its division by a zero pressure under its own name); the row is written with no loss.
    EXPECT_EQ(t.emissFloat(kInternal, 2, QStringLiteral("Annual")), FloatOutcome::RowWritten);
    const Row r = t.one(kInternal, 2, QStringLiteral("Annual"));
    EXPECT_EQ(num(r, "A_VP"), 0.0);
    for (const char *f : {"RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS"})
        EXPECT_EQ(num(r, f), 0.0) << f;
    for (const auto &e : rec.errors)
        EXPECT_NE(e.where, QStringLiteral("modEmission.EmissFloat"));
}

TEST_F(FloatRoofRun, EmptyStationFieldIsReportedAndNothingIsStored)
{
    oxtest::ReportRecorder rec;
    auto met = t.tankData->openTable(QStringLiteral("met"));
    met->setIndex(QStringLiteral("CTYST"));
    met->seek(QStringLiteral("="), {QStringLiteral("Testville, TS")});
    met->edit();
    met->setValue(QStringLiteral("WIND_ANN"), QVariant());
    met->update();
    EXPECT_EQ(t.emissFloat(kInternal, 1, QStringLiteral("Annual")), FloatOutcome::Failed);
    EXPECT_TRUE(t.emission(kInternal, 1, QStringLiteral("Annual"), true).empty());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.EmissFloat"));
    EXPECT_FALSE(t.bTankErrors);
}

TEST_F(FloatRoofRun, UnknownPeriodIsReported)
{
    oxtest::ReportRecorder rec;
    EXPECT_EQ(t.emissFloat(kInternal, 1, QStringLiteral("annual")), FloatOutcome::Failed);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_TRUE(t.emission(kInternal, 1, QStringLiteral("annual"), true).empty());
}

TEST_F(FloatRoofRun, MissingStationComputesWithZeroWeather)
{
    // Without a station the atmospheric pressure is 0, so any positive vapour pressure fails the check.
    auto rs = t.client->openTable(QStringLiteral("tank"));
    rs->setIndex(QStringLiteral("ID"));
    rs->seek(QStringLiteral("="), {qlonglong(kDomed)});
    rs->edit();
    rs->setValue(QStringLiteral("MET CTYST"), QStringLiteral("Nowhere, XX"));
    rs->update();
    EXPECT_EQ(t.emissFloat(kDomed, 1, QStringLiteral("Annual")), FloatOutcome::ErrorRow);
    EXPECT_TRUE(t.bTankErrors);
}

} // namespace
