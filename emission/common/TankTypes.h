#pragma once
// The families of tank types the calculations and reports branch on.
#include <QString>

namespace emission {

// The fixed-roof family: the type is exactly "Horizontal Tank" or "Vertical Fixed Roof Tank".
bool isFixedRoofType(const QString &tankType);

} // namespace emission
