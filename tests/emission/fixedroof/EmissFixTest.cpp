// Whole-tank fixed-roof calculations on a small database: the stored mixture-level row against
// values worked out by hand from the published equations (the working stands above each test).
#include "emission/fixedroof/EmissFix.h"
#include "tests/emission/properties/PropsFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace emission;
using propsfixture::Fixture;
using propsfixture::Row;

namespace {

const QString kStation = QStringLiteral("Testville, TS");

// Expected column values of one stored row; numbers are compared to 1e-9 relative.
using Expected = std::map<QString, QVariant>;

void expectRow(db::Recordset &rs, const Expected &expected)
{
    for (const auto &[field, value] : expected) {
        SCOPED_TRACE(field.toStdString());
        const QVariant got = rs.value(field);
        if (value.typeId() == QMetaType::Double) {
            ASSERT_FALSE(got.isNull());
            const double e = value.toDouble();
            EXPECT_NEAR(got.toDouble(), e, std::max(1e-9, std::fabs(e) * 1e-9));
        } else if (!value.isValid()) {
            EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
        } else {
            EXPECT_EQ(got.toString(), value.toString());
        }
    }
}

Row coneTank()
{
    return {{"USER ID", "TANK-A"}, {"TANK_TYPE", "Vertical Fixed Roof Tank"}, {"CITY", "Testville"},
            {"STATE", "TS"}, {"COMPANY", "Acme"}, {"DESC", "cone roof"}, {"MET CTYST", kStation},
            {"ATMOS_PRS", 14.5}, {"DIAMETER", 48.0}, {"HEIGHT S", 30.0}, {"HEIGHT AL", 15.0}, {"HEIGHT ML", 28.0},
            {"VOLUME", 380000.0}, {"TURNOVER", 72.0}, {"Q_NET", 1000000.0}, {"RF_TYPE", "Cone"},
            {"RF_COLSHD", "White/White"}, {"RF_COND", "Good"}, {"RF_HEIGHT", 0.0}, {"C_SLOPE", 0.0625},
            {"D_RADIUS", 0.0}, {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"}, {"VENT_P", 0.03},
            {"VENT_V", -0.03}, {"HEATED", qlonglong(0)}, {"UNDER", qlonglong(0)}};
}

struct Hooks : CalcUi {
    std::vector<bool> loading;
    void setTankFormLoading(bool b) override { loading.push_back(b); }
};

} // namespace

// Vertical fixed cone roof, single chemical (benzene, Antoine 6.905 / 1211.033 / 220.79).
//
// Annual: alpha = 0.17 (white shell and roof); T_AA = 60 F = 519.67 R, extremes 529.67 / 509.67 R,
// I = 1500.
//   T_LA = 0.44*519.67 + 0.56*(519.67 + 1.02 - 1) + 0.0079*0.17*1500 = 521.6957
//   quarter range 0.25*(0.72*20 + 0.028*0.17*1500) = 5.385 -> T_LX 527.0807, T_LN 516.3107
//   P_VA = 10^(6.905 - 1211.033/(16.7198 + 220.79)) * 14.696/760 = 1.2350238 (T_LA = 62.0257 F
//   = 16.7198 C); P_VX = 1.4292966, P_VN = 1.0631862
//   H_RO = 0.0625*24/3 = 0.5; H_VO = 30 - 15 + 0.5 = 15.5; V_V = pi/4*48^2*15.5 = 28048.139179
//   W_V = 78.11*1.2350238/(10.731*521.6957) = 0.0172316
//   K_S = 1/(1 + 0.053*1.2350238*15.5) = 0.4963833
//   K_E = 21.54/521.6957 + ((1.4292966 - 1.0631862) - 0.06)/(14.7 - 1.2350238) = 0.0640223
//   L_S = 365*28048.139*0.0172316*0.0640223*0.4963833 = 5606.2135 lb
//   K_N = (180 + 72)/(6*72) = 0.5833333; L_W = 0.001*78.11*1.2350238*(1e6/42)*0.5833333 = 1339.8293 lb
// July: T_AA = 75 F, extremes 85 / 65 F, I = 2000, 31 days, Q = 90000 gal.
//   T_LA = 0.44*534.67 + 0.56*519.69 + 0.0079*0.17*2000 = 528.9672; quarter range 5.98
//   P_VA = 1.5030645, P_VX = 1.7580040, P_VN = 1.2794912
//   L_S = 31*28048.139*0.0206831*0.0769331*0.4474738 = 619.10145 lb; L_W = 146.75546 lb
TEST(EmissFix, VerticalConeRoofSingleChemical)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    const long tank = fx.addTank(coneTank());
    fx.addMixture(tank, 1,
                  {{"MIX NAME", "Benzene"}, {"CAS", "71432"}, {"C_CATEGORY", "Organic Liquids"},
                   {"COMPONENT", "Single"}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}},
                  {}, 90000.0);
    Hooks hooks;
    CalcContext ctx(fx.client(), fx.tankData(), &hooks);
    ctx.bTankErrors = false;
    EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
    EXPECT_EQ(EmissFix(ctx, tank, 1, "July"), FixOutcome::RowWritten);
    EXPECT_EQ(hooks.loading, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(ctx.bTankErrors);
    EXPECT_TRUE(rec.errors.empty());

    auto annual = fx.emissionRow(tank, 1, "Benzene", "Annual");
    ASSERT_TRUE(annual);
    expectRow(*annual, {
        {"USER ID", "TANK-A"}, {"TANK_TYPE", "Vertical Fixed Roof Tank"}, {"CITY", "Testville"}, {"STATE", "TS"},
        {"COMPANY", "Acme"}, {"DESC", "cone roof"}, {"MET CTYST", kStation}, {"CAS", "71432"},
        {"AMB_T", 60.0}, {"T_MIN", 50.0}, {"T_MAX", 70.0}, {"INSOL", 1500.0}, {"P_A", 14.7},
        {"S_LOSS", 5606.213477670685}, {"W_LOSS", 1339.8293349250396},
        {"RIM_LOSS", 0.0}, {"WD_LOSS", 0.0}, {"DECKF_LOSS", 0.0}, {"DECKS_LOSS", 0.0}, {"MOLES", 0.0},
        {"L_WT_FRACT", 0.0}, {"V_WT_FRACT", 0.0}, {"L_MO_FRACT", 0.0}, {"V_MO_FRACT", 0.0},
        {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}, {"L_DENS", QVariant()}, {"ALPHA", 0.17}, {"ALPHA_2", 0.17},
        {"ALS_TEMP", 521.6957}, {"MLS_TEMP", 516.3107}, {"XLS_TEMP", 527.0807}, {"BULK_T", 519.69},
        {"A_VP", 1.2350238396441282}, {"M_VP", 1.0631861788947286}, {"X_VP", 1.4292965590325395},
        {"DIAMETER", 48.0}, {"EFF_DIAM", 48.0}, {"HEIGHT_S", 30.0}, {"HEIGHT_R", 0.0}, {"HEIGHT_L", 28.0},
        {"HEIGHT_AL", 15.0}, {"VOLUME", 380000.0}, {"Q_NET", 1000000.0}, {"TURNOVER", 72.0},
        {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"}, {"RF_COLSHD", "White/White"}, {"RF_COND", "Good"},
        {"RF_TYPE", "Cone"}, {"SHL_COND", QVariant()},
        {"VP_RANGE", 1.4292965590325395 - 1.0631861788947286}, {"T_RANGE", 20.0}, {"VT_RANGE", 21.54},
        {"RF_OUT", 0.5}, {"VS_OUT", 15.5}, {"VS_VOL", 28048.139179200003}, {"V_DENS", 0.017231557225743405},
        {"BV_RANGE", 0.06}, {"K_E", 0.0640222595773491}, {"K_S", 0.49638333014205627},
        {"K_N", 0.5833333333333334}, {"K_P", 1.0}, {"M_KR", QVariant()}, {"VENT_P", 0.03}, {"VENT_V", -0.03},
        {"C_SLOPE", 0.0625}, {"D_RADIUS", 0.0}, {"N_FACT", 0.0}, {"UNDER", "0"}, {"HEATED", "0"},
        {"PRIMARY", "-1"}, {"MONTH", "Annual"}, {"NAME", "Benzene"},
    });

    auto july = fx.emissionRow(tank, 1, "Benzene", "July");
    ASSERT_TRUE(july);
    expectRow(*july, {
        {"AMB_T", 75.0}, {"T_MIN", 65.0}, {"T_MAX", 85.0}, {"INSOL", 2000.0}, {"Q_NET", 90000.0},
        {"ALS_TEMP", 528.9672}, {"XLS_TEMP", 534.9472}, {"MLS_TEMP", 522.9872}, {"BULK_T", 519.69},
        {"A_VP", 1.5030645421914341}, {"X_VP", 1.7580040314754515}, {"M_VP", 1.279491201784909},
        {"K_E", 0.07693307506294969}, {"K_S", 0.44747383807016494}, {"K_N", 0.5833333333333334},
        {"TURNOVER", 72.0}, {"VT_RANGE", 23.92}, {"T_RANGE", 20.0},
        {"S_LOSS", 619.1014452430531}, {"W_LOSS", 146.75546423821615},
    });
}

// Vertical fixed dome roof (no roof height, no dome radius), fully speciated benzene 60 % /
// toluene 40 %, stored in January and February only.
//   alpha = (0.39 + 0.54)/2 = 0.465; M_L = 100/(60/78.11 + 40/92.14) = 83.176029
//   Dome: R_R := D_E = 40, h = 40 - sqrt(1600 - 400) = 5.3589838, H_RO = h*(1/2 + 1/6*(h/20)^2)
//   = 2.7436182; H_VO = 32 - 16 + 2.7436182 = 18.7436182; V_V = pi/4*1600*18.7436182 = 23553.925
// Annual over January and February: T_AA = (30 + 35)/2 = 32.5 F, max (40 + 45)/2 = 42.5, min 22.5,
// I = 700, 59 days, Q = 50000 + 40000.
//   T_LA = 0.44*492.17 + 0.56*(519.67 + 2.79 - 1) + 0.0079*0.465*700 = 511.14385
//   P_VA (Raoult, x = 0.6 * 83.176/78.11 and 0.4 * 83.176/92.14) = 0.6771075; M_V = 79.993759
//   L_S = 59*23553.925*0.0098748*0.0584356*0.5978550 = 479.42333 lb; K_N = 1 (30 turnovers)
//   L_W = 0.001*79.993759*0.6771075*(90000/42) = 116.06651 lb
// February: T_AA = 35 F, 45 / 25 F, I = 800, 28 days, Q = 40000: L_S = 248.72994, L_W = 53.853453.
TEST(EmissFix, VerticalDomeRoofFullSpeciation)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    const long tank = fx.addTank({{"USER ID", "TANK-B"}, {"TANK_TYPE", "Vertical Fixed Roof Tank"},
                                  {"MET CTYST", kStation}, {"DIAMETER", 40.0}, {"HEIGHT S", 32.0},
                                  {"HEIGHT AL", 16.0}, {"HEIGHT ML", 30.0}, {"TURNOVER", 30.0},
                                  {"Q_NET", 500000.0}, {"RF_TYPE", "Dome"}, {"RF_HEIGHT", 0.0}, {"D_RADIUS", 0.0},
                                  {"SHL COLSHD", "Aluminum/Specular"}, {"PT_COND", "Good"},
                                  {"RF_COLSHD", "Gray/Light"}, {"RF_COND", "Good"}, {"VENT_P", 0.03},
                                  {"VENT_V", -0.03}, {"HEATED", qlonglong(0)}, {"UNDER", qlonglong(0)}});
    fx.addMixture(tank, 1,
                  {{"MIX NAME", "BTX blend"}, {"C_CATEGORY", "Organic Liquids"}, {"COMPONENT", "Multiple"},
                   {"SPEC_OPT", "Full Speciation"}, {"JAN_THRU", 50000.0}, {"FEB_THRU", 40000.0}},
                  {0, 1});
    fx.addComponent(tank, 1, 1, {{"NAME", "Benzene"}, {"WT_FRACT", 60.0}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}});
    fx.addComponent(tank, 1, 2, {{"NAME", "Toluene"}, {"WT_FRACT", 40.0}, {"MOLWT", 92.14}, {"VP_MOLWT", 92.14}});
    CalcContext ctx(fx.client(), fx.tankData());
    ctx.bTankErrors = false;
    EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
    EXPECT_EQ(EmissFix(ctx, tank, 1, "February"), FixOutcome::RowWritten);
    EXPECT_EQ(EmissFix(ctx, tank, 1, "March"), FixOutcome::NotStored);
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_FALSE(ctx.bTankErrors);
    EXPECT_FALSE(fx.emissionRow(tank, 1, "BTX blend", "March"));

    auto annual = fx.emissionRow(tank, 1, "BTX blend", "Annual");
    ASSERT_TRUE(annual);
    expectRow(*annual, {
        {"CAS", QVariant()}, {"AMB_T", 32.5}, {"T_MAX", 42.5}, {"T_MIN", 22.5}, {"INSOL", 700.0},
        {"Q_NET", 90000.0}, {"ALPHA", 0.39}, {"ALPHA_2", 0.54}, {"ALS_TEMP", 511.14385}, {"BULK_T", 521.46},
        {"XLS_TEMP", 517.02235}, {"MLS_TEMP", 505.26535},
        {"MOLWT", 83.17602856878698}, {"VP_MOLWT", 79.99375887135952}, {"A_VP", 0.6771074589259637},
        {"X_VP", 0.8027374017707204}, {"M_VP", 0.568391959283979}, {"D_RADIUS", 40.0},
        {"RF_OUT", 2.7436182125340274}, {"VS_OUT", 18.743618212534027}, {"VS_VOL", 23553.925284361216},
        {"V_DENS", 0.00987484682781822}, {"K_S", 0.5978549504675714}, {"K_E", 0.058435621318521806},
        {"K_N", 1.0}, {"VT_RANGE", 23.514}, {"T_RANGE", 20.0},
        {"S_LOSS", 479.4233346772663}, {"W_LOSS", 116.0665088556911},
    });
    auto feb = fx.emissionRow(tank, 1, "BTX blend", "February");
    ASSERT_TRUE(feb);
    expectRow(*feb, {
        {"AMB_T", 35.0}, {"T_MAX", 45.0}, {"T_MIN", 25.0}, {"INSOL", 800.0}, {"Q_NET", 40000.0},
        {"ALS_TEMP", 512.6112}, {"A_VP", 0.706806665828152}, {"VP_MOLWT", 80.00225268333062},
        {"S_LOSS", 248.72993775837006}, {"W_LOSS", 53.85345283604404},
    });
}

// Horizontal tank, D = 10, L = 20, hexane from its 40..100 F table; shell Gray/Light Good (0.54),
// no roof paint.
//   D_E = sqrt(20*10/0.785) = 15.961738; H_VO = D/2 = 5; V_V = pi/4*(200/0.785)*5 = 1000.5072
// Annual: T_LA = 0.44*519.67 + 0.56*(519.67 + 3.24 - 1) + 0.0079*0.54*1500 = 527.3234 (67.6534 F)
//   P_VA = 2.2 + 0.76534*(2.7 - 2.2) = 2.106136 psia; quarter range 0.25*(14.4 + 22.68) = 9.27
//   P_VX at 76.9234 F = 2.54617; P_VN at 58.3834 F = 1.735336
//   L_S = 365*1000.5072*0.0320719*0.1299364*0.6417966 = 976.71227 lb
//   L_W = 0.001*86.17*2.106136*(60000/42) = 259.26534 lb (20 turnovers: K_N = 1)
// April: T_AA = 55 F, 65 / 45 F, I = 1400, 30 days, Q = 5000: L_S = 73.382173, L_W = 20.527664.
TEST(EmissFix, HorizontalTank)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    const long tank = fx.addTank({{"USER ID", "TANK-C"}, {"TANK_TYPE", "Horizontal Tank"}, {"MET CTYST", kStation},
                                  {"DIAMETER", 10.0}, {"HEIGHT S", 20.0}, {"HEIGHT ML", 9.0},
                                  {"VOLUME", 11750.0}, {"TURNOVER", 20.0}, {"Q_NET", 60000.0},
                                  {"SHL COLSHD", "Gray/Light"}, {"PT_COND", "Good"}, {"VENT_P", 0.03},
                                  {"VENT_V", -0.03}});
    fx.addMixture(tank, 1,
                  {{"MIX NAME", "Hexane"}, {"CAS", "110543"}, {"C_CATEGORY", "Organic Liquids"},
                   {"COMPONENT", "Single"}, {"MOLWT", 86.17}, {"VP_MOLWT", 86.17}},
                  {}, 5000.0);
    CalcContext ctx(fx.client(), fx.tankData());
    EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
    EXPECT_EQ(EmissFix(ctx, tank, 1, "April"), FixOutcome::RowWritten);
    EXPECT_TRUE(rec.errors.empty());

    auto annual = fx.emissionRow(tank, 1, "Hexane", "Annual");
    ASSERT_TRUE(annual);
    expectRow(*annual, {
        {"EFF_DIAM", 15.961737689352443}, {"DIAMETER", 10.0}, {"RF_OUT", 0.0}, {"VS_OUT", 5.0},
        {"VS_VOL", 1000.5072133757961}, {"ALPHA", 0.54}, {"ALPHA_2", 0.0}, {"ALS_TEMP", 527.3234},
        {"A_VP", 2.106136}, {"X_VP", 2.54617}, {"M_VP", 1.735336}, {"V_DENS", 0.03207194260420883},
        {"K_S", 0.6417966033094469}, {"K_E", 0.1299364137113165}, {"K_N", 1.0}, {"BULK_T", 521.91},
        {"S_LOSS", 976.71227271603}, {"W_LOSS", 259.26534160000045}, {"RF_TYPE", ""},
    });
    auto april = fx.emissionRow(tank, 1, "Hexane", "April");
    ASSERT_TRUE(april);
    expectRow(*april, {
        {"AMB_T", 55.0}, {"Q_NET", 5000.0}, {"ALS_TEMP", 524.6968}, {"A_VP", 2.001072},
        {"S_LOSS", 73.38217344481401}, {"W_LOSS", 20.527663600000015},
    });
}

// Underground horizontal tank, D = 8, L = 16, a partially speciated product that is not a
// reference chemical (stored VP 2.5, VP_MAX 3.0, VP_MIN 2.0), category "Crude Oils".
//   alpha = 0; T_LA = 0.44*519.67 + 0.56*518.67 = 519.11 R; T_LX = T_LN = T_LA; P_VX = P_VN = P_VA = 2.5
//   D_E = sqrt(16*8/0.785) = 12.769390; H_VO = 4; V_V = pi/4*(128/0.785)*4 = 512.25969; no standing loss
//   K_N = (180 + 40)/(6*40) = 0.9166667; K_P = 0.75
//   L_W = 0.001*66*2.5*(50000/42)*0.9166667*0.75 = 135.04464 lb
// December: T_LA = 0.44*(33 + 459.67) + 0.56*518.67 = 507.23; Q = 4000: L_W = 10.803571 lb.
TEST(EmissFix, UndergroundHorizontalTank)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    const long tank = fx.addTank({{"USER ID", "TANK-D"}, {"TANK_TYPE", "Horizontal Tank"}, {"MET CTYST", kStation},
                                  {"DIAMETER", 8.0}, {"HEIGHT S", 16.0}, {"TURNOVER", 40.0}, {"Q_NET", 50000.0},
                                  {"SHL COLSHD", "Red/Primer"}, {"PT_COND", "Good"}, {"UNDER", qlonglong(-1)},
                                  {"HEATED", qlonglong(0)}});
    fx.addMixture(tank, 1,
                  {{"MIX NAME", "Blend X"}, {"C_CATEGORY", "Crude Oils"}, {"COMPONENT", "Multiple"},
                   {"SPEC_OPT", "Partial Speciation"}, {"VP", 2.5}, {"VP_MAX", 3.0}, {"VP_MIN", 2.0},
                   {"MOLWT", 92.0}, {"VP_MOLWT", 66.0}},
                  {}, 4000.0);
    CalcContext ctx(fx.client(), fx.tankData());
    EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
    EXPECT_EQ(EmissFix(ctx, tank, 1, "December"), FixOutcome::RowWritten);
    EXPECT_TRUE(rec.errors.empty());

    auto annual = fx.emissionRow(tank, 1, "Blend X", "Annual");
    ASSERT_TRUE(annual);
    expectRow(*annual, {
        {"ALPHA", 0.89}, {"ALPHA_2", 0.0}, {"ALS_TEMP", 519.11}, {"XLS_TEMP", 519.11}, {"MLS_TEMP", 519.11},
        {"BULK_T", 518.67}, {"A_VP", 2.5}, {"X_VP", 2.5}, {"M_VP", 2.5}, {"VP_RANGE", 0.0},
        {"EFF_DIAM", 12.769390151481954}, {"VS_OUT", 4.0}, {"VS_VOL", 512.2596932484076}, {"RF_OUT", 0.0},
        {"V_DENS", 0.0}, {"K_S", 0.0}, {"K_E", 0.0}, {"VT_RANGE", 0.0}, {"T_RANGE", 20.0},
        {"K_N", 0.9166666666666666}, {"K_P", 0.75}, {"S_LOSS", 0.0}, {"W_LOSS", 135.04464285714283},
        {"UNDER", "-1"},
    });
    auto dec = fx.emissionRow(tank, 1, "Blend X", "December");
    ASSERT_TRUE(dec);
    expectRow(*dec, {
        {"ALS_TEMP", 507.23}, {"T_RANGE", 18.0}, {"Q_NET", 4000.0}, {"S_LOSS", 0.0},
        {"W_LOSS", 10.803571428571429},
    });
}

TEST(EmissFix, ErrorRowsAndFailures)
{
    Fixture fx;
    fx.addChemical({{"NAME", "Volatile"}, {"CATEGORY", "Organic Liquids"}, {"MOLWT", 58.0}, {"VP_MOLWT", 58.0},
                    {"VP_40", 20.0}, {"VP_50", 22.0}, {"VP_60", 24.0}, {"VP_70", 26.0}, {"VP_80", 28.0},
                    {"VP_90", 30.0}, {"VP_100", 32.0}});
    const long tank = fx.addTank(coneTank());
    const Row single = {{"COMPONENT", "Single"}, {"MOLWT", 58.0}, {"VP_MOLWT", 58.0}};
    auto mixture = [&](long mix, const char *name, std::vector<int> months = {}) {
        Row r = single;
        r.push_back({"MIX NAME", name});
        fx.addMixture(tank, mix, r, std::move(months), 1000.0);
    };
    mixture(1, "Volatile");
    mixture(2, "Unknown liquid");
    mixture(3, "Benzene", {6}); // July only
    mixture(4, "Benzene");
    {
        auto rs = fx.find(fx.client(), "mixtures", "idmix", {qlonglong(tank), qlonglong(4)});
        rs->edit();
        rs->setValue(QStringLiteral("JUL_THRU"), QVariant());
        rs->update();
    }
    CalcContext ctx(fx.client(), fx.tankData());

    {
        // Vapour pressure above the atmospheric pressure: an error row instead of a result.
        oxtest::ReportRecorder rec;
        ctx.bTankErrors = false;
        EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::ErrorRow);
        EXPECT_TRUE(ctx.bTankErrors);
        EXPECT_FALSE(fx.emissionRow(tank, 1, "Volatile", "Annual"));
        EXPECT_TRUE(rec.errors.empty());
    }
    {
        // A single chemical that is not in the chemical table is recorded, not reported as 0 lb.
        oxtest::ReportRecorder rec;
        ctx.bTankErrors = false;
        EXPECT_EQ(EmissFix(ctx, tank, 2, "Annual"), FixOutcome::ErrorRow);
        EXPECT_TRUE(ctx.bTankErrors);
        EXPECT_FALSE(fx.emissionRow(tank, 2, "Unknown liquid", "Annual"));
        EXPECT_TRUE(rec.errors.empty());
    }
    auto errors = fx.client().openTable("error");
    ASSERT_EQ(errors->recordCount(), 2);
    errors->moveFirst();
    EXPECT_EQ(errors->value(0).toLongLong(), tank);
    EXPECT_EQ(errors->value(1).toString(), QStringLiteral("TANK-A"));
    EXPECT_EQ(errors->value(2).toString(), QStringLiteral("Vapor pressure(s) for Volatile exceed atmospheric pressure."));
    errors->moveNext();
    EXPECT_EQ(errors->value(2).toString(), missingChemicalErrorText("Unknown liquid"));

    {
        // A month the mixture is not stored in: nothing written, no message, flag unchanged.
        oxtest::ReportRecorder rec;
        ctx.bTankErrors = false;
        EXPECT_EQ(EmissFix(ctx, tank, 3, "June"), FixOutcome::NotStored);
        EXPECT_FALSE(ctx.bTankErrors);
        EXPECT_TRUE(rec.errors.empty());
        // Stored in July alone: the annual period is July's weather, 31 days and its throughput.
        EXPECT_EQ(EmissFix(ctx, tank, 3, "Annual"), FixOutcome::RowWritten);
        auto row = fx.emissionRow(tank, 3, "Benzene", "Annual");
        ASSERT_TRUE(row);
        expectRow(*row, {{"AMB_T", 75.0}, {"T_MAX", 85.0}, {"T_MIN", 65.0}, {"INSOL", 2000.0}, {"Q_NET", 1000.0}});
    }
    {
        // An empty month throughput cannot be used as a number: reported, nothing written.
        oxtest::ReportRecorder rec;
        ctx.bTankErrors = false;
        EXPECT_EQ(EmissFix(ctx, tank, 4, "July"), FixOutcome::Failed);
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.EmissFix"));
        EXPECT_EQ(rec.errors[0].number, 94);
        EXPECT_FALSE(ctx.bTankErrors);
        EXPECT_FALSE(fx.emissionRow(tank, 4, "Benzene", "July"));
    }
    {
        // An annual period with no month stored divides by a month count of 0.
        auto rs = fx.find(fx.client(), "mixtures", "idmix", {qlonglong(tank), qlonglong(3)});
        rs->edit();
        rs->setValue(QStringLiteral("July"), qlonglong(0));
        rs->update();
        oxtest::ReportRecorder rec;
        EXPECT_EQ(EmissFix(ctx, tank, 3, "Annual"), FixOutcome::Failed);
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.EmissFix"));
    }
    EXPECT_EQ(fx.rowCount(fx.client(), "error"), 2);
}

// The check against the atmospheric pressure (14.7 psia) is strict, and any one of the three
// vapour pressures above it is enough. A product that is not a reference chemical uses its
// stored pressures, so each case sets them directly.
TEST(EmissFix, VaporPressureCheckIsStrictAndAnyOfTheThreeCounts)
{
    struct Case {
        double vp, vpMax, vpMin;
        FixOutcome outcome;
    };
    const Case cases[] = {
        {1.0, 14.7, 1.0, FixOutcome::RowWritten}, {14.8, 14.9, 14.7, FixOutcome::ErrorRow},
        {1.0, 14.71, 1.0, FixOutcome::ErrorRow},  {1.0, 1.0, 14.71, FixOutcome::ErrorRow},
    };
    Fixture fx;
    const long tank = fx.addTank(coneTank());
    CalcContext ctx(fx.client(), fx.tankData());
    long mix = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(++mix);
        oxtest::ReportRecorder rec;
        fx.addMixture(tank, mix, {{"MIX NAME", "Product"}, {"COMPONENT", "Multiple"}, {"SPEC_OPT", "None"},
                                  {"VP", c.vp}, {"VP_MAX", c.vpMax}, {"VP_MIN", c.vpMin}, {"MOLWT", 60.0},
                                  {"VP_MOLWT", 50.0}});
        ctx.bTankErrors = false;
        EXPECT_EQ(EmissFix(ctx, tank, mix, "Annual"), c.outcome);
        EXPECT_EQ(ctx.bTankErrors, c.outcome == FixOutcome::ErrorRow);
        EXPECT_EQ(bool(fx.emissionRow(tank, mix, "Product", "Annual")), c.outcome == FixOutcome::RowWritten);
        EXPECT_TRUE(rec.errors.empty());
    }
    EXPECT_EQ(fx.rowCount(fx.client(), "error"), 3);
}

// The cone-roof tank storing benzene alone (mixture 1, with its CAS number).
static long addBenzeneConeTank(Fixture &fx)
{
    const long tank = fx.addTank(coneTank());
    fx.addMixture(tank, 1,
                  {{"MIX NAME", "Benzene"}, {"CAS", "71432"}, {"COMPONENT", "Single"}, {"MOLWT", 78.11},
                   {"VP_MOLWT", 78.11}});
    return tank;
}

TEST(EmissFix, RerunEditsTheRowAndKeepsItsCas)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    const long tank = addBenzeneConeTank(fx);
    CalcContext ctx(fx.client(), fx.tankData());
    EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
    auto mix = fx.find(fx.client(), "mixtures", "idmix", {qlonglong(tank), qlonglong(1)});
    mix->edit();
    mix->setValue(QStringLiteral("CAS"), QVariant());
    mix->update();
    EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
    EXPECT_EQ(fx.rowCount(fx.client(), "emission"), 1);
    auto row = fx.emissionRow(tank, 1, "Benzene", "Annual");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("CAS").toString(), QStringLiteral("71432"));
    EXPECT_TRUE(rec.errors.empty());
}

// In a report run the writers add the rows of a tank whose rows were just deleted without
// looking for them first: a row written again, under any spelling the index takes as the same,
// is still edited, not added twice.
TEST(EmissFix, RerunAfterTheRunDeletedTheTanksRowsEditsTheRow)
{
    for (const char *secondName : {"Benzene", "BENZENE"}) {
        SCOPED_TRACE(secondName);
        oxtest::ReportRecorder rec;
        Fixture fx;
        const long tank = addBenzeneConeTank(fx);
        CalcContext ctx(fx.client(), fx.tankData());
        EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
        ctx.deleteEmissionRows(tank);
        EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
        auto mix = fx.find(fx.client(), "mixtures", "idmix", {qlonglong(tank), qlonglong(1)});
        mix->edit();
        mix->setValue(QStringLiteral("MIX NAME"), QString::fromLatin1(secondName));
        mix->update();
        EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
        EXPECT_EQ(fx.rowCount(fx.client(), "emission"), 1);
        EXPECT_TRUE(rec.errors.empty());
    }
}

// Vapour weight speciation on the cone-roof tank, annual (T_LA 521.6957, T_LX 527.0807,
// T_LN 516.3107 R): benzene 60 % / toluene 40 % of the vapour.
//   n = 60/78.11, 40/92.14; y = n/S; P_VA = 1/(y_b/1.2350238 + y_t/0.3515312) = 0.6474551
//   x = y P / p: liquid M_L = 87.440683; M_V = sum(y MW) = 83.176029
//   P_VX = sum(x p(T_LX)) = 0.7541966; P_VN = 0.5536985
// With 99.9 % the mixture keeps its own name's chemical: benzene, 1.2350238 psia.
TEST(EmissFix, VaporWeightSpeciation)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    const long tank = fx.addTank(coneTank());
    const Row mixture = {{"MIX NAME", "Benzene"}, {"COMPONENT", "Multiple"}, {"SPEC_OPT", "Vapor Weight Speciation"},
                         {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}};
    fx.addMixture(tank, 1, mixture);
    fx.addMixture(tank, 2, mixture);
    fx.addComponent(tank, 1, 1, {{"NAME", "Benzene"}, {"VP_FRACT", 60.0}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}});
    fx.addComponent(tank, 1, 2, {{"NAME", "Toluene"}, {"VP_FRACT", 40.0}, {"MOLWT", 92.14}, {"VP_MOLWT", 92.14}});
    fx.addComponent(tank, 2, 1, {{"NAME", "Benzene"}, {"VP_FRACT", 59.9}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}});
    fx.addComponent(tank, 2, 2, {{"NAME", "Toluene"}, {"VP_FRACT", 40.0}, {"MOLWT", 92.14}, {"VP_MOLWT", 92.14}});
    CalcContext ctx(fx.client(), fx.tankData());
    EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
    EXPECT_EQ(EmissFix(ctx, tank, 2, "Annual"), FixOutcome::RowWritten);
    EXPECT_TRUE(rec.errors.empty());
    auto vw = fx.emissionRow(tank, 1, "Benzene", "Annual");
    ASSERT_TRUE(vw);
    expectRow(*vw, {{"A_VP", 0.6474551051301557}, {"X_VP", 0.7541966355723473}, {"M_VP", 0.5536985225885562},
                    {"VP_MOLWT", 83.17602856878698}});
    EXPECT_NEAR(vw->value("MOLWT").toDouble(), 87.440683, 1e-6);
    auto named = fx.emissionRow(tank, 2, "Benzene", "Annual");
    ASSERT_TRUE(named);
    expectRow(*named, {{"A_VP", 1.235023839644126}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}});
}

// Period values of every month, the whole year and a station that is missing.
TEST(EmissFix, PeriodValues)
{
    Fixture fx;
    Row thru;
    for (int m = 0; m < 12; ++m)
        thru.push_back({months()[size_t(m)].thruField, 1000.0 * (m + 1)});
    fx.addMixture(1, 1, thru);
    fx.addMixture(1, 2, thru, {2, 3}); // March and April
    auto met = fx.find(fx.tankData(), "met", "CTYST", {kStation});
    auto all = fx.find(fx.client(), "mixtures", "idmix", {qlonglong(1), qlonglong(1)});
    auto some = fx.find(fx.client(), "mixtures", "idmix", {qlonglong(1), qlonglong(2)});
    ASSERT_TRUE(met && all && some);
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(m);
        const PeriodValues p = fixedRoofPeriod(months()[size_t(m)].name, met.get(), all.get(), 777.0);
        EXPECT_EQ(p.avgAmbient, (propsfixture::kTax[m] + propsfixture::kTan[m]) / 2);
        EXPECT_EQ(p.maxAmbient, propsfixture::kTax[m]);
        EXPECT_EQ(p.minAmbient, propsfixture::kTan[m]);
        EXPECT_EQ(p.insolation, propsfixture::kInsol[m]);
        EXPECT_EQ(p.days, days[m]);
        EXPECT_EQ(p.throughput, 1000.0 * (m + 1));
    }
    // The whole year: the station's annual values and the tank's own throughput.
    PeriodValues p = fixedRoofPeriod("Annual", met.get(), all.get(), 777.0);
    EXPECT_EQ(p.avgAmbient, 60.0);
    EXPECT_EQ(p.maxAmbient, 70.0);
    EXPECT_EQ(p.minAmbient, 50.0);
    EXPECT_EQ(p.insolation, 1500.0);
    EXPECT_EQ(p.days, 365);
    EXPECT_EQ(p.throughput, 777.0);
    // March and April: plain means, 61 days, 3000 + 4000 gal.
    p = fixedRoofPeriod("Annual", met.get(), some.get(), 777.0);
    EXPECT_EQ(p.avgAmbient, ((55.0 + 33.0) / 2 + (65.0 + 45.0) / 2) / 2);
    EXPECT_EQ(p.maxAmbient, 60.0);
    EXPECT_EQ(p.minAmbient, 39.0);
    EXPECT_EQ(p.insolation, 1250.0);
    EXPECT_EQ(p.days, 61);
    EXPECT_EQ(p.throughput, 7000.0);
    // No station: weather 0, days and throughput as usual. No mixture row: the whole year.
    p = fixedRoofPeriod("Annual", nullptr, some.get(), 777.0);
    EXPECT_EQ(p.avgAmbient, 0.0);
    EXPECT_EQ(p.insolation, 0.0);
    EXPECT_EQ(p.days, 61);
    p = fixedRoofPeriod("Annual", met.get(), nullptr, 777.0);
    EXPECT_EQ(p.days, 365);
    EXPECT_EQ(p.throughput, 777.0);
}

// Heated underground cone-roof tank: the mixture's stored temperatures 100 / 110 / 90 F and bulk
// 95 F are used, with a full standing loss.
//   T_LA = 559.67, T_LX = 569.67, T_LN = 549.67 R; benzene 3.2193366, 4.0390699, 2.5405344 psia
//   K_E = 20/559.67 + ((4.0390699 - 2.5405344) - 0.06)/(14.7 - 3.2193366) = 0.1610361
//   W_V = 78.11*3.2193366/(10.731*559.67) = 0.0418698; K_S = 1/(1 + 0.053*3.2193366*15.5) = 0.2743721
//   L_S = 365*28048.139*0.0418698*0.1610361*0.2743721 = 18939.168 lb
//   L_W = 0.001*78.11*3.2193366*(1e6/42)*0.5833333 = 3492.5331 lb
TEST(EmissFix, HeatedUndergroundTank)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    Row tankRow = coneTank();
    tankRow.push_back({"HEATED", qlonglong(-1)});
    tankRow.push_back({"UNDER", qlonglong(-1)});
    const long tank = fx.addTank(tankRow);
    fx.addMixture(tank, 1, {{"MIX NAME", "Benzene"}, {"COMPONENT", "Single"}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11},
                            {"ALS_TEMP", 100.0}, {"XLS_TEMP", 110.0}, {"MLS_TEMP", 90.0}, {"BULK_TEMP", 95.0}});
    CalcContext ctx(fx.client(), fx.tankData());
    EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
    EXPECT_TRUE(rec.errors.empty());
    auto row = fx.emissionRow(tank, 1, "Benzene", "Annual");
    ASSERT_TRUE(row);
    expectRow(*row, {
        {"ALS_TEMP", 559.67}, {"XLS_TEMP", 569.67}, {"MLS_TEMP", 549.67}, {"BULK_T", 554.67},
        {"VT_RANGE", 20.0}, {"T_RANGE", 20.0}, {"ALPHA", 0.17}, {"A_VP", 3.2193365768070294},
        {"X_VP", 4.039069907157314}, {"M_VP", 2.5405344090915434}, {"K_E", 0.16103607319324043},
        {"K_S", 0.274372133830696}, {"V_DENS", 0.04186979155456552}, {"RF_OUT", 0.5},
        {"S_LOSS", 18939.167708220077}, {"W_LOSS", 3492.533055755515}, {"HEATED", "-1"}, {"UNDER", "-1"},
    });
}

// A station that is not in the reference table: 0 F weather and insolation, the tank's own
// atmospheric pressure. T_LA = 0.44*459.67 + 0.56*(459.67 + 1.02 - 1) = 459.6812 R, no range.
TEST(EmissFix, MissingStationUsesZerosAndTheTankPressure)
{
    oxtest::ReportRecorder rec;
    Fixture fx;
    Row tankRow = coneTank();
    tankRow.push_back({"MET CTYST", "Nowhere, NW"});
    const long tank = fx.addTank(tankRow);
    fx.addMixture(tank, 1, {{"MIX NAME", "Benzene"}, {"COMPONENT", "Single"}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}});
    CalcContext ctx(fx.client(), fx.tankData());
    EXPECT_EQ(EmissFix(ctx, tank, 1, "Annual"), FixOutcome::RowWritten);
    EXPECT_TRUE(rec.errors.empty());
    auto row = fx.emissionRow(tank, 1, "Benzene", "Annual");
    ASSERT_TRUE(row);
    expectRow(*row, {{"AMB_T", 0.0}, {"T_MAX", 0.0}, {"T_MIN", 0.0}, {"INSOL", 0.0}, {"P_A", 14.5},
                     {"ALS_TEMP", 459.6812}, {"XLS_TEMP", 459.6812}, {"MLS_TEMP", 459.6812}, {"Q_NET", 1000000.0},
                     {"BULK_T", 459.69}});
}
