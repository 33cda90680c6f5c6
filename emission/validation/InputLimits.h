#pragma once
// The one table of what every stored number a tank's calculation reads can be: its lower bound
// and an upper bound no real tank reaches. A value outside it (or infinite, or not a number) is
// recorded as an error row naming the tank, the record and the field before any arithmetic is
// done on it, so that an absurd value never becomes an absurd loss, an overflow or a box.
#include <QString>

namespace emission {

struct InputLimit {
    const char *table; // lower case, as the database names it
    const char *field; // a trailing '*' stands for the month suffixes ("TAN_*": TAN_JAN .. TAN_ANN)
    double min;
    bool minOpen; // true: the minimum itself is refused
    double max;
    const char *unit;
};

// The limit of a number field of `table` the calculation reads; nullptr for any other field.
const InputLimit *inputLimit(const QString &table, const QString &field);

// "must not be greater than 1,000" or "is not a usable number"; empty when `v` lies within.
QString limitProblem(double v, const InputLimit &limit);

// No loss of one tank for one month can reach this (lb); a year's loss is twelve times it. A
// computed loss above it comes from values that passed every limit alone, and is no result.
constexpr double kMaxMonthlyLossLb = 1e9;

} // namespace emission
