// "Estimate Quantity": which count answers for which fitting of which tank type.
#include "tankform/rules/FittingEstimate.h"

#include "emission/floatroof/FittingCounts.h"

#include <gtest/gtest.h>
#include <stdexcept>

using tankform::rules::estimateFittingQuantity;
using tankform::rules::FittingEstimateInput;

namespace {
const QString kEFR = QStringLiteral("External Floating Roof Tank");
const QString kDEFR = QStringLiteral("Domed External Floating Roof Tank");
const QString kIFR = QStringLiteral("Internal Floating Roof Tank");

FittingEstimateInput in(const QString &type, const char *fit, const char *cover, double D, const char *roof,
                        QVariant qty = 3.0)
{
    return {type, QString::fromLatin1(fit), QString::fromLatin1(cover), qty, D, QString::fromLatin1(roof)};
}
} // namespace

TEST(FittingEstimate, RuleByTankTypeFittingAndStatus)
{
    struct Case { FittingEstimateInput input; long expected; };
    const Case cases[] = {
        {in(kEFR, "Vacuum Breaker", "Weighted", 200, "Double Deck"), long(emission::Breakers(200, "Double Deck"))},
        {in(kDEFR, "Vacuum Breaker", "Weighted", 200, "Double Deck"), long(emission::Breakers(200, "Double Deck"))},
        {in(kEFR, "Roof Drain", "Open", 200, "Double Deck"), long(emission::RoofDrains(200, "Double Deck"))},
        {in(kEFR, "Roof Drain", "Open", 100, "Pontoon"), long(emission::RoofDrains(100, "Pontoon"))},
        {in(kEFR, "Roof Leg", "Adjustable, Pontoon Area", 100, "Pontoon"), emission::PontoonRoofLegs(100)},
        {in(kEFR, "Roof Leg", "Adjustable, Center Area", 100, "Pontoon"), emission::CenterRoofLegs(100)},
        {in(kEFR, "Roof Leg", "Adjustable, Double-Deck Roofs", 100, "Double Deck"), emission::DoubleDeckRoofLegs(100)},
        {in(kEFR, "Roof Leg", "Fixed", 100, "Pontoon"), 0},           // no status matched
        {in(kEFR, "Gauge Hatch", "Gasketed", 100, "Pontoon", 2.5), 2}, // default, half to even
        {in(kEFR, "Gauge Hatch", "Gasketed", 100, "Pontoon", 3.5), 4},
        {in(kEFR, "vacuum breaker", "Weighted", 100, "Pontoon", 1.0), 1}, // letter case counts
        {in(kIFR, "Column Well", "Round pipe", 85, "Bolted"), 1},
        {in(kIFR, "Column Well", "Round pipe", 100, "Bolted"), 6},
        {in(kIFR, "Column Well", "Round pipe", 100.5, "Bolted"), 7},
        {in(kIFR, "Stub Drain", "1-in. diameter", 100, "Bolted"), long(emission::StubDrains(100, "Bolted"))},
        {in(kIFR, "Stub Drain", "1-in. diameter", 100, "Welded"), 0},
        {in(kIFR, "Roof Leg", "Adjustable", 100, "Bolted"), emission::LegsIFRT(100)},
        {in(kIFR, "Roof Drain", "Open", 100, "Bolted", 1.0), 1}, // not a stub drain: the default
        {in(QStringLiteral("Vertical Fixed Roof Tank"), "Roof Leg", "Fixed", 100, ""), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(estimateFittingQuantity(c.input), c.expected)
            << c.input.tankType.toStdString() << " / " << c.input.fitType.toStdString() << " / "
            << c.input.coverType.toStdString() << " D " << c.input.diameter;
}

TEST(FittingEstimate, DefaultWithoutQuantityIsAnError)
{
    EXPECT_THROW(estimateFittingQuantity(in(kIFR, "Access Hatch", "Bolted", 100, "Bolted", QVariant())),
                 std::runtime_error);
    EXPECT_EQ(tankform::rules::estimateQuestion(6), QStringLiteral("Estimated number of fittings is 6 .  Use this Estimate?"));
}
