#pragma once
// Keeping the monthly throughputs in step with a new annual throughput: when the ticked months
// no longer add up to the annual figure within 0.1 %, the user is asked whether to spread it
// again over the ticked months (over all twelve, ticked, when none is ticked).
#include <QString>
#include <array>

namespace tankform::rules {

inline const QString kUpdateMonthsTitle = QStringLiteral("Update?");
inline const QString kUpdateMonthsQuestion = QStringLiteral("Update monthly throughput information?");

struct MonthThroughput {
    bool ticked = false;
    double throughput = 0; // gal
};
using MonthThroughputs = std::array<MonthThroughput, 12>;

// True when the ticked months' sum lies below A - A * 0.001 or above A * 1.001 (strict).
bool monthsOutOfStep(double annual, const MonthThroughputs &months);

// The months after a Yes: each ticked month gets A / n; with no month ticked, every month is
// ticked and gets A / 12. Unticked months keep their value.
MonthThroughputs spreadAnnual(double annual, const MonthThroughputs &months);

// The total of all twelve months, ticked or not.
double monthsTotal(const MonthThroughputs &months);

} // namespace tankform::rules
