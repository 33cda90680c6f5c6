// Temperatures, paint absorptance and the vapour pressure of one chemical's data.
#include "emission/common/Arith.h"
#include "emission/properties/Temperatures.h"
#include "emission/properties/VaporPressure.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace emission;

TEST(Temperatures, ConversionsAndSurfaceTemperatures)
{
    EXPECT_DOUBLE_EQ(FtoR(0), 459.67);
    EXPECT_DOUBLE_EQ(RtoF(459.67), 0);
    // 527.67 R less 459.67 is 68 F, which is 20 C or 293.15 K. Scaling between the degree sizes
    // may round, so these two get a tolerance of 1e-12.
    EXPECT_NEAR(RtoC(527.67), 20.0, 1e-12);
    EXPECT_NEAR(RtoK(527.67), 293.15, 1e-12);

    // 0.44*520 + 0.56*(520 + 1.02 - 1) + 0.0079*0.17*1500 = 228.8 + 291.2112 + 2.0145
    const double tla = ALST(520, 520, 0.17, 1500);
    EXPECT_NEAR(tla, 522.0257, 1e-9);
    // quarter range 0.25*(0.72*40 + 0.028*0.17*1500) = 8.985
    EXPECT_NEAR(XLST(tla, 540, 500, 0.17, 1500), 531.0107, 1e-9);
    // The minimum lies as far below tla as the maximum lies above it: 522.0257 - 8.985 = 513.0407.
    EXPECT_NEAR(MLST(tla, 540, 500, 0.17, 1500), 513.0407, 1e-9);

    // No sun: 0.44*TAA_per + 0.56*(TAA_ann - 1); range 0.18*(TAX - TAN) either side.
    EXPECT_NEAR(ALST(530, 510, 0, 0), 0.44 * 510 + 0.56 * 529, 1e-9);
    // 0.18 is a quarter of the 0.72 used above: 0.18*(540 - 500) = 7.2. The ALST call before this
    // also fixes the argument order, annual mean first and period mean second, which equal
    // temperatures could not show.
    EXPECT_NEAR(XLST(500, 540, 500, 0, 0), 507.2, 1e-9);
    EXPECT_NEAR(MLST(500, 540, 500, 0, 0), 492.8, 1e-9);
    // Equal extremes: only the sun term, 0.007*alpha*I.
    EXPECT_NEAR(XLST(500, 520, 520, 0.5, 1000), 503.5, 1e-9);
    // 0.007 is a quarter of 0.028, so the sun term is 0.007*0.5*1000 = 3.5 on either side of 500.
    EXPECT_NEAR(MLST(500, 520, 520, 0.5, 1000), 496.5, 1e-9);
}

TEST(Temperatures, PaintAbsorptance)
{
    struct Case {
        const char *colour, *condition;
        double expected;
    };
    // The last rows fix how strings are matched: a different case, a trailing blank, an empty
    // string or an unlisted condition gives 0 rather than the nearest entry.
    const Case cases[] = {
        {"White/White", "Good", 0.17},       {"White/White", "Poor", 0.34},
        {"Aluminum/Specular", "Good", 0.39}, {"Aluminum/Specular", "Poor", 0.49},
        {"Aluminum/Diffuse", "Good", 0.60},  {"Aluminum/Diffuse", "Poor", 0.68},
        {"Gray/Light", "Good", 0.54},        {"Gray/Light", "Poor", 0.63},
        {"Gray/Medium", "Good", 0.68},       {"Gray/Medium", "Poor", 0.74},
        {"Red/Primer", "Good", 0.89},        {"Red/Primer", "Poor", 0.91},
        {"white/white", "Good", 0},          {"White/White ", "Good", 0},
        {"", "Good", 0},                     {"Red/Primer", "", 0},
        {"Red/Primer", "good", 0},           {"Red/Primer", "Fair", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.colour) + " / " + c.condition);
        EXPECT_DOUBLE_EQ(ShellSolar(QString::fromLatin1(c.colour), QString::fromLatin1(c.condition)), c.expected);
        // Roof and shell must agree on each row, so both run against the one expected value.
        EXPECT_DOUBLE_EQ(RoofSolar(QString::fromLatin1(c.colour), QString::fromLatin1(c.condition)), c.expected);
    }
    // The tank value is the mean of shell and roof: (0.17 + 0.89) / 2 = 0.53.
    EXPECT_NEAR(Solar("White/White", "Good", "Red/Primer", "Good"), 0.53, 1e-12);
    // An empty roof leaves the shell value whole: 0.17, not the mean 0.085.
    EXPECT_NEAR(Solar("White/White", "Good", "", ""), 0.17, 1e-12);
    // An empty shell is averaged in as 0: (0 + 0.89) / 2 = 0.445, so shell and roof cannot be
    // swapped in the call.
    EXPECT_NEAR(Solar("", "", "Red/Primer", "Good"), 0.445, 1e-12);
}

namespace {

ChemicalVp organic() { ChemicalVp c; c.category = QStringLiteral("Organic Liquids"); return c; }
// The helpers take the chemical by value and return the changed copy, so calls can be nested to
// give one chemical several kinds of data.
ChemicalVp withTable(ChemicalVp c)
{
    // 1, 2, 3, ... 7 psia at 40 .. 100 F
    for (size_t i = 0; i < 7; ++i)
        c.table[i] = double(i + 1);
    return c;
}
ChemicalVp withAntoine(ChemicalVp c)
{
    c.coefA = 7;
    c.coefB = 1200;
    c.coefC = 230;
    return c;
}
ChemicalVp withTwoConstant(ChemicalVp c)
{
    c.vp2A = 30000;
    c.vp2B = 8;
    return c;
}

} // namespace

TEST(VaporPressure, DataOptionsAndCorrelations)
{
    const double t20C = 527.67; // 20 C, 293.15 K
    struct Case {
        const char *what;
        ChemicalVp chem;
        double t;
        double expected;
        // A tolerance of 0 demands the exact value; it is used where the result is a table end
        // value or 0 for unusable data.
        double tol;
    };
    ChemicalVp crude;
    crude.category = QStringLiteral("Crude Oils");
    ChemicalVp distillate;
    distillate.category = QStringLiteral("Petroleum Distillates");
    ChemicalVp crudeReid = crude;
    crudeReid.reid = 5;
    ChemicalVp distReid = distillate;
    distReid.reid = 10;
    distReid.astmSlope = 3;
    ChemicalVp distNoSlope = withAntoine(distillate);
    distNoSlope.reid = 10;
    // For distillates the Reid correlation needs a slope as well as a Reid pressure; a zero slope
    // sends the chemical on to its Antoine constants.
    distNoSlope.astmSlope = 0;
    ChemicalVp crudeZeroReid = withAntoine(crude);
    crudeZeroReid.reid = 0;
    // Carries a table, Antoine and two-constant data besides the Reid pressure, so the expected
    // 2.8965 shows that the Reid correlation comes first for crude.
    ChemicalVp crudeAll = withTable(withTwoConstant(withAntoine(crude)));
    crudeAll.reid = 5;
    ChemicalVp gap = withTable(organic());
    // Index 4 is 80 F while the case asks for 45 F, between two good entries, and the result must
    // still be 0.
    gap.table[4] = 0; // one missing table value disables the table
    ChemicalVp nullGap = withTable(organic());
    nullGap.table[6].reset();
    ChemicalVp twoZero = withTwoConstant(organic());
    twoZero.vp2B = 0;
    ChemicalVp unknown = withAntoine(organic());
    // Differs from the known category in case alone; the Antoine data is complete, yet the result
    // must be 0.
    unknown.category = QStringLiteral("organic liquids");

    // Expected values worked by hand:
    //  Antoine: 10^(7 - 1200/250) = 10^2.2 = 158.489 mmHg x 14.696/760 = 3.0647 psia
    //  two-constant: 10^(-0.05223*30000/293.15 + 8) = 451.809 mmHg = 8.7366 psia
    //  crude, RVP 5: A = 12.82 - 0.9672 ln 5, B = 7261 - 1216 ln 5, exp(A - B/520) = 2.8965
    //  distillate RVP 10, S 3: exp(A - B/520) = 5.2190
    const Case cases[] = {
        {"option 2", withAntoine(organic()), t20C, 3.0647, 5e-5},
        {"option 3", withTwoConstant(organic()), t20C, 8.7366, 5e-5},
        {"option 2 preferred to 3", withTwoConstant(withAntoine(organic())), t20C, 3.0647, 5e-5},
        {"option 3 needs both constants", twoZero, t20C, 0, 0},
        {"option 1 mid band", withTable(organic()), 45 + 459.67, 1.5, 1e-9},
        {"option 1 on an edge", withTable(organic()), 50 + 459.67, 2, 1e-9},
        {"option 1 last band", withTable(organic()), 95 + 459.67, 6.5, 1e-9},
        {"option 1 below 40 F", withTable(organic()), 30 + 459.67, 1, 0},
        {"option 1 above 100 F", withTable(organic()), 110 + 459.67, 7, 0},
        {"option 1 with a zero value", gap, 45 + 459.67, 0, 0},
        {"option 1 with an empty value", nullGap, 45 + 459.67, 0, 0},
        {"no data", organic(), t20C, 0, 0},
        {"crude Reid", crudeReid, 520, 2.8965, 5e-5},
        {"crude Reid over other data", crudeAll, 520, 2.8965, 5e-5},
        {"crude without Reid uses the chain", crudeZeroReid, t20C, 3.0647, 5e-5},
        {"distillate Reid", distReid, 520, 5.2190, 5e-5},
        {"distillate without slope uses the chain", distNoSlope, t20C, 3.0647, 5e-5},
        {"category compared exactly", unknown, t20C, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(chemicalVaporPressure(c.chem, c.t), c.expected, c.tol);
    }
}

TEST(VaporPressure, EmptyConstantIsAnError)
{
    ChemicalVp c = withAntoine(organic());
    // The other two constants stay set. An emptied constant must raise an error, unlike the zero
    // constant in twoZero, which just gives 0.
    c.coefA.reset();
    try {
        chemicalVaporPressure(c, 527.67);
        // Reached only when the call returns normally. An exception of another type is not caught
        // here and fails the test through GoogleTest.
        FAIL() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrInvalidNull);
    }
}
