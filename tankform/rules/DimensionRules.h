#pragma once
// The vertical fixed roof tank's dimensions and roof, and the horizontal tank's shell: the cone
// slope and dome radius offers, the liquid height and diameter filled in from the volume, the
// volume reconciled with the dimensions, and the range checks of the shell.
#include "PhysicalRules.h"

#include <QString>
#include <optional>

namespace tankform::rules {

inline const QString kRecalculateTitle = QStringLiteral("Recalculate?");
inline const QString kConeSlopeTitle = QStringLiteral("Cone Roof Slope");
inline const QString kDomeRadiusTitle = QStringLiteral("Dome Roof Radius");
inline const QString kAverageAboveMaximum =
    QStringLiteral("Average liquid height must not exceed the maximum liquid height.");
inline const QString kDefaultConeSlopeText = QStringLiteral("0.0625");

// The roof field a roof type shows: the cone slope or the dome radius; any other text changes
// nothing.
enum class RoofField { Unchanged, ConeSlope, DomeRadius };
RoofField roofFieldFor(const QString &roofType);

// The cone slope implied by roof height and shell diameter: Hr / (D / 2) to whole hundredths
// (a half to the even neighbour). D must not be 0. ConversionError 6 when too large to round.
double coneSlope(double roofHeight, double diameter);
// The maximum liquid height a volume fills in a shell of diameter D (D not 0).
double liquidHeightOf(double volume, double diameter);
// The shell diameter a volume fills to a height (height not 0). ConversionError 5 when the
// volume and the height have different signs.
double diameterOf(double volume, double maxLiquidHeight);
// The volume of the shell to the maximum liquid height.
double volumeOf(double diameter, double maxLiquidHeight);

// Which cone slope question to ask: the calculated slope, the default 0.0625, or none.
enum class SlopeQuestion { None, Calculated, Default };
// The one-time offer when the focus enters the cone slope box.
SlopeQuestion coneSlopeOffer(double slope, double roofHeight, double diameter);
// The follow-up after an edited shell diameter on a cone roof (a slope of 0 is left to the offer).
SlopeQuestion coneSlopeFollowUp(double slope, double roofHeight, double diameter);
QString coneSlopeOfferPrompt(SlopeQuestion q, double calculated);
QString coneSlopeFollowUpPrompt(SlopeQuestion q, double calculated);

// The dome radius offer asks while the radius is 0 or its text differs from the diameter's.
bool domeRadiusOffer(double radius, const QString &radiusText, const QString &diameterText);
// After an edited diameter: only a radius already entered (a 0 is left to the offer).
bool domeRadiusFollowUp(double radius, const QString &radiusText, const QString &diameterText);
QString domeRadiusOfferPrompt(const QString &diameterText);
QString domeRadiusFollowUpPrompt(const QString &diameterText);

// Filled in when the box is entered, without a question.
std::optional<double> maxLiquidHeightFill(double diameter, double maxLiquidHeight, double volume);
std::optional<double> shellDiameterFill(double diameter, double maxLiquidHeight, double volume);

// The volume reconciliation after the diameter or the maximum liquid height was left: the
// volume to offer (display-rounded) when the left dimension is out of step with the one the
// volume implies and the check is armed.
struct VolumeOffer {
    std::optional<double> volume;
    Guard guard = Guard::Keep;
};
enum class LeftDimension { Diameter, MaxLiquidHeight };
VolumeOffer reconcileVolume(LeftDimension left, double diameter, double maxLiquidHeight, double volume, bool armed);
QString volumeOfferPrompt(double volume);

// After a Yes to the volume question: the throughput that follows the new volume when the
// volume is out of step with throughput / turnovers; nothing when in step or a figure is 0.
std::optional<double> throughputFollowingVolume(double volume, double turnovers, double throughput);

// Range checks of the shell; 0 ("not entered") always passes, both bounds belong to the range.
struct ShellRange {
    double low, high;
    QString message;
};
const ShellRange &shellHeightRangeVT();
const ShellRange &shellLengthRangeHT();
const ShellRange &shellDiameterRangeHT();
bool outsideShellRange(double value, const ShellRange &range);

// The average liquid height above the maximum (both read by their leading number). A maximum
// of 0 is "not entered" and is compared with nothing.
bool averageAboveMaximum(double maxLiquidHeight, double averageLiquidHeight);

} // namespace tankform::rules
