#pragma once
// The terms of the standing-loss and working-loss equations of vertical fixed-roof and
// horizontal tanks. Each reports its own arithmetic failure ("modEmission.<name>") and returns 0.
// Units: temperatures deg R, pressures psia, vent settings psig, lengths ft, volumes ft3,
// throughput gal, losses lb. Text comparisons are exact.
#include <QString>

namespace emission {

// Effective diameter: D for a vertical fixed roof tank, (L x D / 0.785)^0.5 for any other type.
double EffDiam(double diameter, double length, const QString &tankType);
// Roof outage. A dome roof without roof height and with a zero radius writes the effective
// diameter back into `domeRadius`. The shell and average liquid heights are not used.
double HRO(const QString &tankType, const QString &roofType, double effDiam, double coneSlope,
           double &domeRadius, double shellHeight, double liquidHeight, double roofHeight);
// Vapour space outage: (H_S - H_L) + H_RO for a vertical cone or dome roof tank, 0 for another
// roof type, D / 2 for any other tank type.
double HVO(const QString &tankType, const QString &roofType, double effDiam, double coneSlope,
           double &domeRadius, double shellHeight, double liquidHeight, double diameter,
           double roofHeight);
// Vapour space volume (pi / 4) x D_E^2 x H_VO.
double VaporVolume(double hvo, double effDiam);
// Vented vapour saturation factor 1 / (1 + 0.053 P_VA H_VO).
double VaporSaturation(double pva, double hvo);
// Vapour space expansion factor; 0 when negative. For a heated tank tax and tan are the liquid
// surface maximum and minimum.
double VaporExpansion(double tax, double tan, double alpha, double insolation, double tla, double pa,
                      double ventP, double ventV, double pva, double pvx, double pvn, bool heated);
// The same factor before a negative value is replaced by 0 (the validation tests its sign).
double VaporExpansionUnclamped(double tax, double tan, double alpha, double insolation, double tla,
                               double pa, double ventP, double ventV, double pva, double pvx,
                               double pvn, bool heated);
// Turnover factor: (180 + N) / (6 N) above 36 turnovers a year, else 1.
double TurnoverFactor(double turnovers);
// Working-loss product factor: 0.75 for "Crude Oils", else 1.
double KP(const QString &category);
// Working loss 0.001 x M_V x P_VA x (Q / 42) x K_N x K_P.
double WorkingLoss(double vaporMW, double pva, double throughput, double kn, double kp);

// The vapour temperature range of the equations: T_AX - T_AN for a heated tank, else
// 0.72 (T_AX - T_AN) + 0.028 alpha I.
double vaporTemperatureRange(double tax, double tan, double alpha, double insolation, bool heated);

} // namespace emission
