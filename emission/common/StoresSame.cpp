#include "StoresSame.h"

#include "Arith.h"

#include <cstring>

namespace emission {

bool storesSame(const QVariant &stored, const QVariant &v)
{
    const bool storedNull = isNullValue(stored);
    const bool newNull = isNullValue(v);
    if (storedNull || newNull)
        return storedNull && newNull;
    if (stored.typeId() != v.typeId())
        return false;
    if (v.typeId() == QMetaType::Double) {
        const double a = stored.toDouble();
        const double b = v.toDouble();
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString a = stored.toString();
        const QString b = v.toString();
        return a.isNull() == b.isNull() && a == b;
    }
    return false;
}

} // namespace emission
