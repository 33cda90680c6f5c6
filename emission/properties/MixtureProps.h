#pragma once
// Properties of a multi-component mixture: from the liquid composition (weights of the component
// rows) and from vapour weight percents. Each function reports its own failure under its own name
// ("modEmission.MixturePVA", ...) and then returns 0.
//
// Every function comes in two forms: over the component rows already read (with the vapour
// pressure and the chemical density supplied by the caller), and over the databases, which reads
// the mixture's rows of `components` and uses `PVA` and the reference `chemical` table.
#include "emission/common/CalcContext.h"
#include "emission/common/ComponentRows.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace emission {

// Vapour pressure (psia) of a chemical by name at T (deg R): normally PVA.
using VpFunction = std::function<double(const QString &name, double t)>;
// Liquid density (L_DENS) of the reference chemical of that name; nothing when the chemical is
// not in the table (its value may itself be Null).
using DensityFunction = std::function<std::optional<QVariant>(const QString &name)>;

// The rows of one mixture (tank ID, mixture ID), in component order.
Components readComponents(CalcContext &ctx, long tankId, long mixId);
// The row's weight: WT_FRACT when above 0, else WEIGHT (Null raises 94).
double componentWeight(const ComponentRow &row);

// -- liquid composition
double TotalMoles(const Components &rows);
double MixLiquidMW(const Components &rows);
double MixturePVA(const Components &rows, double t, const VpFunction &pva);
double MixVaporMW(const Components &rows, double t, const VpFunction &pva);
double MixLiquidDensity(const Components &rows, const DensityFunction &density);

double TotalMoles(CalcContext &ctx, long tankId, long mixId);
double MixLiquidMW(CalcContext &ctx, long tankId, long mixId);
double MixturePVA(CalcContext &ctx, long tankId, long mixId, double t);
double MixVaporMW(CalcContext &ctx, long tankId, long mixId, double t);
double MixLiquidDensity(CalcContext &ctx, long tankId, long mixId);

// -- vapour weight percents
double VapMixPV(const Components &rows, double t, const VpFunction &pva);
double VapMixVaporMW(const Components &rows);
double VapMixLiquidMWf(const Components &rows, double t, const VpFunction &pva);
double VapMIxLdens(const Components &rows, double t, const VpFunction &pva, const DensityFunction &density);
double VapMixPVMinMax(const Components &rows, double t1, double t2, const VpFunction &pva);

double VapMixPV(CalcContext &ctx, long tankId, long mixId, double t);
double VapMixVaporMW(CalcContext &ctx, long tankId, long mixId);
double VapMixLiquidMWf(CalcContext &ctx, long tankId, long mixId, double t);
double VapMIxLdens(CalcContext &ctx, long tankId, long mixId, double t);
double VapMixPVMinMax(CalcContext &ctx, long tankId, long mixId, double t1, double t2);

// PVA and the reference chemical's L_DENS through the context's open `chemical` table, for the
// functions over rows already read.
VpFunction contextPva(CalcContext &ctx);
DensityFunction contextDensity(CalcContext &ctx);

// Sum of VP_FRACT over the mixture's rows (Null raises 94).
double vaporWeightSum(const Components &rows);
// The sum that selects the vapour-weight functions: strictly between 99.9 and 100.1.
inline bool vaporWeightComplete(double sum) { return sum > 99.9 && sum < 100.1; }

} // namespace emission
