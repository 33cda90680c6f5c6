/*
 * Computes the rim-seal, withdrawal, deck-fitting and deck-seam losses of one mixture in a
 * floating-roof tank and stores them as an emission row, or records an error row when the data
 * cannot support a result. EmissFloat turns exceptions into outcomes, while runFloat seeks the
 * tank, station and mixture rows and fills one FloatRun stage by stage before computeLosses and
 * writeRow use it. The stages depend on each other: period weather gives the liquid surface
 * temperature, which sets the vapor pressure, which enters the loss factors. The recordsets come
 * from the shared context, so a step reads whichever row the last seek left current.
 */
#include "FloatRoof.h"
#include "emission/common/TankTypes.h"

#include "FittingCounts.h"
#include "TypicalFittings.h"
#include "emission/common/Arith.h"
#include "emission/common/EmissionRow.h"
#include "emission/common/ErrorTexts.h"
#include "emission/common/Guarded.h"
#include "emission/common/LiquidMolWeight.h"
#include "emission/common/NonFiniteResult.h"
#include "emission/common/Periods.h"
#include "emission/common/RowFields.h"
#include "emission/properties/MixtureProps.h"
#include "emission/properties/Temperatures.h"
#include "emission/properties/VaporPressure.h"
#include "platform/core/Reporting.h"

#include <optional>

namespace emission {

namespace {

const QString kWhere = QStringLiteral("modEmission.EmissFloat");
// Used for the seam length factor that is stored with the row; a more exact value would slightly
// shift those results.
constexpr double kPi = 3.14159;
constexpr double kGallonsPerBarrel = 42.0;
constexpr double kMonthsPerYear = 12.0;
constexpr double kDefaultSeamFactor = 0.14; // K_D when the deck seam is not in `deckseam`
constexpr double kDefaultColumnDiameter = 1.0;

QString text(const db::Recordset &rs, const char *field) { return textOr(fieldValue(rs, field)); }
double num(const db::Recordset &rs, const char *field) { return numberOr(fieldValue(rs, field)); }
double required(const db::Recordset &rs, const QString &field) { return fieldNumber(rs, field); }
double required(const db::Recordset &rs, const char *field) { return fieldNumber(rs, QLatin1String(field)); }
// Raises on Null where text() would give a default, so a mixture without a name or category cannot
// go on into the lookups that depend on that text.
QString requiredText(const db::Recordset &rs, const char *field)
{
    const QVariant v = rs.value(QLatin1String(field));
    if (isNullValue(v))
        throw db::DbError(db::ErrInvalidNull, QStringLiteral("Invalid use of Null"));
    return v.toString();
}

// The tank values the calculation reads, with the start values for Null fields.
struct FloatTank {
    QString userId, tankType, city, state, company, desc, metCtyst;
    QString shlColshd, shlCond, ptCond, rfColshd, rfCond;
    QString tankConstruct, deckConstruct, rimPrim, rimSec, fitting, deckType, deckSeam, roofType;
    double diameter = 0, volume = 0, qNet = 0, turnover = 0, colNo = 0, colDiam = 0, sd = 0, seamLength = 0;
    bool selfSup = false;
};

FloatTank readTank(const db::Recordset &rs)
{
    FloatTank t;
    t.userId = textOr(rs.value(QStringLiteral("USER ID")), QStringLiteral("0"));
    t.tankType = text(rs, "TANK_TYPE");
    t.city = text(rs, "CITY");
    t.state = text(rs, "STATE");
    t.company = text(rs, "COMPANY");
    t.desc = text(rs, "DESC");
    t.metCtyst = text(rs, "MET CTYST");
    t.shlColshd = text(rs, "SHL COLSHD");
    t.shlCond = text(rs, "SHL_COND");
    t.ptCond = text(rs, "PT_COND");
    t.rfColshd = text(rs, "RF_COLSHD");
    t.rfCond = text(rs, "RF_COND");
    t.tankConstruct = text(rs, "TANK_CONSTRUCT");
    t.deckConstruct = text(rs, "DECK_CONSTRUCT");
    t.rimPrim = text(rs, "RIM_PRIM");
    t.rimSec = text(rs, "RIM_SEC");
    t.fitting = text(rs, "FITTING");
    t.deckType = text(rs, "DECK_TYPE");
    t.roofType = text(rs, "RF_TYPE");
    t.diameter = num(rs, "DIAMETER");
    t.volume = num(rs, "VOLUME");
    t.qNet = num(rs, "Q_NET");
    t.turnover = num(rs, "TURNOVER");
    // A Null seam becomes the text "0". Unless `deckseam` has a record of that name, the lookup in
    // computeLosses misses and the default K_D of 0.14 applies.
    t.deckSeam = textOr(rs.value(QStringLiteral("DECK_SEAM")), QStringLiteral("0"));
    t.colNo = num(rs, "COL_NO");
    t.colDiam = num(rs, "COL_DIAM");
    // A Null flag counts as not self-supporting, so an internal roof then gets support columns in
    // the withdrawal loss.
    t.selfSup = optFlag(rs.value(QStringLiteral("SELF_SUP"))).value_or(false);
    t.sd = num(rs, "SD");
    t.seamLength = num(rs, "DECK_SEAM_LENGTH");
    return t;
}

// Every value of one run that the emission row stores.
struct FloatRun {
    FloatTank tank;
    double taa = 0, pa = 0;            // station: annual average ambient (F), atmospheric pressure
    double ta = 0, tax = 0, tan = 0;   // period ambient temperatures (F)
    double insol = 0, wind = 0, q = 0; // period insolation, wind speed (mph), throughput (gal)
    double alpha = 0, taaR = 0, tla = 0, tlx = 0, tln = 0;
    QString mixName, casText, category;
    double pva = 0, mwv = 0, mwl = 0, wl = 0;
    bool chemicalMissing = false; // a single chemical without reference data
    // losses and factors
    double kc = 0, pStar = 0, kra = 0, krb = 0, n = 0, rimLoss = 0;
    double cs = 0, nc = 0, colNo = 0, fc = 0, wdLoss = 0;
    double ff = 0, fitLoss = 0, kd = 0, sd = 0, seamLoss = 0;
};

// Station, period weather and throughput.
void readPeriod(FloatRun &r, const QString &period, const db::Recordset *met, const db::Recordset *mix)
{
    // The met and mix pointers are null when their seek found no row; the values they would supply
    // then keep their start values.
    if (met) {
        r.taa = required(*met, "A_TEMP_DAA");
        r.pa = required(*met, "ATMOS_PRS");
    }
    // The tank's yearly net throughput is the starting point; a month replaces it below with the
    // mixture's own throughput for that month.
    r.q = r.tank.qNet;
    if (period == annualPeriod()) {
        if (met) {
            r.ta = r.taa;
            r.tan = required(*met, "TAN_ANN");
            r.tax = required(*met, "TAX_ANN");
            r.insol = required(*met, "INSOL_ANN");
            r.wind = required(*met, "WIND_ANN");
        }
        return;
    }
    const int month = monthIndex(period);
    // The check must come before months() is indexed, since a negative month converted to size_t
    // would point far outside the table.
    if (month < 0)
        throw db::DbError(ErrInvalidArgument, QStringLiteral("Invalid period: ") + period);
    if (met) {
        r.tan = required(*met, metField(QStringLiteral("TAN_"), month));
        r.tax = required(*met, metField(QStringLiteral("TAX_"), month));
        // A month's ambient temperature is the midpoint of its extremes, so 50 and 70 F give 60 F,
        // whereas the annual period uses the station's stored average.
        r.ta = (r.tan + r.tax) / 2.0;
        r.insol = required(*met, metField(QStringLiteral("INSOL_"), month));
        r.wind = required(*met, metField(QStringLiteral("WIND_"), month));
    }
    if (mix)
        r.q = required(*mix, months()[size_t(month)].thruField);
}

// Vapour properties of the mixture by its composition and speciation option.
void readMixture(FloatRun &r, CalcContext &ctx, long tankId, long mixId, const db::Recordset *mix)
{
    if (!mix) {
        // No mixture row: the single-chemical path with nothing to read.
        r.pva = PVA(ctx, QString(), r.tla);
        return;
    }
    const QString component = text(*mix, "COMPONENT");
    if (component == QLatin1String("Single")) {
        r.mixName = requiredText(*mix, "MIX NAME");
        // The added blank lets writeRow tell a mixture with an empty CAS, which is then exactly
        // one blank, from one with a number; the blank is trimmed off before storing.
        r.casText = text(*mix, "CAS") + QLatin1Char(' ');
        // The search comes first so that PVA is asked only about a chemical that exists. The 0 put
        // in its place is never used for a loss, because runFloat ends with an error row when this
        // flag is set.
        r.chemicalMissing = !seekChemical(ctx.chemical(), r.mixName);
        r.pva = r.chemicalMissing ? 0.0 : PVA(ctx, r.mixName, r.tla);
        r.mwv = required(*mix, "VP_MOLWT");
        r.mwl = required(*mix, "MOLWT");
        r.wl = required(*mix, "L_DENS");
    } else if (component == QLatin1String("Multiple")) {
        r.mixName = requiredText(*mix, "MIX NAME");
        r.casText = text(*mix, "CAS") + QLatin1Char(' ');
        const QString option = text(*mix, "SPEC_OPT");
        // With full speciation the pressure, both molecular weights and the density are computed
        // from the components. Otherwise they come from the mixture row, except that the vapor
        // pressure is computed when the mixture's name is itself found among the chemicals.
        if (option == QLatin1String("Full Speciation")) {
            r.pva = MixturePVA(ctx, tankId, mixId, r.tla);
            r.mwv = MixVaporMW(ctx, tankId, mixId, r.tla);
            r.mwl = MixLiquidMW(ctx, tankId, mixId);
            r.wl = MixLiquidDensity(ctx, tankId, mixId);
        } else {
            if (seekChemical(ctx.chemical(), r.mixName))
                r.pva = PVA(ctx, r.mixName, r.tla);
            else
                r.pva = required(*mix, "VP");
            r.mwv = required(*mix, "VP_MOLWT");
            // The two readers are passed as functions, so a MOLWT field is read only if
            // liquidMolWeight calls for it, and only in the way it chooses.
            r.mwl = liquidMolWeight(
                option, [&] { return optNumber(mix->value(QStringLiteral("MOLWT"))); },
                [&] { return required(*mix, "MOLWT"); });
            r.wl = required(*mix, "L_DENS");
        }
    }
}

// An internal roof is looked up as welded whatever its shell; the others by their construction.
bool weldedLookup(const FloatTank &t)
{
    return t.tankType == kInternalFloatingRoofTank || t.tankConstruct == QLatin1String("Welded");
}

// The rim seal factors of the tank's seal pair and construction; false when the rim seals hold
// no such record.
bool readRimSeal(FloatRun &r, CalcContext &ctx)
{
    const FloatTank &t = r.tank;
    const bool welded = weldedLookup(t);
    db::Recordset &rim = ctx.tankDataTable(QStringLiteral("RimSeal"));
    CalcContext::useIndex(rim, QStringLiteral("RIMID"));
    // The key ends in two opposite flags, welded and not welded, so a seal pair can have separate
    // factors for each construction. The values must stay in the column order of the RIMID index
    // selected above.
    rim.seek(QStringLiteral("="), {t.rimPrim, t.rimSec, db::yesNo(welded), db::yesNo(!welded)});
    if (rim.noMatch())
        return false;
    r.kra = required(rim, "K_RA");
    r.krb = required(rim, "K_RB");
    r.n = required(rim, "N_FACTOR");
    return true;
}

// Rim-seal, withdrawal, deck-fitting and deck-seam losses with their factors (the rim seal
// factors already read).
void computeLosses(FloatRun &r, CalcContext &ctx, long tankId, bool month)
{
    const FloatTank &t = r.tank;
    const double D = t.diameter;
    r.kc = KC(r.category);
    r.pStar = P(r.pva, r.pa);
    // This has to happen before the rim-seal and fitting steps, which both read r.wind. The
    // changed value is also the one writeRow stores as M_V.
    if (t.tankType != kExternalFloatingRoofTank)
        r.wind = 0.0; // internal and domed roofs are sheltered from the wind

    // The result is a yearly loss even when the weather is that of one month, hence the division
    // by 12. With K_RA 6, K_RB 0.5, wind 10 and n 2 the seal factor is 56; times D 100, P* 0.05,
    // vapor weight 60 and K_C 1 that is 16800 a year, or 1400 for a month.
    r.rimLoss = checked((r.kra + r.krb * fpow(r.wind, r.n)) * D * r.pStar * r.mwv * r.kc);
    if (month)
        r.rimLoss /= kMonthsPerYear;

    r.cs = Clingage(r.category, t.shlCond);

    r.colNo = t.colNo;
    double colDiam = t.colDiam;
    r.nc = 0.0;
    if (!t.selfSup) {
        // A stored count of 0 is taken as not given and replaced by the typical number for the
        // diameter, such as 7 for 110 ft. A column diameter of 0 is replaced by 1 in the same way.
        if (r.colNo == 0.0)
            r.colNo = double(Columns(D));
        r.nc = r.colNo;
        if (colDiam == 0.0)
            colDiam = kDefaultColumnDiameter;
    }
    // Only an internal roof held up by columns has columns wetted by the liquid, so for the others
    // the column term of the withdrawal loss is cleared. r.colNo is not touched here and keeps the
    // count for the stored row.
    if (t.tankType != kInternalFloatingRoofTank || t.selfSup) {
        r.nc = 0.0;
        colDiam = 0.0;
    }
    r.fc = colDiam;
    // No division by 12 here, unlike the other three losses: in a month r.q already holds that
    // month's throughput. The loss formula takes barrels, so gallons are divided by 42.
    r.wdLoss = WithDrawalLoss(r.q / kGallonsPerBarrel, r.wl, D, r.cs, r.nc, r.fc);

    r.ff = FittingFactor(ctx, tankId, r.wind);
    r.fitLoss = checked(r.ff * r.pStar * r.mwv * r.kc);
    if (month)
        r.fitLoss /= kMonthsPerYear;

    // Only an internal roof whose deck is not welded has a seam loss. The factors are zeroed
    // together with the loss so that the stored row agrees with it.
    if (t.tankType != kInternalFloatingRoofTank || t.deckType == QLatin1String("Welded")) {
        r.seamLoss = r.sd = r.kd = 0.0;
    } else {
        db::Recordset &seam = ctx.tankDataTable(QStringLiteral("deckseam"));
        CalcContext::useIndex(seam, QStringLiteral("name"));
        seam.seek(QStringLiteral("="), {t.deckSeam});
        r.kd = seam.noMatch() ? kDefaultSeamFactor : required(seam, "KD");
        r.sd = t.sd;
        // r.sd is passed by reference and may be replaced by a value worked out from the seam
        // length. It must be loaded from the tank before this call, and the row then stores the
        // value actually used.
        r.seamLoss = DeckSeamLoss(D, r.pStar, r.mwv, r.kc, r.kd, r.sd, t.seamLength);
    }
    if (month)
        r.seamLoss /= kMonthsPerYear;
}

// The error text when the tank takes its fittings from the typical set of its roof and that set is
// empty in the reference fitting table.
std::optional<QString> emptyTypicalSetError(const FloatTank &t, CalcContext &ctx)
{
    // Fittings entered in detail are not checked here. The test concerns the reference table
    // `fitting` in the tank data, not the tank's own rows in `fittings`, which FittingFactor sums.
    if (t.fitting != QLatin1String("Typical"))
        return std::nullopt;
    db::Recordset &fitting = ctx.tankDataTable(QStringLiteral("fitting"));
    if (t.tankType == kInternalFloatingRoofTank) {
        if (HasTypicalSetIFRT(fitting, t.deckType, t.selfSup, t.diameter))
            return std::nullopt;
        return emptyTypicalSetIFRTErrorText(t.deckType, t.selfSup);
    }
    // Tanks other than internal ones, domed roofs included, are judged by the external set.
    if (HasTypicalSetEFRT(fitting, t.roofType, t.rimPrim, t.diameter))
        return std::nullopt;
    return emptyTypicalSetEFRTErrorText(t.roofType, t.rimPrim);
}

void writeRow(CalcContext &ctx, long tankId, long mixId, const QString &period, const FloatRun &r)
{
    const FloatTank &t = r.tank;
    // The row stays open for editing until em.update() at the end. An exception in between leaves
    // it pending, which is why EmissFloat cancels pending edits in its handlers.
    db::Recordset &em = openEmissionRow(ctx, tankId, mixId, r.mixName, period, true);
    RowFields row(em);
    auto set = [&row](const char *field, const QVariant &v) { row.set(field, v); };
    auto setNum = [&row](const char *field, double v) { row.number(field, v); };
    if (r.casText != QLatin1String(" "))
        set("CAS", r.casText.trimmed());
    set("TANK_TYPE", t.tankType);
    set("USER ID", t.userId);
    set("CITY", t.city);
    set("STATE", t.state);
    set("COMPANY", t.company);
    set("DESC", t.desc);
    set("MET CTYST", t.metCtyst);
    setNum("AMB_T", r.ta);
    setNum("T_MIN", r.tan);
    setNum("T_MAX", r.tax);
    setNum("INSOL", r.insol);
    setNum("P_A", r.pa);
    // These columns are written as zeros and not skipped, because the row may be an existing one
    // being updated and would otherwise keep its earlier values.
    setNum("S_LOSS", 0.0);
    setNum("W_LOSS", 0.0);
    setNum("RIM_LOSS", r.rimLoss);
    setNum("WD_LOSS", r.wdLoss);
    setNum("DECKF_LOSS", r.fitLoss);
    setNum("DECKS_LOSS", r.seamLoss);
    setNum("MOLES", 0.0);
    setNum("L_WT_FRACT", 0.0);
    setNum("V_WT_FRACT", 0.0);
    setNum("L_MO_FRACT", 0.0);
    setNum("V_MO_FRACT", 0.0);
    setNum("MOLWT", r.mwl);
    setNum("VP_MOLWT", r.mwv);
    setNum("L_DENS", r.wl);
    setNum("ALPHA", ShellSolar(t.shlColshd, t.ptCond));
    setNum("ALPHA_2", RoofSolar(t.rfColshd, t.rfCond));
    setNum("ALS_TEMP", r.tla);
    setNum("MLS_TEMP", r.tln);
    setNum("XLS_TEMP", r.tlx);
    // Built on the annual average in Rankine, even for a month: an average of 520 with an alpha of
    // 0.5 gives 520 + 3 - 1 = 522.
    setNum("BULK_T", 6.0 * r.alpha + r.taaR - 1.0);
    setNum("A_VP", r.pva);
    setNum("DIAMETER", t.diameter);
    setNum("VOLUME", t.volume);
    setNum("Q_NET", r.q);
    setNum("TURNOVER", t.turnover);
    set("SHL COLSHD", t.shlColshd);
    set("SHL_COND", t.shlCond);
    set("PT_COND", t.ptCond);
    set("RF_COLSHD", t.rfColshd);
    set("RF_COND", t.rfCond);
    // The same expression as the seal factor in computeLosses; a change to one must be made in the
    // other, or the stored factor no longer explains the stored loss.
    setNum("M_KR", r.kra + r.krb * fpow(r.wind, r.n));
    setNum("M_P", r.pStar);
    setNum("M_KC", r.kc);
    setNum("M_C", r.cs);
    setNum("NC", r.colNo);
    setNum("FC", r.fc);
    setNum("M_FF", r.ff);
    setNum("SD", r.sd);
    setNum("KD", r.kd);
    setNum("N_FACT", r.n);
    set("TANK_CONSTRUCT", t.tankConstruct);
    set("RIM_PRIM", t.rimPrim);
    set("RIM_SEC", t.rimSec);
    setNum("M_KRA", r.kra);
    setNum("M_KRB", r.krb);
    set("FITTING", t.fitting);
    setNum("M_V", r.wind);
    set("DECK_TYPE", t.deckType);
    set("DECK_CONSTRUCT", t.deckConstruct);
    set("DECK_SEAM", t.deckSeam);
    setNum("DECK_SEAM_LENGTH", t.seamLength);
    setNum("COL_NO", r.colNo);
    setNum("COL_DIAM", r.fc);
    set("SELF_SUP", db::yesNo(t.selfSup));
    em.update();
}

FloatOutcome runFloat(CalcContext &ctx, long tankId, long mixId, const QString &period)
{
    db::Recordset &met = ctx.tankDataTable(QStringLiteral("Met"));
    // The result is dropped here, as for `emission`, the chemicals and `deckseam` below. Asking
    // for all the tables up front lets a failure to get one surface before any row is written.
    ctx.tankDataTable(QStringLiteral("RimSeal"));
    db::Recordset &tankRs = ctx.clientTable(QStringLiteral("Tank"));
    db::Recordset &mixRs = ctx.clientTable(QStringLiteral("mixtures"));
    ctx.clientTable(QStringLiteral("emission"));
    db::Recordset &err = ctx.clientTable(QStringLiteral("error"));
    ctx.chemical();
    ctx.tankDataTable(QStringLiteral("deckseam"));

    FloatRun r;
    bool tankFound = false;
    {
        // The scope object covers only the seek on the tank and ends at the closing brace, so
        // tankFound is declared outside the block to outlive it.
        TankFormLoadingScope loading(ctx.ui());
        CalcContext::useIndex(tankRs, QStringLiteral("ID"));
        tankRs.seek(QStringLiteral("="), {qlonglong(tankId)});
        tankFound = !tankRs.noMatch();
    }
    if (tankFound)
        r.tank = readTank(tankRs);

    CalcContext::useIndex(met, QStringLiteral("CTYST"));
    met.seek(QStringLiteral("="), {r.tank.metCtyst});
    const bool metFound = !met.noMatch();

    CalcContext::useIndex(mixRs, QStringLiteral("idmix"));
    mixRs.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId)});
    const bool mixFound = !mixRs.noMatch();

    // Runs before the month checks below, so an unknown period name raises an error instead of
    // passing as a month that is not stored.
    readPeriod(r, period, metFound ? &met : nullptr, mixFound ? &mixRs : nullptr);

    const bool month = period != annualPeriod();
    if (month) {
        if (!mixFound)
            return FloatOutcome::NotStored;
        // The mixture row has a flag field named after the month itself. Only an explicit False
        // stops the run; a Null flag lets the month be computed.
        const auto stored = optFlag(mixRs.value(period));
        if (stored && !*stored)
            return FloatOutcome::NotStored;
    }

    r.alpha = Solar(r.tank.shlColshd, r.tank.ptCond, r.tank.rfColshd, r.tank.rfCond);
    r.taaR = FtoR(r.taa);
    // The average surface temperature must be computed first, as both extremes are derived from
    // it. The inputs are converted from Fahrenheit, since these functions work on the absolute
    // scale.
    r.tla = ALST(r.taaR, FtoR(r.ta), r.alpha, r.insol);
    r.tlx = XLST(r.tla, FtoR(r.tax), FtoR(r.tan), r.alpha, r.insol);
    r.tln = MLST(r.tla, FtoR(r.tax), FtoR(r.tan), r.alpha, r.insol);

    readMixture(r, ctx, tankId, mixId, mixFound ? &mixRs : nullptr);

    // Writes the message under the tank's key, raises the context's error flag and returns the
    // outcome, so a failed check can end the run in a single return statement.
    auto errorRow = [&](const QString &message) {
        err.addNew();
        err.setValue(QStringLiteral("ID"), qlonglong(tankId));
        err.setValue(QStringLiteral("USER ID"), r.tank.userId);
        err.setValue(QStringLiteral("error"), message);
        err.update();
        ctx.bTankErrors = true;
        return FloatOutcome::ErrorRow;
    };
    // A single chemical without reference data would give zero losses: record it as a problem
    // instead of a result, as the fixed-roof calculation does.
    if (r.chemicalMissing)
        return errorRow(missingChemicalErrorText(r.mixName));
    // Must come before P() is used, which takes the root of 1 - P/PA and would meet a negative
    // number. Equal pressures pass, giving P* = 1. Without a station row r.pa is 0, so any
    // positive vapor pressure ends here.
    if (r.pva > r.pa)
        return errorRow(floatVaporPressureErrorText(r.mixName));
    if (mixFound)
        r.category = requiredText(mixRs, "C_CATEGORY");

    // Likewise a seal pair without factors would give a zero rim-seal loss.
    if (!readRimSeal(r, ctx))
        return errorRow(floatRimSealErrorText(r.tank.rimPrim, r.tank.rimSec, weldedLookup(r.tank)));

    // A "Typical" tank whose roof has no typical fittings would give a zero deck-fitting loss.
    if (const auto empty = emptyTypicalSetError(r.tank, ctx))
        return errorRow(*empty);

    // Needs the rim seal factors, category, vapor properties and period values already in r. No
    // emission row is opened until it has finished.
    computeLosses(r, ctx, tankId, month);
    writeRow(ctx, tankId, mixId, period, r);
    return FloatOutcome::RowWritten;
}

} // namespace

QString floatVaporPressureErrorText(const QString &mixName)
{
    return QStringLiteral("The vapor pressure for ") + mixName + QStringLiteral(" exceeds atmospheric pressure.");
}

QString floatRimSealErrorText(const QString &primarySeal, const QString &secondarySeal, bool welded)
{
    return QStringLiteral("Rim seal \"") + primarySeal + QStringLiteral("\" with secondary seal \"") + secondarySeal
        + QStringLiteral("\" (") + (welded ? QStringLiteral("welded") : QStringLiteral("riveted"))
        + QStringLiteral(") is not in the rim seal database; its rim-seal loss cannot be computed.");
}

FloatOutcome EmissFloat(CalcContext &ctx, long TankID, long MixID, const QString &Period)
{
    try {
        // The object needs its name: an unnamed temporary would be destroyed at the end of this
        // statement, before runFloat starts.
        NonFiniteAsErrorRow overflowIsErrorRow;
        return runFloat(ctx, TankID, MixID, Period);
    } catch (const NonFiniteResult &e) {
        // Drops a half-filled row first, so that recording the error does not meet an edit still
        // open. This handler stands before the general one so that a non-finite result ends as an
        // error row and not as Failed.
        ctx.cancelPendingEdits();
        recordNonFiniteResult(ctx, TankID, MixID, Period, e);
        return FloatOutcome::ErrorRow;
    } catch (const std::exception &e) {
        ctx.cancelPendingEdits();
        ox::ReportError(kWhere, e);
        return FloatOutcome::Failed;
    }
}

FloatOutcome EmissFloat(db::Database &client, db::Database &tankData, long TankID, long MixID, const QString &Period)
{
    // This context lasts for one call only. A caller that runs many tanks or periods can pass its
    // own context to the other overload and reuse its recordsets.
    CalcContext ctx(client, tankData);
    return EmissFloat(ctx, TankID, MixID, Period);
}

double KC(const QString &category) { return category == QLatin1String("Crude Oils") ? 0.4 : 1.0; }

double P(double vaporPressure, double atmosphericPressure)
{
    return guarded("modEmission.P", [&] {
        // For a vapor pressure of 7.35 and an atmosphere of 14.7 the ratio is 0.5, the root term
        // 1.7071 and the result 0.5 / 2.9142 = 0.1716. The ratio must not exceed 1, which runFloat
        // checks beforehand.
        const double ratio = fdiv(vaporPressure, atmosphericPressure);
        const double root = 1.0 + fsqrt(1.0 - ratio);
        return fdiv(ratio, root * root);
    });
}

double Clingage(const QString &category, const QString &shellCondition)
{
    const bool crude = category == QLatin1String("Crude Oils");
    // A category other than these three, or a shell condition not matched exactly below, gives 0
    // and with it no withdrawal loss. In each condition the crude oil factor is four times the
    // other.
    if (!crude && category != QLatin1String("Petroleum Distillates") && category != QLatin1String("Organic Liquids"))
        return 0.0;
    if (shellCondition == QLatin1String("Light Rust"))
        return crude ? 0.006 : 0.0015;
    if (shellCondition == QLatin1String("Dense Rust"))
        return crude ? 0.03 : 0.0075;
    if (shellCondition == QLatin1String("Gunite Lining"))
        return crude ? 0.6 : 0.15;
    return 0.0;
}

double WithDrawalLoss(double throughputBbl, double liquidDensity, double diameter, double clingage, double columns,
                      double columnDiameter)
{
    return guarded("modEmission.WithDrawalLoss", [&] {
        // For 10000 barrels, clingage 0.0015, density 6 and D = 100 the base is 84.87 / 100 =
        // 0.8487. Seven columns of 1 ft raise it by 7 / 100, to about 0.908.
        const double base = fdiv(checked(0.943 * throughputBbl * clingage * liquidDensity), diameter);
        return checked(base * (fdiv(columns * columnDiameter, diameter) + 1.0));
    });
}

namespace {

// The sum over the tank's rows of `fittings`, walked from a recordset on that table.
double fittingFactorOf(const std::function<db::Recordset &()> &fittings, long tankId, double windSpeed, CalcUi &ui)
{
    // The recordset is fetched through a function called inside guarded, so a failure to open the
    // table is handled like a failure in the sum.
    return guarded("modEmission.FittingFactor", [&] {
        // The tank's own rows through the "fitid" index (ID, FIT ID): walking the whole table
        // for every tank and period made a report run grow with the square of the tank count.
        db::Recordset &rs = fittings();
        CalcContext::useIndex(rs, QStringLiteral("fitid"));
        // Seeks with the first index column only, which lands on a row of this tank if it has any.
        // The index keeps a tank's rows together, so the loop can stop at the first row with
        // another ID or a Null one.
        rs.seek(QStringLiteral("="), {qlonglong(tankId)});
        double total = 0.0;
        while (!rs.noMatch() && rs.hasCurrent()) {
            const auto id = optNumber(rs.value(QStringLiteral("ID")));
            if (!id || *id != double(tankId))
                break;
            const double kfa = fieldNumber(rs, QStringLiteral("K_FA"));
            const double kfb = fieldNumber(rs, QStringLiteral("K_FB"));
            const double km = fieldNumber(rs, QStringLiteral("K_M"));
            const double quantity = fieldNumber(rs, QStringLiteral("QUANTITY"));
            // The wind is scaled by 0.7 before the power is taken. With K_FA 5, K_FB 2, K_M 1 and
            // wind 10 a fitting contributes 5 + 2 x 7 = 19, and four of them add 76 to the total.
            const double kf = kfa + kfb * fpow(0.7 * windSpeed, km);
            total = checked(total + quantity * kf);
            rs.moveNext();
        }
        ui.closeFittingsForm();
        return total;
    });
}

} // namespace

double FittingFactor(db::Database &client, long tankId, double windSpeed, CalcUi &ui)
{
    // Owned out here because the function below returns only a reference; a recordset local to it
    // would be gone before the walk began.
    std::unique_ptr<db::Recordset> rs;
    return fittingFactorOf([&]() -> db::Recordset & { return *(rs = client.openTable(QStringLiteral("fittings"))); },
                           tankId, windSpeed, ui);
}

double FittingFactor(CalcContext &ctx, long tankId, double windSpeed)
{
    // One recordset for the run: every tank and period walks its rows again.
    return fittingFactorOf(
        [&]() -> db::Recordset & {
            return ctx.ownTable(QStringLiteral("FittingFactor"), ctx.client(), QStringLiteral("fittings"));
        },
        tankId, windSpeed, ctx.ui());
}

double DeckSeamLoss(double diameter, double pStar, double vaporMW, double productFactor, double kd, double &sd,
                    double seamLength)
{
    return guarded("modEmission.DeckSeamLoss", [&] {
        // A seam length of 1000 ft in a 100 ft tank gives 4000 / 31415.9 = 0.127 ft of seam per
        // square foot of deck. With no positive length the caller's sd is used unchanged.
        if (seamLength > 0.0)
            sd = fdiv(4.0 * seamLength, diameter * diameter * kPi);
        return checked(kd * sd * diameter * diameter * pStar * vaporMW * productFactor);
    });
}

} // namespace emission
