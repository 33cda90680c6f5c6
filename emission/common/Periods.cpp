#include "Periods.h"

namespace emission {

const std::array<MonthInfo, 12> &months()
{
    static const std::array<MonthInfo, 12> table = {{
        {QStringLiteral("January"), QStringLiteral("JAN"), 31, QStringLiteral("JAN_THRU")},
        {QStringLiteral("February"), QStringLiteral("FEB"), 28, QStringLiteral("FEB_THRU")},
        {QStringLiteral("March"), QStringLiteral("MAR"), 31, QStringLiteral("MAR_THRU")},
        {QStringLiteral("April"), QStringLiteral("APR"), 30, QStringLiteral("APR_THRU")},
        {QStringLiteral("May"), QStringLiteral("MAY"), 31, QStringLiteral("MAY_THRU")},
        {QStringLiteral("June"), QStringLiteral("JUN"), 30, QStringLiteral("JUN_THRU")},
        {QStringLiteral("July"), QStringLiteral("JUL"), 31, QStringLiteral("JUL_THRU")},
        {QStringLiteral("August"), QStringLiteral("AUG"), 31, QStringLiteral("AUG_THRU")},
        {QStringLiteral("September"), QStringLiteral("SEP"), 30, QStringLiteral("SEP_THRU")},
        {QStringLiteral("October"), QStringLiteral("OCT"), 31, QStringLiteral("OCT_THRU")},
        {QStringLiteral("November"), QStringLiteral("NOV"), 30, QStringLiteral("NOV_THRU")},
        {QStringLiteral("December"), QStringLiteral("DEC"), 31, QStringLiteral("DEC_THRU")},
    }};
    return table;
}

int monthIndex(const QString &period)
{
    const auto &m = months();
    for (int i = 0; i < 12; ++i)
        if (m[size_t(i)].name == period)
            return i;
    return -1;
}

QString metField(const QString &prefix, int month)
{
    return prefix + (month < 0 ? QStringLiteral("ANN") : months()[size_t(month)].suffix);
}

} // namespace emission
