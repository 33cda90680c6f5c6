#include "LiquidMolWeight.h"

namespace emission {

bool isUnspeciated(const QString &specOpt) { return specOpt == QLatin1String("None"); }

} // namespace emission
