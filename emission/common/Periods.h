#pragma once
// The calculation periods: "Annual" and the twelve months, with the suffixes of the
// meteorological fields, the day counts and the mixture's throughput fields.
#include <QString>
#include <array>

namespace emission {

struct MonthInfo {
    QString name;      // period text and the mixture's flag field: "January"
    QString suffix;    // suffix of the `met` fields: "JAN"
    int days;          // February always 28; the twelve add up to 365
    QString thruField; // the mixture's throughput field: "JAN_THRU"
};

const std::array<MonthInfo, 12> &months();
inline const QString &annualPeriod()
{
    static const QString s = QStringLiteral("Annual");
    return s;
}
// 0..11 for a month name (exact, case-sensitive), -1 otherwise.
int monthIndex(const QString &period);
// The field of `met` for a prefix ("TAX_", "TAN_", "INSOL_", "WIND_") and a month 0..11, or the
// annual field ("..._ANN") for -1.
QString metField(const QString &prefix, int month);

} // namespace emission
