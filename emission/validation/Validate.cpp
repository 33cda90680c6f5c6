#include "Validate.h"

#include "emission/common/Arith.h"
#include "emission/common/BadValue.h"
#include "emission/common/LiquidMolWeight.h"
#include "emission/common/Periods.h"
#include "emission/common/TankTypes.h"
#include "emission/fixedroof/FixedRoofFormulas.h"
#include "emission/floatroof/FittingCounts.h"
#include "emission/properties/MixtureProps.h"
#include "emission/properties/Temperatures.h"
#include "emission/properties/VaporPressure.h"
#include "CalcInputs.h"
#include "platform/core/Reporting.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace emission {
namespace {

const QString kWhere = QStringLiteral("modEmission.Validate");


const QString kFull = QStringLiteral("Full Speciation");
const QString kPartial = QStringLiteral("Partial Speciation");
const QString kVapor = QStringLiteral("Vapor Weight Speciation");
const QString kNone = QStringLiteral("None");

const QStringList kPaintColours{QStringLiteral("White/White"), QStringLiteral("Aluminum/Specular"),
                                QStringLiteral("Aluminum/Diffuse"), QStringLiteral("Gray/Light"),
                                QStringLiteral("Gray/Medium"), QStringLiteral("Red/Primer")};
const QStringList kPaintConditions{QStringLiteral("Good"), QStringLiteral("Poor")};
const QStringList kShellConditions{QStringLiteral("Light Rust"), QStringLiteral("Dense Rust"),
                                   QStringLiteral("Gunite Lining")};
const QStringList kFixedRoofTypes{QStringLiteral("Dome"), QStringLiteral("Cone")};
const QStringList kFloatingRoofTypes{QStringLiteral("Pontoon"), QStringLiteral("Double Deck")};
const QStringList kFittingCategories{QStringLiteral("Detail"), QStringLiteral("Typical")};
const QStringList kDeckTypes{QStringLiteral("Bolted"), QStringLiteral("Welded")};
const QStringList kDeckConstructions{QStringLiteral("Panel"), QStringLiteral("Sheet")};
const QStringList kShellConstructions{QStringLiteral("Welded"), QStringLiteral("Riveted")};
const QStringList kCategories{QStringLiteral("Organic Liquids"), QStringLiteral("Petroleum Distillates"),
                              QStringLiteral("Crude Oils")};

// Texts of the mixture checks, recorded after "Mixture: " and the mixture's name.
const QString kMixCategory = QStringLiteral("  Chemical Category must be specified.");
const QString kMixTempNegative = QStringLiteral("  Liquid Temperatures cannot be less than zero.");
const QString kMixAvgAboveMax = QStringLiteral(
    "  Average liquid surface temperature is greater than the maximum liquid surface temperature.");
const QString kMixAvgBelowMin = QStringLiteral(
    "  Average liquid surface temperature is less than the minimum liquid surface temperature.");
const QString kMixLiquidMW = QStringLiteral("  Liquid molecular weight must be specified.");
const QString kMixVaporMW = QStringLiteral("  Vapor molecular weight must be specified.");
const QString kMixVpPositiveFixed = QStringLiteral("  Vapor pressures must be greater than zero.");
const QString kMixVpPositiveFloat = QStringLiteral("  Vapor pressure must be greater than zero.");
const QString kMixDensity = QStringLiteral("  Liquid Density must be greater than zero.");
const QString kMixWeightsNot100 = QStringLiteral("  Liquid weight percents do not add up to 100.");
const QString kMixWeightsAbove100 = QStringLiteral("  Liquid weight percents add up to greater than 100.");
const QString kZeroFractions = QStringLiteral("One or more components have weight fractions of zero.");
const QString kMixFractionsAboveOne = QStringLiteral(
    "  The vapor mole fractions or vapor weight percents for the component information you entered add "
    "up to more than one.  Therefore, the component information is inconsistent with the information "
    "specified for the mixture. ");
const QString kMixExpansionNegative = QStringLiteral(
    "Based on the vapor pressure range and the breather vent pressure settings for the tank, the "
    "calculated value for the expansion factor is negative.  Please check the breather vent pressure "
    "settings and the vapor pressure values.  For heated tanks at constant temperature, the breather "
    "vents must be set to zero.");

// -- field tests. An empty (Null) field makes a comparison untrue, so those tests let it pass;
// the list and presence tests fail on it.

std::optional<QString> optText(const QVariant &v)
{
    if (isNullValue(v))
        return std::nullopt;
    return v.toString();
}

using Number = std::optional<double>;

bool isZero(const Number &n) { return n && *n == 0.0; }
bool isNegative(const Number &n) { return n && *n < 0.0; }
bool notPositive(const Number &n) { return n && *n <= 0.0; }
bool atLeast(const Number &n, double limit) { return n && *n >= limit; }
bool isPositive(const Number &n) { return n && *n > 0.0; }
bool inList(const QVariant &v, const QStringList &list)
{
    auto t = optText(v);
    return t && list.contains(*t, Qt::CaseSensitive);
}
bool present(const QVariant &v)
{
    auto t = optText(v);
    return t && !t->isEmpty();
}
bool textIs(const QVariant &v, const QString &s)
{
    auto t = optText(v);
    return t && *t == s;
}
bool textIsNot(const QVariant &v, const QString &s)
{
    auto t = optText(v);
    return t && *t != s;
}
bool numberIs(const QVariant &v, double value)
{
    try {
        auto n = optNumber(v);
        return n && *n == value;
    } catch (const std::exception &) {
        return false; // text: no key matches it
    }
}

// A value a check needs and cannot use: the check is not made, and its row says why.
class Unusable : public std::exception {
public:
    explicit Unusable(QString cause) : m_cause(std::move(cause)) {}
    const QString &cause() const { return m_cause; }
    const char *what() const noexcept override { return "a value a check needs cannot be used"; }

private:
    QString m_cause;
};

// A value read once and used by later checks: its number, or why it cannot be used.
struct Needed {
    Number value;
    QString cause;
    double get() const
    {
        if (!value)
            throw Unusable(cause);
        return *value;
    }
};

// Visits, in index order, the rows whose leading index columns hold the given numbers (a tank's
// mixtures, one mixture's components). A seek instead of a walk over the whole table: the whole
// table for every tank made a report run grow with the square of the number of tanks.
template <class F>
void walkKeyed(db::Recordset &rs, const QString &index, const QStringList &columns, const std::vector<double> &keys,
               F &&visit)
{
    QVariantList seekKeys;
    for (double k : keys)
        seekKeys.push_back(qlonglong(k));
    CalcContext::useIndex(rs, index); // a new index would reposition: only when it changes
    rs.seek(QStringLiteral("="), seekKeys);
    while (!rs.noMatch() && rs.hasCurrent()) {
        for (int i = 0; i < columns.size(); ++i)
            if (!numberIs(rs.value(columns[i]), keys[size_t(i)]))
                return;
        visit();
        rs.moveNext();
    }
}

// The expected volumes are compared as the display format "#,##0.00####" holds them.
double displayRounded(double v)
{
    return roundDecimals(checked(v), 6);
}

// Cylinder volume in gallons, evaluated in the order the checks have always used.
double cylinderGallons(double diameter, double length)
{
    double half = diameter / 2.0;
    double v = 3.14159 * (half * half);
    v = v * length;
    return checked(v / 0.13368);
}

// A check, as the row of one not made names it: by its message's first sentence.
QString checkName(const QString &message)
{
    const QString text = message.trimmed();
    const int end = text.indexOf(QStringLiteral(".  "));
    return end < 0 ? text : text.left(end + 1);
}

// One component row of the mixture being checked.
struct ComponentValues {
    QVariant name, wtFract, vpFract, weight, molwt, vpMolwt;
    QString label; // names the row in an error row about one of its values
    db::Bookmark row = 0;
};

class ValidationRun {
public:
    ValidationRun(CalcContext &ctx, long tankId, const QString &period, const MonthFlags &monthSelected,
                  const InputFindings *findings)
        : m_ctx(ctx), m_tankId(tankId), m_period(period), m_monthSelected(monthSelected), m_findings(findings)
    {
    }

    // Runs every check; returns the problem flag. Throws on a failure that stops the validation.
    bool run();
    // Records the row of the checks not made that is still open.
    void flushSkipped();
    // Records a data problem that stopped the validation part way.
    void recordStop(const QString &message) { record(message); }
    // Abandons edits left open by a failure (nothing half-written is saved).
    void dropPendingEdits();

private:
    QVariant tv(const char *field) const { return m_tank->value(QString::fromLatin1(field)); }
    bool isThisTank(const QVariant &id) const { return numberIs(id, double(m_tankId)); }

    // -- values for the checks: one the input check refused, or text in a number field, ends the
    // check that reads it (Unusable).
    QVariant value(const db::Recordset &rs, const QString &field) const;
    Number num(const db::Recordset &rs, const QString &field) const;
    double need(const db::Recordset &rs, const QString &field) const;
    std::optional<bool> flag(const db::Recordset &rs, const QString &field) const;
    Needed needed(const db::Recordset &rs, const QString &field) const;
    Number tn(const char *field) const { return num(*m_tank, QString::fromLatin1(field)); }
    Number mn(const char *field) const { return num(*m_mixtures, QString::fromLatin1(field)); }
    QVariant mv(const char *field) const { return value(*m_mixtures, QString::fromLatin1(field)); }
    // Raises Unusable when the input check refused the component's `field`.
    void usable(const ComponentValues &c, const QString &field) const;
    Number cn(const ComponentValues &c, const QVariant &v, const char *field) const;
    // The component's chemical name, whose vapour pressure a check computes.
    QString chemicalName(const ComponentValues &c);
    double cneed(const ComponentValues &c, const QVariant &v, const char *field) const;
    // Why the vapour pressure of the chemical `name` cannot be computed; empty when it can.
    QString chemicalCause(const QVariant &name);

    void runChecks();
    void openTables();
    void positionTank();
    void record(const QString &message);
    void writeRow(const QString &message);
    void setTankField(const char *field, const QVariant &value);

    // Runs one check; when a value it needs cannot be used, records that the check (named by
    // `name`, its row starting with `subject`) could not be made, and why. Checks of one subject
    // not made for one cause, one after the other, share a row.
    template <class F>
    void attempt(const QString &subject, const QString &name, F &&check);
    void skipped(const QString &subject, const QString &name, const QString &cause);
    // A check of the tank: records `message` when `fails` holds.
    template <class P>
    void check(const QString &message, P &&fails)
    {
        attempt(QString(), checkName(message), [&] {
            if (fails())
                record(message);
        });
    }

    void readTank();
    void listCheck(const char *field, const QStringList &list, const QString &message);
    void paintCheck(const char *field, const QStringList &list, const QString &message);
    void findStation();
    void horizontalChecks();
    void verticalChecks();
    void internalChecks();
    void externalChecks();
    void secondarySealCheck();
    void fittingsCheck();
    void volumeAgreement();
    void bandCheck(double expected, const QString &message);
    void monthlyChecks();
    void monthlyCheck();
    bool chemicalExists(const QVariant &name);
    bool scheduleChecks();
    void propertyChecks();
    void checkMixture();
    std::vector<ComponentValues> componentsOf(long mixId);
    static Components asRows(const std::vector<ComponentValues> &components);

    CalcContext &m_ctx;
    long m_tankId;
    QString m_period;
    MonthFlags m_monthSelected;
    const InputFindings *m_findings;

    db::Recordset *m_met = nullptr, *m_tank = nullptr, *m_mixtures = nullptr, *m_components = nullptr,
                  *m_error = nullptr, *m_fittings = nullptr, *m_rimseal = nullptr, *m_chemical = nullptr;

    bool m_problem = false;
    bool m_solarInputsOk = true;
    QString m_tankType;
    QString m_userId;
    QString m_tankLabel;
    Needed m_heated;
    Needed m_atmosPrs{0.0, {}};
    Needed m_insolAnn{0.0, {}};
    Needed m_qNet;
    QHash<QString, QString> m_chemicalCauses; // by name, folded as the chemical index folds names
    struct Skipped {
        QString subject, cause;
        QStringList names;
    };
    std::optional<Skipped> m_skipped; // the checks not made whose row is still open
};

QVariant ValidationRun::value(const db::Recordset &rs, const QString &field) const
{
    if (m_findings && m_findings->refused(rs, field))
        throw Unusable(refusedCause(recordLabel(rs), field));
    return rs.value(field);
}

Number ValidationRun::num(const db::Recordset &rs, const QString &field) const
{
    const QVariant v = value(rs, field);
    try {
        return optNumber(v);
    } catch (const db::DbError &) {
        throw Unusable(notNumberCause(recordLabel(rs), field, v.toString()));
    }
}

double ValidationRun::need(const db::Recordset &rs, const QString &field) const
{
    const Number n = num(rs, field);
    if (!n)
        throw Unusable(emptyCause(recordLabel(rs), field));
    return *n;
}

std::optional<bool> ValidationRun::flag(const db::Recordset &rs, const QString &field) const
{
    const Number n = num(rs, field);
    if (!n)
        return std::nullopt;
    return *n != 0.0;
}

Needed ValidationRun::needed(const db::Recordset &rs, const QString &field) const
{
    try {
        return {need(rs, field), {}};
    } catch (const Unusable &u) {
        return {std::nullopt, u.cause()};
    }
}

void ValidationRun::usable(const ComponentValues &c, const QString &field) const
{
    if (m_findings && m_findings->refused(QStringLiteral("components"), c.row, field))
        throw Unusable(refusedCause(c.label, field));
}

Number ValidationRun::cn(const ComponentValues &c, const QVariant &v, const char *field) const
{
    const QString name = QString::fromLatin1(field);
    usable(c, name);
    try {
        return optNumber(v);
    } catch (const db::DbError &) {
        throw Unusable(notNumberCause(c.label, name, v.toString()));
    }
}

double ValidationRun::cneed(const ComponentValues &c, const QVariant &v, const char *field) const
{
    const Number n = cn(c, v, field);
    if (!n)
        throw Unusable(emptyCause(c.label, QString::fromLatin1(field)));
    return *n;
}

QString ValidationRun::chemicalName(const ComponentValues &c)
{
    const QString field = QStringLiteral("NAME");
    usable(c, field);
    if (isNullValue(c.name))
        throw Unusable(emptyCause(c.label, field));
    if (const QString cause = chemicalCause(c.name); !cause.isEmpty())
        throw Unusable(cause);
    return c.name.toString();
}

QString ValidationRun::chemicalCause(const QVariant &name)
{
    if (isNullValue(name))
        return {};
    const QString key = name.toString().toCaseFolded();
    auto it = m_chemicalCauses.find(key);
    if (it == m_chemicalCauses.end()) {
        QString cause;
        const QStringList text = chemicalTextInNumberFields(m_ctx, name.toString());
        if (!text.isEmpty()) {
            cause = text.first();
        } else if (m_findings) {
            db::Recordset &chem = m_ctx.chemical();
            chem.seek(QStringLiteral("="), {name.toString()});
            const QString field = chem.noMatch() ? QString() : m_findings->refusedField(chem);
            if (!field.isEmpty())
                cause = refusedCause(recordLabel(chem), field);
        }
        it = m_chemicalCauses.insert(key, cause);
    }
    return it.value();
}

void ValidationRun::openTables()
{
    // Kept by the context for the next tank: every check below selects its index and seeks.
    const QString me = QStringLiteral("validation");
    db::Database &client = m_ctx.client();
    db::Database &tankData = m_ctx.tankData();
    m_met = &m_ctx.ownTable(me, tankData, QStringLiteral("Met"));
    m_tank = &m_ctx.ownTable(me, client, QStringLiteral("Tank"));
    m_mixtures = &m_ctx.ownTable(me, client, QStringLiteral("mixtures"));
    m_components = &m_ctx.ownTable(me, client, QStringLiteral("components"));
    m_error = &m_ctx.ownTable(me, client, QStringLiteral("error"));
    m_fittings = &m_ctx.ownTable(me, client, QStringLiteral("fittings"));
    m_rimseal = &m_ctx.ownTable(me, tankData, QStringLiteral("rimseal"));
    m_chemical = &m_ctx.ownTable(me, tankData, QStringLiteral("chemical"));
}

void ValidationRun::positionTank()
{
    {
        // The tank form ignores this move of the tank table.
        TankFormLoadingScope loading(m_ctx.ui());
        m_tank->setIndex(QStringLiteral("ID"));
        m_tank->seek(QStringLiteral("="), {QVariant(qlonglong(m_tankId))});
    }
    if (m_tank->noMatch())
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record."));
}

void ValidationRun::record(const QString &message)
{
    flushSkipped();
    writeRow(message);
}

void ValidationRun::writeRow(const QString &message)
{
    m_error->addNew();
    m_error->setValue(QStringLiteral("ID"), QVariant(qlonglong(m_tankId)));
    m_error->setValue(QStringLiteral("USER ID"), m_userId);
    m_error->setValue(QStringLiteral("error"), message);
    m_error->update();
    m_problem = true;
}

template <class F>
void ValidationRun::attempt(const QString &subject, const QString &what, F &&check)
{
    try {
        check();
    } catch (const Unusable &u) {
        skipped(subject, what, u.cause());
    } catch (const BadValue &e) {
        QString row = e.rowText();
        if (row.endsWith(QLatin1Char('.')))
            row.chop(1);
        skipped(subject, what, row);
    } catch (const CalcError &e) {
        // Arithmetic on values no limit refused (a check called without the input check).
        skipped(subject, what, e.description());
    }
}

void ValidationRun::skipped(const QString &subject, const QString &name, const QString &cause)
{
    dropPendingEdits();
    if (m_skipped && (m_skipped->subject != subject || m_skipped->cause != cause))
        flushSkipped();
    if (!m_skipped)
        m_skipped = Skipped{subject, cause, {}};
    if (!m_skipped->names.contains(name))
        m_skipped->names << name;
}

void ValidationRun::flushSkipped()
{
    if (!m_skipped)
        return;
    const Skipped s = *m_skipped;
    m_skipped.reset();
    QStringList quoted;
    for (const QString &name : s.names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    const QString last = quoted.takeLast();
    const QString list = quoted.isEmpty() ? last : quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    writeRow(s.subject + (quoted.isEmpty() ? QStringLiteral("The check ") : QStringLiteral("The checks ")) + list +
             QStringLiteral(" could not be made: ") + s.cause + QLatin1Char('.'));
}

// Completed values are saved at once, one field at a time, whatever the outcome of the run.
void ValidationRun::setTankField(const char *field, const QVariant &value)
{
    m_tank->edit();
    m_tank->setValue(QString::fromLatin1(field), value);
    m_tank->update();
    positionTank();
}

// The tank's identification, type and heating, read at the start. An empty one is recorded and
// the checks go on: an empty type reaches no type section, an empty heating flag leaves the
// expansion factor unchecked.
void ValidationRun::readTank()
{
    m_tankLabel = recordLabel(*m_tank);
    const QVariant userId = tv("USER ID");
    m_userId = textOr(userId);
    if (isNullValue(userId))
        record(emptyValueText(m_tankLabel, QStringLiteral("USER ID")));
    const QVariant type = tv("TANK_TYPE");
    m_tankType = textOr(type);
    if (isNullValue(type) && !(m_findings && m_findings->refused(*m_tank, QStringLiteral("TANK_TYPE"))))
        record(emptyValueText(m_tankLabel, QStringLiteral("TANK_TYPE")));
    m_heated = needed(*m_tank, QStringLiteral("HEATED"));
    if (!m_heated.value && isNullValue(tv("HEATED")))
        record(emptyValueText(m_tankLabel, QStringLiteral("HEATED")));
}

bool ValidationRun::run()
{
    runChecks();
    flushSkipped();
    return m_problem;
}

void ValidationRun::runChecks()
{
    openTables();
    m_problem = false;
    m_solarInputsOk = true;

    positionTank();
    readTank();

    findStation();

    if (m_tankType == kHorizontalTank)
        horizontalChecks();
    else if (m_tankType == kVerticalFixedRoofTank)
        verticalChecks();
    else if (m_tankType == kInternalFloatingRoofTank)
        internalChecks();
    else if (m_tankType == kExternalFloatingRoofTank || m_tankType == kDomedExternalFloatingRoofTank)
        // The domed tank is an external floating roof tank under a fixed dome: the loss
        // calculation reads the same fields, so it gets the same checks.
        externalChecks();

    volumeAgreement();

    if (m_period == QLatin1String("Monthly"))
        monthlyChecks();

    m_qNet = needed(*m_tank, QStringLiteral("Q_NET"));

    if (!m_solarInputsOk) {
        record(QStringLiteral("Tank errors must be fixed before mixture information can be checked."));
        return;
    }
    if (!scheduleChecks())
        return;
    propertyChecks();
}

void ValidationRun::dropPendingEdits()
{
    for (auto *rs : {m_tank, m_mixtures, m_error}) {
        try {
            if (rs && rs->editing())
                rs->cancelUpdate();
        } catch (const std::exception &) {
            // The failure itself is what gets reported.
        }
    }
}

// A field outside its value list (an empty one included) records the message.
void ValidationRun::listCheck(const char *field, const QStringList &list, const QString &message)
{
    if (!inList(tv(field), list))
        record(message);
}

// A paint field outside its list leaves the tank's solar absorptance unknown, which the mixture
// checks need: they are then not made.
void ValidationRun::paintCheck(const char *field, const QStringList &list, const QString &message)
{
    if (!inList(tv(field), list)) {
        record(message);
        m_solarInputsOk = false;
    }
}

void ValidationRun::findStation()
{
    QVariant key = tv("MET CTYST");
    bool found = false;
    m_met->setIndex(QStringLiteral("CTYST"));
    if (present(key)) {
        m_met->seek(QStringLiteral("="), {key});
        found = !m_met->noMatch();
    }
    if (found) {
        // Read by the mixture checks that need them: one that cannot be used stops only those.
        m_atmosPrs = needed(*m_met, QStringLiteral("ATMOS_PRS"));
        m_insolAnn = needed(*m_met, QStringLiteral("INSOL_ANN"));
    } else {
        record(QStringLiteral("Nearest major city must be specified."));
        m_solarInputsOk = false;
    }
}

void ValidationRun::horizontalChecks()
{
    check(QStringLiteral("Tank Diameter cannot be zero."), [&] { return isZero(tn("DIAMETER")); });
    check(QStringLiteral("Shell length cannot be zero."), [&] { return isZero(tn("HEIGHT S")); });
    check(QStringLiteral("Working volume must be specified."), [&] { return notPositive(tn("VOLUME")); });
    // An underground tank takes no sun: its paint plays no part.
    bool above = false;
    attempt(QString(), checkName(QStringLiteral("Shell color must be specified.")), [&] {
        const auto under = flag(*m_tank, QStringLiteral("UNDER"));
        above = under && !*under;
    });
    if (above) {
        paintCheck("SHL COLSHD", kPaintColours, QStringLiteral("Shell color must be specified."));
        paintCheck("PT_COND", kPaintConditions, QStringLiteral("Paint condition must be specified."));
    }
}

void ValidationRun::verticalChecks()
{
    check(QStringLiteral("Tank diameter cannot be zero."), [&] { return isZero(tn("DIAMETER")); });
    check(QStringLiteral("Shell height cannot be zero."), [&] { return isZero(tn("HEIGHT S")); });
    check(QStringLiteral("Maximum liquid height cannot be zero."), [&] { return isZero(tn("HEIGHT ML")); });
    check(QStringLiteral("Average liquid height cannot be zero."), [&] { return isZero(tn("HEIGHT AL")); });
    check(QStringLiteral("Average liquid height cannot exceed maximum liquid height."), [&] {
        const Number al = tn("HEIGHT AL"), ml = tn("HEIGHT ML");
        return al && ml && *al > *ml;
    });
    check(QStringLiteral("Maximum liquid height cannot exceed shell height."), [&] {
        const Number s = tn("HEIGHT S"), ml = tn("HEIGHT ML");
        return s && ml && *s < *ml && *s != 0.0 && *ml != 0.0;
    });
    check(QStringLiteral("Tank volume cannot be zero."), [&] { return isZero(tn("VOLUME")); });
    paintCheck("SHL COLSHD", kPaintColours, QStringLiteral("Shell color must be specified."));
    paintCheck("PT_COND", kPaintConditions, QStringLiteral("Paint condition must be specified."));
    paintCheck("RF_COLSHD", kPaintColours, QStringLiteral("Roof color must be specified."));
    paintCheck("RF_COND", kPaintConditions, QStringLiteral("Roof condition must be specified."));
    listCheck("RF_TYPE", kFixedRoofTypes, QStringLiteral("Roof type must be specified."));
}

void ValidationRun::internalChecks()
{
    check(QStringLiteral("Tank volume cannot be zero."), [&] { return isZero(tn("VOLUME")); });
    check(QStringLiteral("Tank diameter cannot be zero."), [&] { return isZero(tn("DIAMETER")); });
    paintCheck("SHL COLSHD", kPaintColours, QStringLiteral("Shell color must be specified."));
    paintCheck("PT_COND", kPaintConditions, QStringLiteral("Paint condition must be specified."));
    listCheck("SHL_COND", kShellConditions, QStringLiteral("Shell condition must be specified."));
    paintCheck("RF_COLSHD", kPaintColours, QStringLiteral("Roof color must be specified."));
    paintCheck("RF_COND", kPaintConditions, QStringLiteral("Roof condition must be specified."));
    if (!present(tv("RIM_PRIM")))
        record(QStringLiteral("Primary seal type must be specified."));
    secondarySealCheck();
    listCheck("FITTING", kFittingCategories, QStringLiteral("Roof fitting category must be specified."));

    // A roof that is not self-supporting stands on columns: fill in the typical ones.
    const auto onColumns = [&] {
        const auto selfSupporting = flag(*m_tank, QStringLiteral("SELF_SUP"));
        return selfSupporting && !*selfSupporting;
    };
    const QString columns = QStringLiteral("Support columns of a roof that is not self-supporting");
    attempt(QString(), columns, [&] {
        if (onColumns() && isZero(tn("COL_NO")))
            setTankField("COL_NO", QVariant(qlonglong(Columns(need(*m_tank, QStringLiteral("DIAMETER"))))));
    });
    attempt(QString(), columns, [&] {
        if (onColumns() && isZero(tn("COL_DIAM")))
            setTankField("COL_DIAM", QVariant(qlonglong(1)));
    });

    listCheck("DECK_TYPE", kDeckTypes, QStringLiteral("Deck type must be specified."));
    if (textIs(tv("DECK_TYPE"), QStringLiteral("Bolted"))) {
        listCheck("DECK_CONSTRUCT", kDeckConstructions, QStringLiteral("Deck construction must be specified."));
        check(QStringLiteral("Deck seam type or deck seam length must be specified."),
              [&] { return !present(tv("DECK_SEAM")) && isZero(tn("DECK_SEAM_LENGTH")); });
    }
    fittingsCheck();
}

void ValidationRun::externalChecks()
{
    check(QStringLiteral("Tank volume cannot be zero."), [&] { return isZero(tn("VOLUME")); });
    check(QStringLiteral("Tank diameter cannot be zero."), [&] { return isZero(tn("DIAMETER")); });
    paintCheck("SHL COLSHD", kPaintColours, QStringLiteral("Shell Color must be specified."));
    paintCheck("PT_COND", kPaintConditions, QStringLiteral("Paint Condition must be specified."));
    listCheck("SHL_COND", kShellConditions, QStringLiteral("Shell Condition must be specified."));
    listCheck("TANK_CONSTRUCT", kShellConstructions, QStringLiteral("Tank construction must be specified."));
    if (!present(tv("RIM_PRIM")))
        record(QStringLiteral("Primary seal type must be specified."));
    secondarySealCheck();
    listCheck("FITTING", kFittingCategories, QStringLiteral("Roof fitting category must be specified."));
    listCheck("RF_TYPE", kFloatingRoofTypes, QStringLiteral("Roof Type must be specified."));
    fittingsCheck();
}

// An empty secondary seal means "None" when the reference rim seals know that pair.
void ValidationRun::secondarySealCheck()
{
    if (present(tv("RIM_SEC")))
        return;
    m_rimseal->setIndex(QStringLiteral("primsec"));
    QVariant primary = tv("RIM_PRIM");
    bool found = false;
    if (!isNullValue(primary)) {
        m_rimseal->seek(QStringLiteral("="), {primary, kNone});
        found = !m_rimseal->noMatch();
    }
    if (found)
        setTankField("RIM_SEC", kNone);
    else
        record(QStringLiteral("Secondary seal type must be specified."));
}

void ValidationRun::fittingsCheck()
{
    bool found = false;
    walkKeyed(*m_fittings, QStringLiteral("fitid"), {QStringLiteral("ID")}, {double(m_tankId)}, [&] {
        if (!found && isThisTank(m_fittings->value(QStringLiteral("ID"))))
            found = true;
    });
    if (!found)
        record(QStringLiteral("The tank must have fittings."));
}

void ValidationRun::bandCheck(double expected, const QString &message)
{
    double lower = expected - expected * 0.1;
    double upper = expected * 1.1;
    const Number volume = tn("VOLUME");
    if (volume && (*volume < lower || *volume > upper))
        record(message);
}

void ValidationRun::volumeAgreement()
{
    const QString turnovers = QStringLiteral("The throughput, volume and turnovers must agree within 10%.");
    attempt(QString(), checkName(turnovers), [&] {
        if (isZero(tn("TURNOVER")))
            return;
        // Read in the order written, so that an empty field is named the same way every time.
        const double qNet = need(*m_tank, QStringLiteral("Q_NET"));
        const double turnover = need(*m_tank, QStringLiteral("TURNOVER"));
        bandCheck(displayRounded(fdiv(qNet, turnover)), turnovers);
    });
    if (m_tankType == kVerticalFixedRoofTank) {
        const QString dimensions = QStringLiteral("The volume, maximum shell height and diameter must agree within 10%.");
        attempt(QString(), checkName(dimensions), [&] {
            const double diameter = need(*m_tank, QStringLiteral("DIAMETER"));
            const double length = need(*m_tank, QStringLiteral("HEIGHT ML"));
            bandCheck(displayRounded(cylinderGallons(diameter, length)), dimensions);
        });
    }
    if (m_tankType == kHorizontalTank) {
        const QString dimensions = QStringLiteral("The volume does not agree with the shell length and diameter.");
        attempt(QString(), checkName(dimensions), [&] {
            const double diameter = need(*m_tank, QStringLiteral("DIAMETER"));
            const double length = need(*m_tank, QStringLiteral("HEIGHT S"));
            const double expected = displayRounded(cylinderGallons(diameter, length));
            const Number volume = tn("VOLUME");
            if (volume && *volume > expected * 1.1)
                record(dimensions);
        });
    }
}

bool ValidationRun::chemicalExists(const QVariant &name)
{
    if (isNullValue(name))
        return false;
    m_chemical->setIndex(QStringLiteral("chemname"));
    m_chemical->seek(QStringLiteral("="), {name});
    return !m_chemical->noMatch();
}

const QString kMonthlyText = QStringLiteral(
    " You may not run a monthly report for more than one month for a mixture not part of the chemical database.  "
    "Add this chemical to the chemical database if you want to run monthly reports for this chemical.");

// A mixture that is not a chemical of the reference table can be reported by month only when
// its composition allows it. Only a mixture stored in more than one of the report's months is
// looked at: each mixture's own months count, so one mixture's schedule never decides another's.
void ValidationRun::monthlyChecks()
{
    walkKeyed(*m_mixtures, QStringLiteral("idmix"), {QStringLiteral("ID")}, {double(m_tankId)}, [&] {
        if (!isThisTank(m_mixtures->value(QStringLiteral("ID"))))
            return;
        const QString subject = QStringLiteral("Mixture: ") + textOr(m_mixtures->value(QStringLiteral("MIX NAME"))) +
                                QStringLiteral("  ");
        attempt(subject, checkName(kMonthlyText), [&] { monthlyCheck(); });
    });
}

void ValidationRun::monthlyCheck()
{
    const auto &monthList = months();
    int count = 0;
    for (int m = 0; m < 12; ++m) {
        const auto stored = flag(*m_mixtures, monthList[m].name);
        if (stored && *stored && m_monthSelected[m])
            ++count;
    }
    if (count <= 1)
        return;
    QVariant name = m_mixtures->value(QStringLiteral("MIX NAME"));
    if (chemicalExists(name))
        return;
    QVariant specOpt = mv("SPEC_OPT");
    bool fails = false;
    if (textIs(specOpt, kPartial) || textIs(specOpt, kNone)) {
        fails = true;
    } else if (textIs(specOpt, kVapor)) {
        double sum = 0.0;
        const Number mixNumber = mn("MIX ID");
        if (mixNumber) {
            for (const ComponentValues &c : componentsOf(long(std::nearbyint(*mixNumber))))
                sum += cneed(c, c.vpFract, "VP_FRACT");
        }
        fails = sum < 99.9 || sum > 100.1;
    }
    if (fails)
        record(QStringLiteral("Mixture: ") + textOr(name) + kMonthlyText);
}

// Returns false when the validation ends here (a tank without mixtures).
bool ValidationRun::scheduleChecks()
{
    const auto &monthList = months();
    Needed sum{0.0, {}};
    QString monthsCause;
    long count = 0;
    std::array<bool, 12> inUse{};
    db::Bookmark lone = 0;

    walkKeyed(*m_mixtures, QStringLiteral("idmix"), {QStringLiteral("ID")}, {double(m_tankId)}, [&] {
        if (!isThisTank(m_mixtures->value(QStringLiteral("ID"))))
            return;
        try {
            for (int m = 0; m < 12 && sum.value; ++m)
                sum.value = checked(*sum.value + need(*m_mixtures, monthList[m].thruField));
        } catch (const Unusable &u) {
            sum = {std::nullopt, u.cause()};
        }
        ++count;
        lone = m_mixtures->bookmark();
        try {
            for (int m = 0; m < 12; ++m) {
                const auto stored = flag(*m_mixtures, monthList[m].name);
                if (stored && *stored)
                    inUse[m] = true;
            }
        } catch (const Unusable &u) {
            monthsCause = u.cause();
        }
    });

    if (count == 0) {
        record(QStringLiteral("There is no mixture information for this tank!"));
        return false;
    }

    // A lone mixture without a schedule is stored all year, a twelfth of the throughput a month.
    // It is written to that mixture whatever its number. Without a usable throughput it is not,
    // and the checks below say why.
    if (sum.value && *sum.value == 0.0 && count == 1 && m_qNet.value) {
        m_mixtures->setBookmark(lone);
        m_mixtures->edit();
        for (int m = 0; m < 12; ++m)
            m_mixtures->setValue(monthList[m].name, db::yesNo(true));
        for (int m = 0; m < 12; ++m)
            m_mixtures->setValue(monthList[m].thruField, QVariant(*m_qNet.value / 12.0));
        m_mixtures->update();
        sum.value = *m_qNet.value;
    }

    const QString noMonth = QStringLiteral("You have not selected a mixture for any of the months.");
    const QString notPositiveSum = QStringLiteral("The sum of the mixture throughputs must be greater than zero.");
    const QString inconsistent = QStringLiteral("The total throughput is inconsistent with the sum of the mixture thruputs.");
    check(noMonth, [&] {
        if (count > 1 && !monthsCause.isEmpty())
            throw Unusable(monthsCause);
        return count > 1 && std::none_of(inUse.begin(), inUse.end(), [](bool b) { return b; });
    });
    check(notPositiveSum, [&] { return m_qNet.get() < 0.0; });
    check(notPositiveSum, [&] { return sum.get() < 0.0; });
    check(inconsistent, [&] { return sum.get() > 0.0 && m_qNet.get() == 0.0; });
    check(inconsistent, [&] {
        const double s = sum.get();
        return s > 0.0 && m_qNet.get() > 0.0 && std::fabs(checked(s / m_qNet.get()) - 1.0) > 0.01;
    });
    return true;
}

std::vector<ComponentValues> ValidationRun::componentsOf(long mixId)
{
    std::vector<ComponentValues> rows;
    walkKeyed(*m_components, QStringLiteral("IDMIX"), {QStringLiteral("ID"), QStringLiteral("MIX ID")},
              {double(m_tankId), double(mixId)}, [&] {
        if (!isThisTank(m_components->value(QStringLiteral("ID"))))
            return;
        if (!numberIs(m_components->value(QStringLiteral("MIX ID")), double(mixId)))
            return;
        auto &rs = *m_components;
        rows.push_back({rs.value(QStringLiteral("NAME")), rs.value(QStringLiteral("WT_FRACT")),
                        rs.value(QStringLiteral("VP_FRACT")), rs.value(QStringLiteral("WEIGHT")),
                        rs.value(QStringLiteral("MOLWT")), rs.value(QStringLiteral("VP_MOLWT")), recordLabel(rs),
                        rs.bookmark()});
    });
    // The run copies a known chemical's molecular weights into its component rows before it
    // computes: an empty one is checked as the chemical's.
    for (ComponentValues &c : rows) {
        if (!isNullValue(c.molwt) && !isNullValue(c.vpMolwt))
            continue;
        if (!chemicalExists(c.name))
            continue;
        if (isNullValue(c.molwt))
            c.molwt = m_chemical->value(QStringLiteral("MOLWT"));
        if (isNullValue(c.vpMolwt))
            c.vpMolwt = m_chemical->value(QStringLiteral("VP_MOLWT"));
    }
    return rows;
}

Components ValidationRun::asRows(const std::vector<ComponentValues> &components)
{
    Components rows;
    for (const ComponentValues &c : components)
        rows.push_back({textOr(c.name), c.wtFract, c.weight, c.molwt, c.vpMolwt, c.vpFract});
    return rows;
}

void ValidationRun::propertyChecks()
{
    walkKeyed(*m_mixtures, QStringLiteral("idmix"), {QStringLiteral("ID")}, {double(m_tankId)}, [&] {
        if (isThisTank(m_mixtures->value(QStringLiteral("ID"))))
            checkMixture();
    });
}

void ValidationRun::checkMixture()
{
    auto &mix = *m_mixtures;
    // A mixture without a name still gets readable messages.
    const QString name = textOr(mix.value(QStringLiteral("MIX NAME")));
    const QString subject = QStringLiteral("Mixture: ") + name + QStringLiteral("  ");
    long mixId = 0;
    try {
        mixId = long(std::nearbyint(need(mix, QStringLiteral("MIX ID"))));
    } catch (const Unusable &u) {
        record(subject + QStringLiteral("The checks of this mixture could not be made: ") + u.cause() + QLatin1Char('.'));
        return;
    }
    QSet<QString> recorded;
    auto fail = [&](const QString &text) {
        recorded.insert(text);
        record(QStringLiteral("Mixture: ") + name + text);
    };
    auto mixCheck = [&](const QString &text, const auto &fails) {
        attempt(subject, checkName(text), [&] {
            if (fails())
                fail(text);
        });
    };

    const auto specOpt = [&] { return mv("SPEC_OPT"); };
    const auto composition = [&] { return mv("COMPONENT"); };
    const bool fixedRoof = isFixedRoofType(m_tankType);
    const bool floatingRoof = m_tankType == kInternalFloatingRoofTank || m_tankType == kDomedExternalFloatingRoofTank || m_tankType == kExternalFloatingRoofTank;

    mixCheck(kMixCategory, [&] { return !inList(mix.value(QStringLiteral("C_CATEGORY")), kCategories); });
    mixCheck(kMixTempNegative, [&] {
        return isNegative(mn("ALS_TEMP")) || isNegative(mn("MLS_TEMP")) || isNegative(mn("XLS_TEMP"));
    });
    mixCheck(kMixAvgAboveMax, [&] {
        const Number als = mn("ALS_TEMP"), xls = mn("XLS_TEMP");
        return als && xls && *als > *xls && *xls != 0.0;
    });
    mixCheck(kMixAvgBelowMin, [&] {
        const Number als = mn("ALS_TEMP"), mls = mn("MLS_TEMP"), xls = mn("XLS_TEMP");
        return als && mls && xls && *als < *mls && *xls != 0.0;
    });
    mixCheck(kMixLiquidMW, [&] { return textIsNot(specOpt(), kNone) && notPositive(mn("MOLWT")); });
    mixCheck(kMixVaporMW, [&] { return notPositive(mn("VP_MOLWT")); });
    attempt(subject, checkName(QStringLiteral("Vapor pressures must not be greater than the atmospheric pressure of the nearest city.")), [&] {
        const double pa = m_atmosPrs.get();
        if (atLeast(mn("VP"), pa) || atLeast(mn("VP_MIN"), pa) || atLeast(mn("VP_MAX"), pa))
            fail(QStringLiteral("  Vapor pressures must not be greater than ") + QString::number(pa, 'g', 15) +
                 QStringLiteral(" psia. (The atmospheric pressure of the nearest city.)"));
    });
    const auto storedProperties = [&] {
        return textIsNot(specOpt(), kFull) && textIsNot(composition(), QStringLiteral("Single"));
    };
    if (fixedRoof)
        mixCheck(kMixVpPositiveFixed, [&] {
            return storedProperties() && (notPositive(mn("VP")) || notPositive(mn("VP_MIN")) || notPositive(mn("VP_MAX")));
        });
    if (floatingRoof) {
        mixCheck(kMixVpPositiveFloat, [&] { return storedProperties() && notPositive(mn("VP")); });
        mixCheck(kMixDensity, [&] { return storedProperties() && notPositive(mn("L_DENS")); });
    }

    const std::vector<ComponentValues> components = componentsOf(mixId);
    mixCheck(kMixWeightsNot100, [&] {
        if (!textIs(specOpt(), kFull))
            return false;
        double s = 0.0;
        for (const auto &c : components) {
            const Number wt = cn(c, c.wtFract, "WT_FRACT");
            if (wt && *wt > 0.0)
                s += *wt;
            else
                s = 100.0;
        }
        return s < 99.9 || s > 100.1;
    });

    // The checks that follow are made only for a mixture whose weights and vapour pressure are
    // usable and above zero (the remaining checks divide by them). An unusable one leaves a row
    // for each of them; one not above zero is recorded (unless a check above already did).
    QStringList rest{kMixWeightsAbove100, kMixFractionsAboveOne};
    if (fixedRoof)
        rest << kMixExpansionNegative;
    bool full = false, unspeciated = false;
    double mvw = 0, ml = 0, tla = 0, tln = 0, tlx = 0, p = 0;
    try {
        const QVariant option = specOpt();
        full = textIs(option, kFull);
        unspeciated = isUnspeciated(textOr(option));
        mvw = need(mix, QStringLiteral("VP_MOLWT"));
        ml = liquidMolWeight(
            textOr(option), [&] { return mn("MOLWT"); }, [&] { return need(mix, QStringLiteral("MOLWT")); });
        tla = FtoR(need(mix, QStringLiteral("ALS_TEMP")));
        tln = FtoR(need(mix, QStringLiteral("MLS_TEMP")));
        tlx = FtoR(need(mix, QStringLiteral("XLS_TEMP")));
        if (full) {
            // What the mixture's vapour pressure is computed from.
            for (const auto &c : components) {
                if (!isPositive(cn(c, c.wtFract, "WT_FRACT")))
                    cneed(c, c.weight, "WEIGHT");
                cneed(c, c.molwt, "MOLWT");
                cn(c, c.vpMolwt, "VP_MOLWT");
                cn(c, c.vpFract, "VP_FRACT");
                chemicalName(c);
            }
            p = MixturePVA(asRows(components), tla, contextPva(m_ctx));
        } else {
            p = need(mix, QStringLiteral("VP"));
        }
    } catch (const Unusable &u) {
        for (const QString &text : rest)
            skipped(subject, checkName(text), u.cause());
        return;
    }
    // An unspeciated mixture needs no liquid molecular weight: its components get no share.
    if (!(mvw > 0.0 && (ml > 0.0 || unspeciated) && p > 0.0)) {
        if (mvw <= 0.0 && !recorded.contains(kMixVaporMW))
            fail(kMixVaporMW);
        if (ml <= 0.0 && !unspeciated && !recorded.contains(kMixLiquidMW))
            fail(kMixLiquidMW);
        if (p <= 0.0 && !recorded.contains(kMixVpPositiveFixed) && !recorded.contains(kMixVpPositiveFloat))
            fail(fixedRoof ? kMixVpPositiveFixed : kMixVpPositiveFloat);
        return;
    }

    // The liquid weight sum: each component's percent, or its relative weight without one.
    Needed w{0.0, {}};
    try {
        for (const auto &c : components) {
            const Number wt = cn(c, c.wtFract, "WT_FRACT");
            if (wt && *wt > 0.0) {
                *w.value += *wt;
            } else {
                const Number weight = cn(c, c.weight, "WEIGHT");
                if (weight && *weight > 0.0)
                    *w.value += *weight;
            }
        }
    } catch (const Unusable &u) {
        w = {std::nullopt, u.cause()};
    }
    mixCheck(kMixWeightsAbove100, [&] { return w.get() > 100.0 && textIsNot(specOpt(), kFull); });

    attempt(subject, checkName(kMixFractionsAboveOne), [&] {
        const QVariant option = specOpt();
        const bool vaporWeight = textIs(option, kVapor);
        double y = 0.0;
        double z = 0.0;
        for (const auto &c : components) {
            const bool zeroFraction =
                (full && isZero(cn(c, c.weight, "WEIGHT")) && isZero(cn(c, c.wtFract, "WT_FRACT"))) ||
                (textIs(option, kPartial) && isZero(cn(c, c.wtFract, "WT_FRACT"))) ||
                (vaporWeight && isZero(cn(c, c.vpFract, "VP_FRACT")));
            if (zeroFraction) {
                record(kZeroFractions);
                break;
            }
            if (vaporWeight) {
                z += cneed(c, c.vpFract, "VP_FRACT") / 100.0;
                continue;
            }
            const Number wt = cn(c, c.wtFract, "WT_FRACT");
            double x;
            if (wt && *wt > 0.0)
                x = fdiv((*wt / 100.0) * ml, cneed(c, c.molwt, "MOLWT"));
            else
                x = fdiv(fdiv(cneed(c, c.weight, "WEIGHT"), w.get()) * ml, cneed(c, c.molwt, "MOLWT"));
            double pv = PVA(m_ctx, chemicalName(c), tla);
            double q = pv * x;
            z = checked(z + fdiv(fdiv(q, p) * cneed(c, c.vpMolwt, "VP_MOLWT"), mvw));
            y = checked(y + fdiv(q, p));
        }
        if (z > 1.01 || y > 1.01)
            fail(kMixFractionsAboveOne);
    });

    if (!fixedRoof)
        return;

    attempt(subject, checkName(kMixExpansionNegative), [&] {
        positionTank();
        const double ventP = tn("VENT_P").value_or(0.0);
        const double ventV = tn("VENT_V").value_or(0.0);
        const double alpha = Solar(textOr(tv("SHL COLSHD")), textOr(tv("PT_COND")), textOr(tv("RF_COLSHD")),
                                   textOr(tv("RF_COND")));
        const double pva = need(mix, QStringLiteral("VP"));
        const double pvx = need(mix, QStringLiteral("VP_MAX"));
        const double pvn = need(mix, QStringLiteral("VP_MIN"));
        const double pa = m_atmosPrs.get();
        // Either case has been recorded above (a temperature below zero, a vapour pressure at the
        // atmospheric pressure); the factor cannot be formed, so only this mixture's check is skipped.
        if (!(tla != 0.0 && pa - pva != 0.0))
            return;
        const double ke = VaporExpansionUnclamped(tlx, tln, alpha, m_insolAnn.get(), tla, pa, ventP, ventV, pva, pvx,
                                                  pvn, m_heated.get() != 0.0);
        if (ke < 0.0)
            fail(kMixExpansionNegative);
    });
}

// Records the row of a problem that stopped the validation; false when even that fails.
bool recordStop(ValidationRun &run, const QString &message)
{
    try {
        run.recordStop(message);
        return true;
    } catch (const std::exception &) {
        run.dropPendingEdits();
        return false;
    }
}

// After a failure that stopped the validation: its edits dropped, the rows of the checks not made
// before it recorded.
void closeAfterFailure(ValidationRun &run)
{
    run.dropPendingEdits();
    try {
        run.flushSkipped();
    } catch (const std::exception &) {
        run.dropPendingEdits();
    }
}

} // namespace

void Validate(CalcContext &ctx, long TankID, const QString &reportPeriod, const MonthFlags &monthSelected,
              const InputFindings *findings)
{
    ValidationRun run(ctx, TankID, reportPeriod, monthSelected, findings);
    try {
        ctx.bTankErrors = run.run();
    } catch (const BadValue &e) {
        // An empty or unreadable value is a data problem of its record: a row naming the record
        // and the field, and the run goes on with the next tank.
        closeAfterFailure(run);
        if (!recordStop(run, e.rowText()))
            ox::ReportError(kWhere, e);
        ctx.bTankErrors = true;
    } catch (const db::DbError &e) {
        closeAfterFailure(run);
        // Text in a number field: name every such value of the tank's records.
        if (e.number() != db::ErrTypeMismatch ||
            recordTextInNumberFields(ctx, TankID, [&](const QString &m) { recordStop(run, m); }) == 0)
            ox::ReportError(kWhere, e);
        ctx.bTankErrors = true;
    } catch (const std::exception &e) {
        closeAfterFailure(run);
        ox::ReportError(kWhere, e);
        // The tank could not be checked to the end: hold it back from the calculation.
        ctx.bTankErrors = true;
    }
}

bool Validate(db::Database &client, db::Database &tankData, long TankID, const QString &reportPeriod,
              const MonthFlags &monthSelected)
{
    CalcContext ctx(client, tankData);
    Validate(ctx, TankID, reportPeriod, monthSelected);
    return ctx.bTankErrors;
}

} // namespace emission
