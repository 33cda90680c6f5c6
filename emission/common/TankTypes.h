#pragma once
// The families of tank types the calculations and reports branch on.
#include <QString>

namespace emission {

// The five tank types, as tank.TANK_TYPE stores them.
inline const QString kHorizontalTank = QStringLiteral("Horizontal Tank");
inline const QString kVerticalFixedRoofTank = QStringLiteral("Vertical Fixed Roof Tank");
inline const QString kInternalFloatingRoofTank = QStringLiteral("Internal Floating Roof Tank");
inline const QString kExternalFloatingRoofTank = QStringLiteral("External Floating Roof Tank");
inline const QString kDomedExternalFloatingRoofTank = QStringLiteral("Domed External Floating Roof Tank");

// The fixed-roof family: the type is exactly "Horizontal Tank" or "Vertical Fixed Roof Tank".
bool isFixedRoofType(const QString &tankType);

} // namespace emission
