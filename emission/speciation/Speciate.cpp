#include "Speciate.h"

#include "emission/common/Arith.h"
#include "emission/common/EmissionRow.h"
#include "emission/common/NonFiniteResult.h"
#include "emission/common/Remainder.h"
#include "emission/common/RowFields.h"
#include "emission/common/TankTypes.h"
#include "emission/properties/MixtureProps.h"
#include "emission/properties/VaporPressure.h"
#include "platform/core/Reporting.h"

#include <QHash>
#include <array>
#include <optional>
#include <cmath>
#include <string_view>
#include <vector>

namespace emission {

namespace {

const QString kWhere = QStringLiteral("modEmission.Speciate");

// A remainder divisor smaller than this is rounding noise: the remainder then carries no moles.
constexpr double kNegligible = 1e-9;
// Rounding of the addition of percents: well below any percent a user enters.
constexpr double kPercentTolerance = 1e-7;

enum class Option { Full, Partial, VaporWeight, None };

Option optionOf(const QString &specOpt)
{
    if (specOpt == QLatin1String("Full Speciation"))
        return Option::Full;
    if (specOpt == QLatin1String("Partial Speciation"))
        return Option::Partial;
    if (specOpt == QLatin1String("Vapor Weight Speciation"))
        return Option::VaporWeight;
    return Option::None;
}

// Fields copied from the mixture-level row into every component row, in the order written.
enum class Kind { Text, Number, Flag };
struct CopiedField {
    const char *name;
    Kind kind;
};

constexpr std::array<CopiedField, 54> kCopied = {{
    {"TANK_TYPE", Kind::Text}, {"USER ID", Kind::Text}, {"CITY", Kind::Text}, {"STATE", Kind::Text},
    {"COMPANY", Kind::Text}, {"DESC", Kind::Text}, {"MET CTYST", Kind::Text}, {"AMB_T", Kind::Number},
    {"T_MIN", Kind::Number}, {"T_MAX", Kind::Number}, {"INSOL", Kind::Number}, {"P_A", Kind::Number},
    {"L_DENS", Kind::Number}, {"ALPHA", Kind::Number}, {"ALPHA_2", Kind::Number}, {"ALS_TEMP", Kind::Number},
    {"MLS_TEMP", Kind::Number}, {"XLS_TEMP", Kind::Number}, {"BULK_T", Kind::Number},
    {"DIAMETER", Kind::Number}, {"EFF_DIAM", Kind::Number}, {"HEIGHT_S", Kind::Number},
    {"HEIGHT_R", Kind::Number}, {"HEIGHT_L", Kind::Number}, {"HEIGHT_AL", Kind::Number},
    {"VOLUME", Kind::Number}, {"Q_NET", Kind::Number}, {"TURNOVER", Kind::Number},
    {"SHL COLSHD", Kind::Text}, {"SHL_COND", Kind::Text}, {"PT_COND", Kind::Text},
    {"RF_COLSHD", Kind::Text}, {"RF_COND", Kind::Text}, {"RF_TYPE", Kind::Text}, {"T_RANGE", Kind::Number},
    {"VT_RANGE", Kind::Number}, {"M_KR", Kind::Number}, {"VENT_P", Kind::Number}, {"VENT_V", Kind::Number},
    {"C_SLOPE", Kind::Number}, {"D_RADIUS", Kind::Number}, {"TANK_CONSTRUCT", Kind::Text},
    {"RIM_PRIM", Kind::Text}, {"RIM_SEC", Kind::Text}, {"FITTING", Kind::Text}, {"DECK_TYPE", Kind::Text},
    {"DECK_CONSTRUCT", Kind::Text}, {"DECK_SEAM", Kind::Text}, {"DECK_SEAM_LENGTH", Kind::Number},
    {"COL_NO", Kind::Number}, {"COL_DIAM", Kind::Number}, {"SELF_SUP", Kind::Flag}, {"UNDER", Kind::Flag},
    {"HEATED", Kind::Flag},
}};

constexpr size_t copiedIndex(std::string_view name)
{
    size_t i = 0;
    while (i < kCopied.size() && name != kCopied[i].name)
        ++i;
    return i;
}
constexpr size_t kTankType = copiedIndex("TANK_TYPE");
constexpr size_t kColDiam = copiedIndex("COL_DIAM");
static_assert(kColDiam < kCopied.size());

constexpr std::array<CopiedField, 6> kLosses = {{
    {"S_LOSS", Kind::Number}, {"W_LOSS", Kind::Number}, {"RIM_LOSS", Kind::Number},
    {"WD_LOSS", Kind::Number}, {"DECKF_LOSS", Kind::Number}, {"DECKS_LOSS", Kind::Number},
}};
constexpr int kWithdrawal = 3; // the share that follows the liquid weight fraction

struct MixtureRow {
    std::array<QVariant, kCopied.size()> copied; // values of kCopied with their default for Null
    std::array<double, 6> losses{};
    QString tankType;
    double p = 0, pMin = 0, pMax = 0, ml = 0, mv = 0, tla = 0, tln = 0, tlx = 0;
    bool fixedRoof = false; // minimum and maximum vapour pressures apply
};

// Values of the mixture-level row by field name: read from the recordset's current row, or from
// the row as the loss calculation added it.
class MixtureValues {
public:
    explicit MixtureValues(db::Recordset &em, const QVariantList *added = nullptr) : m_em(em), m_fields(em), m_added(added) {}
    QVariant value(const char *field) const
    {
        if (!m_added)
            return m_fields.value(field);
        const int i = m_fields.ordinal(field);
        return i >= 0 ? m_added->at(i) : m_em.value(QLatin1String(field)); // the latter raises 3265
    }

private:
    db::Recordset &m_em;
    RowFields m_fields;
    const QVariantList *m_added;
};

QVariant copiedValue(const MixtureValues &row, const char *field, Kind kind)
{
    const QVariant v = row.value(field);
    switch (kind) {
    case Kind::Text: return textOr(v);
    case Kind::Number: return numberOr(v);
    case Kind::Flag: return db::yesNo(optFlag(v).value_or(false));
    }
    return {};
}

// The component's values as one row stores them.
struct Values {
    QString name, cas;
    double moles = 0, lwt = 0, vwt = 0, x = 0, y = 0, molwt = 0, vpMolwt = 0;
    double p = 0, pMin = 0, pMax = 0;
    std::array<double, 6> losses{};
};

struct Component {
    QVariant name, cas, molwt, vpMolwt, wtFract, vpFract, weight;
    double w = 0; // WT_FRACT when above 0, else WEIGHT
};

// Merges a second component of the same name into the first one's row, so that neither share
// is lost: fractions, moles and losses add; per-mole values are weighted by the mole fractions.
Values merge(const Values &a, const Values &b)
{
    Values m = a;
    if (!b.cas.isEmpty())
        m.cas = b.cas;
    auto weighted = [](double va, double wa, double vb, double wb) {
        const double w = wa + wb;
        return std::fabs(w) < kNegligible ? vb : (va * wa + vb * wb) / w;
    };
    m.molwt = weighted(a.molwt, a.x, b.molwt, b.x);
    m.vpMolwt = weighted(a.vpMolwt, a.y, b.vpMolwt, b.y);
    m.p = weighted(a.p, a.x, b.p, b.x);
    m.pMin = weighted(a.pMin, a.x, b.pMin, b.x);
    m.pMax = weighted(a.pMax, a.x, b.pMax, b.x);
    m.moles = a.moles + b.moles;
    m.lwt = a.lwt + b.lwt;
    m.vwt = a.vwt + b.vwt;
    m.x = a.x + b.x;
    m.y = a.y + b.y;
    for (size_t i = 0; i < m.losses.size(); ++i)
        m.losses[i] = a.losses[i] + b.losses[i];
    return m;
}

// The component's own numbers of its row, in the order they are checked: a value that is not
// finite is named by the first such field.
constexpr std::array<const char *, 16> kComponentNumbers = {
    "S_LOSS", "W_LOSS", "RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS", "MOLES", "L_WT_FRACT",
    "V_WT_FRACT", "L_MO_FRACT", "V_MO_FRACT", "MOLWT", "VP_MOLWT", "A_VP", "M_VP", "X_VP",
};
static_assert(kLosses.size() == 6);

std::array<double, kComponentNumbers.size()> componentNumbers(const Values &v)
{
    return {v.losses[0], v.losses[1], v.losses[2], v.losses[3], v.losses[4], v.losses[5], v.moles, v.lwt,
            v.vwt, v.x, v.y, v.molwt, v.vpMolwt, v.p, v.pMin, v.pMax};
}

// Fields a component row holds at zero: the factors of the mixture's loss formulas.
constexpr std::array<const char *, 22> kZeroed = {
    "VP_RANGE", "RF_OUT", "VS_OUT", "VS_VOL", "V_DENS", "BV_RANGE", "K_E", "K_S", "K_N", "K_P", "M_P",
    "M_KC", "M_C", "NC", "FC", "M_FF", "SD", "KD", "N_FACT", "M_KRA", "M_KRB", "M_V",
};

// A component row that may already be stored: written through the recordset, found by its key.
void writeRow(CalcContext &ctx, long tankId, long mixId, const QString &period, const Values &v,
              const MixtureRow &mix)
{
    db::Recordset &em = openEmissionRow(ctx, tankId, mixId, v.name, period, false);
    RowFields row(em);
    if (!v.cas.isEmpty())
        row.set("CAS", v.cas);
    for (size_t i = 0; i < kCopied.size(); ++i)
        row.set(kCopied[i].name, mix.copied[i]);
    const auto numbers = componentNumbers(v);
    for (size_t i = 0; i < numbers.size(); ++i)
        row.number(kComponentNumbers[i], numbers[i]);
    for (const char *f : kZeroed)
        row.number(f, 0.0);
    em.update();
}

// New component rows of one mixture and period, added through one prepared statement: what rows
// share is set once. Positions of the writer's fields:
enum : int { kId, kMixId, kPrimary, kName, kMonth, kCas, kFirstCopied };
constexpr int kFirstNumber = kFirstCopied + int(kCopied.size());
constexpr int kFirstZeroed = kFirstNumber + int(kComponentNumbers.size());

class NewComponentRows {
public:
    NewComponentRows(CalcContext &ctx, long tankId, long mixId, const QString &period, const MixtureRow &mix)
        : m_writer(ctx.rowWriter(QStringLiteral("speciation"), ctx.client(), QStringLiteral("emission"), fields()))
    {
        m_writer.set(kId, qlonglong(tankId));
        m_writer.set(kMixId, qlonglong(mixId));
        m_writer.set(kPrimary, db::yesNo(false));
        m_writer.set(kMonth, period);
        for (size_t i = 0; i < kCopied.size(); ++i)
            m_writer.set(kFirstCopied + int(i), mix.copied[i]);
        for (size_t i = 0; i < kZeroed.size(); ++i)
            m_writer.setNumber(kFirstZeroed + int(i), 0.0);
    }

    void add(const Values &v)
    {
        const auto numbers = componentNumbers(v);
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (!std::isfinite(numbers[i]))
                throw NonFiniteResult(QLatin1String(kComponentNumbers[i]));
            m_writer.setNumber(kFirstNumber + int(i), numbers[i]);
        }
        m_writer.set(kName, v.name);
        if (v.cas.isEmpty())
            m_writer.unset(kCas);
        else
            m_writer.set(kCas, v.cas);
        m_writer.add();
    }

private:
    static const QStringList &fields()
    {
        static const QStringList list = [] {
            QStringList f = {QStringLiteral("ID"), QStringLiteral("MIX ID"), QStringLiteral("PRIMARY"),
                             QStringLiteral("NAME"), QStringLiteral("MONTH"), QStringLiteral("CAS")};
            for (const CopiedField &c : kCopied)
                f << QLatin1String(c.name);
            for (const char *n : kComponentNumbers)
                f << QLatin1String(n);
            for (const char *n : kZeroed)
                f << QLatin1String(n);
            return f;
        }();
        return list;
    }
    db::RowWriter &m_writer;
};

MixtureRow readMixtureRow(const MixtureValues &row)
{
    MixtureRow m;
    for (size_t i = 0; i < kCopied.size(); ++i)
        m.copied[i] = copiedValue(row, kCopied[i].name, kCopied[i].kind);
    for (size_t i = 0; i < kLosses.size(); ++i)
        m.losses[i] = numberOr(row.value(kLosses[i].name));
    auto n = [&row](const char *field) { return numberOr(row.value(field)); };
    m.p = n("A_VP");
    m.pMin = n("M_VP");
    m.pMax = n("X_VP");
    m.ml = n("MOLWT");
    m.mv = n("VP_MOLWT");
    m.tla = n("ALS_TEMP");
    m.tln = n("MLS_TEMP");
    m.tlx = n("XLS_TEMP");
    // The column diameter travels as its decimal text (15 significant digits).
    m.copied[kColDiam] = QString::number(m.copied[kColDiam].toDouble(), 'g', 15).toDouble();
    m.tankType = m.copied[kTankType].toString();
    m.fixedRoof = isFixedRoofType(m.tankType);
    return m;
}

QString requiredText(const QVariant &v)
{
    if (isNullValue(v))
        throw db::DbError(db::ErrInvalidNull, QStringLiteral("Invalid use of Null"));
    return v.toString();
}
QString requiredText(const db::Recordset &rs, const char *field) { return requiredText(rs.value(QLatin1String(field))); }

// A single chemical without a speciation option: the mixture is the chemical itself.
bool isUnspeciatedSingleChemical(const QVariant &composition, const QVariant &option)
{
    return !isNullValue(composition) && composition.toString() == QLatin1String("Single")
           && (isNullValue(option) || option.toString().isEmpty());
}

// Deletes every component row of the tank's mixture, of every period.
void deleteComponentRows(db::Recordset &em, long tankId, long mixId)
{
    CalcContext::useIndex(em, QStringLiteral("COMPID"));
    em.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId)});
    if (em.noMatch())
        return;
    while (!em.eof() && em.hasCurrent()) {
        const auto id = optNumber(em.value(QStringLiteral("ID")));
        const auto mix = optNumber(em.value(QStringLiteral("MIX ID")));
        if (!id || !mix || *id != double(tankId) || *mix != double(mixId))
            break;
        const auto primary = optFlag(em.value(QStringLiteral("PRIMARY")));
        if (primary && !*primary)
            em.deleteCurrent();
        em.moveNext();
    }
}

// True when `row` (in field order) has exactly the keys of the mixture-level row sought.
bool isMixtureRow(const db::Recordset &em, const QVariantList &row, long tankId, long mixId, const QString &mixName,
                  const QString &period)
{
    auto at = [&](const QString &field) {
        const int i = em.fieldOrdinal(field);
        return i >= 0 ? row.at(i) : QVariant();
    };
    auto isInteger = [](const QVariant &v, qlonglong n) { return v.typeId() == QMetaType::LongLong && v.toLongLong() == n; };
    const QVariant name = at(QStringLiteral("NAME"));
    const QVariant month = at(QStringLiteral("MONTH"));
    return isInteger(at(QStringLiteral("ID")), tankId) && isInteger(at(QStringLiteral("MIX ID")), mixId)
        && isInteger(at(QStringLiteral("PRIMARY")), -1) && name.typeId() == QMetaType::QString
        && name.toString() == mixName && month.typeId() == QMetaType::QString && month.toString() == period;
}

void speciateRows(CalcContext &ctx, long tankId, long mixId, const QString &period, bool mixFound, const MixtureRow &mix);

void runSpeciate(CalcContext &ctx, long tankId, long mixId, const QString &period)
{
    db::Recordset &mixRs = ctx.clientTable(QStringLiteral("mixtures"));
    db::Recordset &em = ctx.clientTable(QStringLiteral("emission"));

    CalcContext::useIndex(mixRs, QStringLiteral("IDMIX"));
    mixRs.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId)});
    const bool mixFound = !mixRs.noMatch();
    QString mixName;
    if (mixFound)
        mixName = requiredText(mixRs, "MIX NAME");

    // The mixture-level row as the loss calculation added it a moment ago, when that is the row
    // the seek below would find: the one row of its keys, the table unchanged since.
    QVariantList added;
    if (em.addedRow(added) && isMixtureRow(em, added, tankId, mixId, mixName, period)) {
        const MixtureRow mix = readMixtureRow(MixtureValues(em, &added));
        speciateRows(ctx, tankId, mixId, period, mixFound, mix);
        return;
    }
    // The mixture-level row; without it (a month not stored, a failed loss run) nothing is done.
    bool found = false;
    try {
        CalcContext::useIndex(em, QStringLiteral("COMPID"));
        em.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId), mixName, period, db::yesNo(true)});
        found = !em.noMatch();
    } catch (const std::exception &) {
        found = false;
    }
    if (!found)
        return;
    speciateRows(ctx, tankId, mixId, period, mixFound, readMixtureRow(MixtureValues(em)));
}

// The component rows of the mixture-level row `mix`.
void speciateRows(CalcContext &ctx, long tankId, long mixId, const QString &period, bool mixFound, const MixtureRow &mix)
{
    db::Recordset &mixRs = ctx.clientTable(QStringLiteral("mixtures"));
    db::Recordset &compRs = ctx.components();
    db::Recordset &em = ctx.clientTable(QStringLiteral("emission"));

    // A single chemical is its own only component: rows of the table under its number (left
    // from an earlier composition, or imported with it) are none of its, read or not. (An option
    // left in its row still splits them as before.)
    if (mixFound
        && isUnspeciatedSingleChemical(mixRs.value(QStringLiteral("COMPONENT")), mixRs.value(QStringLiteral("SPEC_OPT")))) {
        deleteComponentRows(em, tankId, mixId);
        return;
    }

    // The mixture's components in COMP ID order; every row is used once, whatever the numbering.
    std::vector<Component> comps;
    Components propRows;
    double sumWt = 0, sumVp = 0, sumW = 0;
    compRs.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId)});
    if (!compRs.noMatch()) {
        const RowFields fields(compRs);
        while (!compRs.eof() && compRs.hasCurrent()) {
            const auto id = optNumber(fields.value("ID"));
            const auto mid = optNumber(fields.value("MIX ID"));
            if (!id || !mid || *id != double(tankId) || *mid != double(mixId))
                break;
            Component c;
            c.name = fields.value("NAME");
            c.cas = fields.value("CAS");
            c.molwt = fields.value("MOLWT");
            c.vpMolwt = fields.value("VP_MOLWT");
            c.wtFract = fields.value("WT_FRACT");
            c.vpFract = fields.value("VP_FRACT");
            c.weight = fields.value("WEIGHT");
            const double wt = number(c.wtFract);
            sumWt += wt;
            sumVp += number(c.vpFract);
            c.w = wt > 0.0 ? wt : number(c.weight);
            sumW += c.w;
            propRows.push_back({textOr(c.name), c.wtFract, c.weight, c.molwt, c.vpMolwt, c.vpFract});
            comps.push_back(std::move(c));
            compRs.moveNext();
        }
    }

    if (comps.empty()) {
        deleteComponentRows(em, tankId, mixId);
        return;
    }

    const Option option = mixFound ? optionOf(requiredText(mixRs, "SPEC_OPT")) : Option::None;
    bool unidentified = false;
    if (option == Option::Partial)
        unidentified = percentsIncomplete(sumWt);
    else if (option == Option::VaporWeight)
        unidentified = percentsIncomplete(sumVp);

    const double totalMoles = option == Option::Full ? TotalMoles(propRows) : 0.0;

    Values sum; // running sums of the identified components; x, y hold sums of x and y
    double sumMx = 0, sumMvy = 0, sumPx = 0, sumPminX = 0, sumPmaxX = 0;
    QHash<QString, Values> written; // rows of this call, by name as the index compares it

    std::optional<NewComponentRows> newRows;
    auto store = [&](Values v) {
        const QString key = v.name.toCaseFolded();
        auto it = written.find(key);
        if (it != written.end()) {
            const QString firstName = it->name;
            v = merge(*it, v);
            v.name = firstName;
        }
        if (ctx.claimEmissionRow(tankId, mixId, v.name, period, false)) {
            if (!newRows)
                newRows.emplace(ctx, tankId, mixId, period, mix);
            newRows->add(v);
        } else {
            writeRow(ctx, tankId, mixId, period, v, mix);
        }
        written.insert(key, v);
    };

    for (const Component &c : comps) {
        Values v;
        v.name = requiredText(c.name);
        v.cas = textOr(c.cas); // a component without a CAS number still has its share
        v.vpMolwt = number(c.vpMolwt);
        v.molwt = number(c.molwt);
        const double w = c.w;
        const double vp = number(c.vpFract);
        if (option != Option::None) {
            v.p = PVA(ctx, v.name, mix.tla);
            if (mix.fixedRoof) {
                v.pMin = PVA(ctx, v.name, mix.tln);
                v.pMax = PVA(ctx, v.name, mix.tlx);
            }
        }
        switch (option) {
        case Option::Full:
            v.moles = fdiv(w, v.molwt);
            v.lwt = fdiv(w, sumW);
            v.x = fdiv(v.moles, totalMoles);
            v.y = fdiv(v.p * v.x, mix.p);
            v.vwt = fdiv(v.y * v.vpMolwt, mix.mv);
            break;
        case Option::Partial:
            v.moles = fdiv(w, v.molwt);
            v.lwt = w / 100.0;
            v.x = fdiv(w / 100.0 * mix.ml, v.molwt);
            v.y = fdiv(v.p * v.x, mix.p);
            v.vwt = fdiv(v.y * v.vpMolwt, mix.mv);
            break;
        case Option::VaporWeight: {
            v.y = fdiv(vp / 100.0 * mix.mv, v.vpMolwt);
            v.x = fdiv(v.y * mix.p, v.p);
            const double wPrime = fdiv(100.0 * v.x * v.molwt, mix.ml);
            v.lwt = fdiv(wPrime, sumVp);
            v.moles = fdiv(wPrime / 100.0, v.molwt);
            v.vwt = vp / 100.0;
            break;
        }
        case Option::None:
            break;
        }
        if (option != Option::None) {
            for (size_t i = 0; i < v.losses.size(); ++i)
                v.losses[i] = checked(mix.losses[i] * (int(i) == kWithdrawal ? v.lwt : v.vwt));
        }

        sum.lwt += v.lwt;
        sum.vwt += v.vwt;
        sum.x += v.x;
        sum.y += v.y;
        sumMx += v.molwt * v.x;
        sumMvy += v.vpMolwt * v.y;
        sumPx += v.p * v.x;
        sumPminX += v.pMin * v.x;
        sumPmaxX += v.pMax * v.x;
        for (size_t i = 0; i < v.losses.size(); ++i)
            sum.losses[i] += v.losses[i];
        store(v);
    }

    if (unidentified) {
        Values u;
        u.name = unidentifiedComponentsName();
        u.lwt = 1.0 - sum.lwt;
        u.vwt = 1.0 - sum.vwt;
        u.x = 1.0 - sum.x;
        u.y = 1.0 - sum.y;
        // A remainder without liquid (or vapour) moles has no molecular weight or vapour pressure.
        auto perMole = [](double amount, double divisor) {
            return std::fabs(divisor) < kNegligible ? 0.0 : fdiv(amount, divisor);
        };
        u.molwt = perMole(mix.ml - sumMx, u.x);
        u.vpMolwt = perMole(mix.mv - sumMvy, u.y);
        u.moles = perMole(u.lwt, u.molwt);
        u.p = perMole(mix.p - sumPx, u.x);
        if (mix.fixedRoof) {
            u.pMin = perMole(mix.pMin - sumPminX, u.x);
            u.pMax = perMole(mix.pMax - sumPmaxX, u.x);
        }
        for (size_t i = 0; i < u.losses.size(); ++i)
            u.losses[i] = remainderLoss(mix.losses[i], sum.losses[i]);
        store(u);
    }
}

} // namespace

QString unidentifiedComponentsName() { return QStringLiteral("Unidentified Components"); }

bool percentsIncomplete(double sum) { return !(std::fabs(sum - 100.0) <= kPercentTolerance); }

void Speciate(CalcContext &ctx, long TankID, long MixID, const QString &Period)
{
    try {
        NonFiniteAsErrorRow overflowIsErrorRow;
        runSpeciate(ctx, TankID, MixID, Period);
    } catch (const TankCalcProblem &e) {
        ctx.cancelPendingEdits();
        recordNonFiniteResult(ctx, TankID, MixID, Period, e);
    } catch (const std::exception &e) {
        ctx.cancelPendingEdits();
        ox::ReportError(kWhere, e);
    }
}

void Speciate(db::Database &client, db::Database &tankData, long TankID, long MixID, const QString &Period)
{
    CalcContext ctx(client, tankData);
    Speciate(ctx, TankID, MixID, Period);
}

} // namespace emission
