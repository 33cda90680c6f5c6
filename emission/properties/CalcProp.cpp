#include "CalcProp.h"
#include "emission/common/TankTypes.h"

#include "MixtureProps.h"
#include "OwnColumns.h"
#include "Temperatures.h"
#include "VaporPressure.h"
#include "emission/common/Arith.h"
#include "emission/common/RowFields.h"
#include "emission/common/StoresSame.h"
#include "platform/core/Reporting.h"

namespace emission {

namespace {

const QString kSingle = QStringLiteral("Single");
const QString kFull = QStringLiteral("Full Speciation");
const QString kPartial = QStringLiteral("Partial Speciation");
const QString kVaporWeight = QStringLiteral("Vapor Weight Speciation");
const QString kNone = QStringLiteral("None");

// Computed temperatures, molecular weights and densities are kept at six decimals.
double six(double v) { return roundDecimals(v, 6); }

struct TankPaint {
    QString tankType, metCtyst, shlColshd, ptCond, rfColshd, rfCond;
    std::optional<bool> under, heated;
};

// The tank lacks data the calculation needs: no station, or paint fields its type requires.
bool missingTankData(const TankPaint &t)
{
    if (t.metCtyst.isEmpty())
        return true;
    const bool shell = !t.shlColshd.isEmpty() && !t.ptCond.isEmpty();
    const bool roof = !t.rfColshd.isEmpty() && !t.rfCond.isEmpty();
    if (t.tankType == kHorizontalTank)
        return t.under.has_value() && !*t.under && !shell;
    if (t.tankType == kExternalFloatingRoofTank
        || t.tankType == kDomedExternalFloatingRoofTank)
        return !shell;
    if (t.tankType == kVerticalFixedRoofTank
        || t.tankType == kInternalFloatingRoofTank)
        return !(shell && roof);
    return false;
}

struct Temps {
    double tla = 0, tlx = 0, tln = 0, bulk = 0; // deg R
};

// Refreshes the chemical data, temperature and vapour pressure of one mixture's component rows.
// A row that already holds these values is left as it is: a report run over unchanged tanks
// then writes nothing here, and the mixture's component rows read from memory stay valid.
void refreshComponents(CalcContext &ctx, long tankId, long mixId, double tla)
{
    db::Recordset &comp = ctx.components();
    db::Recordset &chem = ctx.chemical();
    comp.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId)});
    if (comp.noMatch())
        return;
    RowFields fields(comp);
    constexpr int kWritten = kOwnComponentColumnCount;
    const char *const *names = kOwnComponentColumns;
    while (!comp.eof()) {
        const auto id = optNumber(fields.value("ID"));
        const auto mix = optNumber(fields.value("MIX ID"));
        if (!id || !mix || *id != double(tankId) || *mix != double(mixId))
            break;
        const QString name = textOr(fields.value("NAME"));
        if (seekChemical(chem, name)) {
            const QVariant cas = chem.value(QStringLiteral("CAS"));
            QVariant values[kWritten] = {isNullValue(cas) ? QVariant(QString()) : cas,
                                         chem.value(QStringLiteral("MOLWT")),
                                         chem.value(QStringLiteral("VP_MOLWT")),
                                         chem.value(QStringLiteral("L_DENS")),
                                         tla,
                                         QVariant()};
            const int count = tla > 0.0 ? kWritten : kWritten - 1; // no pressure without a temperature
            if (count == kWritten)
                values[kWritten - 1] = PVA(ctx, name, tla);
            bool same = true;
            for (int i = 0; i < count && same; ++i)
                same = storesSame(fields.value(names[i]), values[i]);
            if (!same) {
                comp.edit();
                for (int i = 0; i < count; ++i)
                    fields.set(names[i], values[i]);
                comp.update();
            }
        }
        comp.moveNext();
    }
}

void writeTemperatures(db::Recordset &mix, const Temps &t)
{
    mix.setValue(QStringLiteral("ALS_TEMP"), six(RtoF(t.tla)));
    mix.setValue(QStringLiteral("MLS_TEMP"), six(RtoF(t.tln)));
    mix.setValue(QStringLiteral("XLS_TEMP"), six(RtoF(t.tlx)));
    mix.setValue(QStringLiteral("BULK_TEMP"), six(RtoF(t.bulk)));
}

// Vapour pressures are stored at full precision: a fixed number of decimals would lose the
// small pressures of heavy liquids.
void writeVaporPressures(db::Recordset &mix, double vp, double vpMax, double vpMin)
{
    mix.setValue(QStringLiteral("VP"), vp);
    mix.setValue(QStringLiteral("VP_MAX"), vpMax);
    mix.setValue(QStringLiteral("VP_MIN"), vpMin);
}

// Returns false for a quiet stop.
bool calcTank(CalcContext &ctx, long tankId)
{
    db::Recordset &tankRs = ctx.clientTable(QStringLiteral("tank"));
    CalcContext::useIndex(tankRs, QStringLiteral("ID"));
    tankRs.seek(QStringLiteral("="), {qlonglong(tankId)});
    if (tankRs.noMatch())
        return true; // no such tank: nothing to write

    TankPaint tank;
    tank.tankType = textOr(tankRs.value(QStringLiteral("TANK_TYPE")));
    if (isNullValue(tankRs.value(QStringLiteral("TANK_TYPE"))))
        throw db::DbError(db::ErrInvalidNull, QStringLiteral("Invalid use of Null"));
    tank.metCtyst = textOr(tankRs.value(QStringLiteral("MET CTYST")));
    tank.shlColshd = textOr(tankRs.value(QStringLiteral("SHL COLSHD")));
    tank.ptCond = textOr(tankRs.value(QStringLiteral("PT_COND")));
    tank.rfColshd = textOr(tankRs.value(QStringLiteral("RF_COLSHD")));
    tank.rfCond = textOr(tankRs.value(QStringLiteral("RF_COND")));
    tank.under = optFlag(tankRs.value(QStringLiteral("UNDER")));
    tank.heated = optFlag(tankRs.value(QStringLiteral("HEATED")));
    const bool under = tank.under.value_or(false);
    const bool heated = tank.heated.value_or(false);
    const bool unheated = tank.heated.has_value() && !*tank.heated; // a Null flag is neither

    db::Recordset &mixRs = ctx.clientTable(QStringLiteral("mixtures"));
    CalcContext::useIndex(mixRs, QStringLiteral("idmix"));
    mixRs.seek(QStringLiteral("="), {qlonglong(tankId)});
    if (mixRs.noMatch())
        return true;

    if (missingTankData(tank))
        return false;

    db::Recordset &met = ctx.tankDataTable(QStringLiteral("met"));
    CalcContext::useIndex(met, QStringLiteral("CTYST"));
    met.seek(QStringLiteral("="), {tank.metCtyst});
    if (met.noMatch())
        return false;
    const double insol = six(fieldNumber(met, QStringLiteral("INSOL_ANN")));
    const double taa = six(FtoR(fieldNumber(met, QStringLiteral("A_TEMP_DAA"))));
    const double tax = six(FtoR(fieldNumber(met, QStringLiteral("TAX_ANN"))));
    const double tan = six(FtoR(fieldNumber(met, QStringLiteral("TAN_ANN"))));
    const double alpha = under ? 0.0 : Solar(tank.shlColshd, tank.ptCond, tank.rfColshd, tank.rfCond);

    while (!mixRs.eof()) {
        const auto rowTank = optNumber(mixRs.value(QStringLiteral("ID")));
        if (!rowTank || *rowTank != double(tankId))
            break;
        const long mixId = long(fieldNumber(mixRs, QStringLiteral("MIX ID")));
        mixRs.edit();

        Temps t;
        if (heated) {
            t.tla = FtoR(fieldNumber(mixRs, QStringLiteral("ALS_TEMP")));
            t.tlx = FtoR(fieldNumber(mixRs, QStringLiteral("XLS_TEMP")));
            t.tln = FtoR(fieldNumber(mixRs, QStringLiteral("MLS_TEMP")));
            t.bulk = FtoR(fieldNumber(mixRs, QStringLiteral("BULK_TEMP")));
        } else {
            t.tla = ALST(taa, taa, alpha, insol);
            t.tlx = XLST(t.tla, tax, tan, alpha, insol);
            t.tln = MLST(t.tla, tax, tan, alpha, insol);
            t.bulk = taa + 6.0 * alpha - 1.0;
        }
        if (under) {
            t.tlx = t.tla;
            t.tln = t.tla;
        }

        const QVariant compVal = mixRs.value(QStringLiteral("COMPONENT"));
        const QVariant optVal = mixRs.value(QStringLiteral("SPEC_OPT"));
        const bool compNull = isNullValue(compVal);
        const QString component = textOr(compVal);
        const QString specOpt = textOr(optVal);
        const bool optNull = isNullValue(optVal);
        const bool namedProduct = !compNull && component != kSingle && !optNull
            && (specOpt == kPartial || specOpt == kVaporWeight || specOpt == kNone);
        const bool single = !compNull && component == kSingle;
        const bool full = !optNull && specOpt == kFull;
        if (!namedProduct && !single && !full) {
            mixRs.cancelUpdate();
            return false; // a composition and option that fit no case
        }

        // The mixture's own components get the chemical data, its temperature and their vapour
        // pressure at it, before the mixture functions read them.
        refreshComponents(ctx, tankId, mixId, t.tla);

        if (namedProduct || single) {
            const QString mixName = textOr(mixRs.value(QStringLiteral("MIX NAME")));
            std::optional<double> alsTemp = optNumber(mixRs.value(QStringLiteral("ALS_TEMP")));
            db::Recordset &chem = ctx.chemical();
            if (seekChemical(chem, mixName)) {
                mixRs.setValue(QStringLiteral("MOLWT"), chem.value(QStringLiteral("MOLWT")));
                mixRs.setValue(QStringLiteral("VP_MOLWT"), chem.value(QStringLiteral("VP_MOLWT")));
                mixRs.setValue(QStringLiteral("L_DENS"), chem.value(QStringLiteral("L_DENS")));
                if (unheated) {
                    writeTemperatures(mixRs, t);
                    alsTemp = six(RtoF(t.tla));
                }
                writeVaporPressures(mixRs, PVA(ctx, mixName, t.tla), PVA(ctx, mixName, t.tlx),
                                    PVA(ctx, mixName, t.tln));
            }
            if (namedProduct && specOpt == kVaporWeight) {
                const Components rows = readComponents(ctx, tankId, mixId);
                const double sum = vaporWeightSum(rows);
                if (vaporWeightComplete(sum) && alsTemp && *alsTemp != 0.0) {
                    const VpFunction pva = contextPva(ctx);
                    writeVaporPressures(mixRs, VapMixPV(rows, t.tla, pva), VapMixPVMinMax(rows, t.tla, t.tlx, pva),
                                        VapMixPVMinMax(rows, t.tla, t.tln, pva));
                    mixRs.setValue(QStringLiteral("MOLWT"), six(VapMixLiquidMWf(rows, t.tla, pva)));
                    mixRs.setValue(QStringLiteral("VP_MOLWT"), six(VapMixVaporMW(rows)));
                    mixRs.setValue(QStringLiteral("L_DENS"), six(VapMIxLdens(rows, t.tla, pva, contextDensity(ctx))));
                }
            }
        } else {
            // Full speciation. The rows are read once for the six values.
            const Components rows = readComponents(ctx, tankId, mixId);
            const VpFunction pva = contextPva(ctx);
            mixRs.setValue(QStringLiteral("MOLWT"), six(MixLiquidMW(rows)));
            mixRs.setValue(QStringLiteral("VP_MOLWT"), six(MixVaporMW(rows, t.tla, pva)));
            mixRs.setValue(QStringLiteral("L_DENS"), six(MixLiquidDensity(rows, contextDensity(ctx))));
            if (unheated)
                writeTemperatures(mixRs, t);
            writeVaporPressures(mixRs, MixturePVA(rows, t.tla, pva), MixturePVA(rows, t.tlx, pva),
                                MixturePVA(rows, t.tln, pva));
        }
        mixRs.update();
        mixRs.moveNext();
    }
    return true;
}

} // namespace

std::exception_ptr CalcPropUnreported(CalcContext &ctx, long tankId)
{
    ctx.ui().setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing"), true);
    // One transaction (a level of the caller's, when it has one) only to batch the writes: it is
    // committed on every path, so rows stored before a quiet stop or a failure stay stored.
    db::Engine &engine = ctx.client().engine();
    bool inTransaction = false;
    try {
        engine.beginTrans();
        inTransaction = true;
        calcTank(ctx, tankId);
        engine.commitTrans();
        inTransaction = false;
    } catch (const std::exception &) {
        const std::exception_ptr failure = std::current_exception();
        ctx.cancelPendingEdits();
        if (inTransaction) {
            try {
                engine.commitTrans();
            } catch (const std::exception &) {
                try {
                    engine.rollback();
                } catch (const std::exception &) {
                    // nothing more can be done; the failure is reported by the caller
                }
            }
        }
        ctx.ui().setBusyPointer(false);
        return failure;
    }
    ctx.ui().setBusyPointer(false);
    ox::StatusMessage(QString(), false);
    return {};
}

void ReportCalcPropFailure(const std::exception_ptr &failure)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("modEmission.CalcProp"), e);
    }
}

void CalcProp(CalcContext &ctx, long tankId) { ReportCalcPropFailure(CalcPropUnreported(ctx, tankId)); }

void CalcProp(db::Database &client, db::Database &tankData, long tankId)
{
    CalcContext ctx(client, tankData);
    CalcProp(ctx, tankId);
}

} // namespace emission
