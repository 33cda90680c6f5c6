#include "EmissFix.h"
#include "emission/common/TankTypes.h"

#include "FixedRoofFormulas.h"
#include "emission/common/Arith.h"
#include "emission/common/EmissionRow.h"
#include "emission/common/LiquidMolWeight.h"
#include "emission/common/NonFiniteResult.h"
#include "emission/common/Periods.h"
#include "emission/common/RowFields.h"
#include "emission/properties/MixtureProps.h"
#include "emission/properties/Temperatures.h"
#include "emission/properties/VaporPressure.h"
#include "platform/core/Reporting.h"

namespace emission {

namespace {

const QString kWhere = QStringLiteral("modEmission.EmissFix");
const double kGasConstant = 10.731;

QString text(const db::Recordset &rs, const char *field) { return textOr(fieldValue(rs, field)); }
double num(const db::Recordset &rs, const char *field) { return numberOr(fieldValue(rs, field)); }
bool flag(const db::Recordset &rs, const char *field)
{
    return optFlag(fieldValue(rs, field)).value_or(false);
}
double required(const db::Recordset &rs, const QString &field) { return fieldNumber(rs, field); }

void addErrorRow(CalcContext &ctx, long tankId, const QString &userId, const QString &message)
{
    db::Recordset &err = ctx.clientTable(QStringLiteral("error"));
    err.addNew();
    err.setValue(QStringLiteral("ID"), qlonglong(tankId));
    err.setValue(QStringLiteral("USER ID"), userId);
    err.setValue(QStringLiteral("error"), message);
    err.update();
    ctx.bTankErrors = true;
}

FixOutcome runFix(CalcContext &ctx, long tankId, long mixId, const QString &period)
{
    db::Recordset &met = ctx.tankDataTable(QStringLiteral("met"));
    db::Recordset &tankRs = ctx.clientTable(QStringLiteral("tank"));
    db::Recordset &mixRs = ctx.clientTable(QStringLiteral("mixtures"));
    ctx.components();
    ctx.clientTable(QStringLiteral("emission"));
    ctx.clientTable(QStringLiteral("error"));
    db::Recordset &chem = ctx.chemical();

    // Inputs: tank, station, mixture, period.
    bool tankFound = false;
    {
        TankFormLoadingScope loading(ctx.ui());
        CalcContext::useIndex(tankRs, QStringLiteral("ID"));
        tankRs.seek(QStringLiteral("="), {qlonglong(tankId)});
        tankFound = !tankRs.noMatch();
    }
    const FixedRoofTank tank = tankFound ? readFixedRoofTank(tankRs) : FixedRoofTank{};

    FixedRoofResult r;
    r.pa = tank.atmosPrs;
    CalcContext::useIndex(met, QStringLiteral("CTYST"));
    met.seek(QStringLiteral("="), {tank.metCtyst});
    const bool metFound = !met.noMatch();
    if (metFound) {
        r.annualAmbient = required(met, QStringLiteral("A_TEMP_DAA"));
        r.pa = required(met, QStringLiteral("ATMOS_PRS"));
    }

    CalcContext::useIndex(mixRs, QStringLiteral("idmix"));
    mixRs.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId)});
    const bool mixFound = !mixRs.noMatch();
    if (mixFound)
        r.category = text(mixRs, "C_CATEGORY");

    r.period = fixedRoofPeriod(period, metFound ? &met : nullptr, mixFound ? &mixRs : nullptr, tank.qNet);
    const int month = monthIndex(period);
    if (month >= 0) {
        if (!mixFound)
            return FixOutcome::NotStored;
        const auto stored = optFlag(mixRs.value(period));
        if (stored && !*stored)
            return FixOutcome::NotStored;
    }

    // Paint absorptance and temperatures (deg R).
    r.alpha = tank.under ? 0.0 : Solar(tank.shlColshd, tank.ptCond, tank.rfColshd, tank.rfCond);
    const double annualR = FtoR(r.annualAmbient);
    if (tank.heated) {
        if (mixFound) {
            r.tla = FtoR(required(mixRs, QStringLiteral("ALS_TEMP")));
            r.tlx = FtoR(required(mixRs, QStringLiteral("XLS_TEMP")));
            r.tln = FtoR(required(mixRs, QStringLiteral("MLS_TEMP")));
            r.mixBulkTemp = required(mixRs, QStringLiteral("BULK_TEMP"));
            r.bulk = FtoR(r.mixBulkTemp);
        }
        r.tax = r.tlx;
        r.tan = r.tln;
    } else if (tank.under) {
        r.tla = ALST(annualR, FtoR(r.period.avgAmbient), r.alpha, r.period.insolation);
        r.tlx = r.tla;
        r.tln = r.tla;
        r.tax = annualR;
        r.tan = annualR;
        r.bulk = annualR + 6.0 * r.alpha - 1.0;
    } else {
        r.tla = ALST(annualR, FtoR(r.period.avgAmbient), r.alpha, r.period.insolation);
        r.tax = FtoR(r.period.maxAmbient);
        r.tan = FtoR(r.period.minAmbient);
        r.tlx = XLST(r.tla, r.tax, r.tan, r.alpha, r.period.insolation);
        r.tln = MLST(r.tla, r.tax, r.tan, r.alpha, r.period.insolation);
        r.bulk = annualR + 6.0 * r.alpha - 1.0;
    }

    // Vapour pressures and molecular weights by composition and speciation option. Without a
    // mixture row the single-chemical reads find nothing: empty name, zero weights.
    const QVariant compVal = mixFound ? mixRs.value(QStringLiteral("COMPONENT")) : QVariant(QStringLiteral("Single"));
    const QString component = textOr(compVal);
    const bool known = !isNullValue(compVal) && (component == QLatin1String("Single") || component == QLatin1String("Multiple"));
    bool chemicalMissing = false;
    if (known) {
        if (mixFound) {
            if (isNullValue(mixRs.value(QStringLiteral("MIX NAME"))))
                throw db::DbError(db::ErrInvalidNull, QStringLiteral("Invalid use of Null"));
            r.mixName = text(mixRs, "MIX NAME");
            r.casText = text(mixRs, "CAS") + QLatin1Char(' ');
        }
        const QString specOpt = mixFound ? text(mixRs, "SPEC_OPT") : QString();
        if (component == QLatin1String("Single")) {
            chemicalMissing = !seekChemical(chem, r.mixName);
            r.pva = PVA(ctx, r.mixName, r.tla);
            r.pvx = PVA(ctx, r.mixName, r.tlx);
            r.pvn = PVA(ctx, r.mixName, r.tln);
            if (mixFound) {
                r.mv = required(mixRs, QStringLiteral("VP_MOLWT"));
                r.ml = required(mixRs, QStringLiteral("MOLWT"));
            }
        } else if (specOpt == QLatin1String("Full Speciation")) {
            const Components rows = readComponents(ctx, tankId, mixId);
            const VpFunction pva = contextPva(ctx);
            r.pva = MixturePVA(rows, r.tla, pva);
            r.pvn = MixturePVA(rows, r.tln, pva);
            r.pvx = MixturePVA(rows, r.tlx, pva);
            r.mv = MixVaporMW(rows, r.tla, pva);
            r.ml = MixLiquidMW(rows);
        } else {
            r.mv = required(mixRs, QStringLiteral("VP_MOLWT"));
            r.ml = liquidMolWeight(
                specOpt, [&] { return optNumber(mixRs.value(QStringLiteral("MOLWT"))); },
                [&] { return required(mixRs, QStringLiteral("MOLWT")); });
            if (seekChemical(chem, r.mixName)) {
                r.pva = PVA(ctx, r.mixName, r.tla);
                r.pvx = PVA(ctx, r.mixName, r.tlx);
                r.pvn = PVA(ctx, r.mixName, r.tln);
            } else {
                r.pva = required(mixRs, QStringLiteral("VP"));
                r.pvx = required(mixRs, QStringLiteral("VP_MAX"));
                r.pvn = required(mixRs, QStringLiteral("VP_MIN"));
            }
            if (specOpt == QLatin1String("Vapor Weight Speciation")) {
                const Components rows = readComponents(ctx, tankId, mixId);
                if (vaporWeightComplete(vaporWeightSum(rows))) {
                    const VpFunction pva = contextPva(ctx);
                    r.pva = VapMixPV(rows, r.tla, pva);
                    r.pvx = VapMixPVMinMax(rows, r.tla, r.tlx, pva);
                    r.pvn = VapMixPVMinMax(rows, r.tla, r.tln, pva);
                    r.ml = VapMixLiquidMWf(rows, r.tla, pva);
                    r.mv = VapMixVaporMW(rows);
                }
            }
        }
    }

    if (tank.under && !tank.heated) {
        r.pvx = r.pva;
        r.pvn = r.pva;
    }

    // A single chemical without reference data would give zero vapour pressure and zero losses:
    // record it as a problem instead of a result.
    if (chemicalMissing) {
        addErrorRow(ctx, tankId, tank.userId, missingChemicalErrorText(r.mixName));
        return FixOutcome::ErrorRow;
    }
    if (r.pva > r.pa || r.pvx > r.pa || r.pvn > r.pa) {
        addErrorRow(ctx, tankId, tank.userId, vaporPressureErrorText(r.mixName));
        return FixOutcome::ErrorRow;
    }

    // Standing loss.
    r.domeRadius = tank.dRadius;
    r.effDiam = EffDiam(tank.diameter, tank.heightS, tank.tankType);
    if (tank.under && !tank.heated) {
        r.hro = 0.0;
        r.hvo = HVO(tank.tankType, tank.rfType, r.effDiam, tank.cSlope, r.domeRadius, tank.heightS, tank.heightAL,
                    tank.diameter, tank.roofHeight);
        r.vv = VaporVolume(r.hvo, r.effDiam);
        r.wv = r.ks = r.ke = r.standingLoss = 0.0;
    } else {
        r.hro = HRO(tank.tankType, tank.rfType, r.effDiam, tank.cSlope, r.domeRadius, tank.heightS, tank.heightAL,
                    tank.roofHeight);
        r.hvo = HVO(tank.tankType, tank.rfType, r.effDiam, tank.cSlope, r.domeRadius, tank.heightS, tank.heightAL,
                    tank.diameter, tank.roofHeight);
        r.vv = VaporVolume(r.hvo, r.effDiam);
        r.wv = fdiv(r.mv * r.pva, kGasConstant * r.tla);
        r.ks = VaporSaturation(r.pva, r.hvo);
        r.ke = VaporExpansion(r.tax, r.tan, r.alpha, r.period.insolation, r.tla, r.pa, tank.ventP, tank.ventV, r.pva,
                              r.pvx, r.pvn, tank.heated);
        r.standingLoss = checked(r.period.days * r.vv * r.wv * r.ke * r.ks);
    }

    // Working loss.
    r.kp = KP(r.category);
    r.kn = TurnoverFactor(tank.turnover);
    r.workingLoss = WorkingLoss(r.mv, r.pva, r.period.throughput, r.kn, r.kp);

    writeFixedRoofRow(ctx, tankId, mixId, period, tank, r);
    return FixOutcome::RowWritten;
}

} // namespace

FixedRoofTank readFixedRoofTank(const db::Recordset &rs)
{
    FixedRoofTank t;
    t.userId = text(rs, "USER ID");
    t.tankType = text(rs, "TANK_TYPE");
    t.city = text(rs, "CITY");
    t.state = text(rs, "STATE");
    t.company = text(rs, "COMPANY");
    t.desc = text(rs, "DESC");
    t.diameter = num(rs, "DIAMETER");
    t.volume = num(rs, "VOLUME");
    t.heightS = num(rs, "HEIGHT S");
    t.roofHeight = num(rs, "RF_HEIGHT");
    t.heightAL = num(rs, "HEIGHT AL");
    t.heightML = num(rs, "HEIGHT ML");
    t.metCtyst = text(rs, "MET CTYST");
    t.atmosPrs = num(rs, "ATMOS_PRS");
    t.ventP = num(rs, "VENT_P");
    t.ventV = num(rs, "VENT_V");
    t.turnover = num(rs, "TURNOVER");
    t.shlColshd = text(rs, "SHL COLSHD");
    t.ptCond = text(rs, "PT_COND");
    t.rfType = text(rs, "RF_TYPE");
    t.rfColshd = text(rs, "RF_COLSHD");
    t.rfCond = text(rs, "RF_COND");
    t.cSlope = num(rs, "C_SLOPE");
    t.dRadius = num(rs, "D_RADIUS");
    t.under = flag(rs, "UNDER");
    t.heated = flag(rs, "HEATED");
    t.qNet = num(rs, "Q_NET");
    return t;
}

PeriodValues fixedRoofPeriod(const QString &period, const db::Recordset *met, const db::Recordset *mixture,
                             double tankQNet)
{
    PeriodValues p;
    p.throughput = tankQNet;
    // Without a station row the weather stays 0; days and throughput are formed as usual.
    auto metValue = [&](const QString &field) { return met ? required(*met, field) : 0.0; };
    const auto &table = months();
    const int month = monthIndex(period);
    if (month >= 0) {
        const MonthInfo &m = table[size_t(month)];
        const double tan = metValue(metField(QStringLiteral("TAN_"), month));
        const double tax = metValue(metField(QStringLiteral("TAX_"), month));
        p.avgAmbient = (tan + tax) / 2.0;
        p.insolation = metValue(metField(QStringLiteral("INSOL_"), month));
        p.minAmbient = tan;
        p.maxAmbient = tax;
        p.days = m.days;
        if (mixture)
            p.throughput = required(*mixture, m.thruField);
        return p;
    }
    if (period != annualPeriod())
        throw db::DbError(ErrInvalidArgument, QStringLiteral("Invalid period: ") + period);

    bool allStored = true;
    if (mixture) {
        for (const MonthInfo &m : table)
            allStored = allStored && optFlag(mixture->value(m.name)).value_or(false);
    }
    if (allStored) {
        p.avgAmbient = metValue(QStringLiteral("A_TEMP_DAA"));
        p.maxAmbient = metValue(QStringLiteral("TAX_ANN"));
        p.minAmbient = metValue(QStringLiteral("TAN_ANN"));
        p.insolation = metValue(QStringLiteral("INSOL_ANN"));
        p.days = 365;
        return p;
    }
    int count = 0, days = 0;
    double thru = 0, avg = 0, insol = 0, mins = 0, maxs = 0;
    for (int i = 0; i < 12; ++i) {
        const MonthInfo &m = table[size_t(i)];
        if (!optFlag(mixture->value(m.name)).value_or(false))
            continue;
        ++count;
        thru += required(*mixture, m.thruField);
        const double tan = metValue(metField(QStringLiteral("TAN_"), i));
        const double tax = metValue(metField(QStringLiteral("TAX_"), i));
        avg += (tan + tax) / 2.0;
        insol += metValue(metField(QStringLiteral("INSOL_"), i));
        mins += tan;
        maxs += tax;
        days += m.days;
    }
    p.avgAmbient = fdiv(avg, count);
    p.insolation = fdiv(insol, count);
    p.minAmbient = fdiv(mins, count);
    p.maxAmbient = fdiv(maxs, count);
    p.throughput = thru;
    p.days = days;
    return p;
}

QString vaporPressureErrorText(const QString &mixName)
{
    return QStringLiteral("Vapor pressure(s) for ") + mixName + QStringLiteral(" exceed atmospheric pressure.");
}

void writeFixedRoofRow(CalcContext &ctx, long tankId, long mixId, const QString &period, const FixedRoofTank &tank,
                       const FixedRoofResult &r)
{
    db::Recordset &em = openEmissionRow(ctx, tankId, mixId, r.mixName, period, true);
    RowFields row(em);
    auto set = [&row](const char *field, const QVariant &v) { row.set(field, v); };
    if (r.casText != QLatin1String(" "))
        set("CAS", r.casText.trimmed());
    set("TANK_TYPE", tank.tankType);
    set("USER ID", tank.userId);
    set("CITY", tank.city);
    set("STATE", tank.state);
    set("COMPANY", tank.company);
    set("DESC", tank.desc);
    set("MET CTYST", tank.metCtyst);
    set("AMB_T", r.period.avgAmbient);
    set("T_MIN", r.period.minAmbient);
    set("T_MAX", r.period.maxAmbient);
    set("INSOL", r.period.insolation);
    set("P_A", r.pa);
    set("S_LOSS", r.standingLoss);
    set("W_LOSS", r.workingLoss);
    set("RIM_LOSS", 0.0);
    set("WD_LOSS", 0.0);
    set("DECKF_LOSS", 0.0);
    set("DECKS_LOSS", 0.0);
    set("MOLES", 0.0);
    set("L_WT_FRACT", 0.0);
    set("V_WT_FRACT", 0.0);
    set("L_MO_FRACT", 0.0);
    set("V_MO_FRACT", 0.0);
    set("MOLWT", r.ml);
    set("VP_MOLWT", r.mv);
    set("ALPHA", ShellSolar(tank.shlColshd, tank.ptCond));
    set("ALPHA_2", RoofSolar(tank.rfColshd, tank.rfCond));
    set("ALS_TEMP", r.tla);
    set("MLS_TEMP", r.tln);
    set("XLS_TEMP", r.tlx);
    set("BULK_T", tank.heated ? r.mixBulkTemp + 459.67 : (r.annualAmbient + 459.67) + 6.0 * r.alpha - 1.0);
    set("A_VP", r.pva);
    set("M_VP", r.pvn);
    set("X_VP", r.pvx);
    set("DIAMETER", tank.diameter);
    set("EFF_DIAM", tank.tankType == kHorizontalTank ? r.effDiam : tank.diameter);
    set("HEIGHT_S", tank.heightS);
    set("HEIGHT_R", tank.roofHeight);
    set("HEIGHT_L", tank.heightML);
    set("HEIGHT_AL", tank.heightAL);
    set("VOLUME", tank.volume);
    set("Q_NET", r.period.throughput);
    set("TURNOVER", tank.turnover);
    set("SHL COLSHD", tank.shlColshd);
    set("PT_COND", tank.ptCond);
    set("RF_COLSHD", tank.rfColshd);
    set("RF_COND", tank.rfCond);
    set("RF_TYPE", tank.rfType);
    set("VP_RANGE", r.pvx - r.pvn);
    set("T_RANGE", r.period.maxAmbient - r.period.minAmbient);
    set("VT_RANGE", tank.heated ? r.tlx - r.tln : 0.72 * (r.tax - r.tan) + 0.028 * r.alpha * r.period.insolation);
    set("RF_OUT", r.hro);
    set("VS_OUT", r.hvo);
    set("VS_VOL", r.vv);
    set("V_DENS", r.wv);
    set("BV_RANGE", tank.ventP - tank.ventV);
    set("K_E", r.ke);
    set("K_S", r.ks);
    set("K_N", r.kn);
    set("K_P", r.kp);
    set("VENT_P", tank.ventP);
    set("VENT_V", tank.ventV);
    set("C_SLOPE", tank.cSlope);
    set("D_RADIUS", r.domeRadius);
    set("N_FACT", 0.0);
    set("UNDER", db::yesNo(tank.under));
    set("HEATED", db::yesNo(tank.heated));
    em.update();
}

FixOutcome EmissFix(CalcContext &ctx, long tankId, long mixId, const QString &period)
{
    try {
        NonFiniteAsErrorRow overflowIsErrorRow;
        return runFix(ctx, tankId, mixId, period);
    } catch (const NonFiniteResult &e) {
        ctx.cancelPendingEdits();
        recordNonFiniteResult(ctx, tankId, mixId, period, e);
        return FixOutcome::ErrorRow;
    } catch (const std::exception &e) {
        ctx.cancelPendingEdits();
        ox::ReportError(kWhere, e);
        return FixOutcome::Failed;
    }
}

FixOutcome EmissFix(db::Database &client, db::Database &tankData, long tankId, long mixId, const QString &period)
{
    CalcContext ctx(client, tankData);
    return EmissFix(ctx, tankId, mixId, period);
}

} // namespace emission
