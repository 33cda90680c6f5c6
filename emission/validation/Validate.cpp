#include "Validate.h"

#include "emission/common/Arith.h"
#include "emission/common/BadValue.h"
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

bool isZero(const QVariant &v)
{
    auto n = optNumber(v);
    return n && *n == 0.0;
}
bool isNegative(const QVariant &v)
{
    auto n = optNumber(v);
    return n && *n < 0.0;
}
bool notPositive(const QVariant &v)
{
    auto n = optNumber(v);
    return n && *n <= 0.0;
}
bool atLeast(const QVariant &v, double limit)
{
    auto n = optNumber(v);
    return n && *n >= limit;
}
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
bool flagIs(const QVariant &v, bool value)
{
    auto f = optFlag(v);
    return f && *f == value;
}
bool numberIs(const QVariant &v, double value)
{
    auto n = optNumber(v);
    return n && *n == value;
}

QString requireText(const db::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    if (isNullValue(v))
        raiseEmpty(rs, field);
    return v.toString();
}
bool requireFlag(const db::Recordset &rs, const QString &field)
{
    auto f = optFlag(rs.value(field));
    if (!f)
        raiseEmpty(rs, field);
    return *f;
}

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

// One component row of the mixture being checked.
struct ComponentValues {
    QVariant name, wtFract, vpFract, weight, molwt, vpMolwt;
    QString label; // names the row in an error row about one of its values
};

// A component value the checks need: an empty one is a data problem of that row.
double need(const ComponentValues &c, const QVariant &v, const char *field)
{
    if (isNullValue(v))
        throw BadValue(BadValueKind::Empty, c.label, QString::fromLatin1(field), QString(),
                       QStringLiteral("Invalid use of Null"));
    return number(v);
}

class ValidationRun {
public:
    ValidationRun(CalcContext &ctx, long tankId, const QString &period, const MonthFlags &monthSelected)
        : m_ctx(ctx), m_tankId(tankId), m_period(period), m_monthSelected(monthSelected)
    {
    }

    // Runs every check; returns the problem flag. Throws on a failure that stops the validation.
    bool run();
    // Records a data problem that stopped the validation part way.
    void recordStop(const QString &message) { record(message); }
    // Abandons edits left open by a failure (nothing half-written is saved).
    void dropPendingEdits();

private:
    QVariant tv(const char *field) const { return m_tank->value(QString::fromLatin1(field)); }
    bool isThisTank(const QVariant &id) const { return numberIs(id, double(m_tankId)); }

    void openTables();
    void positionTank();
    void record(const QString &message);
    void setTankField(const char *field, const QVariant &value);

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
    bool chemicalExists(const QVariant &name);
    bool scheduleChecks();
    void propertyChecks();
    void checkMixture();
    std::vector<ComponentValues> componentsOf(long mixId);

    CalcContext &m_ctx;
    long m_tankId;
    QString m_period;
    MonthFlags m_monthSelected;

    db::Recordset *m_met = nullptr, *m_tank = nullptr, *m_mixtures = nullptr, *m_components = nullptr,
                  *m_error = nullptr, *m_fittings = nullptr, *m_rimseal = nullptr, *m_chemical = nullptr;

    bool m_problem = false;
    bool m_solarInputsOk = true;
    QString m_tankType;
    QString m_userId;
    bool m_heated = false;
    double m_atmosPrs = 0.0;
    double m_insolAnn = 0.0;
    double m_qNet = 0.0;
    QHash<QString, bool> m_chemicalUsable; // by name, folded as the chemical index folds names
};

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
    m_error->addNew();
    m_error->setValue(QStringLiteral("ID"), QVariant(qlonglong(m_tankId)));
    m_error->setValue(QStringLiteral("USER ID"), m_userId);
    m_error->setValue(QStringLiteral("error"), message);
    m_error->update();
    m_problem = true;
}

// Completed values are saved at once, one field at a time, whatever the outcome of the run.
void ValidationRun::setTankField(const char *field, const QVariant &value)
{
    m_tank->edit();
    m_tank->setValue(QString::fromLatin1(field), value);
    m_tank->update();
    positionTank();
}

bool ValidationRun::run()
{
    openTables();
    m_problem = false;
    m_solarInputsOk = true;

    positionTank();
    m_userId = requireText(*m_tank, QStringLiteral("USER ID"));
    m_tankType = requireText(*m_tank, QStringLiteral("TANK_TYPE"));
    m_heated = requireFlag(*m_tank, QStringLiteral("HEATED"));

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

    m_qNet = fieldNumber(*m_tank, QStringLiteral("Q_NET"));

    if (!m_solarInputsOk) {
        record(QStringLiteral("Tank errors must be fixed before mixture information can be checked."));
        return m_problem;
    }
    if (!scheduleChecks())
        return m_problem;
    propertyChecks();
    return m_problem;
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
        m_atmosPrs = fieldNumber(*m_met, QStringLiteral("ATMOS_PRS"));
        m_insolAnn = fieldNumber(*m_met, QStringLiteral("INSOL_ANN"));
    } else {
        record(QStringLiteral("Nearest major city must be specified."));
        m_solarInputsOk = false;
    }
}

void ValidationRun::horizontalChecks()
{
    if (isZero(tv("DIAMETER")))
        record(QStringLiteral("Tank Diameter cannot be zero."));
    if (isZero(tv("HEIGHT S")))
        record(QStringLiteral("Shell length cannot be zero."));
    if (notPositive(tv("VOLUME")))
        record(QStringLiteral("Working volume must be specified."));
    // An underground tank takes no sun: its paint plays no part.
    if (flagIs(tv("UNDER"), false)) {
        paintCheck("SHL COLSHD", kPaintColours, QStringLiteral("Shell color must be specified."));
        paintCheck("PT_COND", kPaintConditions, QStringLiteral("Paint condition must be specified."));
    }
}

void ValidationRun::verticalChecks()
{
    if (isZero(tv("DIAMETER")))
        record(QStringLiteral("Tank diameter cannot be zero."));
    if (isZero(tv("HEIGHT S")))
        record(QStringLiteral("Shell height cannot be zero."));
    if (isZero(tv("HEIGHT ML")))
        record(QStringLiteral("Maximum liquid height cannot be zero."));
    if (isZero(tv("HEIGHT AL")))
        record(QStringLiteral("Average liquid height cannot be zero."));
    {
        auto al = optNumber(tv("HEIGHT AL"));
        auto ml = optNumber(tv("HEIGHT ML"));
        if (al && ml && *al > *ml)
            record(QStringLiteral("Average liquid height cannot exceed maximum liquid height."));
    }
    {
        auto s = optNumber(tv("HEIGHT S"));
        auto ml = optNumber(tv("HEIGHT ML"));
        if (s && ml && *s < *ml && *s != 0.0 && *ml != 0.0)
            record(QStringLiteral("Maximum liquid height cannot exceed shell height."));
    }
    if (isZero(tv("VOLUME")))
        record(QStringLiteral("Tank volume cannot be zero."));
    paintCheck("SHL COLSHD", kPaintColours, QStringLiteral("Shell color must be specified."));
    paintCheck("PT_COND", kPaintConditions, QStringLiteral("Paint condition must be specified."));
    paintCheck("RF_COLSHD", kPaintColours, QStringLiteral("Roof color must be specified."));
    paintCheck("RF_COND", kPaintConditions, QStringLiteral("Roof condition must be specified."));
    listCheck("RF_TYPE", kFixedRoofTypes, QStringLiteral("Roof type must be specified."));
}

void ValidationRun::internalChecks()
{
    if (isZero(tv("VOLUME")))
        record(QStringLiteral("Tank volume cannot be zero."));
    if (isZero(tv("DIAMETER")))
        record(QStringLiteral("Tank diameter cannot be zero."));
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
    if (flagIs(tv("SELF_SUP"), false) && isZero(tv("COL_NO"))) {
        long columns = Columns(fieldNumber(*m_tank, QStringLiteral("DIAMETER")));
        setTankField("COL_NO", QVariant(qlonglong(columns)));
    }
    if (flagIs(tv("SELF_SUP"), false) && isZero(tv("COL_DIAM")))
        setTankField("COL_DIAM", QVariant(qlonglong(1)));

    listCheck("DECK_TYPE", kDeckTypes, QStringLiteral("Deck type must be specified."));
    if (textIs(tv("DECK_TYPE"), QStringLiteral("Bolted"))) {
        listCheck("DECK_CONSTRUCT", kDeckConstructions, QStringLiteral("Deck construction must be specified."));
        if (!present(tv("DECK_SEAM")) && isZero(tv("DECK_SEAM_LENGTH")))
            record(QStringLiteral("Deck seam type or deck seam length must be specified."));
    }
    fittingsCheck();
}

void ValidationRun::externalChecks()
{
    if (isZero(tv("VOLUME")))
        record(QStringLiteral("Tank volume cannot be zero."));
    if (isZero(tv("DIAMETER")))
        record(QStringLiteral("Tank diameter cannot be zero."));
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
    auto volume = optNumber(tv("VOLUME"));
    if (volume && (*volume < lower || *volume > upper))
        record(message);
}

void ValidationRun::volumeAgreement()
{
    if (!isZero(tv("TURNOVER"))) {
        // Read in the order written, so that an empty field is named the same way every time.
        const double qNet = fieldNumber(*m_tank, QStringLiteral("Q_NET"));
        const double turnover = fieldNumber(*m_tank, QStringLiteral("TURNOVER"));
        double expected = displayRounded(fdiv(qNet, turnover));
        bandCheck(expected, QStringLiteral("The throughput, volume and turnovers must agree within 10%."));
    }
    if (m_tankType == kVerticalFixedRoofTank) {
        const double diameter = fieldNumber(*m_tank, QStringLiteral("DIAMETER"));
        const double length = fieldNumber(*m_tank, QStringLiteral("HEIGHT ML"));
        double expected = displayRounded(cylinderGallons(diameter, length));
        bandCheck(expected, QStringLiteral("The volume, maximum shell height and diameter must agree within 10%."));
    }
    if (m_tankType == kHorizontalTank) {
        const double diameter = fieldNumber(*m_tank, QStringLiteral("DIAMETER"));
        const double length = fieldNumber(*m_tank, QStringLiteral("HEIGHT S"));
        double expected = displayRounded(cylinderGallons(diameter, length));
        auto volume = optNumber(tv("VOLUME"));
        if (volume && *volume > expected * 1.1)
            record(QStringLiteral("The volume does not agree with the shell length and diameter."));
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

// A mixture that is not a chemical of the reference table can be reported by month only when
// its composition allows it. Only a mixture stored in more than one of the report's months is
// looked at: each mixture's own months count, so one mixture's schedule never decides another's.
void ValidationRun::monthlyChecks()
{
    const auto &monthList = months();
    walkKeyed(*m_mixtures, QStringLiteral("idmix"), {QStringLiteral("ID")}, {double(m_tankId)}, [&] {
        if (!isThisTank(m_mixtures->value(QStringLiteral("ID"))))
            return;
        int count = 0;
        for (int m = 0; m < 12; ++m) {
            if (flagIs(m_mixtures->value(monthList[m].name), true) && m_monthSelected[m])
                ++count;
        }
        if (count <= 1)
            return;
        QVariant name = m_mixtures->value(QStringLiteral("MIX NAME"));
        if (chemicalExists(name))
            return;
        QVariant specOpt = m_mixtures->value(QStringLiteral("SPEC_OPT"));
        bool fails = false;
        if (textIs(specOpt, kPartial) || textIs(specOpt, kNone)) {
            fails = true;
        } else if (textIs(specOpt, kVapor)) {
            double sum = 0.0;
            QVariant mixId = m_mixtures->value(QStringLiteral("MIX ID"));
            auto mixNumber = optNumber(mixId);
            if (mixNumber)
            walkKeyed(*m_components, QStringLiteral("IDMIX"), {QStringLiteral("ID"), QStringLiteral("MIX ID")},
                      {double(m_tankId), *mixNumber}, [&] {
                if (!isThisTank(m_components->value(QStringLiteral("ID"))))
                    return;
                if (!mixNumber || !numberIs(m_components->value(QStringLiteral("MIX ID")), *mixNumber))
                    return;
                sum += fieldNumber(*m_components, QStringLiteral("VP_FRACT"));
            });
            fails = sum < 99.9 || sum > 100.1;
        }
        if (fails)
            record(QStringLiteral("Mixture: ") + textOr(name) +
                   QStringLiteral(" You may not run a monthly report for more than one month for a mixture not "
                                  "part of the chemical database.  Add this chemical to the chemical database "
                                  "if you want to run monthly reports for this chemical."));
    });
}

// Returns false when the validation ends here (a tank without mixtures).
bool ValidationRun::scheduleChecks()
{
    const auto &monthList = months();
    double sum = 0.0;
    long count = 0;
    std::array<bool, 12> inUse{};
    db::Bookmark lone = 0;

    walkKeyed(*m_mixtures, QStringLiteral("idmix"), {QStringLiteral("ID")}, {double(m_tankId)}, [&] {
        if (!isThisTank(m_mixtures->value(QStringLiteral("ID"))))
            return;
        for (int m = 0; m < 12; ++m)
            sum = checked(sum + fieldNumber(*m_mixtures, monthList[m].thruField));
        ++count;
        lone = m_mixtures->bookmark();
        for (int m = 0; m < 12; ++m) {
            if (flagIs(m_mixtures->value(monthList[m].name), true))
                inUse[m] = true;
        }
    });

    if (count == 0) {
        record(QStringLiteral("There is no mixture information for this tank!"));
        return false;
    }

    // A lone mixture without a schedule is stored all year, a twelfth of the throughput a month.
    // It is written to that mixture whatever its number.
    if (sum == 0.0 && count == 1) {
        m_mixtures->setBookmark(lone);
        m_mixtures->edit();
        for (int m = 0; m < 12; ++m)
            m_mixtures->setValue(monthList[m].name, db::yesNo(true));
        for (int m = 0; m < 12; ++m)
            m_mixtures->setValue(monthList[m].thruField, QVariant(m_qNet / 12.0));
        m_mixtures->update();
        sum = m_qNet;
    }

    bool anyMonth = false;
    for (bool b : inUse)
        anyMonth = anyMonth || b;
    if (count > 1 && !anyMonth)
        record(QStringLiteral("You have not selected a mixture for any of the months."));
    if (m_qNet < 0.0)
        record(QStringLiteral("The sum of the mixture throughputs must be greater than zero."));
    if (sum < 0.0)
        record(QStringLiteral("The sum of the mixture throughputs must be greater than zero."));
    if (sum > 0.0 && m_qNet == 0.0)
        record(QStringLiteral("The total throughput is inconsistent with the sum of the mixture thruputs."));
    if (sum > 0.0 && m_qNet > 0.0 && std::fabs(checked(sum / m_qNet) - 1.0) > 0.01)
        record(QStringLiteral("The total throughput is inconsistent with the sum of the mixture thruputs."));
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
                        rs.value(QStringLiteral("MOLWT")), rs.value(QStringLiteral("VP_MOLWT")), recordLabel(rs)});
    });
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
    auto field = [&](const char *name) { return mix.value(QString::fromLatin1(name)); };

    const long mixId = long(std::nearbyint(fieldNumber(mix, QStringLiteral("MIX ID"))));
    // A mixture without a name still gets readable messages.
    const QString name = textOr(field("MIX NAME"));
    QSet<QString> recorded;
    auto fail = [&](const QString &text) {
        recorded.insert(text);
        record(QStringLiteral("Mixture: ") + name + text);
    };

    const QVariant specOpt = field("SPEC_OPT");
    const QVariant composition = field("COMPONENT");
    const bool fixedRoof = isFixedRoofType(m_tankType);
    const bool floatingRoof = m_tankType == kInternalFloatingRoofTank || m_tankType == kDomedExternalFloatingRoofTank || m_tankType == kExternalFloatingRoofTank;

    if (!inList(field("C_CATEGORY"), kCategories))
        fail(kMixCategory);
    if (isNegative(field("ALS_TEMP")) || isNegative(field("MLS_TEMP")) || isNegative(field("XLS_TEMP")))
        fail(kMixTempNegative);
    {
        auto als = optNumber(field("ALS_TEMP"));
        auto mls = optNumber(field("MLS_TEMP"));
        auto xls = optNumber(field("XLS_TEMP"));
        if (als && xls && *als > *xls && *xls != 0.0)
            fail(kMixAvgAboveMax);
        if (als && mls && xls && *als < *mls && *xls != 0.0)
            fail(kMixAvgBelowMin);
    }
    if (textIsNot(specOpt, kNone) && notPositive(field("MOLWT")))
        fail(kMixLiquidMW);
    if (notPositive(field("VP_MOLWT")))
        fail(kMixVaporMW);
    if (atLeast(field("VP"), m_atmosPrs) || atLeast(field("VP_MIN"), m_atmosPrs) ||
        atLeast(field("VP_MAX"), m_atmosPrs))
        fail(QStringLiteral("  Vapor pressures must not be greater than ") + QString::number(m_atmosPrs, 'g', 15) +
             QStringLiteral(" psia. (The atmospheric pressure of the nearest city.)"));
    const bool storedProperties = textIsNot(specOpt, kFull) && textIsNot(composition, QStringLiteral("Single"));
    if (fixedRoof && storedProperties) {
        if (notPositive(field("VP")) || notPositive(field("VP_MIN")) || notPositive(field("VP_MAX")))
            fail(kMixVpPositiveFixed);
    }
    if (floatingRoof && storedProperties) {
        if (notPositive(field("VP")))
            fail(kMixVpPositiveFloat);
        if (notPositive(field("L_DENS")))
            fail(kMixDensity);
    }

    const std::vector<ComponentValues> components = componentsOf(mixId);
    // The vapour pressures below come from the chemical data of the components: text in one of
    // its number fields is recorded here, once per chemical, instead of failing on the way.
    bool unusableChemical = false;
    for (const auto &c : components) {
        if (isNullValue(c.name))
            continue;
        const QString key = c.name.toString().toCaseFolded();
        if (!m_chemicalUsable.contains(key)) {
            const QStringList problems = chemicalTextInNumberFields(m_ctx, c.name.toString());
            for (const QString &m : problems)
                record(m);
            m_chemicalUsable.insert(key, problems.isEmpty());
        }
        unusableChemical = unusableChemical || !m_chemicalUsable.value(key);
    }
    if (unusableChemical)
        return;
    const bool full = textIs(specOpt, kFull);
    if (full) {
        double s = 0.0;
        for (const auto &c : components) {
            auto wt = optNumber(c.wtFract);
            if (wt && *wt > 0.0)
                s += *wt;
            else
                s = 100.0;
        }
        if (s < 99.9 || s > 100.1)
            fail(kMixWeightsNot100);
    }

    const double mv = fieldNumber(mix, QStringLiteral("VP_MOLWT"));
    const double ml = fieldNumber(mix, QStringLiteral("MOLWT"));
    const double tla = FtoR(fieldNumber(mix, QStringLiteral("ALS_TEMP")));
    const double tln = FtoR(fieldNumber(mix, QStringLiteral("MLS_TEMP")));
    const double tlx = FtoR(fieldNumber(mix, QStringLiteral("XLS_TEMP")));
    const double p = full ? MixturePVA(m_ctx, m_tankId, mixId, tla) : fieldNumber(mix, QStringLiteral("VP"));

    // The remaining checks divide by these. When one is unusable the rest of this mixture is
    // skipped, but it is recorded (unless a check above already did) and later mixtures are
    // still checked.
    if (!(mv > 0.0 && ml > 0.0 && p > 0.0)) {
        if (mv <= 0.0 && !recorded.contains(kMixVaporMW))
            fail(kMixVaporMW);
        // An unspeciated mixture needs no liquid molecular weight.
        if (ml <= 0.0 && !textIs(specOpt, kNone) && !recorded.contains(kMixLiquidMW))
            fail(kMixLiquidMW);
        if (p <= 0.0 && !recorded.contains(kMixVpPositiveFixed) && !recorded.contains(kMixVpPositiveFloat))
            fail(fixedRoof ? kMixVpPositiveFixed : kMixVpPositiveFloat);
        return;
    }

    double w = 0.0;
    for (const auto &c : components) {
        auto wt = optNumber(c.wtFract);
        auto weight = optNumber(c.weight);
        if (wt && *wt > 0.0)
            w += *wt;
        else if (weight && *weight > 0.0)
            w += *weight;
    }
    if (w > 100.0 && textIsNot(specOpt, kFull))
        fail(kMixWeightsAbove100);

    double y = 0.0;
    double z = 0.0;
    const bool vaporWeight = textIs(specOpt, kVapor);
    for (const auto &c : components) {
        bool zeroFraction = (full && isZero(c.weight) && isZero(c.wtFract)) ||
                            (textIs(specOpt, kPartial) && isZero(c.wtFract)) || (vaporWeight && isZero(c.vpFract));
        if (zeroFraction) {
            record(kZeroFractions);
            break;
        }
        if (vaporWeight) {
            z += need(c, c.vpFract, "VP_FRACT") / 100.0;
            continue;
        }
        auto wt = optNumber(c.wtFract);
        double x;
        if (wt && *wt > 0.0)
            x = fdiv((*wt / 100.0) * ml, need(c, c.molwt, "MOLWT"));
        else
            x = fdiv(fdiv(need(c, c.weight, "WEIGHT"), w) * ml, need(c, c.molwt, "MOLWT"));
        if (isNullValue(c.name))
            throw BadValue(BadValueKind::Empty, c.label, QStringLiteral("NAME"), QString(),
                           QStringLiteral("Invalid use of Null"));
        double pv = PVA(m_ctx, c.name.toString(), tla);
        double q = pv * x;
        z = checked(z + fdiv(fdiv(q, p) * need(c, c.vpMolwt, "VP_MOLWT"), mv));
        y = checked(y + fdiv(q, p));
    }
    if (z > 1.01 || y > 1.01)
        fail(kMixFractionsAboveOne);

    if (!fixedRoof)
        return;

    positionTank();
    const double ventP = numberOr(tv("VENT_P"));
    const double ventV = numberOr(tv("VENT_V"));
    const double alpha = Solar(textOr(tv("SHL COLSHD")), textOr(tv("PT_COND")), textOr(tv("RF_COLSHD")),
                               textOr(tv("RF_COND")));
    const double pva = fieldNumber(mix, QStringLiteral("VP"));
    const double pvx = fieldNumber(mix, QStringLiteral("VP_MAX"));
    const double pvn = fieldNumber(mix, QStringLiteral("VP_MIN"));
    // Either case has been recorded above (a temperature below zero, a vapour pressure at the
    // atmospheric pressure); the factor cannot be formed, so only this mixture's check is skipped.
    if (!(tla != 0.0 && m_atmosPrs - pva != 0.0))
        return;
    const double ke = VaporExpansionUnclamped(tlx, tln, alpha, m_insolAnn, tla, m_atmosPrs, ventP, ventV, pva,
                                              pvx, pvn, m_heated);
    if (ke < 0.0)
        fail(kMixExpansionNegative);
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

} // namespace

void Validate(CalcContext &ctx, long TankID, const QString &reportPeriod, const MonthFlags &monthSelected)
{
    ValidationRun run(ctx, TankID, reportPeriod, monthSelected);
    try {
        ctx.bTankErrors = run.run();
    } catch (const BadValue &e) {
        // An empty or unreadable value is a data problem of its record: a row naming the record
        // and the field, and the run goes on with the next tank.
        run.dropPendingEdits();
        if (!recordStop(run, e.rowText()))
            ox::ReportError(kWhere, e);
        ctx.bTankErrors = true;
    } catch (const db::DbError &e) {
        run.dropPendingEdits();
        // Text in a number field: name every such value of the tank's records.
        if (e.number() != db::ErrTypeMismatch ||
            recordTextInNumberFields(ctx, TankID, [&](const QString &m) { recordStop(run, m); }) == 0)
            ox::ReportError(kWhere, e);
        ctx.bTankErrors = true;
    } catch (const std::exception &e) {
        run.dropPendingEdits();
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
