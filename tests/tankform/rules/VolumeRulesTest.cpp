// Volume, turnovers and throughput: the suggestions when a zero box is entered and the checks
// when one is left.
#include "tankform/rules/PhysicalRules.h"
#include "tankform/rules/VolumeRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tankform::rules;

TEST(PhysicalNumbers, ReadingAndWriting)
{
    EXPECT_EQ(fieldValue(QString()), 0);
    EXPECT_EQ(fieldValue(QStringLiteral("  ")), 0);
    EXPECT_EQ(fieldValue(QStringLiteral("1,200.50")), 1200.5);
    EXPECT_ANY_THROW(fieldValue(QStringLiteral("abc")));
    EXPECT_EQ(displayRounded(1000.0 / 3), 333.333333);
    EXPECT_EQ(plainText(12345.5), QStringLiteral("12345.5"));
    EXPECT_EQ(quantityText(12500), QStringLiteral("12,500.00"));
    EXPECT_EQ(quantityText(10.0 / 3), QStringLiteral("3.333333"));
}

TEST(PhysicalNumbers, BandEdgesBelongToTheBand)
{
    struct Case { double x, expected; bool outside; };
    const Case cases[] = {{72, 80, false}, {88, 80, false}, {71.99, 80, true}, {88.01, 80, true},
                          {80, 80, false}, {1, -5, true} /* a negative expectation puts every value out */};
    for (const Case &c : cases)
        EXPECT_EQ(outsideBand(c.x, c.expected), c.outside) << c.x << " vs " << c.expected;
}

TEST(SuggestedOperation, ZeroFieldFollowsFromTheOtherTwo)
{
    using F = OperationField;
    struct Case { F field; Operation op; std::optional<double> value; };
    const Case cases[] = {
        {F::Throughput, {10000, 12, 0}, 120000},
        {F::Turnovers, {30000, 0, 100000}, 100000.0 / 30000},
        {F::Volume, {0, 4, 50000}, 12500},
        {F::Turnovers, {500, 0, -1000}, -2},    // negative counts as entered
        {F::Throughput, {10000, 12, 5}, {}},    // already entered: left alone
        {F::Throughput, {10000, 0, 0}, {}},     // an input missing: nothing
        {F::Volume, {0, 0, 50000}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(suggestedValue(c.field, c.op), c.value) << int(c.field) << " " << c.op.volume;
    EXPECT_EQ(quantityText(*suggestedValue(F::Turnovers, {30000, 0, 100000})), QStringLiteral("3.333333"));
}

TEST(SuggestedOperation, VerticalVolumeFromDimensions)
{
    EXPECT_NEAR(*volumeFromDimensions(10, 8, 0), 3.14159 * 25 * 8 / 0.13368, 1e-9);
    EXPECT_FALSE(volumeFromDimensions(10, 8, 12500));
    EXPECT_FALSE(volumeFromDimensions(0, 8, 0));
    EXPECT_FALSE(volumeFromDimensions(10, 0, 0));
}

TEST(OperationChecks, VolumeDrivesTheThroughput)
{
    struct Case { Family family; Operation op; std::optional<double> throughput; Guard guard; };
    const Case cases[] = {
        // turnovers 5 and throughput 400 expect a volume of 80 (72 to 88)
        {Family::Vertical, {100, 5, 400}, 500, Guard::Disarm},
        {Family::Vertical, {85, 5, 400}, {}, Guard::Arm},
        {Family::Vertical, {72, 5, 400}, {}, Guard::Arm},
        {Family::Vertical, {88, 5, 400}, {}, Guard::Arm},
        {Family::Internal, {100, 5, 400}, 500, Guard::Disarm},
        {Family::External, {100, 5, 400}, 500, Guard::Disarm},
        {Family::Horizontal, {100, 5, 400}, 500, Guard::Keep},
        {Family::Vertical, {100, 0, 400}, {}, Guard::Keep}, // turnovers not entered: nothing at all
        {Family::Horizontal, {100, 0, 400}, {}, Guard::Keep},
    };
    for (const Case &c : cases) {
        const OperationCheck r = volumeCheck(c.family, c.op);
        EXPECT_EQ(r.newThroughput, c.throughput) << c.op.volume;
        EXPECT_EQ(r.updateMonths, c.throughput.has_value()) << c.op.volume;
        EXPECT_EQ(r.guard, c.guard) << c.op.volume;
        EXPECT_FALSE(r.newTurnovers);
    }
}

TEST(OperationChecks, TurnoversDriveTheThroughput)
{
    struct Case { Family family; Operation op; bool armed; double leading; std::optional<double> throughput; Guard guard; bool warn; };
    const Case cases[] = {
        {Family::Vertical, {100, 8, 400}, true, 8, 800, Guard::Disarm, false},
        {Family::Vertical, {100, 4, 400}, false, 4, {}, Guard::Arm, false},
        {Family::Horizontal, {100, 8, 400}, true, 8, 800, Guard::Disarm, false},
        // a horizontal tank accepts an out-of-step value once while the guard is down
        {Family::Horizontal, {100, 8, 400}, false, 8, {}, Guard::Arm, false},
        {Family::Internal, {100, 8, 400}, false, 8, 800, Guard::Disarm, false},
        // turnovers left at 0 ("not entered") wipe nothing
        {Family::Vertical, {100, 0, 400}, true, 0, {}, Guard::Keep, false},
        {Family::Horizontal, {100, 0, 400}, true, 0, {}, Guard::Keep, false},
        // the warning: fixed roof types only, from 1000, by the leading number of the box
        {Family::Vertical, {100, 1000, 100000}, true, 1000, {}, Guard::Arm, true},
        {Family::Horizontal, {0, 1000, 0}, true, 1000, {}, Guard::Keep, true},
        {Family::Vertical, {0, 999.99, 0}, true, 999.99, {}, Guard::Keep, false},
        {Family::Vertical, {0, 1200, 0}, true, 1, {}, Guard::Keep, false}, // "1,200.00" reads 1
        {Family::External, {0, 1000, 0}, true, 1000, {}, Guard::Keep, false},
        {Family::Internal, {0, 5000, 0}, true, 5000, {}, Guard::Keep, false},
        // the warning also follows a correction
        {Family::Vertical, {100, 1000, 400}, true, 1000, 100000, Guard::Disarm, true},
    };
    for (const Case &c : cases) {
        const OperationCheck r = turnoversCheck(c.family, c.op, c.armed, c.leading);
        EXPECT_EQ(r.newThroughput, c.throughput) << int(c.family) << " " << c.op.turnovers;
        EXPECT_EQ(r.updateMonths, c.throughput.has_value()) << c.op.turnovers;
        EXPECT_EQ(r.guard, c.guard) << int(c.family) << " " << c.op.turnovers;
        EXPECT_EQ(r.warnTurnovers, c.warn) << int(c.family) << " " << c.op.turnovers;
    }
}

TEST(OperationChecks, ThroughputDrivesTheTurnovers)
{
    struct Case { Family family; Operation op; bool armed; bool edited; std::optional<double> turnovers; Guard guard; bool months; };
    const Case cases[] = {
        {Family::Vertical, {100, 5, 800}, true, true, 8, Guard::Disarm, true},
        {Family::Vertical, {100, 5, 540}, true, true, {}, Guard::Arm, true}, // in band, edited: months still
        {Family::Vertical, {100, 5, 540}, true, false, {}, Guard::Arm, false},
        {Family::Vertical, {100, 0, 800}, true, true, 8, Guard::Disarm, true}, // turnovers 0: filled
        {Family::Horizontal, {100, 0, 800}, true, true, {}, Guard::Keep, true},
        {Family::Horizontal, {100, 5, 800}, true, true, 8, Guard::Arm, true},
        {Family::Horizontal, {100, 5, 800}, false, false, {}, Guard::Arm, false},
        {Family::External, {100, 5, 800}, false, true, 8, Guard::Disarm, true},
        {Family::Internal, {0, 5, 800}, true, true, {}, Guard::Keep, true},     // volume 0: months only
        {Family::Internal, {100, 5, 0}, true, false, {}, Guard::Keep, false},
    };
    for (const Case &c : cases) {
        const OperationCheck r = throughputCheck(c.family, c.op, c.armed, c.edited);
        EXPECT_EQ(r.newTurnovers, c.turnovers) << int(c.family) << " " << c.op.throughput;
        EXPECT_EQ(r.guard, c.guard) << int(c.family) << " " << c.op.throughput;
        EXPECT_EQ(r.updateMonths, c.months) << int(c.family) << " " << c.op.throughput;
        EXPECT_FALSE(r.newThroughput);
    }
}
