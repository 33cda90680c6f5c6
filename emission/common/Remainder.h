#pragma once
// The loss left to the unidentified components of a partly speciated mixture: the mixture's own
// loss less the identified components' losses.
namespace emission {

// A remainder within this share of the mixture's own loss is the rounding of shares that add up to
// the whole: it is no loss.
constexpr double kRemainderRounding = 1e-6;

// `whole` is the mixture's loss, `identified` the sum of its identified components' losses and
// `share` their liquid (`vapour` false) or vapour share of the mixture (1 = all of it). Raises
// ComponentsExceedWhole when they take more than the whole beyond rounding.
double remainderLoss(double whole, double identified, bool vapour, double share);

} // namespace emission
