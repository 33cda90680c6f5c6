#pragma once
// Typical numbers of deck and roof fittings of a floating-roof tank, by diameter (ft) and, for
// some kinds, deck or roof type. Pure functions: no table, no state. A failure (a result that
// does not fit a 32-bit count) is reported under the function's name and gives 0.
#include <QString>

namespace emission {

long Columns(double D);            // roof support columns
long PontoonRoofLegs(double D);    // external floating roof, pontoon legs
long CenterRoofLegs(double D);     // external floating roof, centre legs
long DoubleDeckRoofLegs(double D); // external floating roof, double-deck legs
long LegsIFRT(double D);           // internal floating deck legs
double StubDrains(double D, const QString &deckType);  // whole number; 0 unless "Bolted"
double RoofDrains(double D, const QString &roofType);  // whole number; 0 for "Pontoon"
double Breakers(double D, const QString &roofType);    // vacuum breakers, whole number

} // namespace emission
