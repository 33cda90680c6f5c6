// The floating-roof fields of the physical tab driven as a user would: the rim seal lists, the
// typical fitting set rebuilt by each of its inputs (and left alone under "Detail"), the support
// columns and column types, the deck seams, and loading that changes no stored value.
#include "TankFormFixture.h"

#include "emission/floatroof/FittingCounts.h"
#include "emission/floatroof/TypicalFittings.h"
#include "tankform/physical/PhysicalTab.h"
#include "tests/emission/floatroof/FloatFixture.h"
#include "tests/report/TankGenerator.h"
#include "platform/format/NumberFormat.h"
#include "tests/support/TestEnv.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using tankform::frmTank;
using ui::MsgResult;

namespace {

ui::TextBox *box(frmTank *f, const char *name) { return f->physical->box(QString::fromLatin1(name)); }
ui::ComboBox *combo(frmTank *f, const char *name) { return f->physical->combo(QString::fromLatin1(name)); }

QStringList entries(const ui::ComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->listCount(); ++i)
        l << c->list(i);
    return l;
}

// The user opens a list (which rebuilds it) and closes it again.
void openList(ui::ComboBox *c)
{
    UiDriver::focus(c);
    c->showPopup();
    c->hidePopup();
    UiDriver::processEvents();
}

// A tank's fittings as the report reads them, in FIT ID order.
std::vector<QVariantList> fittingsOf(Fixture &fx, long id)
{
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT [FIT ID], FIT_TYPE, COVR_TYPE, QUANTITY, K_FA, K_FB, K_M "
                                                    "FROM fittings WHERE ID = ? ORDER BY [FIT ID]"),
                                     {qlonglong(id)});
    std::vector<QVariantList> out;
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r << rs->value(i);
        out.push_back(r);
    }
    return out;
}

// What the typical-set builders give for those inputs (built for a key no tank has).
constexpr long kScratch = 99999;
std::vector<QVariantList> typicalInternal(Fixture &fx, const char *deck, bool self, double D)
{
    emission::TypicalFitIFRT(*fx.client, *fx.tankData, kScratch, QString::fromLatin1(deck), self, D);
    auto rows = fittingsOf(fx, kScratch);
    fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(kScratch)});
    return rows;
}
std::vector<QVariantList> typicalExternal(Fixture &fx, const char *roof, const char *seal, double D)
{
    emission::TypicalFitEFRT(*fx.client, *fx.tankData, kScratch, QString::fromLatin1(roof), QString::fromLatin1(seal), D);
    auto rows = fittingsOf(fx, kScratch);
    fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(kScratch)});
    return rows;
}

// A row no typical set has: a rebuild removes it, "Detail" keeps it.
void addStrayFitting(Fixture &fx, long id)
{
    fx.client->execute(QStringLiteral("INSERT INTO fittings (ID, [FIT ID], FIT_TYPE, COVR_TYPE, QUANTITY) "
                                      "VALUES (?, 9, 'Stray', 'Stray', 5)"),
                       {qlonglong(id)});
}

// The calculation tests' reference data and tanks, with every seal offered to both roof types
// (the form lists seals by those flags; the calculation does not read them).
struct FloatDatabases {
    floattest::TestDb t;
    FloatDatabases()
    {
        floattest::addReferenceRows(t);
        floattest::addTanks(t);
        t.tankData->execute(QStringLiteral("UPDATE rimseal SET IFLT = True, EFLT = True"));
    }
};

} // namespace

TEST(FloatingRoofSeals, ListsOfTheExampleTable)
{
    Fixture fx;
    fx.tankData->execute(QStringLiteral("DELETE FROM rimseal"));
    auto rim = fx.tankData->openTable(QStringLiteral("rimseal"));
    struct Seal { const char *p, *s; bool iflt, eflt, welded, riveted; };
    const Seal seals[] = {{"A", "None", false, true, true, false}, {"A", "S1", false, true, true, false},
                          {"B", "None", false, true, false, true}, {"C", "None", true, false, true, false},
                          {"A", "S2", false, true, true, true}};
    for (const Seal &s : seals)
        reporttest::gen::addRow(*rim, {{"PRIM_SEAL", s.p}, {"SECND_SEAL", s.s}, {"IFLT", db::yesNo(s.iflt)},
                                       {"EFLT", db::yesNo(s.eflt)}, {"WELDED", db::yesNo(s.welded)},
                                       {"RIVETED", db::yesNo(s.riveted)}});

    for (const char *menu : {"mnuNewEFRT", "mnuNewDEFRT"}) {
        SCOPED_TRACE(menu);
        fx.ui.whenModal([&](QWidget *) {
            frmTank *f = fx.form();
            const long id = f->tankId();
            f->tabDataEntry->setTab(1);
            ui::ComboBox *primary = combo(f, "cboPrimSealET"), *secondary = combo(f, "cboSecSealET");
            // No construction chosen yet: nothing to offer.
            openList(primary);
            EXPECT_TRUE(entries(primary).isEmpty());
            openList(secondary);
            EXPECT_TRUE(entries(secondary).isEmpty());

            UiDriver::select(combo(f, "cboTankConstructET"), QStringLiteral("Welded"));
            openList(primary);
            EXPECT_EQ(entries(primary), QStringList{"A"});
            UiDriver::select(primary, QStringLiteral("A"));
            EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("RIM_PRIM")).toString(), QStringLiteral("A"));
            openList(secondary);
            EXPECT_EQ(entries(secondary), (QStringList{"None", "S1", "S2"}));
            UiDriver::select(secondary, QStringLiteral("S1"));
            EXPECT_EQ(f->txtSecSeal->text(), QStringLiteral("S1"));

            // Another construction clears both choices; the stored "A" is found again in the new list.
            UiDriver::select(combo(f, "cboTankConstructET"), QStringLiteral("Riveted"));
            EXPECT_EQ(primary->listIndex(), -1);
            openList(primary);
            EXPECT_EQ(entries(primary), (QStringList{"B", "A"}));
            EXPECT_EQ(primary->text(), QStringLiteral("A"));
            openList(secondary);
            EXPECT_EQ(entries(secondary), QStringList{"S2"});
            EXPECT_EQ(secondary->listIndex(), -1); // "S1" is not stored with a riveted "A"

            // A different primary seal clears the secondary choice.
            UiDriver::select(secondary, QStringLiteral("S2"));
            openList(primary);
            UiDriver::select(primary, QStringLiteral("B"));
            EXPECT_EQ(secondary->listIndex(), -1);
            openList(secondary);
            EXPECT_EQ(entries(secondary), QStringList{"None"});
            fx.ui.answer(MsgResult::No);
            UiDriver::click(f->cmdClose);
        });
        fx.menu(QString::fromLatin1(menu));
    }

    fx.ui.whenModal([&](QWidget *) {
        frmTank *f = fx.form();
        f->tabDataEntry->setTab(1);
        ui::ComboBox *primary = combo(f, "cboPrimSealIT"), *secondary = combo(f, "cboSecSealIT");
        openList(primary);
        EXPECT_EQ(entries(primary), QStringList{"C"});
        UiDriver::select(primary, QStringLiteral("C"));
        openList(secondary);
        EXPECT_EQ(entries(secondary), QStringList{"None"});
        fx.ui.answer(MsgResult::No);
        UiDriver::click(f->cmdClose);
    });
    fx.menu(QStringLiteral("mnuNewIFRT"));
    EXPECT_TRUE(fx.ui.messageTexts() == QStringList(3, QStringLiteral("Save Changes?")))
        << fx.ui.messageTexts().join('|').toStdString();
}

TEST(FloatingRoofTypicalSet, InternalRebuiltByEachInputAndLeftUnderDetail)
{
    FloatDatabases dbs;
    Fixture fx(dbs.t.dir.path());
    const long id = floattest::kInternal;
    fx.open(id);
    frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    // Opening the "Typical" tank gave it its typical set.
    EXPECT_EQ(fittingsOf(fx, id), typicalInternal(fx, "Bolted", false, 50));
    f->tabDataEntry->setTab(1);

    struct Trigger {
        const char *what;
        std::function<void()> act;
        const char *deck;
        bool self;
        double D;
    };
    const Trigger triggers[] = {
        {"category", [&] { UiDriver::select(combo(f, "cboFitCatIT"), QStringLiteral("Typical")); }, "Bolted", false, 50},
        {"deck type", [&] { UiDriver::select(combo(f, "cboDeckTypeIT"), QStringLiteral("Welded")); }, "Welded", false, 50},
        {"same deck type", [&] { UiDriver::select(combo(f, "cboDeckTypeIT"), QStringLiteral("Welded")); }, "Welded", false, 50},
        {"self-supporting", [&] { UiDriver::select(combo(f, "cboSelfSupRoofIT"), QStringLiteral("Yes")); }, "Welded", true, 50},
        {"diameter",
         [&] {
             UiDriver::type(box(f, "txtDiamIT"), QStringLiteral("60"));
             fx.ui.answer(MsgResult::No); // the deck seam length for the new diameter
             UiDriver::focus(box(f, "txtVolumeIT"));
         },
         "Welded", true, 60},
        {"diameter left unchanged", [&] { UiDriver::focus(box(f, "txtDiamIT")); UiDriver::focus(box(f, "txtVolumeIT")); },
         "Welded", true, 60},
    };
    for (const Trigger &t : triggers) {
        SCOPED_TRACE(t.what);
        addStrayFitting(fx, id);
        t.act();
        const auto expected = typicalInternal(fx, t.deck, t.self, t.D);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected.front().front().toLongLong(), 1);
        EXPECT_EQ(fittingsOf(fx, id), expected);
    }
    // The seam's factor is the reference data's (0.33), refreshed when the tank was opened:
    // 0.33 x 3.14159 / 4 x 60 x 60.
    EXPECT_EQ(fx.ui.messageTexts(),
              QStringList{QStringLiteral("The suggested deck seam length is 933.05223(ft). Use This Value?")});

    // The internal roof's seals are no input of its set: another primary seal rebuilds nothing,
    // clears the secondary choice and is written.
    addStrayFitting(fx, id);
    const auto withStray = fittingsOf(fx, id);
    openList(combo(f, "cboPrimSealIT"));
    UiDriver::select(combo(f, "cboPrimSealIT"), QStringLiteral("Liquid-mounted"));
    EXPECT_EQ(fittingsOf(fx, id), withStray);
    EXPECT_EQ(combo(f, "cboSecSealIT")->listIndex(), -1);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("RIM_PRIM")).toString(), QStringLiteral("Liquid-mounted"));

    // "Detail": the user's rows stay, whatever input changes.
    UiDriver::select(combo(f, "cboFitCatIT"), QStringLiteral("Detail"));
    addStrayFitting(fx, id);
    const auto kept = fittingsOf(fx, id);
    UiDriver::select(combo(f, "cboDeckTypeIT"), QStringLiteral("Bolted"));
    UiDriver::select(combo(f, "cboSelfSupRoofIT"), QStringLiteral("No"));
    UiDriver::type(box(f, "txtDiamIT"), QStringLiteral("50"));
    fx.ui.answer(MsgResult::No); // the seam length for the new diameter (no columns on this roof yet)
    UiDriver::focus(box(f, "txtVolumeIT"));
    EXPECT_EQ(fittingsOf(fx, id), kept);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("FITTING")).toString(), QStringLiteral("Detail"));

    // The fittings editor switches the category by code: "Detail" is stored, nothing rebuilt.
    UiDriver::select(combo(f, "cboFitCatIT"), QStringLiteral("Typical"));
    EXPECT_EQ(fittingsOf(fx, id), typicalInternal(fx, "Bolted", false, 50));
    addStrayFitting(fx, id);
    const auto edited = fittingsOf(fx, id);
    combo(f, "cboFitCatIT")->setListIndex(1);
    EXPECT_EQ(f->txtFitCat->text(), QStringLiteral("Detail"));
    EXPECT_EQ(fittingsOf(fx, id), edited);

    // A rebuild that fails half way leaves the tank's rows as they were.
    floattest::addRow(*fx.tankData, QStringLiteral("fitting"),
                      {{"FIT_TYPE", QStringLiteral("Guide-Pole Well")}, {"COVR_TYPE", QStringLiteral("Sliding Cover")},
                       {"QUANTITY", QVariant()}, {"TYP_IFLT", floattest::yes()}});
    {
        oxtest::ReportRecorder rec;
        UiDriver::select(combo(f, "cboFitCatIT"), QStringLiteral("Typical"));
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.TypicalFitIFRT"));
    }
    EXPECT_EQ(fittingsOf(fx, id), edited);
    fx.closeWith(MsgResult::No);
}

TEST(FloatingRoofTypicalSet, ExternalRebuiltByEachInputAndLeftUnderDetail)
{
    FloatDatabases dbs;
    Fixture fx(dbs.t.dir.path());
    for (long id : {long(floattest::kExternal), long(floattest::kDomed)}) {
        SCOPED_TRACE(id);
        fx.open(id);
        frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(1);
        const QString seal = combo(f, "cboPrimSealET")->text();
        ASSERT_FALSE(seal.isEmpty());
        const QByteArray stored = seal.toLatin1();
        // Opening the "Typical" tank gave it the set of its stored inputs.
        EXPECT_EQ(fittingsOf(fx, id),
                  typicalExternal(fx, combo(f, "cboRfTypET")->text().toLatin1().constData(), stored.constData(), 100));
        const char *other = seal == QLatin1String("Mechanical Shoe") ? "Vapor-mounted" : "Mechanical Shoe";

        struct Trigger {
            const char *what;
            std::function<void()> act;
            const char *roof;
            const char *seal;
            double D;
        };
        const Trigger triggers[] = {
            {"roof type", [&] { UiDriver::select(combo(f, "cboRfTypET"), QStringLiteral("Pontoon")); }, "Pontoon",
             stored.constData(), 100},
            {"category", [&] { UiDriver::select(combo(f, "cboFitCatET"), QStringLiteral("Typical")); }, "Pontoon",
             stored.constData(), 100},
            {"roof type changed", [&] { UiDriver::select(combo(f, "cboRfTypET"), QStringLiteral("Double Deck")); },
             "Double Deck", stored.constData(), 100},
            {"opening the primary seal list", [&] { openList(combo(f, "cboPrimSealET")); }, "Double Deck",
             stored.constData(), 100},
            {"primary seal",
             [&] { UiDriver::select(combo(f, "cboPrimSealET"), QString::fromLatin1(other)); }, "Double Deck", other, 100},
            {"diameter",
             [&] {
                 UiDriver::type(box(f, "txtDiamET"), QStringLiteral("180"));
                 UiDriver::focus(box(f, "txtVolumeET"));
             },
             "Double Deck", other, 180},
        };
        for (const Trigger &t : triggers) {
            SCOPED_TRACE(t.what);
            addStrayFitting(fx, id);
            t.act();
            EXPECT_EQ(fittingsOf(fx, id), typicalExternal(fx, t.roof, t.seal, t.D));
        }
        // Another primary seal cleared the secondary choice and was written.
        EXPECT_EQ(combo(f, "cboSecSealET")->listIndex(), -1);
        EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("RIM_PRIM")).toString(), QString::fromLatin1(other));

        UiDriver::select(combo(f, "cboFitCatET"), QStringLiteral("Detail"));
        addStrayFitting(fx, id);
        const auto kept = fittingsOf(fx, id);
        UiDriver::select(combo(f, "cboRfTypET"), QStringLiteral("Pontoon"));
        UiDriver::select(combo(f, "cboPrimSealET"), QString::fromLatin1(stored));
        UiDriver::type(box(f, "txtDiamET"), QStringLiteral("100"));
        UiDriver::focus(box(f, "txtVolumeET"));
        EXPECT_EQ(fittingsOf(fx, id), kept);
        combo(f, "cboFitCatET")->setListIndex(1); // the fittings editor's switch: nothing rebuilt
        EXPECT_EQ(fittingsOf(fx, id), kept);
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
        fx.closeWith(MsgResult::No);
        fx.ui.clearMessages();
    }
}

TEST(FloatingRoofColumns, EstimateTypeAndColumnWell)
{
    FloatDatabases dbs;
    Fixture fx(dbs.t.dir.path());
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        frmTank *f = fx.form();
        id = f->tankId();
        f->tabDataEntry->setTab(1);
        ui::TextBox *diameter = box(f, "txtDiamIT"), *count = box(f, "txtNumColIT");
        // Entering a count of 0 offers the estimate for the diameter (bands include their top).
        const std::tuple<const char *, const char *, MsgResult, const char *> offers[] = {
            {"85", "1", MsgResult::Cancel, ""}, {"100", "6", MsgResult::Cancel, "0"}, {"100.5", "7", MsgResult::OK, "7"}};
        for (const auto &[d, estimate, answer, after] : offers) {
            SCOPED_TRACE(d);
            UiDriver::type(diameter, QString::fromLatin1(d));
            fx.ui.clearMessages();
            fx.ui.answer(answer);
            UiDriver::focus(count);
            ASSERT_EQ(fx.ui.messages().size(), 1u);
            EXPECT_EQ(fx.ui.messages()[0].text,
                      QStringLiteral("Estimated number of Columns is %1 .  Use this Estimate?").arg(QLatin1String(estimate)));
            EXPECT_EQ(fx.ui.messages()[0].title, QStringLiteral("Number of Columns"));
            EXPECT_EQ(fx.ui.messages()[0].buttons, ui::MsgButtons::OKCancel);
            EXPECT_EQ(count->text(), QString::fromLatin1(after));
        }
        // A count that is entered offers nothing on entering; a double click offers it anyway.
        fx.ui.clearMessages();
        UiDriver::focus(diameter);
        UiDriver::focus(count);
        EXPECT_TRUE(fx.ui.messages().empty());
        fx.ui.answer(MsgResult::Cancel);
        QTest::mouseDClick(count, Qt::LeftButton);
        UiDriver::processEvents();
        EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("Estimated number of Columns is 7 .  Use this Estimate?"));

        // "Typical" before "Self Supporting Roof?" is answered: a roof on columns, no error.
        EXPECT_EQ(combo(f, "cboSelfSupRoofIT")->listIndex(), -1);
        UiDriver::select(combo(f, "cboFitCatIT"), QStringLiteral("Typical"));
        const auto well = [&] {
            return fx.value(QStringLiteral("fittings"), id, QStringLiteral("QUANTITY"), QStringLiteral("AND FIT_TYPE = ?"),
                            {QStringLiteral("Column Well")});
        };
        EXPECT_EQ(well().toLongLong(), emission::Columns(100.5));
        EXPECT_EQ(fittingsOf(fx, id), typicalInternal(fx, "", false, 100.5));

        // The column well follows the count when it is left.
        UiDriver::type(count, QStringLiteral("3"));
        UiDriver::focus(diameter);
        EXPECT_EQ(well().toLongLong(), 3);
        // A new diameter under "Detail": the estimate is offered again and Yes also sets the well.
        UiDriver::select(combo(f, "cboFitCatIT"), QStringLiteral("Detail"));
        UiDriver::type(diameter, QStringLiteral("130"));
        fx.ui.clearMessages();
        fx.ui.answer(MsgResult::Yes);
        UiDriver::focus(box(f, "txtVolumeIT"));
        EXPECT_EQ(fx.ui.messageTexts(), QStringList{QStringLiteral("Estimated number of Columns is 8 .  Use this Estimate?")});
        EXPECT_EQ(count->text(), QStringLiteral("8"));
        EXPECT_EQ(well().toLongLong(), 8);
        EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("COL_NO")).toDouble(), 8);

        // The column type is stored as a diameter and shown as that number.
        const std::pair<int, double> types[] = {{0, 1.1}, {1, 0.7}, {2, 1}};
        for (const auto &[position, stored] : types) {
            UiDriver::select(combo(f, "cboColDiamIT"), position);
            EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("COL_DIAM")).toDouble(), stored) << position;
            EXPECT_EQ(combo(f, "cboColDiamIT")->text(), ox::format::generalText(stored));
        }
        // A typed diameter is stored when the box is left; text that is no number is not.
        UiDriver::focus(combo(f, "cboColDiamIT"));
        combo(f, "cboColDiamIT")->lineEdit()->selectAll();
        UiDriver::type(combo(f, "cboColDiamIT"), QStringLiteral("0.85"));
        UiDriver::focus(diameter);
        UiDriver::focus(count);
        EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("COL_DIAM")).toDouble(), 0.85);

        // A self-supporting roof has no columns.
        UiDriver::select(combo(f, "cboSelfSupRoofIT"), QStringLiteral("Yes"));
        EXPECT_EQ(count->text(), QStringLiteral("0"));
        EXPECT_FALSE(count->isEnabled());
        EXPECT_FALSE(combo(f, "cboColDiamIT")->isEnabled());
        UiDriver::select(combo(f, "cboSelfSupRoofIT"), QStringLiteral("No"));
        EXPECT_TRUE(count->isEnabled());
        EXPECT_EQ(f->txtColDiam->text(), QStringLiteral("0.85"));
        EXPECT_TRUE(fx.ui.messages().size() == 1u) << fx.ui.messageTexts().join('|').toStdString();
        fx.ui.answer(MsgResult::No);
        UiDriver::click(f->cmdClose);
    });
    fx.menu(QStringLiteral("mnuNewIFRT"));
    EXPECT_NE(id, 0);
    // The abandoned new record takes its typical fittings with it.
    EXPECT_EQ(fx.count(QStringLiteral("fittings"), id), 0);
}

TEST(FloatingRoofDeck, SeamListsAndSuggestedLength)
{
    FloatDatabases dbs;
    auto seam = [&](const char *name, double sd) {
        floattest::addRow(*dbs.t.tankData, QStringLiteral("deckseam"),
                          {{"Name", QString::fromLatin1(name)}, {"SD", sd}});
    };
    seam("Sheet: 5 ft Wide", 0.2);
    seam("Panel: 5 x 12 ft", 0.14);
    seam("Sheet: 6 ft Wide", 0.17);
    Fixture fx(dbs.t.dir.path());
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        frmTank *f = fx.form();
        id = f->tankId();
        f->tabDataEntry->setTab(1);
        UiDriver::type(box(f, "txtDiamIT"), QStringLiteral("10"));
        // Only a bolted deck has seams.
        EXPECT_TRUE(combo(f, "cboConstructIT")->isHidden());
        UiDriver::select(combo(f, "cboDeckTypeIT"), QStringLiteral("Bolted"));
        EXPECT_FALSE(combo(f, "cboConstructIT")->isHidden());
        EXPECT_FALSE(box(f, "txtDeckSeamLengthIT")->isHidden());
        UiDriver::select(combo(f, "cboConstructIT"), QStringLiteral("Panel"));
        EXPECT_EQ(entries(combo(f, "cboDeckSeamIT")), (QStringList{"Panel: 5 x 7.5 ft", "Panel: 5 x 12 ft"}));

        fx.ui.answer(MsgResult::Yes);
        UiDriver::select(combo(f, "cboDeckSeamIT"), QStringLiteral("Panel: 5 x 12 ft"));
        EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("The suggested value is 11. Use This Value?"));
        EXPECT_EQ(fx.ui.messages().back().title, QStringLiteral("Deck Seam Length"));
        EXPECT_EQ(box(f, "txtDeckSeamLengthIT")->text(), QStringLiteral("11"));
        EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DECK_SEAM")).toString(),
                  QStringLiteral("Panel: 5 x 12 ft"));
        EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("SD")).toDouble(), 0.14);
        EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DECK_SEAM_LENGTH")).toDouble(), 11);

        // Another construction lists its seams; the stored seam and factor stay until a seam is picked.
        UiDriver::select(combo(f, "cboConstructIT"), QStringLiteral("Sheet"));
        EXPECT_EQ(entries(combo(f, "cboDeckSeamIT")), (QStringList{"Sheet: 5 ft Wide", "Sheet: 6 ft Wide"}));
        EXPECT_EQ(f->txtSDIT->text(), QStringLiteral("0.14"));
        // A welded deck hides the seam fields; their values stay.
        UiDriver::select(combo(f, "cboDeckTypeIT"), QStringLiteral("Welded"));
        EXPECT_TRUE(combo(f, "cboDeckSeamIT")->isHidden());
        EXPECT_TRUE(box(f, "txtDeckSeamLengthIT")->isHidden());
        EXPECT_EQ(fx.ui.messages().size(), 1u) << fx.ui.messageTexts().join('|').toStdString();
        fx.ui.answer(MsgResult::No);
        UiDriver::click(f->cmdClose);
    });
    fx.menu(QStringLiteral("mnuNewIFRT"));
    EXPECT_NE(id, 0);
}

// Opening a "Typical" tank gives it the typical set of today's reference data, also when its rows
// were deleted in the file, and refreshes its deck seam's factor; a "Detail" tank's rows stay. The
// snapshot is taken before, so Close > No leaves every tank as stored.
TEST(FloatingRoofLoad, ATypicalTankIsRebuiltOnOpeningAndCloseNoUndoesIt)
{
    FloatDatabases dbs;
    Fixture fx(dbs.t.dir.path());
    const long internal = floattest::kInternal; // "Typical", bolted deck on columns, 50 ft
    const long external = floattest::kExternal;
    fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(internal)});
    fx.client->execute(QStringLiteral("UPDATE tank SET FITTING = 'Detail' WHERE ID = ?"), {qlonglong(external)});
    addStrayFitting(fx, external);
    const auto state = [&] {
        QStringList lines;
        for (long id : {internal, external}) {
            auto tank = fx.client->openDynaset(QStringLiteral("SELECT SD, FITTING FROM tank WHERE ID = ?"), {qlonglong(id)});
            lines << tank->value(0).toString() + QLatin1Char('|') + tank->value(1).toString();
            for (const QVariantList &row : fittingsOf(fx, id)) {
                QStringList values;
                for (const QVariant &v : row)
                    values << v.toString();
                lines << values.join(QLatin1Char('|'));
            }
        }
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    const std::string before = state();
    ASSERT_TRUE(fittingsOf(fx, internal).empty());

    fx.open(internal);
    ASSERT_NE(fx.form(), nullptr);
    const auto typical = typicalInternal(fx, "Bolted", false, 50);
    ASSERT_FALSE(typical.empty());
    EXPECT_EQ(fittingsOf(fx, internal), typical);
    EXPECT_EQ(fx.form()->txtSDIT->text(), QStringLiteral("0.33")); // the seam's factor in the reference data
    EXPECT_TRUE(fx.ui.messageTexts().isEmpty()) << fx.ui.messageTexts().join('|').toStdString();
    fx.closeWith(MsgResult::No);
    EXPECT_EQ(state(), before);

    fx.open(external);
    ASSERT_NE(fx.form(), nullptr);
    fx.closeWith(MsgResult::No);
    EXPECT_EQ(state(), before);

    // Saved, the rebuilt set and the refreshed factor are the tank's.
    fx.open(internal);
    fx.closeWith(MsgResult::Yes);
    EXPECT_EQ(fittingsOf(fx, internal), typical);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), internal, QStringLiteral("SD")).toDouble(), 0.33);
    EXPECT_TRUE(fx.ui.messageTexts().filter(QStringLiteral("Error")).isEmpty()) << fx.ui.messageTexts().join('|').toStdString();
}

// A stored column diameter survives opening the tank, tabbing through its box and saving, whatever
// the self-supporting answer: the box shows the stored diameter, never the "0" the form starts
// with, so leaving it stores what was stored.
struct ColumnDiameterCase {
    const char *name;
    QVariant selfSupporting; // as stored
    const char *answer;      // picked after opening; nullptr: none
};
class StoredColumnDiameter : public ::testing::TestWithParam<ColumnDiameterCase> {};

TEST_P(StoredColumnDiameter, SurvivesOpeningTabbingAndSaving)
{
    const ColumnDiameterCase &c = GetParam();
    Fixture fx;
    const long id = fx.addTank(2, QStringLiteral("IFR"));
    fx.client->execute(QStringLiteral("UPDATE tank SET SELF_SUP = ?, COL_NO = 6, COL_DIAM = 1.1 WHERE ID = ?"),
                       {c.selfSupporting, qlonglong(id)});
    fx.open(id);
    frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(1);
    ui::TextBox *count = box(f, "txtNumColIT");
    ui::ComboBox *diameter = combo(f, "cboColDiamIT");
    if (c.answer)
        UiDriver::select(combo(f, "cboSelfSupRoofIT"), QString::fromLatin1(c.answer));
    EXPECT_EQ(diameter->text(), QStringLiteral("1.1"));

    UiDriver::focus(count);
    UiDriver::key(Qt::Key_Tab, Qt::NoModifier, count);
    QWidget *focused = UiDriver::focused();
    ASSERT_TRUE(focused == diameter || diameter->isAncestorOf(focused));
    UiDriver::key(Qt::Key_Tab, Qt::NoModifier, focused);
    EXPECT_NE(UiDriver::focused(), focused);
    f->tabDataEntry->setTab(2);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("COL_DIAM")).toDouble(), 1.1);

    UiDriver::click(f->cmdSave);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("COL_DIAM")).toDouble(), 1.1);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    FloatingRoofColumns, StoredColumnDiameter,
    ::testing::Values(ColumnDiameterCase{"NoAnswer", QVariant(), nullptr},
                      ColumnDiameterCase{"No", QVariant(qlonglong(0)), nullptr},
                      ColumnDiameterCase{"YesThenNo", QVariant(qlonglong(-1)), "No"}),
    [](const ::testing::TestParamInfo<ColumnDiameterCase> &i) { return std::string(i.param.name); });
