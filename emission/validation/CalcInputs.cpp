#include "CalcInputs.h"

#include "emission/common/Arith.h"
#include "emission/common/BadValue.h"
#include "emission/common/Periods.h"
#include "emission/common/Remainder.h"
#include "emission/common/CalcUi.h"
#include "emission/common/TankTypes.h"
#include "InputLimits.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include <QHash>

namespace emission {

namespace {

const QStringList &tankTypes()
{
    static const QStringList types{kHorizontalTank, kVerticalFixedRoofTank, kInternalFloatingRoofTank,
                                   kExternalFloatingRoofTank, kDomedExternalFloatingRoofTank};
    return types;
}
const QStringList kChemicalCategories{QStringLiteral("Organic Liquids"), QStringLiteral("Petroleum Distillates"),
                                      QStringLiteral("Crude Oils")};
const QString kFull = QStringLiteral("Full Speciation");
const QStringList kSpeciationOptions{kFull, QStringLiteral("Partial Speciation"),
                                     QStringLiteral("Vapor Weight Speciation"), QStringLiteral("None")};

QString numberText(double v) { return QString::number(v, 'g', 15); }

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

// Every number field of the current row of `rs` that holds text: its name and text.
using TextFound = std::function<void(const QString &field, const QString &text)>;

int textInNumberFields(const NumberColumns &columns, const db::Recordset &rs, const TextFound &record)
{
    int found = 0;
    for (const auto &[ordinal, name] : columns) {
        const QVariant v = rs.value(ordinal);
        if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
            continue; // stored as a number, or empty
        try {
            optNumber(v);
        } catch (const std::exception &) {
            record(name, v.toString());
            ++found;
        }
    }
    return found;
}
int textInNumberFields(const db::Database &database, const db::Recordset &rs, const TextFound &record)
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
    InputCheck(CalcContext &ctx, long tankId, CalcInputCheck::Columns &columns, InputFindings &findings)
        : m_ctx(ctx), m_tankId(tankId), m_columns(columns), m_findings(findings)
    {
    }
    bool run(const PeriodRule &periodRule);

private:
    void problem(const QString &message);
    // A problem of one value: the validation does not read it.
    void problem(const db::Recordset &rs, const QString &field, const QString &message);
    // The field's number when it is usable; records the problem otherwise. An empty field is a
    // problem only when `required` (the calculation reads the others as 0).
    std::optional<double> number(const db::Recordset &rs, const char *field, bool required);
    void numbers(const db::Recordset &rs, std::initializer_list<const char *> fields, bool required)
    {
        for (const char *f : fields)
            number(rs, f, required);
    }
    void text(const db::Recordset &rs, const char *field);
    // Records every number field of the current row that holds text; true when there was one (the
    // row's values are then not judged further).
    bool hasText(const db::Database &database, const db::Recordset &rs)
    {
        return textInNumberFields(m_columns.of(database, rs), rs, [&](const QString &field, const QString &text) {
                   problem(rs, field, notNumberText(recordLabel(rs), field, text));
               }) > 0;
    }

    void station(const db::Recordset &tank, const QStringList &periods, bool floating);
    void mixture(const db::Recordset &mix, const QStringList &periods, bool floating);
    void components(long mixId, bool speciated);
    void fittings();
    void rimSeals(const QVariant &primary, const QVariant &secondary);
    void deckSeam(const QVariant &seam);
    bool chemical(const QVariant &name);

    QStringList periodsOf(const PeriodRule &rule);

    CalcContext &m_ctx;
    long m_tankId;
    CalcInputCheck::Columns &m_columns;
    InputFindings &m_findings;
    QString m_userId;
    bool m_found = false;
    QHash<QString, bool> m_chemicals; // looked at already (found?), folded as the index folds them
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

void InputCheck::problem(const db::Recordset &rs, const QString &field, const QString &message)
{
    m_findings.refuse(rs, field);
    problem(message);
}

std::optional<double> InputCheck::number(const db::Recordset &rs, const char *field, bool required)
{
    const QString name = QString::fromLatin1(field);
    const QVariant v = rs.value(name);
    if (isNullValue(v)) {
        if (required)
            problem(rs, name, emptyValueText(recordLabel(rs), name));
        return std::nullopt;
    }
    std::optional<double> n;
    try {
        n = optNumber(v);
    } catch (const std::exception &) {
        problem(rs, name, notNumberText(recordLabel(rs), name, v.toString()));
        return std::nullopt;
    }
    const InputLimit *limit = inputLimit(rs.tableName(), name);
    Q_ASSERT(limit); // every number the calculation reads has its limits in the one table
    const QString wrong = limit ? limitProblem(*n, *limit) : QString();
    if (!wrong.isEmpty()) {
        problem(rs, name, recordLabel(rs) + QStringLiteral("  The field ") + name + QStringLiteral(" (") + numberText(*n) +
                QStringLiteral(") ") + wrong + QLatin1Char('.'));
        return std::nullopt;
    }
    return n;
}

void InputCheck::text(const db::Recordset &rs, const char *field)
{
    const QString name = QString::fromLatin1(field);
    if (isNullValue(rs.value(name)))
        problem(rs, name, emptyValueText(recordLabel(rs), name));
}

// The periods the run computes: by the number of mixtures and whether each is stored all year.
// The check runs before the validation, which stores a lone mixture without a schedule all year:
// such a tank is checked for both ways of computing it.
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
    QStringList periods = rule(count, allYear);
    if (count == 1 && !allYear)
        for (const QString &p : rule(1, true))
            if (!periods.contains(p))
                periods << p;
    return periods;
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
        return true; // the validation reports it
    m_userId = textOr(tank.value(QStringLiteral("USER ID")));

    // Any other text would be computed as a floating roof: nothing else can be judged.
    const QString type = textOr(tank.value(QStringLiteral("TANK_TYPE")));
    if (!tankTypes().contains(type)) {
        problem(tank, QStringLiteral("TANK_TYPE"), tankTypeText());
        return false;
    }
    const bool floating = !isFixedRoofType(type);
    const QVariant rimPrimary = tank.value(QStringLiteral("RIM_PRIM"));
    const QVariant rimSecondary = tank.value(QStringLiteral("RIM_SEC"));
    const QVariant seam = tank.value(QStringLiteral("DECK_SEAM"));
    const bool boltedInternal = type == kInternalFloatingRoofTank && textOr(tank.value(QStringLiteral("DECK_TYPE"))) != QLatin1String("Welded");

    // The diameter divides the losses; the other dimensions and quantities are read as 0 when empty.
    if (!hasText(m_ctx.client(), tank)) {
        number(tank, "DIAMETER", true);
        numbers(tank, {"VOLUME", "Q_NET", "TURNOVER"}, false);
        if (floating) {
            numbers(tank, {"COL_NO", "COL_DIAM", "SD", "DECK_SEAM_LENGTH"}, false);
        } else {
            number(tank, "HEIGHT S", true);
            numbers(tank, {"HEIGHT ML", "HEIGHT AL", "RF_HEIGHT", "C_SLOPE", "D_RADIUS"}, false);
            numbers(tank, {"VENT_P", "VENT_V"}, false);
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
    const QVariant key = tank.value(QStringLiteral("MET CTYST"));
    if (isNullValue(key) || key.toString().trimmed().isEmpty())
        return; // the validation asks for it
    db::Recordset &met = m_ctx.tankDataTable(QStringLiteral("Met"));
    CalcContext::useIndex(met, QStringLiteral("CTYST"));
    met.seek(QStringLiteral("="), {key.toString()});
    if (met.noMatch()) {
        problem(tank, QStringLiteral("MET CTYST"), unknownKeyText(recordLabel(tank), QStringLiteral("MET CTYST"), key.toString(),
                               QStringLiteral("a station of the station table")));
        return;
    }
    if (hasText(m_ctx.tankData(), met))
        return;
    number(met, "A_TEMP_DAA", true);
    number(met, "ATMOS_PRS", true);
    // The annual values serve the stored properties of every tank, whatever the periods.
    QStringList all = periods;
    if (!all.contains(QStringLiteral("Annual")))
        all << QStringLiteral("Annual");
    for (const QString &period : all) {
        const int month = monthIndex(period);
        for (const char *prefix : {"TAN_", "TAX_", "INSOL_"}) {
            const QByteArray f = metField(QString::fromLatin1(prefix), month).toLatin1();
            number(met, f.constData(), true);
        }
        if (floating) {
            const QByteArray wind = metField(QStringLiteral("WIND_"), month).toLatin1();
            number(met, wind.constData(), true);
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
        problem(mix, QStringLiteral("COMPONENT"), QStringLiteral("Mixture: ") + name + compositionText());
        return;
    }
    const QVariant option = mix.value(QStringLiteral("SPEC_OPT"));
    if (multiple && (isNullValue(option) || !kSpeciationOptions.contains(option.toString()))) {
        problem(mix, QStringLiteral("SPEC_OPT"), QStringLiteral("Mixture: ") + name + speciationText());
        return;
    }
    const bool full = multiple && option.toString() == kFull;
    if (hasText(m_ctx.client(), mix))
        return;

    text(mix, "MIX NAME");
    // A single chemical not in the chemical table is the calculation's own error row.
    if (!full)
        chemical(mix.value(QStringLiteral("MIX NAME")));
    for (const QString &period : periods) {
        const int month = monthIndex(period);
        if (month >= 0) {
            const QByteArray f = months()[size_t(month)].thruField.toLatin1();
            number(mix, f.constData(), true);
        }
    }
    // The stored properties and temperatures: the validation reads them before the run
    // recomputes several from the chemical data.
    numbers(mix, {"ALS_TEMP", "MLS_TEMP", "XLS_TEMP", "BULK_TEMP"}, false);
    numbers(mix, {"VP_MOLWT", "MOLWT", "VP", "VP_MIN", "VP_MAX"}, false);
    if (floating)
        number(mix, "L_DENS", false);
    if (multiple) {
        const auto mixId = optNumber(mix.value(QStringLiteral("MIX ID")));
        if (mixId)
            components(long(std::nearbyint(*mixId)), option.toString() != QLatin1String("None"));
    }
}

// `speciated`: the vapour pressure of each component comes from its chemical.
void InputCheck::components(long mixId, bool speciated)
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
             const QVariant name = rs.value(QStringLiteral("NAME"));
             // The run copies a known chemical's molecular weights into the row.
             const bool known = !isNullValue(name) && chemical(name);
             if (speciated && !isNullValue(name) && !known)
                 problem(rs, QStringLiteral("NAME"), unknownKeyText(recordLabel(rs), QStringLiteral("NAME"), name.toString(),
                                        QStringLiteral("a chemical of the chemical table")));
             // The speciation reads both percents of every component, and its relative weight
             // where its liquid percent is not above 0; a speciated component's share of the
             // vapour is computed from its molecular weight.
             const auto liquidPercent = number(rs, "WT_FRACT", true);
             number(rs, "VP_FRACT", true);
             number(rs, "WEIGHT", liquidPercent && *liquidPercent <= 0.0);
             // Both molecular weights are needed only where the chemical cannot supply them.
             number(rs, "MOLWT", !known);
             number(rs, "VP_MOLWT", !known);
         });
}

void InputCheck::fittings()
{
    db::Recordset &rs = m_ctx.clientTable(QStringLiteral("fittings"));
    walk(rs, QStringLiteral("fitid"), {qlonglong(m_tankId)},
         [&] { return sameNumber(rs.value(QStringLiteral("ID")), double(m_tankId)); },
         [&] {
             if (!hasText(m_ctx.client(), rs))
                 numbers(rs, {"QUANTITY", "K_FA", "K_FB", "K_M"}, true);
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
                 numbers(rs, {"K_RA", "K_RB", "N_FACTOR"}, true);
         });
}

void InputCheck::deckSeam(const QVariant &seam)
{
    db::Recordset &rs = m_ctx.tankDataTable(QStringLiteral("deckseam"));
    CalcContext::useIndex(rs, QStringLiteral("name"));
    rs.seek(QStringLiteral("="), {textOr(seam, QStringLiteral("0"))});
    if (!rs.noMatch() && !hasText(m_ctx.tankData(), rs))
        number(rs, "KD", true);
}

// The chemical data the vapour pressure and the properties of a name are computed from; false
// when the chemical table does not hold the name. Each chemical is looked at once per tank.
bool InputCheck::chemical(const QVariant &name)
{
    if (isNullValue(name))
        return false;
    const QString key = name.toString().toCaseFolded();
    if (auto it = m_chemicals.find(key); it != m_chemicals.end())
        return it.value();
    db::Recordset &rs = m_ctx.chemical();
    rs.seek(QStringLiteral("="), {name.toString()});
    const bool found = !rs.noMatch();
    m_chemicals.insert(key, found);
    if (!found || hasText(m_ctx.tankData(), rs))
        return found;
    const QVariant category = rs.value(QStringLiteral("CATEGORY"));
    if (isNullValue(category))
        problem(rs, QStringLiteral("CATEGORY"), emptyValueText(recordLabel(rs), QStringLiteral("CATEGORY")));
    else if (!kChemicalCategories.contains(category.toString()))
        problem(rs, QStringLiteral("CATEGORY"), unknownKeyText(recordLabel(rs), QStringLiteral("CATEGORY"), category.toString(),
                               QStringLiteral("a chemical category")));
    // The coefficients of one vapour-pressure equation are used together.
    const auto b = number(rs, "VP_COEF_B", false);
    numbers(rs, {"VP_COEF_A", "VP_COEF_C"}, b && *b != 0.0);
    numbers(rs, {"VP_2_A", "VP_2_B"}, false);
    numbers(rs, {"VP_40", "VP_50", "VP_60", "VP_70", "VP_80", "VP_90", "VP_100", "REID", "ASTM_SLOPE"}, false);
    // Copied into the mixture or the component by the run, and computed with there.
    numbers(rs, {"MOLWT", "VP_MOLWT", "L_DENS"}, true);
    return found;
}

int rowsTextInNumberFields(const db::Database &database, db::Recordset &rs, const QString &index,
                           const QVariantList &keys, const TextFound &record)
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
    m_findings.clear();
    return InputCheck(m_ctx, tankId, *m_columns, m_findings).run(periods);
}

int recordTextInNumberFields(CalcContext &ctx, long tankId, const std::function<void(const QString &)> &record)
{
    // Recordsets of its own: the caller's are where a failure left them.
    db::Database &client = ctx.client();
    const auto found = [&record](const db::Recordset &rs) {
        return [&record, &rs](const QString &field, const QString &text) { record(notNumberText(recordLabel(rs), field, text)); };
    };
    auto tank = client.openTable(QStringLiteral("Tank"));
    tank->setIndex(QStringLiteral("ID"));
    tank->seek(QStringLiteral("="), {qlonglong(tankId)});
    if (tank->noMatch())
        return 0;
    int count = textInNumberFields(client, *tank, found(*tank));
    auto met = ctx.tankData().openTable(QStringLiteral("Met"));
    met->setIndex(QStringLiteral("CTYST"));
    met->seek(QStringLiteral("="), {textOr(tank->value(QStringLiteral("MET CTYST")))});
    if (!met->noMatch())
        count += textInNumberFields(ctx.tankData(), *met, found(*met));
    auto mixtures = client.openTable(QStringLiteral("mixtures"));
    count += rowsTextInNumberFields(client, *mixtures, QStringLiteral("idmix"), {qlonglong(tankId)}, found(*mixtures));
    auto components = client.openTable(QStringLiteral("components"));
    count += rowsTextInNumberFields(client, *components, QStringLiteral("IDMIX"), {qlonglong(tankId)}, found(*components));
    auto fittings = client.openTable(QStringLiteral("fittings"));
    count += rowsTextInNumberFields(client, *fittings, QStringLiteral("fitid"), {qlonglong(tankId)}, found(*fittings));
    return count;
}

QStringList chemicalTextInNumberFields(CalcContext &ctx, const QString &name)
{
    QStringList out;
    db::Recordset &rs = ctx.chemical();
    rs.seek(QStringLiteral("="), {name});
    if (!rs.noMatch())
        textInNumberFields(ctx.tankData(), rs, [&](const QString &field, const QString &text) {
            out << notNumberCause(recordLabel(rs), field, text);
        });
    return out;
}

QString emptyCause(const QString &record, const QString &field)
{
    return QStringLiteral("the field ") + field + QStringLiteral(" of ") + record + QStringLiteral(" is empty");
}

QString notNumberCause(const QString &record, const QString &field, const QString &value)
{
    return QStringLiteral("the field ") + field + QStringLiteral(" of ") + record + QStringLiteral(" holds \"") + value +
           QStringLiteral("\", which is not a number");
}

QString refusedCause(const QString &record, const QString &field)
{
    return QStringLiteral("the field ") + field + QStringLiteral(" of ") + record + QStringLiteral(" cannot be used (see above)");
}

namespace {
QString rowKey(const QString &table, db::Bookmark row)
{
    return table.toLower() + QLatin1Char('|') + QString::number(row);
}
// The key of the current row of `rs`; empty without one.
QString rowKey(const db::Recordset &rs)
{
    try {
        return rowKey(rs.tableName(), rs.bookmark());
    } catch (const std::exception &) {
        return {};
    }
}
} // namespace

void InputFindings::refuse(const db::Recordset &rs, const QString &field)
{
    const QString row = rowKey(rs);
    if (row.isEmpty())
        return;
    if (!m_rows.contains(row))
        m_rows.insert(row, field);
    m_values.insert(row + QLatin1Char('|') + field.toUpper());
}

bool InputFindings::refused(const QString &table, db::Bookmark row, const QString &field) const
{
    return m_values.contains(rowKey(table, row) + QLatin1Char('|') + field.toUpper());
}

bool InputFindings::refused(const db::Recordset &rs, const QString &field) const
{
    if (m_values.isEmpty())
        return false;
    const QString row = rowKey(rs);
    return !row.isEmpty() && m_values.contains(row + QLatin1Char('|') + field.toUpper());
}

QString InputFindings::refusedField(const db::Recordset &rs) const
{
    if (m_rows.isEmpty())
        return {};
    return m_rows.value(rowKey(rs));
}

void InputFindings::clear()
{
    m_values.clear();
    m_rows.clear();
}

namespace {
// The name of the mixture of a tank's emission rows for a period: its own row's.
QString mixtureName(CalcContext &ctx, long tankId, const QVariant &mixId, const QString &period)
{
    auto rs = ctx.client().openDynaset(QStringLiteral("SELECT NAME FROM emission WHERE ID = ? AND [MIX ID] = ? AND "
                                                      "MONTH = ? AND [PRIMARY] <> 0"),
                                       {qlonglong(tankId), mixId, period});
    if (rs->bof() && rs->eof())
        return {};
    rs->moveFirst();
    return textOr(rs->value(0));
}
} // namespace

QString negativeLossText(const QString &what, double v)
{
    return what + QStringLiteral(" is negative (") + numberText(v) + QStringLiteral(" lb); no result is stored for this tank.");
}

QString excessiveLossText(const QString &what, double v, double most)
{
    return what + QStringLiteral(" (") + numberText(v) + QStringLiteral(" lb) is more than any tank can lose (") +
           numberText(most) + QStringLiteral(" lb); check the tank's values. No result is stored for this tank.");
}

std::set<long> CheckComputedLosses(CalcContext &ctx, const std::set<long> &tanks)
{
    static const char *const kLosses[] = {"S_LOSS", "W_LOSS", "RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS"};
    std::set<long> refused;
    if (tanks.empty())
        return refused;
    // One pass over the rows of every tank: a query per tank cost more than the check. The pass
    // reads the table in its stored order ("ID + 0" keeps the database from walking the index
    // for the order instead, which looks up every row once more) and sorts the few rows found.
    auto rows = ctx.client().openDynaset(
        QStringLiteral("SELECT ID, [USER ID], [PRIMARY], NAME, MONTH, [MIX ID], L_WT_FRACT, V_WT_FRACT, S_LOSS, W_LOSS, RIM_LOSS, WD_LOSS, DECKF_LOSS, "
                       "DECKS_LOSS FROM emission WHERE S_LOSS < 0 OR W_LOSS < 0 OR RIM_LOSS < 0 OR WD_LOSS < 0 OR "
                       "DECKF_LOSS < 0 OR DECKS_LOSS < 0 OR S_LOSS > ? OR W_LOSS > ? OR RIM_LOSS > ? OR "
                       "WD_LOSS > ? OR DECKF_LOSS > ? OR DECKS_LOSS > ? ORDER BY ID + 0, rowid"),
        QVariantList(6, kMaxMonthlyLossLb));
    if (rows->bof() && rows->eof())
        return refused;
    db::Recordset &err = ctx.clientTable(QStringLiteral("error"));
    const QString unidentifiedName = QStringLiteral("Unidentified Components");
    std::set<std::pair<long, QString>> written;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const auto id = optNumber(rows->value(QStringLiteral("ID")));
        if (!id || !tanks.count(long(*id)))
            continue; // not computed by this run
        const bool primary = optFlag(rows->value(QStringLiteral("PRIMARY"))).value_or(false);
        const QString who = (primary ? QStringLiteral("Mixture: ") : QStringLiteral("Component: ")) +
                            textOr(rows->value(QStringLiteral("NAME")));
        const QString period = textOr(rows->value(QStringLiteral("MONTH")));
        const double most = kMaxMonthlyLossLb * (period == QLatin1String("Annual") ? 12.0 : 1.0);
        bool any = false;
        for (const char *loss : kLosses) {
            const auto v = optNumber(rows->value(QString::fromLatin1(loss)));
            if (!v || (*v >= 0.0 && *v <= most))
                continue;
            const QString what = who + QStringLiteral("  The computed ") + QString::fromLatin1(loss) +
                                 QStringLiteral(" for ") + period;
            QString text = *v < 0.0 ? negativeLossText(what, *v) : excessiveLossText(what, *v, most);
            // A negative remainder: the identified components take more than the whole.
            if (*v < 0.0 && !primary && textOr(rows->value(QStringLiteral("NAME"))) == unidentifiedName) {
                const bool vapour = QLatin1String(loss) != QLatin1String("WD_LOSS");
                const auto rest = optNumber(rows->value(vapour ? QStringLiteral("V_WT_FRACT") : QStringLiteral("L_WT_FRACT")));
                text = componentsExceedWholeText(mixtureName(ctx, long(*id), rows->value(QStringLiteral("MIX ID")), period),
                                                 vapour, 1.0 - rest.value_or(0.0));
            }
            if (written.contains({long(*id), text}))
                continue; // one row per problem, not one per loss of the same row
            written.insert({long(*id), text});
            err.addNew();
            err.setValue(QStringLiteral("ID"), qlonglong(*id));
            err.setValue(QStringLiteral("USER ID"), rows->value(QStringLiteral("USER ID")));
            err.setValue(QStringLiteral("error"), text);
            err.update();
            any = true;
        }
        if (any)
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
