#pragma once
// Volume, turnovers and net throughput: throughput = volume x turnovers. A figure of 0 is "not
// entered". When one of the three boxes is entered while it holds 0, its value follows from the
// other two; when the user leaves one that is out of step by more than 10 %, the dependent
// figure is recomputed (volume and turnovers drive the throughput, the throughput drives the
// turnovers; the volume is never rewritten).
#include "DeferredChecks.h"
#include "PhysicalRules.h"

#include <QString>
#include <optional>

namespace tankform::rules {

inline const QString kManyTurnovers = QStringLiteral("This is an unusually large number of turnovers.  Please check.");

struct Operation {
    double volume = 0;     // gal
    double turnovers = 0;  // per year
    double throughput = 0; // gal/yr
};

enum class OperationField { Volume, Turnovers, Throughput };

// The three boxes of a tank type's frame.
struct OperationBoxes {
    const char *volume, *turnovers, *throughput;
};
const OperationBoxes &operationBoxes(Family family);
// The family and figure of one of the twelve boxes; nothing for any other control.
struct OperationBox {
    Family family;
    OperationField field;
};
std::optional<OperationBox> operationBoxOf(const QString &control);

// The value a zero field is given when it gets the focus, from the two others: nothing when it
// is not zero or either of the others is zero.
std::optional<double> suggestedValue(OperationField field, const Operation &op);

// A vertical tank's working volume from its shell diameter and maximum liquid height (a full
// cylinder, in gallons), offered when the volume is still 0 and both dimensions are entered.
std::optional<double> volumeFromDimensions(double diameter, double maxLiquidHeight, double volume);

// What a deferred check of the three figures does. The form writes a new figure as plain text,
// runs the monthly throughput update when asked (with the throughput box read again), then
// shows the turnovers warning when asked.
struct OperationCheck {
    std::optional<double> newThroughput;
    std::optional<double> newTurnovers;
    bool updateMonths = false;
    bool warnTurnovers = false;
    Guard guard = Guard::Keep;
};

// The volume box was left.
OperationCheck volumeCheck(Family family, const Operation &op);
// The turnovers box was left; `turnoversLeading` is the box read by its leading number, which is
// what the large-turnovers warning looks at ("1,200.00" reads 1).
OperationCheck turnoversCheck(Family family, const Operation &op, bool armed, double turnoversLeading);
// The throughput box was left; `throughputEdited` is its data-changed flag.
OperationCheck throughputCheck(Family family, const Operation &op, bool armed, bool throughputEdited);

} // namespace tankform::rules
