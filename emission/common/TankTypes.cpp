#include "TankTypes.h"

namespace emission {

bool isFixedRoofType(const QString &tankType)
{
    return tankType == kHorizontalTank || tankType == kVerticalFixedRoofTank;
}

} // namespace emission
