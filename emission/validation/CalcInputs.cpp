#include "CalcInputs.h"

#include "emission/common/Arith.h"
#include "emission/common/BadValue.h"
#include "emission/common/Periods.h"
#include "emission/common/CalcUi.h"
#include "emission/common/TankTypes.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include <QSet>

namespace emission {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// What a stored quantity can physically be. An empty value is judged by the caller.
struct Range {
    double min = -kInf;
    bool minOpen = false; // true: the minimum itself is refused
    double max = kInf;
    const char *unit = "";
};
const Range kAnyNumber{};
const Range kNonNegative{0.0, false, kInf, ""};
const Range kPositive{0.0, true, kInf, ""};
const Range kPressure{0.0, false, 100.0, "psia"};
const Range kPositivePressure{0.0, true, 100.0, "psia"};
const Range kVentSetting{-15.0, false, 100.0, "psig"};
const Range kMolWeight{0.0, true, 2000.0, "lb/lb-mole"};
const Range kMolWeightOrZero{0.0, false, 2000.0, "lb/lb-mole"};
const Range kDensity{0.0, true, 100.0, "lb/gal"};
const Range kPercent{0.0, false, 100.0, "%"};

const QStringList &tankTypes()
{
    static const QStringList types{kHorizontalTank, kVerticalFixedRoofTank, kInternalFloatingRoofTank,
                                   kExternalFloatingRoofTank, kDomedExternalFloatingRoofTank};
    return types;
}
const QString kFull = QStringLiteral("Full Speciation");
const QStringList kSpeciationOptions{kFull, QStringLiteral("Partial Speciation"),
                                     QStringLiteral("Vapor Weight Speciation"), QStringLiteral("None")};

QString numberText(double v) { return QString::number(v, 'g', 15); }

// "must not be negative", or nothing when the value lies in the range.
QString rangeProblem(double v, const Range &r)
{
    const QString unit = *r.unit ? QLatin1Char(' ') + QString::fromLatin1(r.unit) : QString();
    if (!std::isfinite(v))
        return QStringLiteral("is not a usable number");
    if (v < r.min || (r.minOpen && v == r.min)) {
        if (r.min == 0.0)
            return r.minOpen ? QStringLiteral("must be greater than zero") : QStringLiteral("must not be negative");
        return QStringLiteral("must not be less than ") + numberText(r.min) + unit;
    }
    if (v > r.max)
        return QStringLiteral("must not be greater than ") + numberText(r.max) + unit;
    return {};
}

bool sameKey(const QVariant &stored, const QString &key)
{
    return !isNullValue(stored) && stored.toString().compare(key, Qt::CaseInsensitive) == 0;
}
bool sameNumber(const QVariant &stored, double key)
{
    try {
        auto n = optNumber(stored);
        return n && *n == key;
    } catch (const std::exception &) {
        return false;
    }
}

// Visits, in index order, the rows whose leading index columns equal `keys`.
template <class Match, class F>
void walk(db::Recordset &rs, const QString &index, const QVariantList &keys, Match &&matches, F &&visit)
{
    CalcContext::useIndex(rs, index);
    rs.seek(QStringLiteral("="), keys);
    while (!rs.noMatch() && rs.hasCurrent() && matches()) {
        visit();
        rs.moveNext();
    }
}

// The number fields of a table: ordinal in the recordset and name.
using NumberColumns = std::vector<std::pair<int, QString>>;

NumberColumns numberColumns(const db::Database &database, const db::Recordset &rs)
{
    NumberColumns out;
    for (const db::FieldInfo &f : database.fields(rs.tableName())) {
        if (f.type == db::FieldType::Text || f.type == db::FieldType::Memo || f.type == db::FieldType::DateTime)
            continue;
        const int ordinal = rs.fieldOrdinal(f.name);
        if (ordinal >= 0)
            out.emplace_back(ordinal, f.name);
    }
    return out;
}

// Every number field of the current row of `rs` that holds text.
int textInNumberFields(const NumberColumns &columns, const db::Recordset &rs,
                       const std::function<void(const QString &)> &record)
{
    int found = 0;
    for (const auto &[ordinal, name] : columns) {
        const QVariant v = rs.value(ordinal);
        if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
            continue; // stored as a number, or empty
        try {
            optNumber(v);
        } catch (const std::exception &) {
            record(notNumberText(recordLabel(rs), name, v.toString()));
            ++found;
        }
    }
    return found;
}
int textInNumberFields(const db::Database &database, const db::Recordset &rs,
                       const std::function<void(const QString &)> &record)
{
    return textInNumberFields(numberColumns(database, rs), rs, record);
}

} // namespace

// The number columns of the tables looked at, found once per run.
struct CalcInputCheck::Columns {
    std::map<QString, NumberColumns> byTable;
    const NumberColumns &of(const db::Database &database, const db::Recordset &rs)
    {
        const QString key = database.alias() + QLatin1Char('.') + rs.tableName().toLower();
        auto it = byTable.find(key);
        if (it == byTable.end())
            it = byTable.emplace(key, numberColumns(database, rs)).first;
        return it->second;
    }
};

namespace {

class InputCheck {
public:
    InputCheck(CalcContext &ctx, long tankId, CalcInputCheck::Columns &columns)
        : m_ctx(ctx), m_tankId(tankId), m_columns(columns)
    {
    }
    bool run(const PeriodRule &periodRule);

private:
    void problem(const QString &message);
    // The field's number when it is usable; records the problem otherwise. An empty field is a
    // problem only when `required` (the calculation reads the others as 0).
    std::optional<double> number(const db::Recordset &rs, const char *field, bool required, const Range &range);
    void numbers(const db::Recordset &rs, std::initializer_list<const char *> fields, bool required, const Range &range)
    {
        for (const char *f : fields)
            number(rs, f, required, range);
    }
    void text(const db::Recordset &rs, const char *field);
    // Records every number field of the current row that holds text; true when there was one (the
    // row's values are then not judged further).
    bool hasText(const db::Database &database, const db::Recordset &rs)
    {
        return textInNumberFields(m_columns.of(database, rs), rs, [this](const QString &m) { problem(m); }) > 0;
    }

    void station(const db::Recordset &tank, const QStringList &periods, bool floating);
    void mixture(const db::Recordset &mix, const QStringList &periods, bool floating);
    void components(long mixId);
    void fittings();
    void rimSeals(const QVariant &primary, const QVariant &secondary);
    void deckSeam(const QVariant &seam);
    void chemical(const QVariant &name);

    QStringList periodsOf(const PeriodRule &rule);

    CalcContext &m_ctx;
    long m_tankId;
    CalcInputCheck::Columns &m_columns;
    QString m_userId;
    bool m_found = false;
    QSet<QString> m_chemicals; // looked at already, folded as the index folds them
};

void InputCheck::problem(const QString &message)
{
    db::Recordset &err = m_ctx.clientTable(QStringLiteral("error"));
    err.addNew();
    err.setValue(QStringLiteral("ID"), qlonglong(m_tankId));
    err.setValue(QStringLiteral("USER ID"), m_userId);
    err.setValue(QStringLiteral("error"), message);
    err.update();
    m_found = true;
    m_ctx.bTankErrors = true;
}

std::optional<double> InputCheck::number(const db::Recordset &rs, const char *field, bool required,
                                         const Range &range)
{
    const QString name = QString::fromLatin1(field);
    const QVariant v = rs.value(name);
    if (isNullValue(v)) {
        if (required)
            problem(emptyValueText(recordLabel(rs), name));
        return std::nullopt;
    }
    std::optional<double> n;
    try {
        n = optNumber(v);
    } catch (const std::exception &) {
        problem(notNumberText(recordLabel(rs), name, v.toString()));
        return std::nullopt;
    }
    const QString wrong = rangeProblem(*n, range);
    if (!wrong.isEmpty()) {
        problem(recordLabel(rs) + QStringLiteral("  The field ") + name + QStringLiteral(" (") + numberText(*n) +
                QStringLiteral(") ") + wrong + QLatin1Char('.'));
        return std::nullopt;
    }
    return n;
}

void InputCheck::text(const db::Recordset &rs, const char *field)
{
    const QString name = QString::fromLatin1(field);
    if (isNullValue(rs.value(name)))
        problem(emptyValueText(recordLabel(rs), name));
}

// The periods the run computes: by the number of mixtures and whether each is stored all year.
QStringList InputCheck::periodsOf(const PeriodRule &rule)
{
    int count = 0;
    bool allYear = true;
    db::Recordset &mix = m_ctx.clientTable(QStringLiteral("mixtures"));
    walk(mix, QStringLiteral("idmix"), {qlonglong(m_tankId)},
         [&] { return sameNumber(mix.value(QStringLiteral("ID")), double(m_tankId)); },
         [&] {
             ++count;
             for (const MonthInfo &m : months()) {
                 bool stored = false;
                 try {
                     stored = optFlag(mix.value(m.name)).value_or(false);
                 } catch (const std::exception &) {
                     // text in a flag: recorded with the mixture's values
                 }
                 allYear = allYear && stored;
             }
         });
    return rule(count, allYear);
}

bool InputCheck::run(const PeriodRule &periodRule)
{
    db::Recordset &tank = m_ctx.clientTable(QStringLiteral("Tank"));
    {
        TankFormLoadingScope loading(m_ctx.ui());
        CalcContext::useIndex(tank, QStringLiteral("ID"));
        tank.seek(QStringLiteral("="), {qlonglong(m_tankId)});
    }
    if (tank.noMatch())
        return true; // the validation has reported it
    m_userId = textOr(tank.value(QStringLiteral("USER ID")));

    // Any other text would be computed as a floating roof: nothing else can be judged.
    const QString type = textOr(tank.value(QStringLiteral("TANK_TYPE")));
    if (!tankTypes().contains(type)) {
        problem(tankTypeText());
        return false;
    }
    const bool floating = !isFixedRoofType(type);
    const QVariant rimPrimary = tank.value(QStringLiteral("RIM_PRIM"));
    const QVariant rimSecondary = tank.value(QStringLiteral("RIM_SEC"));
    const QVariant seam = tank.value(QStringLiteral("DECK_SEAM"));
    const bool boltedInternal = type == kInternalFloatingRoofTank && textOr(tank.value(QStringLiteral("DECK_TYPE"))) != QLatin1String("Welded");

    // The diameter divides the losses; the other dimensions and quantities are read as 0 when empty.
    if (!hasText(m_ctx.client(), tank)) {
        number(tank, "DIAMETER", true, kPositive);
        numbers(tank, {"VOLUME", "Q_NET", "TURNOVER"}, false, kNonNegative);
        if (floating) {
            numbers(tank, {"COL_NO", "COL_DIAM", "SD", "DECK_SEAM_LENGTH"}, false, kNonNegative);
        } else {
            number(tank, "HEIGHT S", true, kPositive);
            numbers(tank, {"HEIGHT ML", "HEIGHT AL", "RF_HEIGHT", "C_SLOPE", "D_RADIUS"}, false, kNonNegative);
            numbers(tank, {"VENT_P", "VENT_V"}, false, kVentSetting);
        }
    }
    const QStringList periods = periodsOf(periodRule);
    station(tank, periods, floating);

    db::Recordset &mix = m_ctx.clientTable(QStringLiteral("mixtures"));
    walk(mix, QStringLiteral("idmix"), {qlonglong(m_tankId)},
         [&] { return sameNumber(mix.value(QStringLiteral("ID")), double(m_tankId)); },
         [&] { mixture(mix, periods, floating); });

    if (floating) {
        fittings();
        rimSeals(rimPrimary, rimSecondary);
        if (boltedInternal)
            deckSeam(seam);
    }
    return !m_found;
}

void InputCheck::station(const db::Recordset &tank, const QStringList &periods, bool floating)
{
    db::Recordset &met = m_ctx.tankDataTable(QStringLiteral("Met"));
    CalcContext::useIndex(met, QStringLiteral("CTYST"));
    met.seek(QStringLiteral("="), {textOr(tank.value(QStringLiteral("MET CTYST")))});
    if (met.noMatch())
        return; // the validation has reported it
    if (hasText(m_ctx.tankData(), met))
        return;
    number(met, "A_TEMP_DAA", true, kAnyNumber);
    number(met, "ATMOS_PRS", true, kPositivePressure);
    for (const QString &period : periods) {
        const int month = monthIndex(period);
        for (const char *prefix : {"TAN_", "TAX_"}) {
            const QByteArray f = metField(QString::fromLatin1(prefix), month).toLatin1();
            number(met, f.constData(), true, kAnyNumber);
        }
        const QByteArray insol = metField(QStringLiteral("INSOL_"), month).toLatin1();
        number(met, insol.constData(), true, kNonNegative);
        if (floating) {
            const QByteArray wind = metField(QStringLiteral("WIND_"), month).toLatin1();
            number(met, wind.constData(), true, kNonNegative);
        }
    }
}

void InputCheck::mixture(const db::Recordset &mix, const QStringList &periods, bool floating)
{
    const QString name = textOr(mix.value(QStringLiteral("MIX NAME")));
    const QVariant composition = mix.value(QStringLiteral("COMPONENT"));
    const bool single = !isNullValue(composition) && composition.toString() == QLatin1String("Single");
    const bool multiple = !isNullValue(composition) && composition.toString() == QLatin1String("Multiple");
    // What the calculation reads depends on these two: nothing else of the mixture can be judged.
    if (!single && !multiple) {
        problem(QStringLiteral("Mixture: ") + name + compositionText());
        return;
    }
    const QVariant option = mix.value(QStringLiteral("SPEC_OPT"));
    if (multiple && (isNullValue(option) || !kSpeciationOptions.contains(option.toString()))) {
        problem(QStringLiteral("Mixture: ") + name + speciationText());
        return;
    }
    const bool full = multiple && option.toString() == kFull;
    if (hasText(m_ctx.client(), mix))
        return;

    text(mix, "MIX NAME");
    if (!full)
        chemical(mix.value(QStringLiteral("MIX NAME")));
    for (const QString &period : periods) {
        const int month = monthIndex(period);
        if (month >= 0) {
            const QByteArray f = months()[size_t(month)].thruField.toLatin1();
            number(mix, f.constData(), true, kNonNegative);
        }
    }
    // The stored properties: the validation has asked for those it needs, and the run recomputes
    // several from the chemical data; a value no form accepts is refused all the same.
    if (!full) {
        number(mix, "VP_MOLWT", false, kMolWeight);
        number(mix, "MOLWT", false, kMolWeightOrZero);
        if (floating)
            number(mix, "L_DENS", false, kDensity);
        numbers(mix, {"VP", "VP_MIN", "VP_MAX"}, false, kPressure);
    }
    if (multiple && option.toString() != QLatin1String("None")) {
        const auto mixId = optNumber(mix.value(QStringLiteral("MIX ID")));
        if (mixId)
            components(long(std::nearbyint(*mixId)));
    }
}

void InputCheck::components(long mixId)
{
    db::Recordset &rs = m_ctx.components();
    walk(rs, QStringLiteral("IDMIX"), {qlonglong(m_tankId), qlonglong(mixId)},
         [&] {
             return sameNumber(rs.value(QStringLiteral("ID")), double(m_tankId)) &&
                    sameNumber(rs.value(QStringLiteral("MIX ID")), double(mixId));
         },
         [&] {
             if (hasText(m_ctx.client(), rs))
                 return;
             text(rs, "NAME");
             chemical(rs.value(QStringLiteral("NAME")));
             number(rs, "MOLWT", false, kMolWeight);
             number(rs, "VP_MOLWT", false, kMolWeightOrZero);
             numbers(rs, {"WT_FRACT", "VP_FRACT"}, false, kPercent);
             number(rs, "WEIGHT", false, kNonNegative);
         });
}

void InputCheck::fittings()
{
    db::Recordset &rs = m_ctx.clientTable(QStringLiteral("fittings"));
    walk(rs, QStringLiteral("fitid"), {qlonglong(m_tankId)},
         [&] { return sameNumber(rs.value(QStringLiteral("ID")), double(m_tankId)); },
         [&] {
             if (!hasText(m_ctx.client(), rs))
                 numbers(rs, {"QUANTITY", "K_FA", "K_FB", "K_M"}, true, kNonNegative);
         });
}

// Both constructions of the tank's seal pair: a factor no form accepts is wrong in either.
void InputCheck::rimSeals(const QVariant &primary, const QVariant &secondary)
{
    if (isNullValue(primary) || isNullValue(secondary))
        return; // no record matches: the calculation records that itself
    const QString p = primary.toString(), s = secondary.toString();
    db::Recordset &rs = m_ctx.tankDataTable(QStringLiteral("RimSeal"));
    walk(rs, QStringLiteral("RIMID"), {p, s},
         [&] { return sameKey(rs.value(QStringLiteral("PRIM_SEAL")), p) && sameKey(rs.value(QStringLiteral("SECND_SEAL")), s); },
         [&] {
             if (!hasText(m_ctx.tankData(), rs))
                 numbers(rs, {"K_RA", "K_RB", "N_FACTOR"}, true, kNonNegative);
         });
}

void InputCheck::deckSeam(const QVariant &seam)
{
    db::Recordset &rs = m_ctx.tankDataTable(QStringLiteral("deckseam"));
    CalcContext::useIndex(rs, QStringLiteral("name"));
    rs.seek(QStringLiteral("="), {textOr(seam, QStringLiteral("0"))});
    if (!rs.noMatch() && !hasText(m_ctx.tankData(), rs))
        number(rs, "KD", true, kNonNegative);
}

// The chemical data the vapour pressure of a name is computed from, when the chemical table holds
// the name (a name it does not hold is the calculation's own error row).
void InputCheck::chemical(const QVariant &name)
{
    if (isNullValue(name) || m_chemicals.contains(name.toString().toCaseFolded()))
        return;
    m_chemicals.insert(name.toString().toCaseFolded());
    db::Recordset &rs = m_ctx.chemical();
    rs.seek(QStringLiteral("="), {name.toString()});
    if (rs.noMatch() || hasText(m_ctx.tankData(), rs))
        return;
    numbers(rs, {"VP_COEF_A", "VP_COEF_B", "VP_COEF_C", "VP_2_A", "VP_2_B"}, false, kAnyNumber);
    numbers(rs, {"VP_40", "VP_50", "VP_60", "VP_70", "VP_80", "VP_90", "VP_100", "REID", "ASTM_SLOPE"}, false,
            kNonNegative);
    numbers(rs, {"MOLWT", "VP_MOLWT"}, false, kMolWeightOrZero);
    number(rs, "L_DENS", false, kDensity);
}

int rowsTextInNumberFields(const db::Database &database, db::Recordset &rs, const QString &index,
                           const QVariantList &keys, const std::function<void(const QString &)> &record)
{
    int found = 0;
    rs.setIndex(index);
    rs.seek(QStringLiteral("="), keys);
    while (!rs.noMatch() && rs.hasCurrent()) {
        for (int i = 0; i < keys.size(); ++i) {
            if (!sameNumber(rs.value(i == 0 ? QStringLiteral("ID") : QStringLiteral("MIX ID")), keys[i].toDouble()))
                return found;
        }
        found += textInNumberFields(database, rs, record);
        rs.moveNext();
    }
    return found;
}

} // namespace

QString compositionText() { return QStringLiteral("  Single or Multi-Component Liquid must be specified."); }
QString speciationText() { return QStringLiteral("  Speciation Option must be specified."); }
QString tankTypeText() { return QStringLiteral("Tank type is not valid."); }

CalcInputCheck::CalcInputCheck(CalcContext &ctx) : m_ctx(ctx), m_columns(std::make_unique<Columns>()) {}
CalcInputCheck::~CalcInputCheck() = default;

bool CalcInputCheck::check(long tankId, const PeriodRule &periods)
{
    return InputCheck(m_ctx, tankId, *m_columns).run(periods);
}

int recordTextInNumberFields(CalcContext &ctx, long tankId, const std::function<void(const QString &)> &record)
{
    // Recordsets of its own: the caller's are where a failure left them.
    db::Database &client = ctx.client();
    auto tank = client.openTable(QStringLiteral("Tank"));
    tank->setIndex(QStringLiteral("ID"));
    tank->seek(QStringLiteral("="), {qlonglong(tankId)});
    if (tank->noMatch())
        return 0;
    int found = textInNumberFields(client, *tank, record);
    auto met = ctx.tankData().openTable(QStringLiteral("Met"));
    met->setIndex(QStringLiteral("CTYST"));
    met->seek(QStringLiteral("="), {textOr(tank->value(QStringLiteral("MET CTYST")))});
    if (!met->noMatch())
        found += textInNumberFields(ctx.tankData(), *met, record);
    auto mixtures = client.openTable(QStringLiteral("mixtures"));
    found += rowsTextInNumberFields(client, *mixtures, QStringLiteral("idmix"), {qlonglong(tankId)}, record);
    auto components = client.openTable(QStringLiteral("components"));
    found += rowsTextInNumberFields(client, *components, QStringLiteral("IDMIX"), {qlonglong(tankId)}, record);
    auto fittings = client.openTable(QStringLiteral("fittings"));
    found += rowsTextInNumberFields(client, *fittings, QStringLiteral("fitid"), {qlonglong(tankId)}, record);
    return found;
}

QStringList chemicalTextInNumberFields(CalcContext &ctx, const QString &name)
{
    QStringList out;
    db::Recordset &rs = ctx.chemical();
    rs.seek(QStringLiteral("="), {name});
    if (!rs.noMatch())
        textInNumberFields(ctx.tankData(), rs, [&](const QString &m) { out << m; });
    return out;
}

std::set<long> CheckComputedLosses(CalcContext &ctx, const std::set<long> &tanks)
{
    static const char *const kLosses[] = {"S_LOSS", "W_LOSS", "RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS"};
    std::set<long> refused;
    if (tanks.empty())
        return refused;
    // One pass over the rows of every tank: a query per tank cost more than the check.
    auto rows = ctx.client().openDynaset(
        QStringLiteral("SELECT ID, [USER ID], [PRIMARY], NAME, MONTH, S_LOSS, W_LOSS, RIM_LOSS, WD_LOSS, DECKF_LOSS, "
                       "DECKS_LOSS FROM emission WHERE S_LOSS < 0 OR W_LOSS < 0 OR RIM_LOSS < 0 OR WD_LOSS < 0 OR "
                       "DECKF_LOSS < 0 OR DECKS_LOSS < 0 ORDER BY ID, rowid"));
    if (rows->bof() && rows->eof())
        return refused;
    db::Recordset &err = ctx.clientTable(QStringLiteral("error"));
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const auto id = optNumber(rows->value(QStringLiteral("ID")));
        if (!id || !tanks.count(long(*id)))
            continue; // not computed by this run
        const bool primary = optFlag(rows->value(QStringLiteral("PRIMARY"))).value_or(false);
        const QString who = (primary ? QStringLiteral("Mixture: ") : QStringLiteral("Component: ")) +
                            textOr(rows->value(QStringLiteral("NAME")));
        for (const char *loss : kLosses) {
            const auto v = optNumber(rows->value(QString::fromLatin1(loss)));
            if (!v || *v >= 0.0)
                continue;
            err.addNew();
            err.setValue(QStringLiteral("ID"), qlonglong(*id));
            err.setValue(QStringLiteral("USER ID"), rows->value(QStringLiteral("USER ID")));
            err.setValue(QStringLiteral("error"),
                         who + QStringLiteral("  The computed ") + QString::fromLatin1(loss) + QStringLiteral(" for ") +
                             textOr(rows->value(QStringLiteral("MONTH"))) + QStringLiteral(" is negative (") +
                             numberText(*v) + QStringLiteral(" lb); no result is stored for this tank."));
            err.update();
        }
        refused.insert(long(*id));
    }
    rows.reset();
    for (long id : refused)
        ctx.deleteEmissionRows(id);
    if (!refused.empty())
        ctx.bTankErrors = true;
    return refused;
}

} // namespace emission
