#include "FixedRoofFormulas.h"
#include "emission/common/TankTypes.h"

#include "emission/common/Arith.h"
#include "emission/common/Guarded.h"
#include "platform/core/Reporting.h"

namespace emission {

namespace {


// Roof outage of a vertical tank's cone or dome roof; 0 for another roof type.
double roofOutage(const QString &roofType, double effDiam, double coneSlope, double &domeRadius, double roofHeight)
{
    const double rs = effDiam / 2.0;
    if (roofType == QLatin1String("Cone")) {
        if (roofHeight > 0.0)
            return roofHeight / 3.0;
        return checked(coneSlope * rs / 3.0);
    }
    if (roofType == QLatin1String("Dome")) {
        if (roofHeight > 0.0) {
            const double q = fdiv(roofHeight, rs);
            return checked(roofHeight * (0.5 + 1.0 / 6.0 * q * q));
        }
        if (domeRadius == 0.0)
            domeRadius = effDiam;
        const double h = domeRadius - fsqrt(checked(domeRadius * domeRadius - rs * rs));
        const double q = fdiv(h, rs);
        return checked(h * (0.5 + 1.0 / 6.0 * q * q));
    }
    return 0.0;
}

} // namespace

double EffDiam(double diameter, double length, const QString &tankType)
{
    return guarded("modEmission.EffDiam", [&] {
        if (tankType == kVerticalFixedRoofTank)
            return diameter;
        return fsqrt(checked(length * diameter / 0.785));
    });
}

double HRO(const QString &tankType, const QString &roofType, double effDiam, double coneSlope, double &domeRadius,
           double, double, double roofHeight)
{
    return guarded("modEmission.HRO", [&] {
        if (tankType != kVerticalFixedRoofTank)
            return 0.0;
        return roofOutage(roofType, effDiam, coneSlope, domeRadius, roofHeight);
    });
}

double HVO(const QString &tankType, const QString &roofType, double effDiam, double coneSlope, double &domeRadius,
           double shellHeight, double liquidHeight, double diameter, double roofHeight)
{
    return guarded("modEmission.HVO", [&] {
        if (tankType != kVerticalFixedRoofTank)
            return diameter / 2.0;
        if (roofType != QLatin1String("Cone") && roofType != QLatin1String("Dome"))
            return 0.0;
        const double hro = roofOutage(roofType, effDiam, coneSlope, domeRadius, roofHeight);
        return checked((shellHeight - liquidHeight) + hro);
    });
}

double VaporVolume(double hvo, double effDiam)
{
    return guarded("modEmission.VaporVolume", [&] { return checked((3.14159265 / 4.0) * effDiam * effDiam * hvo); });
}

double VaporSaturation(double pva, double hvo)
{
    return guarded("modEmission.VaporSaturation", [&] { return fdiv(1.0, 1.0 + 0.053 * pva * hvo); });
}

double vaporTemperatureRange(double tax, double tan, double alpha, double insolation, bool heated)
{
    if (heated)
        return checked(tax - tan);
    return checked(0.72 * (tax - tan) + 0.028 * alpha * insolation);
}

double VaporExpansionUnclamped(double tax, double tan, double alpha, double insolation, double tla, double pa,
                               double ventP, double ventV, double pva, double pvx, double pvn, bool heated)
{
    return guarded("modEmission.VaporExpansion", [&] {
        const double dtv = vaporTemperatureRange(tax, tan, alpha, insolation, heated);
        const double dpv = pvx - pvn;
        const double dpb = ventP - ventV;
        return checked(fdiv(dtv, tla) + fdiv(dpv - dpb, pa - pva));
    });
}

double VaporExpansion(double tax, double tan, double alpha, double insolation, double tla, double pa, double ventP,
                      double ventV, double pva, double pvx, double pvn, bool heated)
{
    const double ke = VaporExpansionUnclamped(tax, tan, alpha, insolation, tla, pa, ventP, ventV, pva, pvx, pvn, heated);
    return ke < 0.0 ? 0.0 : ke;
}

double TurnoverFactor(double turnovers)
{
    return guarded("modEmission.TurnoverFactor", [&] {
        if (turnovers > 36.0)
            return fdiv(180.0 + turnovers, 6.0 * turnovers);
        return 1.0;
    });
}

double KP(const QString &category) { return category == QLatin1String("Crude Oils") ? 0.75 : 1.0; }

double WorkingLoss(double vaporMW, double pva, double throughput, double kn, double kp)
{
    return guarded("modEmission.WorkingLoss",
                   [&] { return checked(0.001 * vaporMW * pva * (throughput / 42.0) * kn * kp); });
}

} // namespace emission
