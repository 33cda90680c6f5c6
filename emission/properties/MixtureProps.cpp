#include "MixtureProps.h"

#include "VaporPressure.h"
#include "emission/common/Arith.h"
#include "emission/common/Guarded.h"
#include "platform/core/Reporting.h"

namespace emission {

namespace {

double molesSum(const Components &rows)
{
    double n = 0.0;
    for (const auto &r : rows)
        n = checked(n + fdiv(componentWeight(r), number(r.molwt)));
    return n;
}

double weightSum(const Components &rows)
{
    double w = 0.0;
    for (const auto &r : rows)
        w = checked(w + componentWeight(r));
    return w;
}

// n_i = VP_FRACT / VP_MOLWT
double vaporMoles(const ComponentRow &r) { return fdiv(number(r.vpFract), number(r.vpMolwt)); }

double vaporMolesSum(const Components &rows)
{
    double s = 0.0;
    for (const auto &r : rows)
        s = checked(s + vaporMoles(r));
    return s;
}

// P(T) = 1 / sum(y_i / PVA_i(T))
double vaporWeightPressure(const Components &rows, double s, double t, const VpFunction &pva)
{
    double sum = 0.0;
    for (const auto &r : rows) {
        const double y = fdiv(vaporMoles(r), s);
        sum = checked(sum + fdiv(y, pva(r.name, t)));
    }
    return fdiv(1.0, sum);
}

// M_L(T) = sum(x_i MOLWT_i), x_i = y_i P / PVA_i(T)
double vaporWeightLiquidMW(const Components &rows, double s, double p, double t, const VpFunction &pva)
{
    double sum = 0.0;
    for (const auto &r : rows) {
        const double y = fdiv(vaporMoles(r), s);
        const double x = fdiv(checked(y * p), pva(r.name, t));
        sum = checked(sum + x * number(r.molwt));
    }
    return sum;
}

} // namespace

double componentWeight(const ComponentRow &row)
{
    const auto wt = optNumber(row.wtFract);
    if (wt && *wt > 0.0)
        return *wt;
    return number(row.weight);
}

// -- liquid composition

double TotalMoles(const Components &rows)
{
    return guarded("modEmission.TotalMoles", [&] { return molesSum(rows); });
}

double MixLiquidMW(const Components &rows)
{
    return guarded("modEmission.MixLiquidMW", [&] {
        const double n = molesSum(rows);
        double ml = 0.0;
        for (const auto &r : rows) {
            const auto mw = optNumber(r.molwt);
            const auto vmw = optNumber(r.vpMolwt);
            const double m = (mw && vmw && *mw != *vmw) ? *vmw : number(mw);
            const double x = fdiv(fdiv(componentWeight(r), m), n);
            ml = checked(ml + x * m);
        }
        return ml;
    });
}

double MixturePVA(const Components &rows, double t, const VpFunction &pva)
{
    const double ml = MixLiquidMW(rows);
    return guarded("modEmission.MixturePVA", [&] {
        const double w = weightSum(rows);
        double p = 0.0;
        for (const auto &r : rows) {
            const double pure = pva(r.name, t);
            const double x = fdiv(checked(fdiv(componentWeight(r), w) * ml), number(r.molwt));
            p = checked(p + pure * x);
        }
        return p;
    });
}

double MixVaporMW(const Components &rows, double t, const VpFunction &pva)
{
    const double p = MixturePVA(rows, t, pva);
    const double n = TotalMoles(rows);
    return guarded("modEmission.MixVaporMW", [&] {
        double mv = 0.0;
        for (const auto &r : rows) {
            const double x = fdiv(fdiv(componentWeight(r), number(r.molwt)), n);
            const double pp = checked(pva(r.name, t) * x);
            mv = checked(mv + fdiv(pp, p) * number(r.vpMolwt));
        }
        return mv;
    });
}

double MixLiquidDensity(const Components &rows, const DensityFunction &density)
{
    return guarded("modEmission.MixLiquidDensity", [&] {
        const double w = weightSum(rows);
        double sum = 0.0;
        for (const auto &r : rows) {
            const double share = fdiv(componentWeight(r), w);
            const auto dens = density(r.name);
            if (!dens) // a component that is not a reference chemical adds nothing
                continue;
            sum = checked(sum + fdiv(share, number(*dens)));
        }
        return sum == 0.0 ? 0.0 : fdiv(1.0, sum);
    });
}

// -- vapour weight percents

double VapMixPV(const Components &rows, double t, const VpFunction &pva)
{
    return guarded("modEmission.VapMixPV", [&] {
        const double s = vaporMolesSum(rows);
        return vaporWeightPressure(rows, s, t, pva);
    });
}

double VapMixVaporMW(const Components &rows)
{
    return guarded("modEmission.VapMixVaporMW", [&] {
        const double s = vaporMolesSum(rows);
        double mv = 0.0;
        for (const auto &r : rows)
            mv = checked(mv + fdiv(vaporMoles(r), s) * number(r.vpMolwt));
        return mv;
    });
}

double VapMixLiquidMWf(const Components &rows, double t, const VpFunction &pva)
{
    return guarded("modEmission.VapMixLiquidMWf", [&] {
        const double s = vaporMolesSum(rows);
        const double p = vaporWeightPressure(rows, s, t, pva);
        return vaporWeightLiquidMW(rows, s, p, t, pva);
    });
}

double VapMIxLdens(const Components &rows, double t, const VpFunction &pva, const DensityFunction &density)
{
    return guarded("modEmission.VapMIxLdens", [&] {
        const double s = vaporMolesSum(rows);
        const double p = vaporWeightPressure(rows, s, t, pva);
        const double ml = vaporWeightLiquidMW(rows, s, p, t, pva);
        double sum = 0.0;
        for (const auto &r : rows) {
            const double y = fdiv(vaporMoles(r), s);
            const double x = fdiv(checked(y * p), pva(r.name, t));
            const double z = fdiv(checked(x * number(r.molwt)), ml);
            const auto dens = density(r.name);
            if (!dens)
                throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record."));
            sum = checked(sum + fdiv(z, number(*dens)));
        }
        return fdiv(1.0, sum);
    });
}

double VapMixPVMinMax(const Components &rows, double t1, double t2, const VpFunction &pva)
{
    const double p1 = VapMixPV(rows, t1, pva);
    return guarded("modEmission.VapMixPVMinMax", [&] {
        const double s = vaporMolesSum(rows);
        double sum = 0.0;
        for (const auto &r : rows) {
            const double y = fdiv(vaporMoles(r), s);
            const double x = fdiv(checked(y * p1), pva(r.name, t1));
            sum = checked(sum + x * pva(r.name, t2));
        }
        return sum;
    });
}

double vaporWeightSum(const Components &rows)
{
    double sum = 0.0;
    for (const auto &r : rows)
        sum += number(r.vpFract);
    return sum;
}

} // namespace emission
