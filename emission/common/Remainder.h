#pragma once
// The loss left to the unidentified components of a partly speciated mixture: the mixture's own
// loss less the identified components' losses.
#include <QString>

namespace emission {

// A remainder within this share of the mixture's own loss is the rounding of shares that add up to
// the whole: it is no loss.
constexpr double kRemainderRounding = 1e-6;

// `whole` is the mixture's loss and `identified` the sum of its identified components' losses: the
// rest, or 0 when it is within rounding of zero. A rest below zero is kept (the run refuses it).
double remainderLoss(double whole, double identified);

// The error row of a truly negative remainder: the identified components take `share` of the
// mixture's liquid (`vapour` false) or vapour, more than the whole.
QString componentsExceedWholeText(const QString &mixName, bool vapour, double share);

} // namespace emission
