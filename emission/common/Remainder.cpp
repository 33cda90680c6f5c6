#include "Remainder.h"

#include "NonFiniteResult.h"

#include <cmath>

namespace emission {

double remainderLoss(double whole, double identified, bool vapour, double share)
{
    const double rest = whole - identified;
    if (std::fabs(rest) <= kRemainderRounding * std::fabs(whole))
        return 0.0;
    if (rest < 0.0)
        throw ComponentsExceedWhole(vapour, share);
    return rest;
}

} // namespace emission
