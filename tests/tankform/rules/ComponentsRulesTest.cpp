// The component rules without a window: entry check, duplicate test, entry mode, totals, and the
// writes (renumbering, Delete All, mode switch, profile copy) against real databases.
#include "platform/db/Schema.h"
#include "tankform/rules/Components.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tankform::rules;

namespace {

// Two new databases in a temporary folder for each test, with helpers that write rows directly, so
// a test can set up states that the rules themselves would not leave, such as gaps in the
// numbering.
struct Dbs {
    db::Engine engine;
    QTemporaryDir dir;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
    Dbs()
    {
        // The default locale belongs to the whole process. The destructor sets the C locale again,
        // so tests that run later don't depend on this one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        client = engine.create(dir.filePath(QStringLiteral("client.mdb")), db::clientSchema());
        tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
    }
    ~Dbs() { QLocale::setDefault(QLocale::c()); }
    // The first amount goes to WT_FRACT, the second to WEIGHT. Component numbers are taken as
    // given, with no check that they follow on from each other.
    void component(long tank, long mix, long comp, const QString &name, double wt = 0, double weight = 0)
    {
        client->execute(QStringLiteral("INSERT INTO components (ID, [MIX ID], [COMP ID], NAME, WT_FRACT, WEIGHT) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {qlonglong(tank), qlonglong(mix), qlonglong(comp), name, wt, weight});
    }
    long profile(const QString &name, const QString &type)
    {
        tankData->execute(QStringLiteral("INSERT INTO [profile names] ([Profile Name], Type) VALUES (?, ?)"),
                          {name, type});
        // The key is given by the database, so it is read back by name. Each profile in a test
        // therefore needs a name of its own.
        auto rs = tankData->openDynaset(QStringLiteral("SELECT [Spec ID] FROM [profile names] WHERE [Profile Name] = ?"),
                                        {name});
        return db::toLong(rs->value(0));
    }
    // The arguments are variants so that a test can store nulls. The remaining amounts are null in
    // each row.
    void profileRow(long specId, const QVariant &name, const QVariant &cas, const QVariant &wt)
    {
        tankData->execute(QStringLiteral("INSERT INTO [profile components] ([spec id], Name, CAS, WT_FRACT, VP_FRACT, "
                                         "Weight, MOLWT, VP_MOLWT) VALUES (?, ?, ?, ?, NULL, NULL, NULL, NULL)"),
                          {qlonglong(specId), name, cas, wt});
    }
    // "compId:name" of a mixture, in component order.
    QStringList names(long tank, long mix)
    {
        // The rows are read through mixtureComponents, so the text shows both the numbering and
        // the order that the rules give.
        QStringList out;
        for (const ComponentRow &r : mixtureComponents(*client, tank, mix))
            out << QStringLiteral("%1:%2").arg(r.compId).arg(r.name);
        return out;
    }
};

// A component in memory only, for the rules that need no database. Fields not set here keep their
// defaults.
ComponentRow row(long id, const char *name, double wt, double vp, double weight)
{
    ComponentRow r;
    r.compId = id;
    r.name = QString::fromUtf8(name);
    r.wtFract = wt;
    r.vpFract = vp;
    r.weight = weight;
    return r;
}

} // namespace

// An amount must read as a number above zero in the default locale, which is why the US one is set
// first: "1,000" is then a thousand. A good amount doesn't make up for a missing name.
TEST(ComponentRules, EntryCheckNeedsANameAndAPositiveAmount)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case { const char *amount, *name; bool ok; };
    const Case cases[] = {{"10", "Benzene", true},  {"0.5", "Benzene", true}, {"1,000", "Benzene", true},
                          {"0", "Benzene", false},  {"", "Benzene", false},   {"abc", "Benzene", false},
                          {"-5", "Benzene", false}, {"10", "", false}};
    for (const Case &c : cases)
        EXPECT_EQ(entryAccepted(QString::fromUtf8(c.amount), QString::fromUtf8(c.name)), c.ok)
            << c.amount << " / " << c.name;
    // Dbs isn't used here, so the locale is put back by hand.
    QLocale::setDefault(QLocale::c());
}

// The last argument is the number of the component being named, whose own row is left out of the
// search. "Benzene" is a duplicate for component 2 because row 1 has it, but not for component 1,
// where the only match is itself.
TEST(ComponentRules, DuplicateNameIsAnotherComponentsExactName)
{
    const std::vector<ComponentRow> rows = {row(1, "Benzene", 0, 0, 0), row(2, "Toluene", 0, 0, 0)};
    EXPECT_TRUE(duplicateName(rows, QStringLiteral("Benzene"), 2));
    EXPECT_FALSE(duplicateName(rows, QStringLiteral("Benzene"), 1)); // its own name
    EXPECT_FALSE(duplicateName(rows, QStringLiteral("benzene"), 2)); // letters compared exactly
    EXPECT_FALSE(duplicateName(rows, QStringLiteral("Xylene"), 3));
}

// Under Full Speciation the rows choose between liquid percent and relative weight. A liquid
// percentage in one of them is enough for the first, and weights count only when there is none.
// The other two options fix the mode whatever the rows hold.
TEST(ComponentRules, ModeComesFromEveryRowAndTotalFromItsField)
{
    struct Case {
        const char *option;
        std::vector<ComponentRow> rows;
        EntryMode mode;
        double total;
    };
    // In the second case the percentages give 60 + 40 = 100 and the weight of 5 is ignored. In the
    // fifth there are no percentages, so the weights give 2 + 3 = 5 and the vapor value of 9 plays
    // no part. The last adds only vapor values, 50 + 25 = 75.
    const Case cases[] = {
        {"Full Speciation", {}, EntryMode::LiquidPercent, 0},
        {"Full Speciation", {row(1, "a", 60, 0, 5), row(2, "b", 40, 0, 0)}, EntryMode::LiquidPercent, 100},
        // first component without an amount: the others still decide
        {"Full Speciation", {row(1, "a", 0, 0, 0), row(2, "b", 30, 0, 0)}, EntryMode::LiquidPercent, 30},
        {"Full Speciation", {row(1, "a", 0, 0, 0), row(2, "b", 0, 0, 7.5)}, EntryMode::RelativeWeight, 7.5},
        {"Full Speciation", {row(1, "a", 0, 0, 2), row(2, "b", 0, 9, 3)}, EntryMode::RelativeWeight, 5},
        {"Partial Speciation", {row(1, "a", 20, 50, 9)}, EntryMode::LiquidPercent, 20},
        {"Vapor Weight Speciation", {row(1, "a", 20, 50, 9), row(2, "b", 0, 25, 0)}, EntryMode::VaporPercent, 75},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(chooseMode(QString::fromUtf8(c.option), c.rows), c.mode) << c.option;
        // The total uses the expected mode, not the chosen one, so a wrong choice and a wrong sum
        // fail separately.
        EXPECT_DOUBLE_EQ(totalOf(c.rows, c.mode), c.total) << c.option;
    }
    // Decimals appear only where the number has them.
    EXPECT_EQ(plainText(99.5), QStringLiteral("99.5"));
    EXPECT_EQ(plainText(100), QStringLiteral("100"));
}

TEST(ComponentRules, DeleteRenumbersAndDeleteAllLeavesOneEmptyComponent)
{
    Dbs d;
    // The numbers start with a gap, so the test can tell renumbering from merely taking one off
    // each later number.
    for (long comp : {1, 2, 4})
        d.component(7, 1, comp, QStringLiteral("c%1").arg(comp));
    d.component(7, 2, 1, QStringLiteral("other mixture"));
    // This lone component has number 2 on purpose. Renumbering that forgot to look at the tank
    // would turn it into 1.
    d.component(8, 1, 2, QStringLiteral("other tank"));

    // c2 moves from 2 to 1 and c4 from 4 to 2, which also closes the old gap.
    deleteComponent(*d.client, 7, 1, 1);
    EXPECT_EQ(d.names(7, 1), (QStringList{QStringLiteral("1:c2"), QStringLiteral("2:c4")}));
    // Number 2 now means c4, so a caller that deletes again must use the new numbers and not those
    // it read before.
    deleteComponent(*d.client, 7, 1, 2);
    EXPECT_EQ(d.names(7, 1), QStringList{QStringLiteral("1:c2")});

    // Gives the mixture two components again, so that Delete All has more than one row to remove.
    d.component(7, 1, 2, QStringLiteral("c5"));
    // The mixture isn't left without components: one with number 1 and an empty name remains.
    deleteAllComponents(*d.client, 7, 1);
    EXPECT_EQ(d.names(7, 1), QStringList{QStringLiteral("1:")});
    EXPECT_EQ(d.names(7, 2), QStringList{QStringLiteral("1:other mixture")});
    EXPECT_EQ(d.names(8, 1), QStringList{QStringLiteral("2:other tank")});
}

TEST(ComponentRules, ModeSwitchClearsTheFieldLeftOnThisMixtureOnly)
{
    Dbs d;
    d.component(7, 1, 1, QStringLiteral("a"), 60, 3);
    d.component(7, 1, 2, QStringLiteral("b"), 40, 4);
    d.component(7, 2, 1, QStringLiteral("c"), 100, 5);
    // The mode passed is the one being left, so the percentages go and the weights stay, 3 + 4 =
    // 7.
    clearModeField(*d.client, 7, 1, EntryMode::LiquidPercent);
    auto rows = mixtureComponents(*d.client, 7, 1);
    EXPECT_DOUBLE_EQ(totalOf(rows, EntryMode::LiquidPercent), 0);
    EXPECT_DOUBLE_EQ(totalOf(rows, EntryMode::RelativeWeight), 7);
    clearModeField(*d.client, 7, 1, EntryMode::RelativeWeight);
    EXPECT_DOUBLE_EQ(totalOf(mixtureComponents(*d.client, 7, 1), EntryMode::RelativeWeight), 0);
    // Mixture 2 of the same tank keeps both its amounts, after either field has been cleared in
    // mixture 1.
    EXPECT_DOUBLE_EQ(totalOf(mixtureComponents(*d.client, 7, 2), EntryMode::LiquidPercent), 100);
    EXPECT_DOUBLE_EQ(totalOf(mixtureComponents(*d.client, 7, 2), EntryMode::RelativeWeight), 5);
}

TEST(ComponentRules, ProfileListAndCopy)
{
    Dbs d;
    const long full = d.profile(QStringLiteral("Gasoline"), QStringLiteral("Full"));
    // The type is stored in lower case here, and the list for Full Speciation must leave it out:
    // types are compared exactly.
    d.profile(QStringLiteral("lower"), QStringLiteral("full"));
    d.profile(QStringLiteral("Crude"), QStringLiteral("Partial"));
    const long vapor = d.profile(QStringLiteral("Vapours"), QStringLiteral("Vapor"));
    d.profileRow(full, QStringLiteral("Hexane"), QStringLiteral("110-54-3"), 50.0);
    // A row of another profile between those of the wanted one, so the copy has to select by key
    // and can't just take neighbouring rows.
    d.profileRow(vapor, QStringLiteral("not this"), QVariant(), 1.0);
    // A row of nulls must still become a component, with an empty name and amounts that read as 0,
    // and not be skipped.
    d.profileRow(full, QVariant(), QVariant(), QVariant());
    d.profileRow(full, QStringLiteral("Benzene"), QVariant(), 20.0);

    EXPECT_EQ(profileNames(*d.tankData, profileTypeFor(QStringLiteral("Full Speciation"))),
              QStringList{QStringLiteral("Gasoline")});
    EXPECT_EQ(profileNames(*d.tankData, profileTypeFor(QStringLiteral("Vapor Weight Speciation"))),
              QStringList{QStringLiteral("Vapours")});
    // An option without a profile type gives an empty list.
    EXPECT_TRUE(profileNames(*d.tankData, profileTypeFor(QStringLiteral("None"))).isEmpty());

    // Five old components against three in the profile: if the copy only wrote over the first
    // rows, old4 and old5 would be left behind.
    for (long comp = 1; comp <= 5; ++comp)
        d.component(7, 1, comp, QStringLiteral("old%1").arg(comp), 20);
    d.component(7, 2, 1, QStringLiteral("keep"), 100);
    const QStringList old = d.names(7, 1);

    // An unknown profile, and a failure part-way through the copy, leave the old components whole.
    EXPECT_FALSE(copyProfile(*d.client, *d.tankData, 7, 1, QStringLiteral("no such")));
    EXPECT_EQ(d.names(7, 1), old);
    // The function passed in is called with the number copied so far and throws at 2 of 3, when
    // the copy is half done. The old components must come back whole, and the exception must still
    // reach the caller.
    EXPECT_THROW(copyProfile(*d.client, *d.tankData, 7, 1, QStringLiteral("Gasoline"),
                             [](int copied) { if (copied == 2) throw std::runtime_error("disk full"); }),
                 std::runtime_error);
    EXPECT_EQ(d.names(7, 1), old);

    ASSERT_TRUE(copyProfile(*d.client, *d.tankData, 7, 1, QStringLiteral("Gasoline")));
    // Components are numbered from 1 in the order the profile's rows were added, not by name, and
    // the unnamed row keeps its place as 2.
    EXPECT_EQ(d.names(7, 1), (QStringList{QStringLiteral("1:Hexane"), QStringLiteral("2:"), QStringLiteral("3:Benzene")}));
    auto rs = d.client->openDynaset(QStringLiteral("SELECT CAS, WT_FRACT, VP_FRACT, WEIGHT, MOLWT, VP_MOLWT, L_DENS "
                                                   "FROM components WHERE ID = 7 AND [MIX ID] = 1 ORDER BY [COMP ID]"));
    EXPECT_EQ(db::toText(rs->value(0)), QStringLiteral("110-54-3"));
    EXPECT_DOUBLE_EQ(db::toDouble(rs->value(1)), 50.0);
    // On to component 2, the one copied from the row of nulls.
    rs->moveNext();
    EXPECT_EQ(db::toText(rs->value(0)), QString());
    // Columns 1 to 6 are the amounts, from WT_FRACT to L_DENS. Column 0 is the CAS text, checked
    // above.
    for (int i = 1; i <= 6; ++i)
        EXPECT_DOUBLE_EQ(db::toDouble(rs->value(i)), 0.0) << i;
    EXPECT_EQ(d.names(7, 2), QStringList{QStringLiteral("1:keep")});
}
