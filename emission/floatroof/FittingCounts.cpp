/*
 * Turns a tank diameter in feet into typical numbers of deck and roof fittings, by band tables for
 * most kinds and by a rounded quadratic for internal deck legs and stub drains. A table lookup
 * takes the first band that admits the diameter and falls through to a top value when none does.
 * The formula results go through wholeNumber inside guarded, so a count too large for 32 bits is
 * dealt with there and not by the caller.
 */
#include "FittingCounts.h"

#include "emission/common/Arith.h"
#include "emission/common/Guarded.h"

#include <array>
#include <cmath>

namespace emission {
namespace {

// Roof-leg bands of an external roof: closed below, open above, 10 ft wide from 35 to 395.
struct LegBand {
    double below; // upper edge (exclusive)
    long pontoon, center, doubleDeck;
};
constexpr std::array<LegBand, 37> kLegBands{{
    {35, 4, 2, 6},      {45, 4, 4, 7},      {55, 6, 6, 8},      {65, 9, 7, 10},
    {75, 13, 9, 13},    {85, 15, 10, 16},   {95, 16, 12, 20},   {105, 17, 16, 25},
    {115, 18, 20, 29},  {125, 19, 24, 34},  {135, 20, 28, 40},  {145, 21, 33, 46},
    {155, 23, 38, 52},  {165, 26, 42, 58},  {175, 27, 49, 66},  {185, 28, 56, 74},
    {195, 29, 62, 82},  {205, 30, 69, 90},  {215, 31, 77, 98},  {225, 32, 83, 107},
    {235, 33, 92, 115}, {245, 34, 101, 127}, {255, 35, 109, 138}, {265, 36, 118, 149},
    {275, 36, 128, 162}, {285, 37, 138, 173}, {295, 38, 148, 186}, {305, 38, 156, 200},
    {315, 39, 168, 213}, {325, 39, 179, 226}, {335, 40, 190, 240}, {345, 41, 202, 255},
    {355, 42, 213, 270}, {365, 44, 226, 285}, {375, 45, 238, 300}, {385, 46, 252, 315},
    {395, 47, 266, 330},
}};
constexpr LegBand kLegTop{0, 48, 281, 345}; // 395 ft or more

const LegBand &legBand(double D)
{
    // The first match wins, so the bounds must stay in ascending order. A diameter of exactly 35
    // fails 35 < 35 and takes the next row: 4 pontoon, 4 center and 7 double-deck legs.
    for (const LegBand &b : kLegBands)
        if (D < b.below)
            return b;
    return kLegTop;
}

// Drain and breaker bands: closed below.
struct DrainBand {
    double below;
    double drainsOther, breakersPontoon, breakersOther;
};
constexpr std::array<DrainBand, 7> kDrainBands{{
    {75, 1, 1, 1}, {125, 1, 1, 1}, {175, 2, 2, 2}, {225, 3, 3, 2},
    {275, 5, 4, 3}, {325, 7, 5, 3}, {375, 7, 6, 4},
}};
constexpr DrainBand kDrainTop{0, 7, 7, 4};

const DrainBand &drainBand(double D)
{
    for (const DrainBand &b : kDrainBands)
        if (D < b.below)
            return b;
    return kDrainTop;
}

// Nearest whole number, halfway to even; a count outside the 32-bit range is an overflow.
long wholeNumber(double v)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range test must precede the
    // cast, because converting a double that does not fit a long is undefined.
    const double r = std::nearbyint(checked(v));
    if (r < -2147483648.0 || r > 2147483647.0)
        raiseCalc(ErrOverflow);
    return long(r);
}

} // namespace

long Columns(double D)
{
    // Open below, closed above, unlike the other tables.
    static constexpr std::array<std::pair<double, long>, 14> bands{{
        {85, 1}, {100, 6}, {120, 7}, {135, 8}, {150, 9}, {170, 16}, {190, 19},
        {220, 22}, {235, 31}, {270, 37}, {275, 43}, {290, 49}, {330, 61}, {360, 71},
    }};
    // A diameter of 85 still gives 1 column, while 85.1 gives 6.
    for (const auto &[upTo, n] : bands)
        if (D <= upTo)
            return n;
    return 81;
}

long PontoonRoofLegs(double D) { return legBand(D).pontoon; }
long CenterRoofLegs(double D) { return legBand(D).center; }
long DoubleDeckRoofLegs(double D) { return legBand(D).doubleDeck; }

long LegsIFRT(double D)
{
    // Adding 0.49 before rounding to nearest takes nearly every fraction up: for D = 100 the sum 5
    // + 10 + 16.667 + 0.49 = 32.157 gives 32 legs. The casts are there because guarded works in
    // double.
    return long(guarded("modEmission.LegsIFRT", [&] { return double(wholeNumber(5.0 + D / 10.0 + D * D / 600.0 + 0.49)); }));
}

double StubDrains(double D, const QString &deckType)
{
    return guarded("modEmission.StubDrains", [&] {
        if (deckType != QLatin1String("Bolted"))
            return 0.0;
        return double(wholeNumber(D * D / 125.0 + 0.49));
    });
}

double RoofDrains(double D, const QString &roofType)
{
    if (roofType == QLatin1String("Pontoon"))
        return 0.0;
    return drainBand(D).drainsOther;
}

double Breakers(double D, const QString &roofType)
{
    const DrainBand &b = drainBand(D);
    return roofType == QLatin1String("Pontoon") ? b.breakersPontoon : b.breakersOther;
}

} // namespace emission
