/*
 * Checks the fitting-count functions by table: each row holds a function pointer, a diameter and
 * the expected count, and a loop runs them, so a new case is one more row. The first test covers
 * counts that depend on the diameter alone, the second those that also depend on a roof or deck
 * type. The last takes a diameter too large for a count, where the result is zero and an error is
 * reported.
 */
#include "emission/floatroof/FittingCounts.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace emission;

namespace {

struct CountCase {
    // Printed on failure, because a function pointer does not say which function failed; keep it
    // equal to the name in fn.
    const char *what;
    long (*fn)(double);
    double D;
    long expected;
};

// Diameters sit on and just beside band limits, since the side that owns the limit differs:
// Columns gives 6 at exactly 100 and 7 at 100.01, while PontoonRoofLegs gives 47 at 394.99 and 48
// at exactly 395. The end bands have no outer limit, so -10 still gives 1 column and 1000 the same
// 81 as 400. In LegsIFRT the added 0.49 makes rounding to nearest act almost like rounding up:
// 14.167 becomes 14.657 and then 15.
TEST(FittingCounts, BandedCountsAndEdges)
{
    const CountCase cases[] = {
        // Columns: bands open below, closed above.
        {"Columns", Columns, 0, 1},
        {"Columns", Columns, -10, 1},
        {"Columns", Columns, 85, 1},
        {"Columns", Columns, 85.5, 6},
        {"Columns", Columns, 100, 6},
        {"Columns", Columns, 100.01, 7},
        {"Columns", Columns, 270, 37},
        {"Columns", Columns, 275, 43},
        {"Columns", Columns, 360, 71},
        {"Columns", Columns, 400, 81},
        {"Columns", Columns, 1000, 81},
        // Roof legs: bands closed below, open above.
        {"PontoonRoofLegs", PontoonRoofLegs, 34.9, 4},
        {"PontoonRoofLegs", PontoonRoofLegs, 45, 6},
        {"PontoonRoofLegs", PontoonRoofLegs, 100, 17},
        {"PontoonRoofLegs", PontoonRoofLegs, 394.99, 47},
        {"PontoonRoofLegs", PontoonRoofLegs, 395, 48},
        {"PontoonRoofLegs", PontoonRoofLegs, 2000, 48},
        {"PontoonRoofLegs", PontoonRoofLegs, -5, 4},
        {"DoubleDeckRoofLegs", DoubleDeckRoofLegs, 34.99, 6},
        {"DoubleDeckRoofLegs", DoubleDeckRoofLegs, 35, 7},
        {"DoubleDeckRoofLegs", DoubleDeckRoofLegs, 100, 25},
        {"DoubleDeckRoofLegs", DoubleDeckRoofLegs, 395, 345},
        {"CenterRoofLegs", CenterRoofLegs, 0, 2},
        {"CenterRoofLegs", CenterRoofLegs, 100, 16},
        {"CenterRoofLegs", CenterRoofLegs, 394.9, 266},
        {"CenterRoofLegs", CenterRoofLegs, 395, 281},
        // Formula counts, rounded half to even.
        {"LegsIFRT", LegsIFRT, 0, 5},    // 5.49
        {"LegsIFRT", LegsIFRT, 50, 15},  // 5 + 5 + 4.1667 + 0.49 = 14.657
        {"LegsIFRT", LegsIFRT, 100, 32}, // 5 + 10 + 16.667 + 0.49 = 32.157
    };
    for (const CountCase &c : cases)
        EXPECT_EQ(c.fn(c.D), c.expected) << c.what << "(" << c.D << ")";
}

TEST(FittingCounts, DrainsBreakersAndStubDrainsByRoofOrDeck)
{
    struct Case {
        const char *what;
        double (*fn)(double, const QString &);
        double D;
        // Roof type for RoofDrains and Breakers, deck type for StubDrains. The match is exact: at
        // 400, Breakers gives 7 for "Pontoon" but 4 for "PONTOON".
        const char *type;
        double expected;
    } const cases[] = {
        {"RoofDrains", RoofDrains, 300, "Pontoon", 0},
        {"RoofDrains", RoofDrains, 300, "Double Deck", 7},
        {"RoofDrains", RoofDrains, 225, "Double Deck", 5},
        {"RoofDrains", RoofDrains, 224.9, "Double Deck", 3},
        {"RoofDrains", RoofDrains, 10, "", 1},
        {"RoofDrains", RoofDrains, 500, "pontoon", 7}, // letter case differs: another roof
        {"Breakers", Breakers, 175, "Pontoon", 3},
        {"Breakers", Breakers, 175, "Double Deck", 2},
        {"Breakers", Breakers, 174.9, "Pontoon", 2},
        {"Breakers", Breakers, 180, "Pontoon", 3},
        {"Breakers", Breakers, 180, "Double Deck", 2},
        {"Breakers", Breakers, 50, "Pontoon", 1},
        {"Breakers", Breakers, 100, "Double Deck", 1},
        {"Breakers", Breakers, 400, "Pontoon", 7},
        {"Breakers", Breakers, 400, "PONTOON", 4},
        {"StubDrains", StubDrains, 100, "Bolted", 80}, // 80 + 0.49
        {"StubDrains", StubDrains, 10, "Bolted", 1},   // 0.8 + 0.49
        {"StubDrains", StubDrains, 50, "Bolted", 20},  // 20 + 0.49
        {"StubDrains", StubDrains, 100, "Welded", 0},
        {"StubDrains", StubDrains, 100, "", 0},
        {"StubDrains", StubDrains, 100, "bolted", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.fn(c.D, QString::fromLatin1(c.type)), c.expected) << c.what << "(" << c.D << ", " << c.type << ")";
}

TEST(FittingCounts, AbsurdDiameterIsReportedAndGivesZero)
{
    oxtest::ReportRecorder rec;
    EXPECT_EQ(LegsIFRT(1e9), 0); // 1.7e15 does not fit a count
    EXPECT_EQ(StubDrains(1e9, QStringLiteral("Bolted")), 0.0);
    // ASSERT leaves the test if the number of errors is wrong, so the indexing below cannot run
    // past the end. The errors are expected in call order, LegsIFRT first.
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.LegsIFRT"));
    EXPECT_EQ(rec.errors[0].number, 6);
    EXPECT_EQ(rec.errors[1].where, QStringLiteral("modEmission.StubDrains"));
}

} // namespace
