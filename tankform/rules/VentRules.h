#pragma once
// Breather vents: the vacuum setting lies between -1 and 0 psig, the pressure setting between 0
// and 1 psig; a heated tank's vents should be zero.
#include "PhysicalRules.h"

#include <QString>
#include <optional>

namespace tankform::rules {

// The program's own text, its spelling included.
inline const QString kVacuumRange = QStringLiteral("Please enter a number bewteen -1 and 0.");
inline const QString kPressureRange = QStringLiteral("Please enter a value between 0 and 1.");
inline const QString kHeatedVents = QStringLiteral(
    "The breather vent setting for a heated tank must be zero.  Do you want to set these values to zero now?");

// What a vent check does: first rewrite the box (when set); then, with `outOfRange`, show the
// range message, set the box to "0" and give it the focus back. `armed` is the guard after it.
struct VentCheck {
    std::optional<QString> rewrite;
    bool outOfRange = false;
    bool armed = true;
};

// A positive vacuum is taken for the same setting typed without its sign and negated, silently;
// the negated value is checked the next time the box is left. Below -1 gives the message.
VentCheck vacuumCheck(double vacuum, bool armed);
// The pressure is rewritten as plain text ("0.50" becomes "0.5"); above 1 always gives the
// message, below 0 only while the guard is armed.
VentCheck pressureCheck(double pressure, bool armed);

// The heated choice offers to zero the vents of a heated tank whose vents are not both 0; never
// while a tank is being loaded into the form.
bool offerZeroVents(bool formReady, double heatedCode, double vacuum, double pressure);

} // namespace tankform::rules
