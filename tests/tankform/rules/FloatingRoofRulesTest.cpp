// The floating-roof rules: seal and deck seam lists, column types, the self-supporting answer,
// the category that keeps the typical set, and the suggested deck seam length.
#include "tankform/rules/FloatingRoof.h"

#include <gtest/gtest.h>

using namespace tankform::rules;

namespace {

// (primary, secondary, flags) in stored order.
std::vector<RimSealRow> exampleSeals()
{
    auto row = [](const char *p, const char *s, bool iflt, bool eflt, bool welded, bool riveted) {
        return RimSealRow{QString::fromLatin1(p), QString::fromLatin1(s), iflt, eflt, welded, riveted};
    };
    return {row("A", "None", false, true, true, false), row("A", "S1", false, true, true, false),
            row("B", "None", false, true, false, true), row("C", "None", true, false, true, false),
            row("A", "S2", false, true, true, true)};
}

} // namespace

TEST(FloatingRoofRules, SealLists)
{
    struct Case {
        SealFrame frame;
        const char *construction;
        const char *primary;
        QStringList primaries, secondaries;
    };
    const Case cases[] = {
        {SealFrame::External, "Welded", "A", {"A"}, {"None", "S1", "S2"}},
        {SealFrame::External, "Riveted", "A", {"B", "A"}, {"S2"}},
        {SealFrame::External, "Riveted", "B", {"B", "A"}, {"None"}},
        {SealFrame::External, "", "A", {}, {}},        // no construction chosen yet
        {SealFrame::External, "welded", "A", {}, {}},  // exact text
        {SealFrame::Internal, "", "C", {"C"}, {"None"}},
        {SealFrame::Internal, "Riveted", "C", {"C"}, {"None"}}, // construction plays no part
        {SealFrame::Internal, "", "", {"C"}, {}},      // no primary: no secondary
        {SealFrame::External, "Welded", "a", {"A"}, {}},
    };
    for (const Case &c : cases) {
        const QString construction = QString::fromLatin1(c.construction);
        EXPECT_EQ(primarySeals(exampleSeals(), c.frame, construction), c.primaries) << c.construction << c.primary;
        EXPECT_EQ(secondarySeals(exampleSeals(), c.frame, construction, QString::fromLatin1(c.primary)), c.secondaries)
            << c.construction << c.primary;
    }
}

TEST(FloatingRoofRules, DeckSeamsByConstructionName)
{
    const QStringList names = {"Panel: 5 x 7.5 ft", "Sheet: 5 ft Wide", "Panel: 5 x 12 ft", "panel lower case",
                               "Sheet or Panel", "Sheet: 6 ft Wide"};
    EXPECT_EQ(deckSeamsFor(names, QStringLiteral("Panel")),
              (QStringList{"Panel: 5 x 7.5 ft", "Panel: 5 x 12 ft", "Sheet or Panel"}));
    EXPECT_EQ(deckSeamsFor(names, QStringLiteral("Sheet")),
              (QStringList{"Sheet: 5 ft Wide", "Sheet or Panel", "Sheet: 6 ft Wide"}));
    EXPECT_TRUE(deckSeamsFor(names, QString()).isEmpty());
    EXPECT_TRUE(deckSeamsFor(names, QStringLiteral("panel")).isEmpty());
}

TEST(FloatingRoofRules, ColumnsAndSelfSupport)
{
    const std::pair<int, const char *> picks[] = {{0, "1.1"}, {1, "0.7"}, {2, "1"}, {-1, ""}, {3, ""}};
    for (const auto &[position, text] : picks)
        EXPECT_EQ(columnDiameterOfPick(position), QString::fromLatin1(text)) << position;

    const std::pair<const char *, bool> answers[] = {{"-1", true}, {"0", false}, {"", false}, {"1", false}};
    for (const auto &[stored, self] : answers)
        EXPECT_EQ(selfSupporting(QString::fromLatin1(stored)), self) << stored;

    // count, diameter: offered on entering the count
    const std::tuple<double, double, bool> offers[] = {{0, 85, true}, {0, 0, false}, {3, 85, false}};
    for (const auto &[count, D, offered] : offers)
        EXPECT_EQ(offersColumnEstimate(count, D), offered) << count << " " << D;
    // count, estimate, asked again after the diameter changed
    const std::tuple<double, long, bool> counts[] = {{0, 6, false}, {6, 6, false}, {4, 6, true}, {7, 1, true}};
    for (const auto &[count, estimate, asked] : counts)
        EXPECT_EQ(asksColumnEstimate(count, estimate), asked) << count << " " << estimate;
    EXPECT_EQ(columnsQuestion(6), QStringLiteral("Estimated number of Columns is 6 .  Use this Estimate?"));

    EXPECT_TRUE(keepsTypicalSet(QStringLiteral("Typical")));
    for (const char *other : {"Detail", "typical", ""})
        EXPECT_FALSE(keepsTypicalSet(QString::fromLatin1(other))) << other;
}

TEST(FloatingRoofRules, SuggestedSeamLength)
{
    // SD 0.14, D 10: 0.14 x 3.14159 x 1/4 x 100 = 10.9955650
    EXPECT_DOUBLE_EQ(seamLength(0.14, 10), 0.14 * 3.14159 * 0.25 * 100);
    EXPECT_EQ(seamLengthOnChoice(0.14, 10), 11.0);
    EXPECT_EQ(seamLengthOnEntry(0.14, 10), 10.995565);
    EXPECT_EQ(seamLengthText(0.14, 10), QStringLiteral("10.995565"));
    EXPECT_EQ(seamLengthQuestion(11), QStringLiteral("The suggested value is 11. Use This Value?"));
    // SD 0.2, D 100: 1,570.795 ft, shown with its thousands separator
    EXPECT_EQ(seamLengthText(0.2, 100), QStringLiteral("1,570.795"));
    EXPECT_EQ(seamLengthAfterDiameterQuestion(QStringLiteral("1,570.795")),
              QStringLiteral("The suggested deck seam length is 1,570.795(ft). Use This Value?"));

    // length, seam changed, SD, diameter -> offered on entering the length
    const std::tuple<double, bool, double, double, bool> entry[] = {{0, false, 0.2, 10, true},
                                                                   {300, true, 0.2, 10, true},
                                                                   {300, false, 0.2, 10, false},
                                                                   {0, true, 0, 10, false},
                                                                   {0, false, 0.2, 0, false}};
    for (const auto &[length, changed, sd, D, offered] : entry)
        EXPECT_EQ(offersSeamLengthOnEntry(length, changed, sd, D), offered) << length << changed << sd << D;

    // the stored text, its value, SD, the suggestion -> asked after the diameter changed
    struct After { const char *text; double length, sd; const char *suggested; bool asked; };
    const After after[] = {
        {"1,570.795", 1570.795, 0.2, "1,570.795", false},
        {"1570.795", 1570.795, 0.2, "1,570.795", true}, // equal values, different texts: asked
        {"300", 300, 0.2, "1,570.795", true},
        {"0", 0, 0.2, "1,570.795", false},
        {"300", 300, 0, "0.00", false},
    };
    for (const After &a : after)
        EXPECT_EQ(asksSeamLengthAfterDiameter(QString::fromLatin1(a.text), a.length, a.sd, QString::fromLatin1(a.suggested)),
                  a.asked)
            << a.text;
}
