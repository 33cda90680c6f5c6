// The mixture checks of the validation: the monthly-report check, the schedule checks and the
// default schedule of a lone mixture, the property checks, and data that must not break a run.
#include "ValidationFixture.h"

#include <map>

using namespace oxtest;

namespace {

const QVariant Null;

QVariantMap with(QVariantMap base, const QVariantMap &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Flags for the given months (0 = January) and nothing else.
QVariantMap storedIn(std::initializer_list<int> monthNumbers, double monthly = 0.0)
{
    QVariantMap m;
    const QStringList months = ValidationDb::months();
    const QStringList thru = ValidationDb::thruFields();
    for (int i = 0; i < 12; ++i) {
        m.insert(months[i], 0);
        m.insert(thru[i], 0.0);
    }
    for (int i : monthNumbers) {
        m.insert(months[i], -1);
        m.insert(thru[i], monthly);
    }
    return m;
}

// Stored in every month with the same throughput.
QVariantMap everyMonth(double monthly)
{
    QVariantMap m;
    for (const QString &month : ValidationDb::months())
        m.insert(month, -1);
    for (const QString &thru : ValidationDb::thruFields())
        m.insert(thru, monthly);
    return m;
}

emission::MonthFlags selected(std::initializer_list<int> monthNumbers)
{
    emission::MonthFlags f{};
    for (int i : monthNumbers)
        f[size_t(i)] = true;
    return f;
}

const QString kMonthlyText = QStringLiteral(
    " You may not run a monthly report for more than one month for a mixture not part of the chemical "
    "database.  Add this chemical to the chemical database if you want to run monthly reports for this chemical.");

class ValidateMixture : public ValidationDb {
protected:
    // A tank whose schedule checks and volume check stay quiet whatever its mixtures hold.
    long quietTank(const QString &type = kIFRT, const QVariantMap &changes = {})
    {
        return addTank(type, with({{"TURNOVER", 0.0}, {"Q_NET", 12000.0}}, changes));
    }
};

// -- monthly report

TEST_F(ValidateMixture, MonthlyCheckOfAMixtureOutsideTheChemicalTable)
{
    struct Case {
        const char *name;
        QString mixName;
        QString spec;
        std::vector<double> vapourPercents;
        bool fails;
    };
    const std::vector<Case> cases{
        {"None", "Unlisted", "None", {}, true},
        {"Partial", "Unlisted", "Partial Speciation", {}, true},
        {"Full", "Unlisted", "Full Speciation", {}, false},
        {"InChemicalTable", "Benzene", "None", {}, false},
        {"InChemicalTableOtherCase", "BENZENE", "Partial Speciation", {}, false},
        {"VapourSumInside", "Unlisted", "Vapor Weight Speciation", {60, 39.95}, false},
        {"VapourSumLow", "Unlisted", "Vapor Weight Speciation", {60, 39.8}, true},
        {"VapourSumHigh", "Unlisted", "Vapor Weight Speciation", {60, 40.2}, true},
        {"VapourNoComponents", "Unlisted", "Vapor Weight Speciation", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        long id = quietTank();
        addMixture(id, 1, with(storedIn({0, 1}, 6000.0), {{"MIX NAME", c.mixName}, {"SPEC_OPT", c.spec},
                                                           {"C_CATEGORY", Null}}));
        int n = 0;
        for (double pct : c.vapourPercents)
            addComponent(id, 1, ++n, {{"NAME", "Benzene"}, {"VP_FRACT", pct}, {"WT_FRACT", 50.0}, {"MOLWT", 78.0},
                                      {"VP_MOLWT", 78.0}});
        client->execute(QStringLiteral("DELETE * FROM error"));
        validate(id, "Monthly", selected({0, 1}));
        QStringList all = messages();
        // The mixture checks still follow: this section never ends the run.
        EXPECT_TRUE(all.contains("Mixture: " + c.mixName + "  Chemical Category must be specified."));
        QStringList got = all.filter(kMonthlyText);
        if (c.fails) {
            ASSERT_EQ(got.size(), 1) << got.join(" | ").toStdString();
            EXPECT_EQ(got[0], "Mixture: " + c.mixName + kMonthlyText);
            EXPECT_EQ(got[0].size(), 213 + c.mixName.size());
        } else {
            EXPECT_TRUE(got.isEmpty()) << got.join(" | ").toStdString();
        }
    }
}

TEST_F(ValidateMixture, MonthlyCheckOnlyForTheMonthlyPeriod)
{
    long id = quietTank();
    addMixture(id, 1, with(storedIn({0, 1}, 6000.0), {{"MIX NAME", "Unlisted"}}));
    validate(id, "Annual", selected({0, 1}));
    validate(id, "monthly", selected({0, 1}));
    EXPECT_TRUE(messages().isEmpty());
    validate(id, "Monthly", selected({0}));
    EXPECT_TRUE(messages().isEmpty()) << "one counted month passes";
}

// Each mixture counts its own months of the report: two mixtures stored in one chosen month each
// both pass, whichever comes first, and only a mixture stored in two chosen months is checked.
TEST_F(ValidateMixture, MonthlyCountIsEachMixturesOwn)
{
    long id = quietTank();
    addMixture(id, 1, with(storedIn({0}, 4000.0), {{"MIX NAME", "A"}}));
    addMixture(id, 2, with(storedIn({1}, 4000.0), {{"MIX NAME", "B"}}));
    addMixture(id, 3, with(storedIn({0, 1}, 2000.0), {{"MIX NAME", "C"}}));
    validate(id, "Monthly", selected({0, 1}));
    EXPECT_EQ(messages(), QStringList({"Mixture: C" + kMonthlyText}));
}

TEST_F(ValidateMixture, MonthlyCheckLeavesAMixtureStoredInNoneOfTheReportsMonths)
{
    long id = quietTank();
    addMixture(id, 1, with(storedIn({4}, 12000.0), {{"MIX NAME", "A"}, {"SPEC_OPT", "Partial Speciation"}, {"VP", 2.0},
                                                   {"VP_MIN", 1.9}, {"VP_MAX", 2.1}, {"MOLWT", 78.0}, {"VP_MOLWT", 78.0}}));
    addComponent(id, 1, 1, {{"NAME", "Benzene"}, {"WT_FRACT", 100.0}, {"MOLWT", 78.0}, {"VP_MOLWT", 78.0}});
    validate(id, "Monthly", selected({1}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    EXPECT_FALSE(bTankErrors);
}

TEST_F(ValidateMixture, MonthlyRowsComeBeforeTheGate)
{
    long id = addTank(kVFRT, {{"SHL COLSHD", "White"}});
    addMixture(id, 1, with(storedIn({0, 1}, 1.0), {{"MIX NAME", "Unlisted"}}));
    validate(id, "Monthly", selected({0, 1}));
    EXPECT_EQ(messages(), QStringList({"Shell color must be specified.", "Mixture: Unlisted" + kMonthlyText, kGate}));
}

// -- schedule

TEST_F(ValidateMixture, NoMixtureEndsTheValidation)
{
    long id = quietTank();
    validate(id);
    EXPECT_EQ(messages(), QStringList({"There is no mixture information for this tank!"}));
    EXPECT_TRUE(bTankErrors);
}

TEST_F(ValidateMixture, LoneUnscheduledMixtureGetsTheWholeYear)
{
    struct Case {
        double qNet;
        double monthly;
        QStringList expected;
    };
    const QString negative = QStringLiteral("The sum of the mixture throughputs must be greater than zero.");
    const std::vector<Case> cases{{12000, 1000, {}}, {-1200, -100, {negative, negative}}, {0, 0, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.qNet);
        long id = quietTank(kIFRT, {{"Q_NET", c.qNet}});
        // Flagged for a few months but without throughput: the default replaces both.
        addMixture(id, 1, storedIn({2, 3}, 0.0));
        client->execute(QStringLiteral("DELETE * FROM error"));
        validate(id);
        EXPECT_EQ(messages(), c.expected);
        for (const QString &m : months())
            EXPECT_EQ(mixtureValue(id, 1, m).toInt(), -1) << m.toStdString();
        for (const QString &t : thruFields())
            EXPECT_DOUBLE_EQ(mixtureValue(id, 1, t).toDouble(), c.monthly) << t.toStdString();
    }
}

TEST_F(ValidateMixture, LoneMixtureWithAnotherNumberStillGetsTheDefault)
{
    long id = quietTank();
    addMixture(id, 2, storedIn({}));
    validate(id);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    EXPECT_EQ(mixtureValue(id, 2, "December").toInt(), -1);
    EXPECT_DOUBLE_EQ(mixtureValue(id, 2, "DEC_THRU").toDouble(), 1000.0);
}

TEST_F(ValidateMixture, ScheduleChecks)
{
    const QString none = QStringLiteral("You have not selected a mixture for any of the months.");
    const QString negative = QStringLiteral("The sum of the mixture throughputs must be greater than zero.");
    const QString inconsistent =
        QStringLiteral("The total throughput is inconsistent with the sum of the mixture thruputs.");
    struct Case {
        const char *name;
        double qNet;
        std::vector<QVariantMap> mixtures;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"WithinOnePercent", 10000, {storedIn({0}, 10050)}, {}},
        {"TwoPercentOver", 10000, {storedIn({0}, 10200)}, {inconsistent}},
        {"OnePointFiveUnder", 10000, {storedIn({0}, 9850)}, {inconsistent}},
        {"LoneMixtureNoFlag", 10000, {with(storedIn({}), {{"JUL_THRU", 10000.0}})}, {}},
        {"TwoMixturesNoFlag", 10000, {storedIn({}), storedIn({})}, {none}},
        {"TwoMixturesFlaggedNoThroughput", 10000, {storedIn({0}), storedIn({1})}, {}},
        {"ThroughputWithoutAnnualFigure", 0, {storedIn({0}, 500)}, {inconsistent}},
        {"NegativeAnnualFigure", -5, {storedIn({0}, 500)}, {negative}},
        {"UnflaggedMonthCounts", 10000, {with(storedIn({0}, 5000), {{"FEB_THRU", 5000.0}})}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        long id = quietTank(kIFRT, {{"Q_NET", c.qNet}});
        int n = 0;
        for (const auto &m : c.mixtures)
            addMixture(id, ++n, m);
        client->execute(QStringLiteral("DELETE * FROM error"));
        validate(id);
        EXPECT_EQ(messages(), c.expected);
    }
}

// -- property checks

struct PropertyCase {
    const char *name;
    QString type;
    QVariantMap changes;
    QStringList expected; // texts after "Mixture: Mix 1"
};
void PrintTo(const PropertyCase &c, std::ostream *os) { *os << c.name; }

class PropertyCheck : public ValidateMixture, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyCheck, Rows)
{
    const PropertyCase &c = GetParam();
    long id = quietTank(c.type);
    addMixture(id, 1, c.changes);
    validate(id);
    QStringList expected;
    for (const QString &t : c.expected)
        expected << (t.startsWith("  ") ? "Mixture: Mix 1" + t : t);
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(bTankErrors, !expected.isEmpty());
    EXPECT_TRUE(reports.errors.empty());
}

const QString kTemps = QStringLiteral("  Liquid Temperatures cannot be less than zero.");
const QString kAboveMax = QStringLiteral(
    "  Average liquid surface temperature is greater than the maximum liquid surface temperature.");
const QString kBelowMin = QStringLiteral(
    "  Average liquid surface temperature is less than the minimum liquid surface temperature.");
const QString kLiquidMW = QStringLiteral("  Liquid molecular weight must be specified.");
const QString kVaporMW = QStringLiteral("  Vapor molecular weight must be specified.");
const QString kVpFixed = QStringLiteral("  Vapor pressures must be greater than zero.");
const QString kVpFloat = QStringLiteral("  Vapor pressure must be greater than zero.");
const QString kDensity = QStringLiteral("  Liquid Density must be greater than zero.");
const QString kCategoryText = QStringLiteral("  Chemical Category must be specified.");
const QString kAtmos =
    QStringLiteral("  Vapor pressures must not be greater than 14.7 psia. (The atmospheric pressure of the nearest city.)");
const QString kExpansion = QStringLiteral(
    "Based on the vapor pressure range and the breather vent pressure settings for the tank, the calculated value for "
    "the expansion factor is negative.  Please check the breather vent pressure settings and the vapor pressure "
    "values.  For heated tanks at constant temperature, the breather vents must be set to zero.");

INSTANTIATE_TEST_SUITE_P(
    Checks, PropertyCheck,
    ::testing::Values(
        PropertyCase{"CategoryEmpty", kIFRT, {{"C_CATEGORY", Null}}, {kCategoryText}},
        PropertyCase{"CategoryOtherCase", kIFRT, {{"C_CATEGORY", "crude oils"}}, {kCategoryText}},
        PropertyCase{"CategoryCrude", kIFRT, {{"C_CATEGORY", "Crude Oils"}}, {}},
        PropertyCase{"NegativeMinimum", kIFRT, {{"MLS_TEMP", -5.0}}, {kTemps}},
        PropertyCase{"AverageAboveMaximum", kIFRT, {{"ALS_TEMP", 90.0}, {"XLS_TEMP", 80.0}}, {kAboveMax}},
        PropertyCase{"AverageBelowMinimum", kIFRT, {{"ALS_TEMP", 50.0}, {"MLS_TEMP", 52.0}}, {kBelowMin}},
        PropertyCase{"ZeroMaximumSkipsTheOrderChecks", kIFRT, {{"ALS_TEMP", 50.0}, {"MLS_TEMP", 60.0}, {"XLS_TEMP", 0.0}}, {}},
        PropertyCase{"LiquidMWZero", kIFRT, {{"MOLWT", 0.0}, {"SPEC_OPT", "Partial Speciation"}}, {kLiquidMW}},
        PropertyCase{"VaporMWZero", kIFRT, {{"VP_MOLWT", 0.0}}, {kVaporMW}},
        PropertyCase{"VapourPressureAtAtmospheric", kIFRT, {{"VP", 14.7}, {"VP_MAX", 14.7}}, {kAtmos}},
        PropertyCase{"VapourPressuresJustBelowAtmospheric", kIFRT, {{"VP", 14.69}, {"VP_MIN", 14.69}, {"VP_MAX", 14.69}}, {}},
        PropertyCase{"FixedRoofMinimumVpZero", kVFRT, {{"VP_MIN", 0.0}}, {kVpFixed}},
        PropertyCase{"FloatingRoofVpZero", kDEFRT, {{"VP", 0.0}}, {kVpFloat}},
        PropertyCase{"FloatingRoofDensityZero", kIFRT, {{"L_DENS", 0.0}, {"SPEC_OPT", "Partial Speciation"}}, {kDensity}},
        PropertyCase{"FixedRoofNoDensityCheck", kVFRT, {{"L_DENS", 0.0}}, {}},
        PropertyCase{"NullNameStillNamesTheProblem", kIFRT, {{"MIX NAME", Null}, {"C_CATEGORY", Null}},
                     {"Mixture: " + kCategoryText}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ValidateMixture, ExpansionFactorSign)
{
    const QVariantMap constant{{"ALS_TEMP", 60.0}, {"MLS_TEMP", 60.0}, {"XLS_TEMP", 60.0},
                               {"VP", 1.0},        {"VP_MIN", 1.0},    {"VP_MAX", 1.0}};
    long vented = quietTank(kVFRT, {{"HEATED", -1}, {"VENT_P", 0.03}, {"VENT_V", -0.03}});
    addMixture(vented, 1, constant);
    long zeroVents = quietTank(kVFRT, {{"HEATED", -1}, {"VENT_P", 0.0}, {"VENT_V", 0.0}});
    addMixture(zeroVents, 1, constant);
    long floating = quietTank(kIFRT, {{"HEATED", -1}, {"VENT_P", 0.03}, {"VENT_V", -0.03}});
    addMixture(floating, 1, constant);
    validate(vented);
    EXPECT_EQ(messages(), QStringList({"Mixture: Mix 1" + kExpansion}));
    validate(zeroVents);
    EXPECT_FALSE(bTankErrors);
    validate(floating);
    EXPECT_FALSE(bTankErrors);
    EXPECT_EQ(messages().size(), 1);
    // An unspeciated mixture needs no liquid molecular weight: without one its factor is still checked.
    long noLiquidWeight = quietTank(kVFRT, {{"HEATED", -1}, {"VENT_P", 0.03}, {"VENT_V", -0.03}});
    addMixture(noLiquidWeight, 1, with(constant, {{"MOLWT", 0.0}}));
    validate(noLiquidWeight);
    EXPECT_TRUE(bTankErrors);
    EXPECT_EQ(messages(), QStringList({"Mixture: Mix 1" + kExpansion, "Mixture: Mix 1" + kExpansion}));
}

TEST_F(ValidateMixture, FullSpeciationWeightPercents)
{
    struct Case {
        const char *name;
        double second;
        bool fails;
    };
    for (const Case &c : {Case{"Inside", 49.95, false}, Case{"SlightlyOver", 50.05, false}, Case{"Short", 49.8, true},
                          Case{"Over", 50.2, true}}) {
        SCOPED_TRACE(c.name);
        long id = quietTank();
        addMixture(id, 1, {{"SPEC_OPT", "Full Speciation"}, {"VP", 0.0}, {"MOLWT", 84.0}, {"VP_MOLWT", 82.0}});
        addComponent(id, 1, 1, {{"NAME", "Benzene"}, {"WT_FRACT", 50.0}, {"MOLWT", 78.0}, {"VP_MOLWT", 78.0}});
        addComponent(id, 1, 2, {{"NAME", "Toluene"}, {"WT_FRACT", c.second}, {"MOLWT", 92.0}, {"VP_MOLWT", 92.0}});
        client->execute(QStringLiteral("DELETE * FROM error"));
        validate(id);
        QStringList expected;
        if (c.fails)
            expected << "Mixture: Mix 1  Liquid weight percents do not add up to 100.";
        EXPECT_EQ(messages(), expected);
    }
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(ValidateMixture, ZeroFractionStopsThePassOnce)
{
    long id = quietTank();
    addMixture(id, 1, {{"SPEC_OPT", "Partial Speciation"}, {"C_CATEGORY", Null}});
    addComponent(id, 1, 1, {{"NAME", "Benzene"}, {"WT_FRACT", 0.0}, {"MOLWT", 78.0}, {"VP_MOLWT", 78.0}});
    addComponent(id, 1, 2, {{"NAME", "Toluene"}, {"WT_FRACT", 0.0}, {"MOLWT", 0.0}, {"VP_MOLWT", 92.0}});
    validate(id);
    EXPECT_EQ(messages(), QStringList({"Mixture: Mix 1" + kCategoryText,
                                       "One or more components have weight fractions of zero."}));
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(ValidateMixture, VapourFractionsAboveOne)
{
    long id = quietTank();
    addMixture(id, 1, {{"SPEC_OPT", "Vapor Weight Speciation"}});
    addComponent(id, 1, 1, {{"NAME", "Benzene"}, {"VP_FRACT", 60.0}, {"MOLWT", 78.0}, {"VP_MOLWT", 78.0}});
    addComponent(id, 1, 2, {{"NAME", "Toluene"}, {"VP_FRACT", 42.0}, {"MOLWT", 92.0}, {"VP_MOLWT", 92.0}});
    validate(id);
    EXPECT_EQ(messages(), QStringList({"Mixture: Mix 1  The vapor mole fractions or vapor weight percents for the "
                                       "component information you entered add up to more than one.  Therefore, the "
                                       "component information is inconsistent with the information specified for "
                                       "the mixture. "}));
}

TEST_F(ValidateMixture, LiquidComponentsConsistentWithTheMixture)
{
    // 60 % Benzene (2 psia) and 40 % Toluene (0.5 psia): Raoult's law gives about 1.6 psia.
    long id = quietTank();
    addMixture(id, 1, {{"SPEC_OPT", "Partial Speciation"}, {"VP", 1.625}, {"MOLWT", 83.0}, {"VP_MOLWT", 79.0}});
    addComponent(id, 1, 1, {{"NAME", "Benzene"}, {"WT_FRACT", 60.0}, {"MOLWT", 78.0}, {"VP_MOLWT", 78.0}});
    addComponent(id, 1, 2, {{"NAME", "Toluene"}, {"WT_FRACT", 40.0}, {"MOLWT", 92.0}, {"VP_MOLWT", 92.0}});
    validate(id);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    // Stated vapour pressure far below what the components give.
    long low = quietTank();
    addMixture(low, 1, {{"SPEC_OPT", "Partial Speciation"}, {"VP", 0.5}, {"MOLWT", 83.0}, {"VP_MOLWT", 79.0}});
    addComponent(low, 1, 1, {{"NAME", "Benzene"}, {"WT_FRACT", 60.0}, {"MOLWT", 78.0}, {"VP_MOLWT", 78.0}});
    addComponent(low, 1, 2, {{"NAME", "Toluene"}, {"WT_FRACT", 40.0}, {"MOLWT", 92.0}, {"VP_MOLWT", 92.0}});
    validate(low);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("Mixture: Mix 1  The vapor mole fractions"));
}

TEST_F(ValidateMixture, MessagesOfEachMixtureInTurn)
{
    long id = quietTank();
    addMixture(id, 1, with(everyMonth(500), {{"C_CATEGORY", Null}, {"MIX NAME", "First"}}));
    addMixture(id, 2, with(everyMonth(500), {{"VP_MOLWT", -1.0}, {"MIX NAME", "Second"}}));
    long other = quietTank();
    addMixture(other, 1, {{"C_CATEGORY", Null}});
    validate(id);
    EXPECT_EQ(messages(), QStringList({"Mixture: First" + kCategoryText, "Mixture: Second" + kVaporMW}));
}

// -- the guards: an unusable value skips the rest of that mixture only, and is always recorded

TEST_F(ValidateMixture, ZeroVapourPressureOfASingleMixtureIsRecordedAndLaterMixturesChecked)
{
    long id = quietTank(kVFRT);
    addMixture(id, 1, with(everyMonth(500), {{"COMPONENT", "Single"}, {"VP", 0.0}, {"VP_MIN", 0.0}, {"VP_MAX", 0.0},
                                              {"MIX NAME", "A"}}));
    addMixture(id, 2, with(everyMonth(500), {{"C_CATEGORY", Null}, {"MIX NAME", "B"}}));
    bTankErrors = false;
    validate(id);
    EXPECT_EQ(messages(), QStringList({"Mixture: A" + kVpFixed, "Mixture: B" + kCategoryText}));
    EXPECT_TRUE(bTankErrors);
}

TEST_F(ValidateMixture, FullSpeciationWithoutUsableComponents)
{
    // Components missing from the chemical table give no vapour pressure.
    long id = quietTank(kIFRT);
    addMixture(id, 1, with(everyMonth(500), {{"SPEC_OPT", "Full Speciation"}, {"MIX NAME", "A"}}));
    addComponent(id, 1, 1, {{"NAME", "Unobtainium"}, {"WT_FRACT", 100.0}, {"MOLWT", 50.0}, {"VP_MOLWT", 50.0}});
    addMixture(id, 2, with(everyMonth(500), {{"SPEC_OPT", "Full Speciation"}, {"MIX NAME", "B"}}));
    validate(id);
    EXPECT_EQ(messages(), QStringList({"Mixture: A" + kVpFloat, "Mixture: B  Liquid weight percents do not add up to 100.",
                                       "Mixture: B" + kVpFloat}));
    EXPECT_TRUE(bTankErrors);
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(ValidateMixture, UnspeciatedMixtureNeedsNoLiquidMolecularWeight)
{
    long id = quietTank(kVFRT);
    addMixture(id, 1, with(everyMonth(500), {{"SPEC_OPT", "None"}, {"MOLWT", 0.0}}));
    addMixture(id, 2, with(everyMonth(500), {{"C_CATEGORY", Null}}));
    validate(id);
    EXPECT_EQ(messages(), QStringList({"Mixture: Mix 2" + kCategoryText}));
}

TEST_F(ValidateMixture, GuardWithNothingRecordedBeforeLeavesTheFlagSet)
{
    long id = quietTank(kIFRT);
    addMixture(id, 1, {{"SPEC_OPT", Null}, {"COMPONENT", Null}, {"MOLWT", 0.0}});
    bTankErrors = false;
    validate(id);
    EXPECT_EQ(messages(), QStringList({"Mixture: Mix 1" + kLiquidMW}));
    EXPECT_TRUE(bTankErrors);
}

// -- bad data ends in rows naming the record and the field, never a crash or an error box, and
// never lets the run compute

// A check that needs an empty value is not made: its row says so, and the other checks are made.
// Checks not made for one cause, one after the other, share a row.
QString notMade(const QStringList &checks, const QString &field, const QString &record)
{
    QStringList quoted;
    for (const QString &c : checks)
        quoted << "\"" + c + "\"";
    const QString last = quoted.takeLast();
    return (quoted.isEmpty() ? "The check " + last : "The checks " + quoted.join(", ") + " and " + last) +
           " could not be made: the field " + field + " of " + record + " is empty.";
}

TEST_F(ValidateMixture, EveryNumericFieldEmpty)
{
    QVariantMap empty;
    for (const char *f : {"DIAMETER", "HEIGHT S", "HEIGHT ML", "HEIGHT AL", "VOLUME", "TURNOVER", "Q_NET", "VENT_P",
                          "VENT_V", "COL_NO", "COL_DIAM", "DECK_SEAM_LENGTH", "UNDER", "SELF_SUP"})
        empty.insert(QString::fromLatin1(f), Null);
    const std::map<QString, QString> dimensions{
        {kVFRT, "The volume, maximum shell height and diameter must agree within 10%."},
        {kHT, "The volume does not agree with the shell length and diameter."}};
    for (const QString &type : {kVFRT, kHT, kIFRT, kEFRT, kDEFRT}) {
        SCOPED_TRACE(type.toStdString());
        reports.errors.clear();
        long id = addTank(type, empty);
        addMixture(id, 1);
        bTankErrors = false;
        client->execute(QStringLiteral("DELETE * FROM error"));
        validate(id);
        EXPECT_TRUE(reports.errors.empty());
        EXPECT_TRUE(bTankErrors);
        const QString tank = "Tank: " + tankValue(id, "USER ID").toString();
        const QString turnovers = "The throughput, volume and turnovers must agree within 10%.";
        const QString sum = "The sum of the mixture throughputs must be greater than zero.";
        QStringList expected;
        if (auto it = dimensions.find(type); it != dimensions.end())
            expected << notMade({turnovers}, "Q_NET", tank) << notMade({it->second}, "DIAMETER", tank)
                     << notMade({sum}, "Q_NET", tank);
        else
            expected << notMade({turnovers, sum}, "Q_NET", tank);
        EXPECT_EQ(messages(), expected);
        // Without a throughput the lone mixture is given no schedule.
        EXPECT_DOUBLE_EQ(mixtureValue(id, 1, "JAN_THRU").toDouble(), 0.0);
    }
}

TEST_F(ValidateMixture, EmptyHeatedFlagOrAnnualThroughputIsRecordedAndTheOtherChecksMade)
{
    for (const char *field : {"HEATED", "Q_NET"}) {
        SCOPED_TRACE(field);
        long id = addTank(kEFRT, {{"TURNOVER", 0.0}, {"RF_TYPE", Null}, {QString::fromLatin1(field), Null}});
        addMixture(id, 1, {{"C_CATEGORY", Null}});
        client->execute(QStringLiteral("DELETE * FROM error"));
        validate(id);
        EXPECT_TRUE(reports.errors.empty());
        EXPECT_TRUE(bTankErrors);
        const QString tank = "Tank: " + tankValue(id, "USER ID").toString();
        const QStringList expected =
            QString(field) == "HEATED"
                ? QStringList({tank + "  The field HEATED must be specified.", "Roof Type must be specified."})
                : QStringList({"Roof Type must be specified.",
                               notMade({"The sum of the mixture throughputs must be greater than zero."}, "Q_NET", tank)});
        EXPECT_EQ(messages(), expected + QStringList{"Mixture: Mix 1" + kCategoryText});
    }
}

TEST_F(ValidateMixture, EveryNumericFieldNegative)
{
    long id = addTank(kVFRT, {{"DIAMETER", -10.0}, {"HEIGHT S", -24.0}, {"HEIGHT ML", -20.0}, {"HEIGHT AL", -10.0},
                              {"VOLUME", -11750.0}, {"TURNOVER", -10.0}, {"Q_NET", -117500.0}, {"VENT_P", -1.0},
                              {"VENT_V", -1.0}});
    addMixture(id, 1, with(storedIn({}), {{"ALS_TEMP", -1.0}, {"MLS_TEMP", -1.0}, {"XLS_TEMP", -1.0}, {"VP", -1.0},
                                         {"VP_MIN", -1.0}, {"VP_MAX", -1.0}, {"MOLWT", -1.0}, {"VP_MOLWT", -1.0},
                                         {"L_DENS", -1.0}}));
    validate(id);
    EXPECT_TRUE(reports.errors.empty());
    EXPECT_TRUE(bTankErrors);
    const QString negative = QStringLiteral("The sum of the mixture throughputs must be greater than zero.");
    EXPECT_EQ(messages(), QStringList({"Average liquid height cannot exceed maximum liquid height.",
                                       "Maximum liquid height cannot exceed shell height.",
                                       "The throughput, volume and turnovers must agree within 10%.",
                                       "The volume, maximum shell height and diameter must agree within 10%.",
                                       negative, negative, "Mixture: Mix 1" + kTemps, "Mixture: Mix 1" + kVaporMW,
                                       "Mixture: Mix 1" + kVpFixed}));
    EXPECT_DOUBLE_EQ(mixtureValue(id, 1, "MAR_THRU").toDouble(), -117500.0 / 12.0);
}

TEST_F(ValidateMixture, EmptyMixtureFieldsLeaveTheChecksThatNeedThemUnmade)
{
    QVariantMap empty;
    for (const char *f : {"ALS_TEMP", "MLS_TEMP", "XLS_TEMP", "VP", "VP_MIN", "VP_MAX", "MOLWT", "VP_MOLWT", "L_DENS"})
        empty.insert(QString::fromLatin1(f), Null);
    for (const QString &type : {kIFRT, kVFRT}) {
        SCOPED_TRACE(type.toStdString());
        long id = quietTank(type);
        addMixture(id, 1, empty);
        client->execute(QStringLiteral("DELETE * FROM error"));
        validate(id);
        EXPECT_TRUE(reports.errors.empty());
        EXPECT_TRUE(bTankErrors);
        QStringList checks{"Liquid weight percents add up to greater than 100.",
                           "The vapor mole fractions or vapor weight percents for the component information you "
                           "entered add up to more than one."};
        if (type == kVFRT)
            checks << "Based on the vapor pressure range and the breather vent pressure settings for the tank, the "
                      "calculated value for the expansion factor is negative.";
        EXPECT_EQ(messages(), QStringList{"Mixture: Mix 1  " + notMade(checks, "VP_MOLWT", "Mixture: Mix 1")});
    }
}

// Only an unspeciated mixture may leave its liquid molecular weight empty. Any other option
// reads it for the checks after the weight percents: those are not made, and their row says so;
// the mixture is not told that its liquid molecular weight must be specified (an empty one
// passes that check).
TEST_F(ValidateMixture, AnEmptyLiquidMolecularWeightIsNoneOnlyForAnUnspeciatedMixture)
{
    const QString weightsAbove100 = QStringLiteral("Liquid weight percents add up to greater than 100.");
    const QString fractionsAboveOne = QStringLiteral(
        "The vapor mole fractions or vapor weight percents for the component information you entered add up to more "
        "than one.");
    const QString expansion = QStringLiteral(
        "Based on the vapor pressure range and the breather vent pressure settings for the tank, the calculated value "
        "for the expansion factor is negative.");
    for (const QString &type : {kVFRT, kIFRT}) {
        for (const char *option : {"None", "Partial Speciation", "Full Speciation", "Vapor Weight Speciation"}) {
            SCOPED_TRACE((type + QStringLiteral(", ") + QLatin1String(option)).toStdString());
            client->execute(QStringLiteral("DELETE * FROM error"));
            const long id = quietTank(type);
            addMixture(id, 1, {{"SPEC_OPT", option}, {"MOLWT", Null}});
            addComponent(id, 1, 1, {{"NAME", "Benzene"}, {"WT_FRACT", 100.0}, {"VP_FRACT", 100.0}, {"MOLWT", 78.0},
                                    {"VP_MOLWT", 78.0}});
            validate(id);
            EXPECT_TRUE(reports.errors.empty());
            if (QLatin1String(option) == QLatin1String("None")) {
                EXPECT_EQ(messages(), QStringList());
                EXPECT_FALSE(bTankErrors);
                continue;
            }
            QStringList checks{weightsAbove100, fractionsAboveOne};
            if (type == kVFRT)
                checks << expansion;
            EXPECT_EQ(messages(), QStringList{"Mixture: Mix 1  " + notMade(checks, "MOLWT", "Mixture: Mix 1")});
            EXPECT_TRUE(bTankErrors);
        }
    }
}

TEST_F(ValidateMixture, MixtureWithoutComponentsAndComponentOutsideTheChemicalTable)
{
    long id = quietTank();
    addMixture(id, 1, with(everyMonth(500), {{"SPEC_OPT", "Partial Speciation"}}));
    addMixture(id, 2, with(everyMonth(500), {{"SPEC_OPT", "Partial Speciation"}}));
    addComponent(id, 2, 1, {{"NAME", "Unobtainium"}, {"WT_FRACT", 100.0}, {"MOLWT", 50.0}, {"VP_MOLWT", 50.0}});
    validate(id);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    EXPECT_FALSE(bTankErrors);
    EXPECT_TRUE(reports.errors.empty());
}

} // namespace
