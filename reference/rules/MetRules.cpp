#include "MetRules.h"

#include "EditorRules.h"

namespace reference {

QString buildStationKey(const QString &city, const QString &state) { return city + QStringLiteral(", ") + state; }

CityState splitStationKey(const QString &key)
{
    const qsizetype comma = key.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {key.trimmed(), QString()};
    return {key.left(comma).trimmed(), key.mid(comma + 1).trimmed()};
}

bool metComplete(const MetBoxes &m)
{
    bool ok = !m.city.isEmpty() && filledIn(m.averageTemp) && filledIn(m.pressure) && m.monthly.size() == 48;
    for (const QString &v : m.monthly)
        ok = ok && filledIn(v);
    return ok && !m.state.isEmpty();
}

const QStringList &metMonthSuffixes()
{
    static const QStringList s = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC", "ANN"};
    return s;
}

} // namespace reference
