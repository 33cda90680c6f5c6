#pragma once
// Liquid surface temperatures and paint solar absorptance: pure functions of their arguments.
// Temperatures are in degrees Rankine inside the equations; the stored ones are in Fahrenheit.
#include <QString>

namespace emission {

// Fahrenheit to Rankine and back.
double FtoR(double t);
double RtoF(double t);
// Rankine to Celsius and to kelvin, for the vapour-pressure equations.
double RtoC(double t);
double RtoK(double t);

// Daily average liquid surface temperature TLA from the annual average ambient temperature, the
// period's average ambient temperature, the paint absorptance and the daily insolation.
// Reports a floating-point fault as "modEmission.ALST" and returns 0.
double ALST(double taaAnnual, double taaPeriod, double alpha, double insolation);
// Daily maximum and minimum liquid surface temperatures. A floating-point fault raises
// emission::CalcError to the caller.
double XLST(double tla, double tax, double tan, double alpha, double insolation);
double MLST(double tla, double tax, double tan, double alpha, double insolation);

// Paint solar absorptance of one colour/shade and condition pair (0 for any pair not in the
// table; texts compared exactly).
double ShellSolar(const QString &colourShade, const QString &condition);
double RoofSolar(const QString &colourShade, const QString &condition);
// The tank's absorptance: the shell's alone when the roof's is 0, else the mean of the two.
double Solar(const QString &shellColourShade, const QString &shellCondition,
             const QString &roofColourShade, const QString &roofCondition);

} // namespace emission
