/*
 * Works out the dimensions of a cylindrical tank from one another and decides when a calculated
 * figure should be offered, filled in or refused. Lengths are in feet and volumes in gallons, and
 * a zero stands for a figure not yet entered. The decision functions test for zeros before they
 * call the formulas, which divide without checking. Results go back as values, optionals or prompt
 * texts; asking the user and storing the answer are left to the caller.
 */
#include "DimensionRules.h"

#include "platform/format/NumberFormat.h"

#include <cmath>

namespace tankform::rules {

namespace {
// The three cylinder formulas share this factor, so volumeOf undoes both liquidHeightOf and
// diameterOf.
constexpr double kCubicFeetPerGallon = 0.13368;
} // namespace

RoofField roofFieldFor(const QString &roofType)
{
    if (roofType == QLatin1String("Dome"))
        return RoofField::DomeRadius;
    if (roofType == QLatin1String("Cone"))
        return RoofField::ConeSlope;
    return RoofField::Unchanged;
}

// Rise over radius, kept to hundredths: a height of 2 ft on a diameter of 30 ft is 2 / 15 =
// 0.1333, which gives 0.13. The diameter must not be 0.
double coneSlope(double roofHeight, double diameter)
{
    return ox::format::toLong(roofHeight / (diameter / 2) * 100) / 100.0;
}

double liquidHeightOf(double volume, double diameter)
{
    return volume * kCubicFeetPerGallon / (kPi * std::pow(diameter / 2, 2));
}

double diameterOf(double volume, double maxLiquidHeight)
{
    const double square = volume * 4 * kCubicFeetPerGallon / (maxLiquidHeight * kPi);
    // Figures of opposite sign would put a negative number under the root; the error is raised
    // here instead of letting NaN spread.
    if (square < 0)
        throw ox::format::ConversionError(5, QStringLiteral("Invalid procedure call or argument"));
    return std::sqrt(square);
}

double volumeOf(double diameter, double maxLiquidHeight)
{
    return kPi * std::pow(diameter / 2, 2) * maxLiquidHeight / kCubicFeetPerGallon;
}

SlopeQuestion coneSlopeOffer(double slope, double roofHeight, double diameter)
{
    const auto which = roofHeight != 0 && diameter != 0 ? SlopeQuestion::Calculated : SlopeQuestion::Default;
    if (slope == 0)
        return which;
    if (diameter != 0 && coneSlope(roofHeight, diameter) != slope)
        return which;
    return SlopeQuestion::None;
}

SlopeQuestion coneSlopeFollowUp(double slope, double roofHeight, double diameter)
{
    // Unlike the offer above, a slope of 0 raises no question here. The diameter is tested first
    // because coneSlope divides by it.
    if (diameter == 0 || slope == 0 || coneSlope(roofHeight, diameter) == slope)
        return SlopeQuestion::None;
    return roofHeight != 0 ? SlopeQuestion::Calculated : SlopeQuestion::Default;
}

QString coneSlopeOfferPrompt(SlopeQuestion q, double calculated)
{
    // Any other value gets the default wording, None included, so the caller tests for None first.
    if (q == SlopeQuestion::Calculated)
        return QStringLiteral("The calculated value is %1. Use This Value?").arg(plainText(calculated));
    return QStringLiteral("The default value is 0.0625. Use This Value?");
}

QString coneSlopeFollowUpPrompt(SlopeQuestion q, double calculated)
{
    if (q == SlopeQuestion::Calculated)
        return QStringLiteral("The calculated cone roof slope value is %1(ft/ft). Use This Value?")
            .arg(plainText(calculated));
    return QStringLiteral("The default cone roof slope value is 0.0625 (ft/ft). Use This Value?");
}

bool domeRadiusOffer(double radius, const QString &radiusText, const QString &diameterText)
{
    // The texts are compared, not the numbers, so "30" and "30.0" count as different.
    return radius == 0 || radiusText != diameterText;
}

bool domeRadiusFollowUp(double radius, const QString &radiusText, const QString &diameterText)
{
    return radius != 0 && radiusText != diameterText;
}

QString domeRadiusOfferPrompt(const QString &diameterText)
{
    return QStringLiteral("The default value is %1. Use This Value?").arg(diameterText);
}

QString domeRadiusFollowUpPrompt(const QString &diameterText)
{
    return QStringLiteral("The default dome roof radius value is %1(ft). Use This Value?").arg(diameterText);
}

std::optional<double> maxLiquidHeightFill(double diameter, double maxLiquidHeight, double volume)
{
    // Fills only a missing height, so an entered one is never overwritten.
    if (diameter == 0 || maxLiquidHeight != 0 || volume == 0)
        return std::nullopt;
    return liquidHeightOf(volume, diameter);
}

std::optional<double> shellDiameterFill(double diameter, double maxLiquidHeight, double volume)
{
    if (diameter != 0 || maxLiquidHeight == 0 || volume == 0)
        return std::nullopt;
    return diameterOf(volume, maxLiquidHeight);
}

// With diameter 30, height 20 and 100,000 gallons, leaving the diameter compares 30 with the
// implied 29.17. If that is outside the band and the guard is armed, about 105,754 gallons are
// offered and the guard is disarmed. The next call with it disarmed offers nothing and arms it
// again, so a declined offer is not repeated at once.
VolumeOffer reconcileVolume(LeftDimension left, double diameter, double maxLiquidHeight, double volume, bool armed)
{
    VolumeOffer r;
    // With a figure missing there is nothing to compare, and the default result goes back.
    if (diameter == 0 || maxLiquidHeight == 0 || volume == 0)
        return r;
    const double implied = left == LeftDimension::Diameter ? displayRounded(diameterOf(volume, maxLiquidHeight))
                                                           : displayRounded(liquidHeightOf(volume, diameter));
    const double offered = displayRounded(volumeOf(diameter, maxLiquidHeight));
    const double entered = left == LeftDimension::Diameter ? diameter : maxLiquidHeight;
    if (outsideBand(entered, implied) && armed) {
        r.guard = Guard::Disarm;
        r.volume = offered;
    } else {
        r.guard = Guard::Arm;
    }
    return r;
}

QString volumeOfferPrompt(double volume)
{
    return QStringLiteral("The calculated volume is %1. Use This Value?").arg(plainText(volume));
}

// At 10 turnovers and a throughput of 1,000,000 the expected volume is 100,000. A volume outside
// the band around that, say 200,000, gives a new throughput of 2,000,000; the turnovers stay.
std::optional<double> throughputFollowingVolume(double volume, double turnovers, double throughput)
{
    if (turnovers == 0 || volume == 0 || throughput == 0)
        return std::nullopt;
    const double expected = displayRounded(throughput / turnovers);
    if (!outsideBand(volume, expected))
        return std::nullopt;
    return displayRounded(turnovers * volume);
}

const ShellRange &shellHeightRangeVT()
{
    static const ShellRange r{5, 65, QStringLiteral("Shell height must be between 5 and 65 feet.")};
    return r;
}
const ShellRange &shellLengthRangeHT()
{
    static const ShellRange r{5, 75, QStringLiteral("Shell length must be between 5 and 75 feet.")};
    return r;
}
const ShellRange &shellDiameterRangeHT()
{
    static const ShellRange r{3, 20, QStringLiteral("Shell diameter must be between 3 and 20 feet.")};
    return r;
}

bool outsideShellRange(double value, const ShellRange &range)
{
    // Both limits are allowed, and 0 passes as not entered: for the shell height 5 and 65 pass,
    // 4.9 does not.
    return (value < range.low || value > range.high) && value != 0;
}

bool averageAboveMaximum(double maxLiquidHeight, double averageLiquidHeight)
{
    // An average equal to the maximum is accepted, and without a maximum there is no comparison.
    return maxLiquidHeight != 0 && maxLiquidHeight < averageLiquidHeight;
}

} // namespace tankform::rules
