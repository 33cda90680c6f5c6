// The report's fixed-decimal figures agree with the general pattern formatter for every value,
// separator set and number of decimals (they are written by a faster path of their own).
#include "report/ReportFormat.h"

#include <QLocale>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace report;

namespace {

class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale &l) { QLocale::setDefault(l); }
    ~DefaultLocale() { QLocale::setDefault(QLocale::c()); }
};

std::vector<double> sampleValues()
{
    std::vector<double> v = {0.0, -0.0, 0.5, 1.5, 2.5, 0.005, 0.015, 0.0049999, 0.00005, 0.00004999, 2.675, 1.005,
                             9.995, 99.995, 999.995, 999999.995, 0.9999, 0.99995, 9999.99995, 123456789.125,
                             1e-300, 5e-5, 4.9e-5, 1e15, 1e20, 1e21, 1e300, 1234567890123456789.0,
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                             0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 459.67, 10.731, 1000.0, 999.5, 100000.0};
    QRandomGenerator rng(20261214);
    for (int i = 0; i < 4000; ++i) {
        const double mantissa = rng.generateDouble() * 10.0;
        const int exponent = rng.bounded(-8, 17);
        double x = mantissa * std::pow(10.0, exponent);
        if (i % 3 == 0) // values on the rounding edge of some number of decimals
            x = std::round(x * 1e4) / 1e4 + 0.00005;
        v.push_back(x);
    }
    // A few units in the last place either side of a tie at two and four decimals, over the
    // magnitudes where the 15-digit rounding can or cannot reach the tie.
    for (double whole : {0.0, 7.0, 459.0, 86421.0, 7654321.0, 987654321.0, 12345678901.0, 4503599627.0}) {
        for (double tie : {0.005, 0.125, 0.00005, 0.99995}) {
            double x = whole + tie;
            for (int step = 0; step < 4; ++step)
                x = std::nextafter(x, 0.0);
            for (int step = 0; step < 8; ++step, x = std::nextafter(x, 1e300))
                v.push_back(x);
        }
    }
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        v.push_back(-v[i]);
    return v;
}

} // namespace

TEST(ReportFormat, FixedFiguresAgreeWithThePatternFormatterUnderEveryLocale)
{
    const std::vector<double> values = sampleValues();
    for (const QLocale &l : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                             QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Hindi, QLocale::India)}) {
        DefaultLocale scope(l);
        for (int decimals = 0; decimals <= 6; ++decimals)
            for (double x : values)
                ASSERT_EQ(fmtFixed(x, decimals).toStdString(), fmtFixedReference(x, decimals).toStdString())
                    << "value " << x << " decimals " << decimals << " locale " << l.name().toStdString();
    }
    // The default locale is read again when it changes.
    EXPECT_EQ(fmt2(1234.5), QStringLiteral("1,234.50"));
    {
        DefaultLocale scope(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(fmt2(1234.5), QStringLiteral("1.234,50"));
    }
    EXPECT_EQ(fmt2(-1234.5), QStringLiteral("-1,234.50"));
}
