/*
 * Converts temperatures between scales, estimates liquid surface temperatures and looks up paint
 * absorptances. Conversions and surface temperatures pass their result through checked(); ALST
 * turns a fault into a reported 0, while the others let it reach the caller. The absorptance
 * functions share one table, where 0 stands for no match.
 */
#include "Temperatures.h"

#include "emission/common/Arith.h"
#include "platform/core/Reporting.h"

#include <array>

namespace emission {

double FtoR(double t) { return checked(t + 459.67); }
double RtoF(double t) { return checked(t - 459.67); }
// Goes by way of Fahrenheit: 671.67 R is 212 F, and (212 - 32) / 1.8 gives 100 C.
double RtoC(double t) { return checked((t - 459.67 - 32.0) / 1.8); }
double RtoK(double t) { return checked((t - 459.67 - 32.0) / 1.8 + 273.15); }

double ALST(double taaAnnual, double taaPeriod, double alpha, double insolation)
{
    try {
        return checked(0.44 * taaPeriod + 0.56 * (taaAnnual + 6.0 * alpha - 1.0) + 0.0079 * alpha * insolation);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("modEmission.ALST"), e);
        return 0.0;
    }
}

double XLST(double tla, double tax, double tan, double alpha, double insolation)
{
    // MLST subtracts the same quarter range, so tla lies midway between the two. With tax - tan =
    // 20 and alpha * insolation = 500, the offset is 0.25 * (14.4 + 14) = 7.1 degrees.
    return checked(tla + 0.25 * (0.72 * (tax - tan) + 0.028 * alpha * insolation));
}

double MLST(double tla, double tax, double tan, double alpha, double insolation)
{
    return checked(tla - 0.25 * (0.72 * (tax - tan) + 0.028 * alpha * insolation));
}

namespace {

struct Paint {
    const char *colourShade;
    double good;
    double poor;
};

constexpr std::array<Paint, 6> kPaints = {{
    {"White/White", 0.17, 0.34},
    {"Aluminum/Specular", 0.39, 0.49},
    {"Aluminum/Diffuse", 0.60, 0.68},
    {"Gray/Light", 0.54, 0.63},
    {"Gray/Medium", 0.68, 0.74},
    {"Red/Primer", 0.89, 0.91},
}};

double paintAbsorptance(const QString &colourShade, const QString &condition)
{
    for (const Paint &p : kPaints) {
        if (colourShade == QLatin1String(p.colourShade)) {
            if (condition == QLatin1String("Good"))
                return p.good;
            if (condition == QLatin1String("Poor"))
                return p.poor;
            return 0.0;
        }
    }
    return 0.0;
}

} // namespace

double ShellSolar(const QString &colourShade, const QString &condition)
{
    return paintAbsorptance(colourShade, condition);
}

double RoofSolar(const QString &colourShade, const QString &condition)
{
    return paintAbsorptance(colourShade, condition);
}

double Solar(const QString &shellColourShade, const QString &shellCondition, const QString &roofColourShade,
             const QString &roofCondition)
{
    const double s = paintAbsorptance(shellColourShade, shellCondition);
    const double r = paintAbsorptance(roofColourShade, roofCondition);
    // A shell at 0.17 and a roof at 0.63 give 0.40; a roof without a table entry leaves 0.17.
    return r == 0.0 ? s : (s + r) / 2.0;
}

} // namespace emission
