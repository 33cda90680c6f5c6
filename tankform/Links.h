#pragma once
// Where the tank form meets the calculations and the report run. Each meeting point is here and
// only here.
#include "TankFormEnv.h"

#include <QString>

class QWidget;

namespace tankform {

// Recomputes and stores the properties of every mixture of the tank.
void recalculateProperties(const TankFormEnv &env, long tankId);
// The report type dialog over this one tank, carried by its key.
void runReportForTank(const TankFormEnv &env, QWidget *owner, long tankId, const QString &userId);

} // namespace tankform
