#include "TankTypes.h"

namespace emission {

bool isFixedRoofType(const QString &tankType)
{
    return tankType == QLatin1String("Horizontal Tank") || tankType == QLatin1String("Vertical Fixed Roof Tank");
}

} // namespace emission
