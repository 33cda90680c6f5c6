// The tank checks of the validation: station, type sections, the gate, and the agreement of
// volume, throughput and dimensions.
#include "ValidationFixture.h"

#include "emission/floatroof/FittingCounts.h"

using namespace oxtest;

namespace {

class ValidateTank : public ValidationDb {};

TEST_F(ValidateTank, SoundTankOfEveryTypeRecordsNothingAndClearsTheFlag)
{
    for (const QString &type : {kVFRT, kHT, kIFRT, kEFRT, kDEFRT}) {
        SCOPED_TRACE(type.toStdString());
        long id = addTank(type);
        addMixture(id, 1);
        bTankErrors = true;
        validate(id);
        EXPECT_FALSE(bTankErrors);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    }
    EXPECT_TRUE(reports.errors.empty());
}

struct TypeCase {
    const char *name;
    QString type;
    QVariantMap changes;
    bool withFitting;
    QStringList expected;
};
void PrintTo(const TypeCase &c, std::ostream *os) { *os << c.name; }

// Every check of a type section failing at once: the rows come in the order of the checks.
class EveryCheckFails : public ValidationDb, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(EveryCheckFails, RowsInCheckOrder)
{
    const TypeCase &c = GetParam();
    long id = addTank(c.type, c.changes);
    if (!c.withFitting) {
        auto rs = client->openTable(QStringLiteral("fittings"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            rs->deleteCurrent();
    }
    addMixture(id, 1);
    validate(id);
    QStringList expected = c.expected;
    expected << kGate;
    EXPECT_EQ(messages(), expected);
    for (const auto &row : errorRows()) {
        EXPECT_EQ(row.id, id);
        EXPECT_EQ(row.userId, QStringLiteral("TANK-1"));
    }
    EXPECT_TRUE(bTankErrors);
    EXPECT_TRUE(reports.errors.empty());
}

const QVariant Null;

const QVariantMap kNoPaint{{"SHL COLSHD", Null}, {"PT_COND", Null}, {"RF_COLSHD", Null}, {"RF_COND", Null}};

QVariantMap with(QVariantMap base, const QVariantMap &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

INSTANTIATE_TEST_SUITE_P(
    Types, EveryCheckFails,
    ::testing::Values(
        TypeCase{"Horizontal", kHT,
                 with(kNoPaint, {{"DIAMETER", 0.0}, {"HEIGHT S", 0.0}, {"VOLUME", 0.0}, {"TURNOVER", 0.0}}),
                 false,
                 {"Tank Diameter cannot be zero.", "Shell length cannot be zero.", "Working volume must be specified.",
                  "Shell color must be specified.", "Paint condition must be specified."}},
        TypeCase{"Vertical", kVFRT,
                 with(kNoPaint, {{"DIAMETER", 0.0}, {"VOLUME", 0.0}, {"HEIGHT S", -2.0}, {"HEIGHT ML", -1.0},
                                 {"HEIGHT AL", 0.0}, {"RF_TYPE", Null}, {"TURNOVER", 0.0}}),
                 false,
                 {"Tank diameter cannot be zero.", "Average liquid height cannot be zero.",
                  "Average liquid height cannot exceed maximum liquid height.",
                  "Maximum liquid height cannot exceed shell height.", "Tank volume cannot be zero.",
                  "Shell color must be specified.", "Paint condition must be specified.",
                  "Roof color must be specified.", "Roof condition must be specified.", "Roof type must be specified."}},
        TypeCase{"InternalBolted", kIFRT,
                 with(kNoPaint, {{"VOLUME", 0.0}, {"DIAMETER", 0.0}, {"TURNOVER", 0.0}, {"SHL_COND", Null},
                                 {"RIM_PRIM", ""}, {"RIM_SEC", Null}, {"FITTING", "typical"}, {"DECK_TYPE", "Bolted"},
                                 {"DECK_CONSTRUCT", Null}, {"DECK_SEAM", ""}, {"DECK_SEAM_LENGTH", 0.0}}),
                 false,
                 {"Tank volume cannot be zero.", "Tank diameter cannot be zero.", "Shell color must be specified.",
                  "Paint condition must be specified.", "Shell condition must be specified.",
                  "Roof color must be specified.", "Roof condition must be specified.",
                  "Primary seal type must be specified.", "Secondary seal type must be specified.",
                  "Roof fitting category must be specified.", "Deck construction must be specified.",
                  "Deck seam type or deck seam length must be specified.", "The tank must have fittings."}},
        TypeCase{"InternalNoDeckType", kIFRT,
                 {{"PT_COND", "good"}, {"DECK_TYPE", Null}, {"DECK_CONSTRUCT", Null}, {"DECK_SEAM", Null},
                  {"DECK_SEAM_LENGTH", 0.0}},
                 true,
                 {"Paint condition must be specified.", "Deck type must be specified."}},
        TypeCase{"External", kEFRT,
                 with(kNoPaint, {{"VOLUME", 0.0}, {"DIAMETER", 0.0}, {"TURNOVER", 0.0}, {"SHL_COND", Null},
                                 {"TANK_CONSTRUCT", "Bolted"}, {"RIM_PRIM", Null}, {"RIM_SEC", ""},
                                 {"FITTING", Null}, {"RF_TYPE", "Dome"}}),
                 false,
                 {"Tank volume cannot be zero.", "Tank diameter cannot be zero.", "Shell Color must be specified.",
                  "Paint Condition must be specified.", "Shell Condition must be specified.",
                  "Tank construction must be specified.", "Primary seal type must be specified.",
                  "Secondary seal type must be specified.", "Roof fitting category must be specified.",
                  "Roof Type must be specified.", "The tank must have fittings."}},
        // The domed type reads the external type's fields in the loss calculation: same checks.
        TypeCase{"Domed", kDEFRT,
                 with(kNoPaint, {{"VOLUME", 0.0}, {"DIAMETER", 0.0}, {"TURNOVER", 0.0}, {"SHL_COND", Null},
                                 {"TANK_CONSTRUCT", Null}, {"RIM_PRIM", ""}, {"RIM_SEC", Null},
                                 {"FITTING", Null}, {"RF_TYPE", Null}}),
                 false,
                 {"Tank volume cannot be zero.", "Tank diameter cannot be zero.", "Shell Color must be specified.",
                  "Paint Condition must be specified.", "Shell Condition must be specified.",
                  "Tank construction must be specified.", "Primary seal type must be specified.",
                  "Secondary seal type must be specified.", "Roof fitting category must be specified.",
                  "Roof Type must be specified.", "The tank must have fittings."}}),
    [](const auto &info) { return std::string(info.param.name); });

// Checks that leave the paint data usable: the gate passes and the mixtures are checked.
struct SingleCase {
    const char *name;
    QString type;
    QVariantMap changes;
    QStringList expected; // every row of the run
};
void PrintTo(const SingleCase &c, std::ostream *os) { *os << c.name; }

class SingleCheck : public ValidationDb, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SingleCheck, Rows)
{
    const SingleCase &c = GetParam();
    long id = addTank(c.type, c.changes);
    addMixture(id, 1, {{"C_CATEGORY", Null}});
    validate(id);
    EXPECT_EQ(messages(), c.expected);
    EXPECT_TRUE(reports.errors.empty());
}

const QString kCategory = QStringLiteral("Mixture: Mix 1  Chemical Category must be specified.");

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleCheck,
    ::testing::Values(
        SingleCase{"VerticalMaxAboveShell", kVFRT, {{"HEIGHT S", 20.0}, {"HEIGHT ML", 25.0}, {"HEIGHT AL", 10.0}, {"TURNOVER", 0.0}, {"VOLUME", 14688.0}},
                   {"Maximum liquid height cannot exceed shell height.", kCategory}},
        SingleCase{"VerticalEqualHeights", kVFRT, {{"HEIGHT S", 20.0}, {"HEIGHT ML", 20.0}, {"HEIGHT AL", 20.0}},
                   {kCategory}},
        SingleCase{"VerticalZeroMaxHeight", kVFRT, {{"HEIGHT ML", 0.0}, {"HEIGHT AL", 12.0}, {"TURNOVER", 0.0}, {"VOLUME", 0.0}},
                   {"Maximum liquid height cannot be zero.", "Average liquid height cannot exceed maximum liquid height.",
                    "Tank volume cannot be zero.", kCategory}},
        SingleCase{"VerticalNullAverageHeight", kVFRT, {{"HEIGHT AL", Null}}, {kCategory}},
        SingleCase{"VerticalRoofTypeCase", kVFRT, {{"RF_TYPE", "dome"}}, {"Roof type must be specified.", kCategory}},
        SingleCase{"VerticalNegativeVolume", kVFRT, {{"VOLUME", -100.0}, {"TURNOVER", 0.0}},
                   {"The volume, maximum shell height and diameter must agree within 10%.", kCategory}},
        SingleCase{"HorizontalNegativeVolume", kHT, {{"VOLUME", -100.0}, {"TURNOVER", 0.0}},
                   {"Working volume must be specified.", kCategory}},
        SingleCase{"HorizontalUndergroundNoPaint", kHT, {{"UNDER", -1}, {"SHL COLSHD", Null}, {"PT_COND", Null}},
                   {kCategory}},
        SingleCase{"HorizontalIgnoresVerticalFields", kHT, {{"HEIGHT ML", 0.0}, {"HEIGHT AL", 0.0}, {"RF_COLSHD", Null}, {"RF_COND", "x"}, {"RF_TYPE", Null}},
                   {kCategory}},
        SingleCase{"InternalShellCondition", kIFRT, {{"SHL_COND", Null}}, {"Shell condition must be specified.", kCategory}},
        SingleCase{"InternalNullVolumeAndDiameter", kIFRT, {{"VOLUME", Null}, {"DIAMETER", Null}}, {kCategory}},
        SingleCase{"InternalBlankPrimarySealPasses", kIFRT, {{"RIM_PRIM", " "}}, {kCategory}},
        SingleCase{"InternalWeldedDeckSkipsBoltedChecks", kIFRT, {{"DECK_CONSTRUCT", Null}, {"DECK_SEAM", Null}, {"DECK_SEAM_LENGTH", 0.0}},
                   {kCategory}},
        SingleCase{"InternalSeamLengthGiven", kIFRT, {{"DECK_TYPE", "Bolted"}, {"DECK_CONSTRUCT", "Panel"}, {"DECK_SEAM", ""}, {"DECK_SEAM_LENGTH", 120.0}},
                   {kCategory}},
        SingleCase{"InternalSeamLengthNull", kIFRT, {{"DECK_TYPE", "Bolted"}, {"DECK_CONSTRUCT", "Sheet"}, {"DECK_SEAM", Null}, {"DECK_SEAM_LENGTH", Null}},
                   {kCategory}},
        SingleCase{"ExternalRoofTypeDoubleDeck", kEFRT, {{"RF_TYPE", "Double Deck"}, {"TANK_CONSTRUCT", "Riveted"}}, {kCategory}},
        SingleCase{"TypeInOtherCaseGetsNoSection", kIFRT, {{"TANK_TYPE", "horizontal tank"}, {"DIAMETER", 0.0}, {"SHL COLSHD", Null}}, {kCategory}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ValidateTank, MissingStationComesFirstAndStopsTheMixtureChecks)
{
    for (const QVariant &city : {QVariant(QStringLiteral("Nowhere, ZZ")), QVariant(QStringLiteral("")), Null}) {
        SCOPED_TRACE(city.toString().toStdString());
        long id = addTank(kVFRT, {{"MET CTYST", city}, {"RF_TYPE", "Flat"}});
        addMixture(id, 1, with(unscheduled(), {{"C_CATEGORY", Null}}));
        validate(id);
        EXPECT_EQ(messages(), QStringList({kNoCity, "Roof type must be specified.", kGate}));
        // No mixture default behind the gate.
        EXPECT_EQ(mixtureValue(id, 1, "January").toInt(), 0);
        EXPECT_TRUE(bTankErrors);
        client->execute(QStringLiteral("DELETE * FROM error"));
    }
}

TEST_F(ValidateTank, PaintFailureClosesTheGate)
{
    long id = addTank(kVFRT, {{"SHL COLSHD", Null}});
    addMixture(id, 1, {{"C_CATEGORY", Null}});
    validate(id);
    EXPECT_EQ(messages(), QStringList({"Shell color must be specified.", kGate}));
}

TEST_F(ValidateTank, RoofColourFailureClosesTheGate)
{
    long id = addTank(kVFRT, {{"RF_COLSHD", Null}});
    addMixture(id, 1);
    validate(id);
    EXPECT_EQ(messages(), QStringList({"Roof color must be specified.", kGate}));
}

TEST_F(ValidateTank, SecondarySealBecomesNoneWhenTheRimSealsKnowThePair)
{
    long known = addTank(kIFRT, {{"RIM_SEC", Null}});
    addMixture(known, 1);
    long unknown = addTank(kEFRT, {{"RIM_PRIM", "Liquid-mounted"}, {"RIM_SEC", ""}});
    addMixture(unknown, 1);
    validate(known);
    validate(unknown);
    EXPECT_EQ(tankValue(known, "RIM_SEC").toString(), QStringLiteral("None"));
    EXPECT_EQ(tankValue(unknown, "RIM_SEC").toString(), QString());
    ASSERT_EQ(errorRows().size(), 1u);
    EXPECT_EQ(errorRows()[0].id, unknown);
    EXPECT_EQ(errorRows()[0].error.toString(), QStringLiteral("Secondary seal type must be specified."));
}

TEST_F(ValidateTank, ColumnsOfARoofThatIsNotSelfSupporting)
{
    long id = addTank(kIFRT, {{"SELF_SUP", 0}, {"DIAMETER", 100.0}, {"VOLUME", 1000000.0}, {"Q_NET", 5000000.0}});
    addMixture(id, 1);
    long selfSupporting = addTank(kIFRT);
    addMixture(selfSupporting, 1);
    long nullCount = addTank(kIFRT, {{"SELF_SUP", 0}, {"COL_NO", Null}});
    addMixture(nullCount, 1);
    for (long t : {id, selfSupporting, nullCount})
        validate(t);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    EXPECT_EQ(tankValue(id, "COL_NO").toDouble(), double(emission::Columns(100.0)));
    EXPECT_GT(tankValue(id, "COL_NO").toDouble(), 0.0);
    EXPECT_EQ(tankValue(id, "COL_DIAM").toDouble(), 1.0);
    EXPECT_EQ(tankValue(selfSupporting, "COL_NO").toDouble(), 0.0);
    EXPECT_EQ(tankValue(selfSupporting, "COL_DIAM").toDouble(), 0.0);
    EXPECT_TRUE(db::isNull(tankValue(nullCount, "COL_NO")));
    EXPECT_EQ(tankValue(nullCount, "COL_DIAM").toDouble(), 1.0);
}

TEST_F(ValidateTank, FittingsOfOtherTanksDoNotCount)
{
    long other = addTank(kIFRT);
    addMixture(other, 1);
    long id = addTank(kEFRT);
    auto rs = client->openTable(QStringLiteral("fittings"));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        if (rs->value(QStringLiteral("ID")).toLongLong() == id)
            rs->deleteCurrent();
    }
    addMixture(id, 1);
    validate(id);
    EXPECT_EQ(messages(), QStringList({"The tank must have fittings."}));
    validate(other);
    EXPECT_EQ(messages().size(), 1);
}

// -- volume agreement band edges

struct BandCase {
    const char *name;
    QString type;
    QVariantMap changes;
    bool fails;
};
void PrintTo(const BandCase &c, std::ostream *os) { *os << c.name; }

class VolumeBand : public ValidationDb, public ::testing::WithParamInterface<BandCase> {};

const QString kThroughputBand = QStringLiteral("The throughput, volume and turnovers must agree within 10%.");
const QString kVerticalBand = QStringLiteral("The volume, maximum shell height and diameter must agree within 10%.");
const QString kHorizontalBand = QStringLiteral("The volume does not agree with the shell length and diameter.");

QString bandMessage(const QString &type, const QVariantMap &changes)
{
    if (changes.value("TURNOVER").toDouble() != 0.0)
        return kThroughputBand;
    return type == kVFRT ? kVerticalBand : kHorizontalBand;
}

TEST_P(VolumeBand, Edge)
{
    const BandCase &c = GetParam();
    long id = addTank(c.type, c.changes);
    addMixture(id, 1);
    validate(id);
    QStringList expected;
    if (c.fails)
        expected << bandMessage(c.type, c.changes);
    EXPECT_EQ(messages(), expected);
}

QVariantMap throughput(double qNet, double turnover, double volume)
{
    return {{"Q_NET", qNet}, {"TURNOVER", turnover}, {"VOLUME", volume}};
}

INSTANTIATE_TEST_SUITE_P(
    Edges, VolumeBand,
    ::testing::Values(
        BandCase{"LowerEdgePasses", kIFRT, throughput(500000, 25, 18000), false},
        BandCase{"UpperEdgePasses", kIFRT, throughput(500000, 25, 22000), false},
        BandCase{"BelowLowerEdge", kIFRT, throughput(500000, 25, 17999), true},
        BandCase{"AboveUpperEdge", kIFRT, throughput(500000, 25, 22001), true},
        BandCase{"DomedGetsTheThroughputCheck", kDEFRT, throughput(500000, 25, 22001), true},
        BandCase{"NegativeQuotientFailsEverything", kEFRT, throughput(500000, -25, 20000), true},
        BandCase{"ZeroTurnoverSkips", kEFRT, throughput(500000, 0, 1), false},
        BandCase{"NullVolumePasses", kIFRT, with(throughput(500000, 25, 0), {{"VOLUME", Null}}), false},
        BandCase{"VerticalInside", kVFRT, throughput(117500, 0, 12000), false},
        BandCase{"VerticalBelow", kVFRT, throughput(117500, 0, 10500), true},
        BandCase{"VerticalUpper", kVFRT, throughput(117500, 0, 12925), false},
        BandCase{"VerticalAbove", kVFRT, throughput(117500, 0, 12926), true},
        BandCase{"HorizontalAbove", kHT, throughput(112800, 0, 12500), true},
        BandCase{"HorizontalJustInside", kHT, throughput(112800, 0, 12400), false},
        BandCase{"HorizontalNoLowerBound", kHT, throughput(112800, 0, 10), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ValidateTank, RowsOfSeveralTanksStayTogetherInValidationOrder)
{
    long a = addTank(kVFRT, {{"RF_TYPE", Null}});
    addMixture(a, 1);
    long b = addTank(kHT, {{"DIAMETER", 0.0}, {"TURNOVER", 0.0}, {"VOLUME", 0.0}});
    addMixture(b, 1);
    validate(a);
    EXPECT_TRUE(bTankErrors);
    validate(b);
    auto rows = errorRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, a);
    EXPECT_EQ(rows[0].userId, QStringLiteral("TANK-1"));
    EXPECT_EQ(rows[0].error.toString(), QStringLiteral("Roof type must be specified."));
    EXPECT_EQ(rows[1].id, b);
    EXPECT_EQ(rows[1].userId, QStringLiteral("TANK-2"));
    EXPECT_EQ(rows[1].error.toString(), QStringLiteral("Tank Diameter cannot be zero."));
    EXPECT_EQ(rows[2].error.toString(), QStringLiteral("Working volume must be specified."));
}

TEST_F(ValidateTank, TankFormIgnoresTheValidationsMovesOfTheTankTable)
{
    long id = addTank(kVFRT);
    addMixture(id, 1);
    validate(id);
    const std::vector<bool> &calls = calcUi.loading;
    // At the start and again for the expansion factor of the mixture: each time on, then off.
    ASSERT_GE(calls.size(), 4u);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], i % 2 == 0);
}

TEST_F(ValidateTank, UnknownTankIsReportedAndHeldBack)
{
    validate(4711);
    ASSERT_EQ(reports.errors.size(), 1u);
    EXPECT_EQ(reports.errors[0].number, 3021);
    EXPECT_EQ(reports.errors[0].where, QStringLiteral("modEmission.Validate"));
    EXPECT_TRUE(bTankErrors);
    EXPECT_TRUE(messages().isEmpty());
}

} // namespace
