#include "RowFields.h"

#include "Arith.h"
#include "NonFiniteResult.h"

#include <cmath>

namespace emission {

int RowFields::ordinal(const char *name) const { return m_rs.literalFieldOrdinal(name); }

QVariant fieldValue(const db::Recordset &rs, const char *name)
{
    const int i = rs.literalFieldOrdinal(name);
    return i >= 0 ? rs.value(i) : rs.value(QLatin1String(name)); // the latter raises 3265
}

QVariant RowFields::value(const char *name) const { return fieldValue(m_rs, name); }

void RowFields::set(const char *name, const QVariant &value)
{
    const int i = ordinal(name);
    if (i >= 0)
        m_rs.setValue(i, value);
    else
        m_rs.setValue(QLatin1String(name), value); // raises 3265
}

void RowFields::number(const char *name, double value)
{
    if (!std::isfinite(value))
        throw NonFiniteResult(QLatin1String(name));
    set(name, value);
}

} // namespace emission
