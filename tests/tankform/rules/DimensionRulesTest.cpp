// The vertical tank's dimensions and roof, and the horizontal tank's shell ranges.
#include "tankform/rules/DimensionRules.h"

#include "platform/format/NumberFormat.h"

#include <gtest/gtest.h>

using namespace tankform::rules;

TEST(RoofRules, ConeSlopeToWholeHundredths)
{
    struct Case { double hr, d, slope; };
    const Case cases[] = {{1, 16, 0.12} /* 12.5 hundredths to the even 12 */, {1, 32, 0.06}, {3, 8, 0.75}, {0, 10, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(coneSlope(c.hr, c.d), c.slope) << c.hr << "/" << c.d;
    EXPECT_THROW(coneSlope(1e6, 0.02), ox::format::ConversionError); // too large to round
}

TEST(RoofRules, ConeSlopeQuestions)
{
    using Q = SlopeQuestion;
    struct Case { double s, hr, d; Q offer, followUp; };
    const Case cases[] = {
        {0, 1, 16, Q::Calculated, Q::None},       // a zero slope is left to the offer
        {0, 0, 16, Q::Default, Q::None},
        {0, 1, 0, Q::Default, Q::None},
        {0.12, 1, 16, Q::None, Q::None},           // in step
        {0.2, 1, 16, Q::Calculated, Q::Calculated},
        {0.0625, 0, 16, Q::Default, Q::Default},   // no roof height: Sc is 0, differs from S
        {0.2, 1, 0, Q::None, Q::None},             // no diameter: nothing to compare
    };
    for (const Case &c : cases) {
        EXPECT_EQ(coneSlopeOffer(c.s, c.hr, c.d), c.offer) << c.s << " " << c.hr << " " << c.d;
        EXPECT_EQ(coneSlopeFollowUp(c.s, c.hr, c.d), c.followUp) << c.s << " " << c.hr << " " << c.d;
    }
    EXPECT_EQ(coneSlopeOfferPrompt(Q::Calculated, 0.12), QStringLiteral("The calculated value is 0.12. Use This Value?"));
    EXPECT_EQ(coneSlopeOfferPrompt(Q::Default, 0), QStringLiteral("The default value is 0.0625. Use This Value?"));
    EXPECT_EQ(coneSlopeFollowUpPrompt(Q::Calculated, 0.06),
              QStringLiteral("The calculated cone roof slope value is 0.06(ft/ft). Use This Value?"));
    EXPECT_EQ(coneSlopeFollowUpPrompt(Q::Default, 0),
              QStringLiteral("The default cone roof slope value is 0.0625 (ft/ft). Use This Value?"));
}

TEST(RoofRules, DomeRadiusComparesTexts)
{
    EXPECT_TRUE(domeRadiusOffer(10, QStringLiteral("10.0"), QStringLiteral("10")));
    EXPECT_FALSE(domeRadiusOffer(10, QStringLiteral("10"), QStringLiteral("10")));
    EXPECT_TRUE(domeRadiusOffer(0, QStringLiteral("0"), QStringLiteral("0")));
    EXPECT_FALSE(domeRadiusFollowUp(0, QStringLiteral("0"), QStringLiteral("12")));
    EXPECT_TRUE(domeRadiusFollowUp(10, QStringLiteral("10"), QStringLiteral("12")));
    EXPECT_EQ(domeRadiusOfferPrompt(QStringLiteral("0")), QStringLiteral("The default value is 0. Use This Value?"));
    EXPECT_EQ(domeRadiusFollowUpPrompt(QStringLiteral("12")),
              QStringLiteral("The default dome roof radius value is 12(ft). Use This Value?"));
    EXPECT_EQ(roofFieldFor(QStringLiteral("Dome")), RoofField::DomeRadius);
    EXPECT_EQ(roofFieldFor(QStringLiteral("Cone")), RoofField::ConeSlope);
    EXPECT_EQ(roofFieldFor(QString()), RoofField::Unchanged);
}

TEST(DimensionRules, FillsAndVolumeReconciliation)
{
    // volume 500 gal in a 4 ft shell
    const std::optional<double> hc = maxLiquidHeightFill(4, 0, 500);
    ASSERT_TRUE(hc);
    EXPECT_DOUBLE_EQ(*hc, 500 * 0.13368 / (3.14159 * 4));
    const double hmax = ox::format::toDouble(quantityText(*hc));
    EXPECT_FALSE(maxLiquidHeightFill(4, hmax, 500));
    EXPECT_FALSE(maxLiquidHeightFill(0, 0, 500));
    EXPECT_DOUBLE_EQ(*shellDiameterFill(0, hmax, 500), std::sqrt(500 * 4 * 0.13368 / (hmax * 3.14159)));
    EXPECT_FALSE(shellDiameterFill(4, hmax, 500));

    // the diameter then changed: Dc reads back as 4, the band is 3.6 to 4.4
    struct Case { double d; bool asks; };
    const Case cases[] = {{4.3, false}, {3.7, false}, {4.5, true}, {3.5, true}};
    for (const Case &c : cases) {
        const VolumeOffer r = reconcileVolume(LeftDimension::Diameter, c.d, hmax, 500, true);
        EXPECT_EQ(r.volume.has_value(), c.asks) << c.d;
        EXPECT_EQ(r.guard, c.asks ? Guard::Disarm : Guard::Arm) << c.d;
    }
    const VolumeOffer five = reconcileVolume(LeftDimension::Diameter, 5, hmax, 500, true);
    EXPECT_EQ(*five.volume, displayRounded(3.14159 * 6.25 * hmax / 0.13368));
    EXPECT_EQ(volumeOfferPrompt(781.25), QStringLiteral("The calculated volume is 781.25. Use This Value?"));
    // a guard already down: the check passes once and re-arms
    EXPECT_EQ(reconcileVolume(LeftDimension::Diameter, 5, hmax, 500, false).guard, Guard::Arm);
    EXPECT_FALSE(reconcileVolume(LeftDimension::Diameter, 5, hmax, 500, false).volume);
    EXPECT_EQ(reconcileVolume(LeftDimension::Diameter, 5, 0, 500, true).guard, Guard::Keep);
    // on the maximum liquid height: 4 ft shell, Hmax doubled
    EXPECT_TRUE(reconcileVolume(LeftDimension::MaxLiquidHeight, 4, hmax * 2, 500, true).volume);
    EXPECT_FALSE(reconcileVolume(LeftDimension::MaxLiquidHeight, 4, hmax * 1.05, 500, true).volume);
    // volume and height of different signs cannot give a diameter
    EXPECT_THROW(diameterOf(-500, 10), ox::format::ConversionError);
}

TEST(DimensionRules, ThroughputFollowsANewVolume)
{
    EXPECT_FALSE(throughputFollowingVolume(781.25, 0, 400));         // turnovers 0: the volume only
    EXPECT_FALSE(throughputFollowingVolume(85, 5, 400));             // within 10 % of Q / N
    EXPECT_EQ(throughputFollowingVolume(100, 5, 400), 500);
}

TEST(DimensionRules, ShellRangesLetZeroPass)
{
    struct Case { const ShellRange &range; double value; bool outside; };
    const Case cases[] = {
        {shellHeightRangeVT(), 70, true}, {shellHeightRangeVT(), 65, false}, {shellHeightRangeVT(), 65.01, true},
        {shellHeightRangeVT(), 5, false}, {shellHeightRangeVT(), 0, false},  {shellHeightRangeVT(), 4.9, true},
        {shellLengthRangeHT(), 4, true},  {shellLengthRangeHT(), 76, true},  {shellLengthRangeHT(), 75, false},
        {shellDiameterRangeHT(), 2.5, true}, {shellDiameterRangeHT(), 21, true}, {shellDiameterRangeHT(), 20, false},
        {shellDiameterRangeHT(), -1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(outsideShellRange(c.value, c.range), c.outside) << c.range.message.toStdString() << " " << c.value;
    EXPECT_EQ(shellHeightRangeVT().message, QStringLiteral("Shell height must be between 5 and 65 feet."));
    EXPECT_EQ(shellLengthRangeHT().message, QStringLiteral("Shell length must be between 5 and 75 feet."));
    EXPECT_EQ(shellDiameterRangeHT().message, QStringLiteral("Shell diameter must be between 3 and 20 feet."));
}

TEST(DimensionRules, AverageAboveMaximum)
{
    EXPECT_TRUE(averageAboveMaximum(30, 31));
    EXPECT_FALSE(averageAboveMaximum(30, 30));
    EXPECT_TRUE(averageAboveMaximum(1, 31));   // "1,200" read by its leading number is 1
    EXPECT_FALSE(averageAboveMaximum(0, 31));  // a maximum not entered is compared with nothing
}
