#include "Remainder.h"

#include <cmath>

namespace emission {

double remainderLoss(double whole, double identified)
{
    const double rest = whole - identified;
    return std::fabs(rest) <= kRemainderRounding * std::fabs(whole) ? 0.0 : rest;
}

QString componentsExceedWholeText(const QString &mixName, bool vapour, double share)
{
    return QStringLiteral("The identified components of mixture ") + mixName +
           QStringLiteral(" add up to more than the whole (") +
           (vapour ? QStringLiteral("vapour share ") : QStringLiteral("liquid share ")) +
           QString::number(share, 'g', 7) + QStringLiteral("): check their amounts.");
}

} // namespace emission
