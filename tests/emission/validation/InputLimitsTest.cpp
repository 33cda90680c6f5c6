// The one table of limits of stored values, and the unidentified remainder of a partly speciated
// mixture: rounding is no loss, a truly negative remainder says what to check.
#include "emission/common/NonFiniteResult.h"
#include "emission/common/Remainder.h"
#include "emission/validation/InputLimits.h"

#include <gtest/gtest.h>
#include <limits>

using namespace emission;

namespace {

QString problemOf(const char *table, const char *field, double v)
{
    const InputLimit *limit = inputLimit(QLatin1String(table), QLatin1String(field));
    EXPECT_NE(limit, nullptr) << table << "." << field;
    return limit ? limitProblem(v, *limit) : QString();
}

TEST(InputLimits, EveryKindOfValueOutsideItsLimitsIsNamedWithTheBound)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char *table, *field; double value; const char *expected; };
    const Case cases[] = {
        {"fittings", "QUANTITY", 1e30, "must not be greater than 1,000"},
        {"fittings", "QUANTITY", 3, ""},
        {"fittings", "K_FB", 270, ""}, // the largest factor of the shipped fittings
        {"tank", "DIAMETER", -40, "must not be negative"},
        {"tank", "DIAMETER", 1e308, "must not be greater than 500 ft"},
        {"tank", "Q_NET", inf, "is not a usable number"},
        {"tank", "VENT_P", -inf, "is not a usable number"},
        {"tank", "VENT_V", -20, "must not be less than -15 psig"},
        {"tank", "Q_NET", 1.2e11, "must not be greater than 100000000000 gal/yr"},
        {"met", "WIND_MAR", 1e308, "must not be greater than 100 mph"},
        {"met", "TAN_ANN", -19.5, ""},
        {"met", "ATMOS_PRS", 0, "must be greater than zero"},
        {"mixtures", "NOV_THRU", -5, "must not be negative"},
        {"mixtures", "ALS_TEMP", -500, "must be greater than -459.67 deg F"},
        {"rimseal", "N_FACTOR", 1e30, "must not be greater than 10"},
        {"chemical", "VP_COEF_A", 1e30, "must not be greater than 50"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(problemOf(c.table, c.field, c.value), QLatin1String(c.expected)) << c.table << "." << c.field;
    // A field the calculation does not read has no limits.
    EXPECT_EQ(inputLimit(QStringLiteral("tank"), QStringLiteral("DESC")), nullptr);
}

TEST(UnidentifiedRemainder, RoundingIsNoLossAndATrueExcessSaysWhatToCheck)
{
    // A report's example: shares the program accepts as adding up to 100 left -6.2e-6 lb of 3,242 lb.
    EXPECT_EQ(remainderLoss(3242.0, 3242.0 + 6.16353781879297e-06, true, 1.0), 0.0);
    EXPECT_EQ(remainderLoss(3242.0, 3242.0 - 6.16353781879297e-06, true, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(remainderLoss(100.0, 60.0, false, 0.6), 40.0);
    EXPECT_EQ(remainderLoss(0.0, 0.0, true, 0.0), 0.0);
    try {
        remainderLoss(100.0, 123.0, true, 1.23);
        ADD_FAILURE() << "no error for a remainder of -23 lb";
    } catch (const ComponentsExceedWhole &e) {
        EXPECT_EQ(e.rowText(QStringLiteral("Solvent blend A"), QStringLiteral("May")),
                  QStringLiteral("The identified components of mixture Solvent blend A add up to more than the whole "
                                 "(vapour share 1.23): check their amounts."));
    }
    try {
        remainderLoss(100.0, 100.01, false, 1.0001);
        ADD_FAILURE() << "no error for a remainder of -0.01 lb";
    } catch (const ComponentsExceedWhole &e) {
        EXPECT_TRUE(e.rowText(QStringLiteral("X"), QString()).contains(QStringLiteral("(liquid share 1.0001)")));
    }
}

} // namespace
