#pragma once
// Shared number rules of the "Physical Characteristics" tab: how a box is read, the 10 % band
// that reconciles dependent figures, the six-decimal display rounding, and the plain text that a
// check writes back into a box.
#include "PlainNumber.h"

#include <QString>

namespace tankform::rules {

// Pi as every stored tank figure (volumes, heights, diameters, deck seam lengths) has been
// computed with; a truer pi would change stored values in their last digits.
inline constexpr double kPi = 3.14159;

// A physical field's value. Zero means "not entered", and an empty box is a field nobody has
// filled yet, so it reads as 0. Any other text that is not a number raises the format module's
// ConversionError (13), which the handler reports.
double fieldValue(const QString &text);

// True when x lies outside the band around the expected value: below E - E * 0.1 or above
// E * 1.1, both strict (a value on a bound is inside).
bool outsideBand(double x, double expected);

// A value as the display format "#,##0.00####" shows it, read back: at most six decimals.
double displayRounded(double x);

// The value a box shows after the form's formatting ("#,##0.00####").
QString quantityText(double x);

// The guard of the deferred checks: a step that asks, warns or rewrites disarms it; a step that
// finds nothing to do re-arms it; a step whose inputs are not entered leaves it as it was.
enum class Guard { Keep, Arm, Disarm };
bool applyGuard(Guard g, bool armed);

} // namespace tankform::rules
