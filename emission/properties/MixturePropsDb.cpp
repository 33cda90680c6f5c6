/*
 * Computes a mixture's molar, vapour-pressure and density properties from its tank and mixture
 * numbers. Each entry point goes through overComponents, which gets the rows from readComponents
 * and passes them to the overload of the same name that works on rows alone. Those overloads reach
 * chemical data through the callbacks built by contextPva and contextDensity. The rows are kept in
 * the CalcContext under both numbers and a change mark of the components recordset, so a run of
 * calls for one mixture can share a single read.
 */
#include "MixtureProps.h"

#include "VaporPressure.h"
#include "emission/common/Arith.h"
#include "emission/common/RowFields.h"
#include "platform/core/Reporting.h"

namespace emission {

namespace {

// Reads the mixture's rows; a failure is reported under the caller's name.
template <typename F>
double overComponents(const char *where, CalcContext &ctx, long tankId, long mixId, F &&f)
{
    Components rows;
    try {
        rows = readComponents(ctx, tankId, mixId);
    } catch (const std::exception &e) {
        ox::ReportError(QLatin1String(where), e);
        return 0.0;
    }
    // Called outside the try: only a failed read turns into a reported 0, while an exception from
    // the calculation itself passes on to the caller.
    return f(rows);
}

} // namespace

VpFunction contextPva(CalcContext &ctx)
{
    // The context is captured by reference, so the returned function must not outlive it.
    return [&ctx](const QString &name, double t) { return PVA(ctx, name, t); };
}

DensityFunction contextDensity(CalcContext &ctx)
{
    // An empty optional means that no chemical has this name. For a row that is found, the field
    // comes back as stored, so the caller must still deal with a Null density. The seek moves the
    // context's shared chemical recordset.
    return [&ctx](const QString &name) -> std::optional<QVariant> {
        db::Recordset &chem = ctx.chemical();
        if (!seekChemical(chem, name))
            return std::nullopt;
        return chem.value(QStringLiteral("L_DENS"));
    };
}

Components readComponents(CalcContext &ctx, long tankId, long mixId)
{
    db::Recordset &rs = ctx.components();
    // Taken before any row is read, and used again to keep the rows, so they are never filed under
    // a later state of the table than the one the reading started from.
    const db::ChangeMark mark = rs.changeMark();
    if (const Components *kept = ctx.keptComponents(tankId, mixId, mark))
        return *kept;
    Components rows;
    rs.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId)});
    if (rs.noMatch()) {
        // A mixture without components is kept too, so that its empty result can be found again
        // like any other.
        ctx.keepComponents(tankId, mixId, mark, rows);
        return rows;
    }
    const RowFields fields(rs);
    while (!rs.eof()) {
        const auto id = optNumber(fields.value("ID"));
        const auto mix = optNumber(fields.value("MIX ID"));
        // The seek finds only the first row; the walk then ends at the first row with another or a
        // Null key. This needs an order that keeps a mixture's rows together: for tank 5, mixture
        // 2, the rows (5,2), (5,2), (5,3) give two components.
        if (!id || !mix || *id != double(tankId) || *mix != double(mixId))
            break;
        ComponentRow r;
        r.name = textOr(fields.value("NAME"));
        // The numeric fields stay as the variants read, leaving it to each calculation how to
        // treat a Null.
        r.wtFract = fields.value("WT_FRACT");
        r.weight = fields.value("WEIGHT");
        r.molwt = fields.value("MOLWT");
        r.vpMolwt = fields.value("VP_MOLWT");
        r.vpFract = fields.value("VP_FRACT");
        rows.push_back(std::move(r));
        rs.moveNext();
    }
    ctx.keepComponents(tankId, mixId, mark, rows);
    return rows;
}

double TotalMoles(CalcContext &ctx, long tankId, long mixId)
{
    return overComponents("modEmission.TotalMoles", ctx, tankId, mixId,
                          [&](const Components &rows) { return TotalMoles(rows); });
}

double MixLiquidMW(CalcContext &ctx, long tankId, long mixId)
{
    return overComponents("modEmission.MixLiquidMW", ctx, tankId, mixId,
                          [&](const Components &rows) { return MixLiquidMW(rows); });
}

double MixturePVA(CalcContext &ctx, long tankId, long mixId, double t)
{
    return overComponents("modEmission.MixturePVA", ctx, tankId, mixId,
                          [&](const Components &rows) { return MixturePVA(rows, t, contextPva(ctx)); });
}

double MixVaporMW(CalcContext &ctx, long tankId, long mixId, double t)
{
    return overComponents("modEmission.MixVaporMW", ctx, tankId, mixId,
                          [&](const Components &rows) { return MixVaporMW(rows, t, contextPva(ctx)); });
}

double MixLiquidDensity(CalcContext &ctx, long tankId, long mixId)
{
    return overComponents("modEmission.MixLiquidDensity", ctx, tankId, mixId, [&](const Components &rows) {
        return MixLiquidDensity(rows, contextDensity(ctx));
    });
}

double VapMixPV(CalcContext &ctx, long tankId, long mixId, double t)
{
    return overComponents("modEmission.VapMixPV", ctx, tankId, mixId,
                          [&](const Components &rows) { return VapMixPV(rows, t, contextPva(ctx)); });
}

double VapMixVaporMW(CalcContext &ctx, long tankId, long mixId)
{
    return overComponents("modEmission.VapMixVaporMW", ctx, tankId, mixId,
                          [&](const Components &rows) { return VapMixVaporMW(rows); });
}

double VapMixLiquidMWf(CalcContext &ctx, long tankId, long mixId, double t)
{
    return overComponents("modEmission.VapMixLiquidMWf", ctx, tankId, mixId,
                          [&](const Components &rows) { return VapMixLiquidMWf(rows, t, contextPva(ctx)); });
}

double VapMIxLdens(CalcContext &ctx, long tankId, long mixId, double t)
{
    return overComponents("modEmission.VapMIxLdens", ctx, tankId, mixId, [&](const Components &rows) {
        return VapMIxLdens(rows, t, contextPva(ctx), contextDensity(ctx));
    });
}

double VapMixPVMinMax(CalcContext &ctx, long tankId, long mixId, double t1, double t2)
{
    // The lambda captures its arguments by reference, which holds because overComponents calls it
    // before returning and does not store it.
    return overComponents("modEmission.VapMixPVMinMax", ctx, tankId, mixId,
                          [&](const Components &rows) { return VapMixPVMinMax(rows, t1, t2, contextPva(ctx)); });
}

} // namespace emission
