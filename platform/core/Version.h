#pragma once
// The program's version, as the About box and the report pages show it.
#include <QString>

namespace ox {

inline QString programVersion() { return QStringLiteral("4.0.9d"); }

} // namespace ox
