#include "FloatFixture.h"
#include "emission/floatroof/TypicalFittings.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace emission;
using namespace floattest;

namespace {

struct FitRow {
    long fitId;
    QString type, cover;
    double quantity;
    bool operator==(const FitRow &o) const
    {
        return fitId == o.fitId && type == o.type && cover == o.cover && quantity == o.quantity;
    }
};
void PrintTo(const FitRow &r, std::ostream *os)
{
    *os << r.fitId << " " << r.type.toStdString() << " / " << r.cover.toStdString() << " x " << r.quantity;
}

// A tank's fittings in FIT ID order.
std::vector<FitRow> fittingsOf(db::Database &client, long id)
{
    std::vector<FitRow> out;
    for (const Row &r : rows(client, QStringLiteral("fittings")))
        if (r.value(QStringLiteral("ID")).toLongLong() == id)
            out.push_back({long(r.value(QStringLiteral("FIT ID")).toLongLong()), str(r, "FIT_TYPE"), str(r, "COVR_TYPE"),
                           num(r, "QUANTITY")});
    std::sort(out.begin(), out.end(), [](const FitRow &a, const FitRow &b) { return a.fitId < b.fitId; });
    return out;
}

class TypicalSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        addReferenceRows(t);
        // User-entered rows of the tank being rebuilt and of another tank.
        for (int i = 1; i <= 10; ++i)
            addRow(*t.client, QStringLiteral("fittings"),
                   {{"ID", 5}, {"FIT ID", i}, {"FIT_TYPE", QStringLiteral("Ladder Well")}, {"QUANTITY", 1.0},
                    {"K_FA", 56.0}, {"K_FB", 0.0}, {"K_M", 0.0}});
        addRow(*t.client, QStringLiteral("fittings"),
               {{"ID", 6}, {"FIT ID", 1}, {"FIT_TYPE", QStringLiteral("Ladder Well")}, {"QUANTITY", 2.0}});
    }
    std::vector<FitRow> fittings(long id) { return fittingsOf(*t.client, id); }
    TestDb t;
};

const QString kHatch = QStringLiteral("Access Hatch"), kHatchCover = QStringLiteral("Bolted Cover, Gasketed");
const QString kLeg = QStringLiteral("Roof Leg or Hanger Well");

TEST_F(TypicalSets, InternalBoltedDeckNotSelfSupporting)
{
    oxtest::ReportRecorder rec;
    TypicalFitIFRT(*t.client, *t.tankData, 5, QStringLiteral("Bolted"), false, 50);
    // Columns(50) = 1; StubDrains(50) = round(20.49) = 20; LegsIFRT(50) = 15; the sample pipe's
    // quantity 0 leaves it out; the ladder well is in no typical set.
    const std::vector<FitRow> expected = {
        {1, kHatch, kHatchCover, 1},
        {2, QStringLiteral("Column Well"), QStringLiteral("Built-Up Col-Sliding Cover, Gask."), 1},
        {3, QStringLiteral("Stub Drain"), QStringLiteral("1-in. Diameter"), 20},
        {4, kLeg, QStringLiteral("Adjustable"), 15},
    };
    EXPECT_EQ(fittings(5), expected);
    EXPECT_EQ(fittings(6).size(), 1u); // another tank's rows stay
    EXPECT_TRUE(rec.errors.empty());

    // Factors are copied from the reference row.
    for (const Row &r : rows(*t.client, QStringLiteral("fittings"))) {
        if (r.value(QStringLiteral("ID")).toLongLong() == 5 && str(r, "FIT_TYPE") == QLatin1String("Column Well")) {
            EXPECT_EQ(num(r, "K_FA"), 33.0);
        }
    }
}

TEST_F(TypicalSets, InternalWeldedDeckSelfSupporting)
{
    // Welded deck: no WELD_DECK rows; self-supporting: no SELF_SUP rows. IDs run without gaps.
    TypicalFitIFRT(*t.client, *t.tankData, 5, QStringLiteral("Welded"), true, 100);
    const std::vector<FitRow> expected = {
        {1, kHatch, kHatchCover, 1},
        {2, kLeg, QStringLiteral("Adjustable"), 32}, // LegsIFRT(100)
    };
    EXPECT_EQ(fittings(5), expected);
}

TEST_F(TypicalSets, ExternalPontoonAndDoubleDeckRoofs)
{
    TypicalFitEFRT(*t.client, *t.tankData, 5, QStringLiteral("Pontoon"), QStringLiteral("Mechanical Shoe"), 180);
    // D = 180: Breakers(Pontoon) = 3, PontoonRoofLegs = 28, CenterRoofLegs = 56; roof drain and
    // double-deck legs are double-deck only.
    std::vector<FitRow> expected = {
        {1, kHatch, kHatchCover, 1},
        {2, QStringLiteral("Vacuum Breaker"), QStringLiteral("Weighted Mech. Actuation, Gask."), 3},
        {3, kLeg, QStringLiteral("Adjustable, Pontoon Area"), 28},
        {4, kLeg, QStringLiteral("Adjustable, Center Area"), 56},
        {5, QStringLiteral("Gauge-Float Well"), QStringLiteral("Unbolted Cover, Ungasketed"), 1},
    };
    EXPECT_EQ(fittings(5), expected);

    // Double deck with another seal: Breakers = 2, RoofDrains = 3, DoubleDeckRoofLegs = 74; pontoon
    // and centre legs come out at 0 and are left out; the gauge well needs a mechanical shoe.
    TypicalFitEFRT(*t.client, *t.tankData, 5, QStringLiteral("Double Deck"), QStringLiteral("Liquid-mounted"), 180);
    expected = {
        {1, kHatch, kHatchCover, 1},
        {2, QStringLiteral("Vacuum Breaker"), QStringLiteral("Weighted Mech. Actuation, Gask."), 2},
        {3, QStringLiteral("Roof Drain"), QStringLiteral("Open"), 3},
        {4, kLeg, QStringLiteral("Adjustable, Double Deck Roofs"), 74},
    };
    EXPECT_EQ(fittings(5), expected);
}

TEST_F(TypicalSets, FailureLeavesTheTanksRowsAsTheyWere)
{
    oxtest::ReportRecorder rec;
    // A typical row whose quantity is empty fails half way through the set.
    addRow(*t.tankData, QStringLiteral("fitting"),
           {{"FIT_TYPE", QStringLiteral("Guide-Pole Well")}, {"COVR_TYPE", QStringLiteral("Sliding Cover")},
            {"QUANTITY", QVariant()}, {"TYP_IFLT", yes()}, {"TYP_EFLT", yes()}});
    const auto before = fittings(5);
    TypicalFitIFRT(*t.client, *t.tankData, 5, QStringLiteral("Bolted"), false, 50);
    EXPECT_EQ(fittings(5), before);
    EXPECT_EQ(before.size(), 10u);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.TypicalFitIFRT"));
    EXPECT_EQ(rec.errors[0].number, 94);

    TypicalFitEFRT(*t.client, *t.tankData, 5, QStringLiteral("Pontoon"), QStringLiteral("Mechanical Shoe"), 100);
    EXPECT_EQ(fittings(5), before);
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[1].where, QStringLiteral("modEmission.TypicalFitEFRT"));
}

TEST_F(TypicalSets, NullFlagsAndUnknownRoofLegs)
{
    // Null WELD_DECK counts as "not False": only a bolted deck gets the row. A Null typical flag
    // is not True: the row is in no set. A roof leg of no known roof area is left out.
    addRow(*t.tankData, QStringLiteral("fitting"),
           {{"FIT_TYPE", QStringLiteral("Sample Well")}, {"COVR_TYPE", QStringLiteral("Slit Fabric Seal")},
            {"QUANTITY", 2.0}, {"TYP_IFLT", yes()}, {"WELD_DECK", QVariant()}, {"SELF_SUP", no()}});
    addRow(*t.tankData, QStringLiteral("fitting"),
           {{"FIT_TYPE", QStringLiteral("Float Well")}, {"QUANTITY", 1.0}, {"TYP_IFLT", QVariant()},
            {"TYP_EFLT", QVariant()}});
    addRow(*t.tankData, QStringLiteral("fitting"),
           {{"FIT_TYPE", kLeg}, {"COVR_TYPE", QStringLiteral("Fixed")}, {"QUANTITY", 4.0}, {"TYP_EFLT", yes()}});

    TypicalFitIFRT(*t.client, *t.tankData, 5, QStringLiteral("Welded"), false, 50);
    auto set = fittings(5);
    EXPECT_TRUE(std::none_of(set.begin(), set.end(), [](const FitRow &r) { return r.type == QLatin1String("Sample Well"); }));
    TypicalFitIFRT(*t.client, *t.tankData, 5, QStringLiteral("Bolted"), false, 50);
    set = fittings(5);
    EXPECT_TRUE(std::any_of(set.begin(), set.end(), [](const FitRow &r) { return r.type == QLatin1String("Sample Well"); }));
    EXPECT_TRUE(std::none_of(set.begin(), set.end(), [](const FitRow &r) { return r.type == QLatin1String("Float Well"); }));

    TypicalFitEFRT(*t.client, *t.tankData, 5, QStringLiteral("Pontoon"), QStringLiteral("Mechanical Shoe"), 100);
    set = fittings(5);
    EXPECT_TRUE(std::none_of(set.begin(), set.end(), [](const FitRow &r) { return r.cover == QLatin1String("Fixed"); }));
}

// SQLite's change counter of the client file (bytes 24..27 of its header): every commit that
// changes the file moves it.
quint32 changeCounter(TestDb &t)
{
    QFile f(t.dir.filePath(QStringLiteral("client1.mdb")));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = f.read(28);
    if (header.size() < 28)
        return 0;
    return (quint32(uchar(header[24])) << 24) | (quint32(uchar(header[25])) << 16) | (quint32(uchar(header[26])) << 8)
           | quint32(uchar(header[27]));
}

// Every fittings row as stored, in key order: "key:tank:FIT ID:type:cover:K_FA:K_FB:K_M:quantity".
QStringList storedRows(TestDb &t)
{
    QStringList out;
    auto rs = t.client->openDynaset(QStringLiteral("SELECT _rowkey, ID, [FIT ID], FIT_TYPE, COVR_TYPE, K_FA, K_FB, K_M, "
                                                   "QUANTITY FROM fittings ORDER BY _rowkey"));
    for (; !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i)
            cells << rs->value(i).toString();
        out << cells.join(QLatin1Char(':'));
    }
    return out;
}

// A rebuild run again: where the tank holds the set already it writes nothing and every row keeps
// its key; any difference in the file (a value, to the bit; a row more or less; the numbering or
// the rows' order) or in the inputs rewrites the tank's rows to the set. Tank 6 stays as it was.
TEST_F(TypicalSets, ASetTheTankHoldsAlreadyIsNotWrittenAgain)
{
    using Rebuild = std::function<void(TestDb &)>;
    const Rebuild bolted50 = [](TestDb &d) { TypicalFitIFRT(*d.client, *d.tankData, 5, QStringLiteral("Bolted"), false, 50); };
    const Rebuild welded100 = [](TestDb &d) { TypicalFitIFRT(*d.client, *d.tankData, 5, QStringLiteral("Welded"), true, 100); };
    const Rebuild pontoon180 = [](TestDb &d) {
        TypicalFitEFRT(*d.client, *d.tankData, 5, QStringLiteral("Pontoon"), QStringLiteral("Mechanical Shoe"), 180);
    };
    const Rebuild doubleDeck180 = [](TestDb &d) {
        TypicalFitEFRT(*d.client, *d.tankData, 5, QStringLiteral("Double Deck"), QStringLiteral("Liquid-mounted"), 180);
    };
    const auto sql = [](const char *statement) {
        return [statement](TestDb &d) { d.client->execute(QString::fromLatin1(statement)); };
    };
    // The sets worked out by hand in the tests above.
    const std::vector<FitRow> internalBolted50 = {
        {1, kHatch, kHatchCover, 1},
        {2, QStringLiteral("Column Well"), QStringLiteral("Built-Up Col-Sliding Cover, Gask."), 1},
        {3, QStringLiteral("Stub Drain"), QStringLiteral("1-in. Diameter"), 20},
        {4, kLeg, QStringLiteral("Adjustable"), 15},
    };
    const std::vector<FitRow> internalWelded100 = {{1, kHatch, kHatchCover, 1}, {2, kLeg, QStringLiteral("Adjustable"), 32}};
    const std::vector<FitRow> externalPontoon180 = {
        {1, kHatch, kHatchCover, 1},
        {2, QStringLiteral("Vacuum Breaker"), QStringLiteral("Weighted Mech. Actuation, Gask."), 3},
        {3, kLeg, QStringLiteral("Adjustable, Pontoon Area"), 28},
        {4, kLeg, QStringLiteral("Adjustable, Center Area"), 56},
        {5, QStringLiteral("Gauge-Float Well"), QStringLiteral("Unbolted Cover, Ungasketed"), 1},
    };
    const std::vector<FitRow> externalDoubleDeck180 = {
        {1, kHatch, kHatchCover, 1},
        {2, QStringLiteral("Vacuum Breaker"), QStringLiteral("Weighted Mech. Actuation, Gask."), 2},
        {3, QStringLiteral("Roof Drain"), QStringLiteral("Open"), 3},
        {4, kLeg, QStringLiteral("Adjustable, Double Deck Roofs"), 74},
    };
    struct Case {
        const char *title;
        Rebuild first;
        Rebuild between; // what changes in the file meanwhile (none: nothing)
        Rebuild second;
        bool written;
        std::vector<FitRow> expected;
    };
    const Case cases[] = {
        {"internal, the same inputs", bolted50, {}, bolted50, false, internalBolted50},
        {"external, the same inputs", pontoon180, {}, pontoon180, false, externalPontoon180},
        {"internal, another deck, roof and diameter", bolted50, {}, welded100, true, internalWelded100},
        {"external, another roof type and seal", pontoon180, {}, doubleDeck180, true, externalDoubleDeck180},
        {"a quantity changed in the file", pontoon180, sql("UPDATE fittings SET QUANTITY = 4 WHERE ID = 5 AND [FIT ID] = 2"),
         pontoon180, true, externalPontoon180},
        {"a factor changed by its last bit", bolted50,
         [](TestDb &d) {
             d.client->execute(QStringLiteral("UPDATE fittings SET K_FA = ? WHERE ID = 5 AND [FIT ID] = 2"),
                               {std::nextafter(33.0, 34.0)});
         },
         bolted50, true, internalBolted50},
        {"a cover emptied", bolted50, sql("UPDATE fittings SET COVR_TYPE = '' WHERE ID = 5 AND [FIT ID] = 4"), bolted50,
         true, internalBolted50},
        {"a fitting deleted", pontoon180, sql("DELETE FROM fittings WHERE ID = 5 AND [FIT ID] = 5"), pontoon180, true,
         externalPontoon180},
        {"a fitting added", bolted50,
         sql("INSERT INTO fittings (ID, [FIT ID], FIT_TYPE, QUANTITY) VALUES (5, 5, 'Ladder Well', 1)"), bolted50, true,
         internalBolted50},
        {"two fittings numbered each as the other", bolted50,
         sql("UPDATE fittings SET [FIT ID] = 3 - [FIT ID] WHERE ID = 5 AND [FIT ID] IN (1, 2)"), bolted50, true,
         internalBolted50},
        {"the first fitting stored again after the others", bolted50,
         [](TestDb &d) {
             d.client->execute(QStringLiteral("INSERT INTO fittings (ID, [FIT ID], FIT_TYPE, COVR_TYPE, QUANTITY, K_FA, "
                                              "K_FB, K_M) SELECT ID, [FIT ID], FIT_TYPE, COVR_TYPE, QUANTITY, K_FA, K_FB, "
                                              "K_M FROM fittings WHERE ID = 5 AND [FIT ID] = 1"));
             d.client->execute(QStringLiteral("DELETE FROM fittings WHERE _rowkey = (SELECT MIN(_rowkey) FROM fittings "
                                              "WHERE ID = 5 AND [FIT ID] = 1)"));
         },
         bolted50, true, internalBolted50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TestDb d;
        addReferenceRows(d);
        addRow(*d.client, QStringLiteral("fittings"),
               {{"ID", 6}, {"FIT ID", 1}, {"FIT_TYPE", QStringLiteral("Ladder Well")}, {"QUANTITY", 2.0}});
        c.first(d);
        if (c.between)
            c.between(d);
        const QStringList before = storedRows(d);
        const quint32 counter = changeCounter(d);
        ASSERT_NE(counter, 0u);
        oxtest::ReportRecorder rec;
        c.second(d);
        EXPECT_TRUE(rec.errors.empty());
        const QStringList after = storedRows(d);
        EXPECT_EQ(fittingsOf(*d.client, 5), c.expected);
        const auto lines = [](const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); };
        if (c.written) {
            EXPECT_NE(changeCounter(d), counter);
            EXPECT_NE(lines(after), lines(before));
        } else {
            EXPECT_EQ(changeCounter(d), counter);
            EXPECT_EQ(lines(after), lines(before));
        }
        // Tank 6's row stands under its key.
        const QRegularExpression tank6(QStringLiteral("^\\d+:6:"));
        EXPECT_EQ(lines(after.filter(tank6)), lines(before.filter(tank6)));
        EXPECT_EQ(after.filter(tank6).size(), 1);
    }
}

} // namespace
