#pragma once
// Where the tank form meets the rest of the program: the main window, the property calculation,
// the report run and the calculations' hooks. Each meeting point is here and only here.
#include <QString>

class QWidget;

namespace tankform {

// The main window, owner of the tank form (nullptr when there is none, as in tests).
QWidget *appMainWindow();
// Recomputes and stores the properties of every mixture of the tank.
void recalculateProperties(long tankId);
// The report type dialog over this one tank, carried by its key.
void runReportForTank(QWidget *owner, long tankId, const QString &userId);
// The calculations ask whether the form is loading and set its loading flag around their own
// moves of the tank table.
void installCalculationHooks();

} // namespace tankform
