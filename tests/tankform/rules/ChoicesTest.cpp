// The choice lists' stored values, the schedule checks and the tank types table.
#include "tankform/rules/Choices.h"
#include "tankform/rules/Schedule.h"
#include "tankform/rules/TankTypes.h"

#include <gtest/gtest.h>

using namespace tankform::rules;

// The " (D)" mark of a default entry is shown but not stored, and Yes and No become -1 and 0.
// Other entries, the empty one included, are stored as they stand.
TEST(TankFormChoices, EntryBecomesStoredValue)
{
    const std::pair<const char *, const char *> cases[] = {
        {"White/White (D)", "White/White"}, {"Aluminum/Specular", "Aluminum/Specular"}, {"Good (D)", "Good"},
        {"Yes", "-1"}, {"No", "0"}, {"Cone", "Cone"}, {"", ""}};
    for (const auto &[entry, stored] : cases)
        EXPECT_EQ(storedValueOfEntry(QString::fromLatin1(entry)), QString::fromLatin1(stored)) << entry;
}

// The way back from a stored value to its entry. A default entry is found with or without its
// mark, and -1 means that no entry matches.
TEST(TankFormChoices, StoredValueSelectsEntry)
{
    struct Case { QStringList entries; const char *stored; int index; };
    const Case cases[] = {
        {colourEntries(), "White/White", 0},      // the default entry, by its stored value
        {colourEntries(), "White/White (D)", 0},
        {colourEntries(), "Gray/Light", 3},
        {colourEntries(), "gray/light", -1},      // exact: case counts
        {colourEntries(), "", -1},                // nothing stored: selection unchanged
        {conditionEntries(), "Poor", 1},
        {interiorConditionEntries(), "Light Rust", 0},
        {QStringList{"Cone", "Dome"}, "Dome", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(entryIndexForStored(c.entries, QString::fromLatin1(c.stored)), c.index) << c.stored;
}

// Index 0 is Yes and 1 is No. Only -1 and 0 are known values: a stored 1 selects nothing rather
// than counting as Yes.
TEST(TankFormChoices, YesNoStoredValue)
{
    const std::pair<const char *, int> cases[] = {{"-1", 0}, {"0", 1}, {"1", -1}, {"", -1}, {"abc", -1}};
    for (const auto &[stored, index] : cases)
        EXPECT_EQ(yesNoIndexForStored(QString::fromLatin1(stored)), index) << stored;
}

// An unknown name gives a null pointer, so a caller with a name from elsewhere must check the
// result before reading the type's fields.
TEST(TankFormTypes, TableOfTypes)
{
    ASSERT_EQ(tankTypes().size(), 5u);
    EXPECT_EQ(findTankType(QStringLiteral("Domed External Floating Roof Tank"))->frame, QStringLiteral("fraEFRT"));
    EXPECT_EQ(findTankType(QStringLiteral("Tank")), nullptr);
    EXPECT_TRUE(isFixedRoofGroup(QStringLiteral("Horizontal Tank")));
    EXPECT_FALSE(isFixedRoofGroup(QStringLiteral("Internal Floating Roof Tank")));
    EXPECT_FALSE(findTankType(QStringLiteral("External Floating Roof Tank"))->specOptions.contains(
        QStringLiteral("Vapor Weight Speciation")));
}

// An empty result means the schedule may be saved. Months count from 0, so months[2] is March and
// months[4] is May, the name the message must contain.
TEST(TankFormSchedule, ProblemsThatRefuseASave)
{
    std::array<MonthChoice, 12> months{};
    const std::vector<MixtureName> two = {{1, QStringLiteral("Gasoline")}, {2, QStringLiteral("Diesel")}};
    EXPECT_FALSE(scheduleProblem(months, two));
    months[2] = {true, 2, QStringLiteral("1,200.00"), {}};
    EXPECT_FALSE(scheduleProblem(months, two));
    months[4] = {true, 0, QStringLiteral("5"), {}}; // ticked, no mixture
    ASSERT_TRUE(scheduleProblem(months, two));
    EXPECT_TRUE(scheduleProblem(months, two)->contains(QStringLiteral("May")));
    // The list holds only mixtures 1 and 2, so a ticked month that points to 3 is refused just
    // like one with no mixture.
    months[4].mixId = 3; // a mixture the tank no longer has
    EXPECT_TRUE(scheduleProblem(months, two)->contains(QStringLiteral("May")));
    // With May unticked its leftover mixture 3 is no longer checked, so only the names can cause a
    // problem from here on. March still points to mixture 2, which each later list contains.
    months[4].ticked = false;
    const std::vector<MixtureName> same = {{1, QStringLiteral("Gasoline")}, {2, QStringLiteral("Gasoline")}};
    ASSERT_TRUE(scheduleProblem(months, same));
    EXPECT_TRUE(scheduleProblem(months, same)->contains(QStringLiteral("\"Gasoline\"")));
    // Names that differ in letter case are two names.
    EXPECT_FALSE(scheduleProblem(months, {{1, QStringLiteral("Gasoline")}, {2, QStringLiteral("gasoline")}}));
}

// Grouping commas are accepted. Empty or unreadable text counts as 0 and isn't reported as an
// error.
TEST(TankFormSchedule, ThroughputText)
{
    EXPECT_EQ(throughputValue(QStringLiteral("1,200.00")), 1200.0);
    EXPECT_EQ(throughputValue(QStringLiteral("")), 0.0);
    EXPECT_EQ(throughputValue(QStringLiteral("abc")), 0.0);
}
