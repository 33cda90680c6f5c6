// Close > No after this copy deleted or added rows of a numbered set: the tank's mixtures with
// their components, or the tank's fittings. Where another copy (a process of its own, through its
// forms) changed that set meanwhile, the set comes back whole, the other copy's rows numbered on
// the numbers left; where no numbering keeps the rows deleted here at theirs, nothing of that set
// is put back, and one box says what.
// A row this copy added that the other copy deleted is gone, and the box says so; a row this copy
// adds after it takes a row key of its own and is taken back like any other. With one copy the
// tank comes back exactly as it opened.
#include "CloseNoFolder.h"
#include "OtherCopy.h"

#include "platform/db/RowJournal.h"
#include "tankform/components/Frmcomponent.h"
#include "tankform/rules/Messages.h"
#include "tests/support/FileRows.h"
#include "tests/support/UiPrint.h"

#include <QApplication>
#include <QScopeGuard>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

const QString kNotUndone = QStringLiteral("Your changes to these records were not undone: ");
// The highest row key among the tank's rows of a table (the row it added last).
qlonglong lastRowKey(Fixture &fx, const QString &table, long tank)
{
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT MAX(_rowkey) FROM %1 WHERE ID = ?").arg(table), {qlonglong(tank)});
    return rs->value(0).toLongLong();
}

// The names of the mixtures a user reaches with Next from the first, in a fresh opening of the tank.
QStringList mixturesByNext(SharedFolder &s)
{
    tankform::frmTank *f = s.open();
    if (!f)
        return {QStringLiteral("(the tank did not open)")};
    QStringList reached{f->txtMixName->text()};
    for (int i = 0; i < 6; ++i) {
        UiDriver::click(f->contents->cmdNextMix);
        if (f->txtMixName->text() == reached.last())
            break;
        reached << f->txtMixName->text();
    }
    f->closeDecided = true; // leaves without a question: what was read is all the test wants
    f->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return reached;
}

// -- the user's steps, in either copy

void deleteBlendB(Fixture &fx)
{
    tankform::frmTank *f = fx.form();
    showMixture(f, QStringLiteral("Solvent blend B"));
    UiDriver::click(f->contents->cmdDelete); // Solvent blend C becomes mixture 2
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
}

// The component editor's Delete on component 1 of the first mixture: the others are numbered from 1.
void deleteFirstComponent(Fixture &fx, const QString &expected, const QString &next)
{
    editComponents(fx, [&](tankform::Frmcomponent &e) {
        ASSERT_EQ(e.dbcboChemName->text(), expected);
        UiDriver::click(e.cmdDelete);
        EXPECT_EQ(e.dbcboChemName->text(), next);
        UiDriver::click(e.cmdClose);
    });
}

// The fittings editor's Delete on fitting 1: the others are numbered from 1.
void deleteFirstFitting(Fixture &fx)
{
    editFittings(fx, [](tankform::frmrecfit &e) {
        ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Access Hatch"));
        UiDriver::click(e.cmdDelete);
        EXPECT_EQ(e.dbcboFitType->text(), QStringLiteral("Gauge-Float Well"));
        UiDriver::click(e.cmdClose);
    });
}

// Add Mixture, a name typed, and a move to the mixture before: the form writes the name.
void addMixture(Fixture &fx, const QString &name)
{
    tankform::frmTank *f = fx.form();
    UiDriver::click(f->contents->cmdAdd);
    oxtest::UiDriver::retype(f->txtMixName, name);
    UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
    UiDriver::click(f->contents->cmdPrevMix);
}

void addFitting(Fixture &fx, const QString &type, const QString &status)
{
    editFittings(fx, [&](tankform::frmrecfit &e) {
        UiDriver::click(e.cmdAdd);
        UiDriver::select(e.dbcboFitType, type);
        UiDriver::select(e.cboStatus, status);
        oxtest::UiDriver::retype(e.txtQuantity, QStringLiteral("2"));
        UiDriver::click(e.cmdClose);
    });
}

// The component editor's Add on Solvent blend C (hexane, heptane): the chemical and its percent.
void addComponentToBlendC(Fixture &fx, const QString &chemical)
{
    // Moved onto anew, the form reads the mixture as another copy may have left it.
    if (fx.form()->txtMixName->text() == QLatin1String("Solvent blend C"))
        UiDriver::click(fx.form()->contents->cmdPrevMix);
    showMixture(fx.form(), QStringLiteral("Solvent blend C"));
    editComponents(fx, [&](tankform::Frmcomponent &e) {
        UiDriver::click(e.cmdAdd);
        ASSERT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 3 of 3"));
        UiDriver::select(e.dbcboChemName, chemical);
        oxtest::UiDriver::retype(e.txtPercent, QStringLiteral("10"));
        UiDriver::click(e.cmdClose);
    });
}

void expectNoBox(Fixture &fx) { EXPECT_EQ(fx.ui.messageTexts(), QStringList()); }

// The other copy's steps of these tests, each through its own windows.
const bool kSteps = [] {
    registerOtherCopyStep(QStringLiteral("sets: rename mixture 2 and save"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::click(f->contents->cmdNextMix);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend C"));
        oxtest::UiDriver::retype(f->txtMixName, QStringLiteral("Renamed elsewhere"));
        UiDriver::click(f->cmdSave);
        expectNoBox(fx);
    });
    registerOtherCopyStep(QStringLiteral("sets: add a mixture and save"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::click(f->contents->cmdAdd);
        oxtest::UiDriver::retype(f->txtMixName, QStringLiteral("Added elsewhere"));
        UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
        UiDriver::click(f->cmdSave);
        expectNoBox(fx);
    });
    registerOtherCopyStep(QStringLiteral("sets: delete component 1 of mixture 1"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        ASSERT_NE(fx.form(), nullptr);
        deleteFirstComponent(fx, QStringLiteral("ethylbenzene"), QStringLiteral("hexane"));
        expectNoBox(fx);
    });
    registerOtherCopyStep(QStringLiteral("sets: add a fitting"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        ASSERT_NE(fx.form(), nullptr);
        addFitting(fx, QStringLiteral("Ladder Well (36-in. Diam.)"), QStringLiteral("Sliding cover, gasketed"));
        expectNoBox(fx);
    });
    registerOtherCopyStep(QStringLiteral("sets: delete mixture 4"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        showMixture(f, QStringLiteral("NEW-HERE"));
        UiDriver::click(f->contents->cmdDelete);
        expectNoBox(fx);
    });
    registerOtherCopyStep(QStringLiteral("sets: delete fitting 4"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        ASSERT_NE(fx.form(), nullptr);
        editFittings(fx, [](tankform::frmrecfit &e) {
            for (int i = 0; i < 3; ++i)
                UiDriver::click(e.cmdNext);
            ASSERT_EQ(e.lblRecord->text(), QStringLiteral("Record 4 of 4"));
            ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Ladder Well (36-in. Diam.)"));
            UiDriver::click(e.cmdDelete);
            UiDriver::click(e.cmdClose);
        });
        expectNoBox(fx);
    });
    registerOtherCopyStep(QStringLiteral("sets: change fitting 1's quantity"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        ASSERT_NE(fx.form(), nullptr);
        editFittings(fx, [](tankform::frmrecfit &e) {
            ASSERT_EQ(e.lblRecord->text(), QStringLiteral("Record 1 of 3"));
            oxtest::UiDriver::retype(e.txtQuantity, QStringLiteral("7"));
            UiDriver::click(e.cmdClose);
        });
        expectNoBox(fx);
    });
    registerOtherCopyStep(QStringLiteral("sets: delete component 3 of Solvent blend C"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        ASSERT_NE(fx.form(), nullptr);
        showMixture(fx.form(), QStringLiteral("Solvent blend C"));
        editComponents(fx, [](tankform::Frmcomponent &e) {
            UiDriver::click(e.cmdNext);
            UiDriver::click(e.cmdNext);
            ASSERT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 3 of 3"));
            ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("toluene"));
            UiDriver::click(e.cmdDelete);
            UiDriver::click(e.cmdClose);
        });
        expectNoBox(fx);
    });
    return true;
}();

const QStringList kFittings{QStringLiteral("Access Hatch"), QStringLiteral("Gauge-Float Well"), QStringLiteral("Vacuum Breaker")};
const QStringList kComponents{"toluene", "ethylbenzene", "hexane",  "heptane", "heptane",
                              "hexane",  "toluene",      "ethylbenzene", "hexane", "heptane"};


struct AfterDeleteCase {
    const char *what;
    std::function<void(Fixture &)> here;
    const char *otherStep;
    QStringList lines; // sentences the box holds
    bool onlyThese;    // and none else
    QString leftNamed; // a record the "not undone" line names, if any
    QStringList mixtures, components, fittings;
    std::function<void(SharedFolder &)> prepare = {}; // the tank's rows before it opens
};

void closeNoAfterADeleteHere(const AfterDeleteCase &c)
{
    SharedFolder s;
    if (c.prepare)
        c.prepare(s);
    const QStringList otherOpened = storedRowsOf(s.fx, s.other);
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    const QStringList opened = storedRowsOf(s.fx, s.shown);
    c.here(s.fx);
    const QStringList beforeOther = storedRowsOf(s.fx, s.shown);
    otherCopy(QString::fromLatin1(c.otherStep), s.folder(), s.shown);
    const QStringList leftByTheOtherCopy = storedRowsOf(s.fx, s.shown);
    const bool told = !c.lines.isEmpty();
    s.closeWithNo(f, told);

    const QStringList boxes = s.fx.ui.messageTexts();
    EXPECT_EQ(boxes.value(0), tankform::msg::kSaveChanges);
    EXPECT_EQ(boxes.size(), told ? 2 : 1) << text(boxes);
    const QStringList lines = linesOf(boxes.value(1));
    if (c.onlyThese) {
        EXPECT_EQ(text(lines), text(c.lines));
    }
    for (const QString &line : c.lines)
        EXPECT_TRUE(lines.contains(line)) << "not among the lines: " << line.toStdString() << "\nthe boxes:\n" << text(boxes);
    if (!c.leftNamed.isEmpty()) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString &l) { return l.startsWith(kNotUndone) && l.contains(c.leftNamed); }))
            << text(boxes);
    }

    EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
    expectSetNames(s, c.mixtures, c.components, c.fittings);
    if (told) { // nothing of the set is written
        EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(leftByTheOtherCopy));
    } else { // every row as opened with the other copy's writes, numbered as the names above say
        EXPECT_EQ(text(withoutNumbers(storedRowsOf(s.fx, s.shown))),
                  text(withoutNumbers(withTheOtherCopysWrites(opened, beforeOther, leftByTheOtherCopy))));
    }
    EXPECT_EQ(numberingFaults(s.fx, s.other), "");
    EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
    // A user reaches every mixture with Next in a fresh opening.
    EXPECT_EQ(text(mixturesByNext(s)), text(c.mixtures));
}

struct AddedTwiceCase {
    const char *what;
    const char *table;
    std::function<void(Fixture &)> first;
    const char *otherStep;
    std::function<void(Fixture &)> second;
    QString gone; // the first row, as the box names it
};

void closeNoAfterASecondAdd(const AddedTwiceCase &c)
{
    SharedFolder s;
    const QStringList otherOpened = storedRowsOf(s.fx, s.other);
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    const QStringList opened = storedRowsOf(s.fx, s.shown);
    const QString table = QString::fromLatin1(c.table);
    const qlonglong lastKey = lastRowKey(s.fx, table, s.shown);
    c.first(s.fx);
    const qlonglong addedKey = lastRowKey(s.fx, table, s.shown);
    ASSERT_GT(addedKey, lastKey);
    const QStringList beforeOther = storedRowsOf(s.fx, s.shown);
    otherCopy(QString::fromLatin1(c.otherStep), s.folder(), s.shown);
    const QStringList afterOther = storedRowsOf(s.fx, s.shown);
    ASSERT_EQ(lastRowKey(s.fx, table, s.shown), lastKey);
    c.second(s.fx);
    EXPECT_GT(lastRowKey(s.fx, table, s.shown), addedKey) << "the second row took the key of the first";
    s.closeWithNo(f, true);
    EXPECT_EQ(text(s.fx.ui.messageTexts()), text({tankform::msg::kSaveChanges, db::addedAndGoneMessage(c.gone)}));
    EXPECT_EQ(s.fx.form(), nullptr);
    // Exactly as it opened, but for what the other copy wrote itself (the component case: its
    // delete recalculates the mixture's properties).
    EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(withTheOtherCopysWrites(opened, beforeOther, afterOther)));
    EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
}

void closeNoWithOneCopy(const std::function<void(Fixture &)> &here)
{
    SharedFolder s;
    const QStringList otherOpened = storedRowsOf(s.fx, s.other);
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    const QStringList opened = storedRowsOf(s.fx, s.shown);
    here(s.fx);
    ASSERT_NE(storedRowsOf(s.fx, s.shown), opened);
    s.closeWithNo(f);
    EXPECT_EQ(text(s.fx.ui.messageTexts()), text({tankform::msg::kSaveChanges}));
    EXPECT_EQ(s.fx.form(), nullptr);
    EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(opened));
    EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
}

} // namespace

// This copy deletes a row of a set, which renumbers the rows after it; the other copy then
// changes that set. Close > No puts the set back whole where the rows deleted here can return to
// their numbers with every row of the other copy kept (its values, its mixture), numbered on the
// numbers left, and then no box but the question; where no such numbering exists, nothing of the
// set is put back (its rows stay as the other copy left them, numbered 1..n, nothing orphaned),
// the rest of the tank as it was, and one box names what this copy deleted.
TEST(CloseNoSets, AfterADeleteHereAndAnotherCopysChangeOfTheSetPutsTheSetBackWholeWhereItCan)
{
    const AfterDeleteCase cases[] = {
        {"Delete Mixture here; the other copy renames the mixture renumbered and saves: it moves on to 3",
         deleteBlendB,
         "sets: rename mixture 2 and save",
         {},
         true,
         QString(),
         {"Solvent blend A", "Solvent blend B", "Renamed elsewhere"},
         kComponents,
         kFittings},
        {"Delete Mixture here; the other copy adds a mixture and saves: it moves on to 4",
         deleteBlendB,
         "sets: add a mixture and save",
         {},
         true,
         QString(),
         {"Solvent blend A", "Solvent blend B", "Solvent blend C", "Added elsewhere"},
         kComponents,
         kFittings},
        {"a component deleted here; the other copy deletes the one renumbered",
         [](Fixture &fx) { deleteFirstComponent(fx, QStringLiteral("toluene"), QStringLiteral("ethylbenzene")); },
         "sets: delete component 1 of mixture 1",
         {},
         true,
         QString(),
         {"Solvent blend A", "Solvent blend B", "Solvent blend C"},
         QStringList{"toluene"} + kComponents.mid(2),
         kFittings},
        {"a fitting deleted here; the other copy adds a fitting: it moves on to 4",
         deleteFirstFitting,
         "sets: add a fitting",
         {},
         true,
         QString(),
         {"Solvent blend A", "Solvent blend B", "Solvent blend C"},
         kComponents,
         kFittings + QStringList{"Ladder Well (36-in. Diam.)"}},
        {"a fitting's type changed, one added and fitting 1 deleted here; the other copy changes the fitting renumbered "
         "into its place: all of this copy's taken back, the other copy's quantity kept",
         [](Fixture &fx) {
             editFittings(fx, [](tankform::frmrecfit &e) {
                 UiDriver::click(e.cmdNext);
                 UiDriver::click(e.cmdNext);
                 ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Vacuum Breaker"));
                 UiDriver::select(e.dbcboFitType, QStringLiteral("Column Well (24-in. Diam.)"));
                 UiDriver::select(e.cboStatus, QStringLiteral("Round pipe, ungasketed sliding cover"));
                 UiDriver::click(e.cmdAdd);
                 UiDriver::select(e.dbcboFitType, QStringLiteral("Roof Leg (EFR Type)"));
                 UiDriver::select(e.cboStatus, QStringLiteral("Adjustable, Pontoon Area, Gasketed"));
                 oxtest::UiDriver::retype(e.txtQuantity, QStringLiteral("2"));
                 for (int i = 0; i < 3; ++i)
                     UiDriver::click(e.cmdPrevious);
                 ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Access Hatch"));
                 UiDriver::click(e.cmdDelete);
                 UiDriver::click(e.cmdClose);
             });
         },
         "sets: change fitting 1's quantity",
         {},
         true,
         QString(),
         {"Solvent blend A", "Solvent blend B", "Solvent blend C"},
         kComponents,
         kFittings},
        {"Delete Mixture here of a mixture with twelve components; the other copy deletes the first mixture, so that "
         "it cannot come back as mixture 3 of 2: ten sentences, and the rest counted",
         [](Fixture &fx) {
             tankform::frmTank *f = fx.form();
             showMixture(f, QStringLiteral("Solvent blend C"));
             UiDriver::click(f->contents->cmdDelete);
         },
         "rows: delete the first mixture",
         [] {
             const QString line = QStringLiteral("%1 was deleted here and is not put back: another program changed the tank's "
                                                 "mixtures.");
             QStringList out{line.arg(QStringLiteral("Mixture Solvent blend C")),
                             line.arg(QStringLiteral("Component hexane of Mixture Solvent blend C"))};
             for (int i = 2; i <= 9; ++i)
                 out << line.arg(QStringLiteral("Component heptane of Mixture Solvent blend C"));
             out << QStringLiteral("3 more changes made here are not put back: another program changed the tank's mixtures.");
             return out;
         }(),
         true,
         QString(),
         {"Solvent blend B"},
         {"heptane", "hexane", "toluene", "ethylbenzene"},
         kFittings,
         [](SharedFolder &s) { // Solvent blend C's heptane, ten times more
             for (int i = 3; i <= 12; ++i)
                 copyRows(*s.fx.client, QStringLiteral("components"), s.shown, 3, {{QStringLiteral("COMP ID"), i}},
                          QStringLiteral(" AND [COMP ID] = 2"));
         }},
    };
    for (const AfterDeleteCase &c : cases) {
        SCOPED_TRACE(c.what);
        closeNoAfterADeleteHere(c);
    }
}

// This copy adds a row and writes it; the other copy deletes that row; this copy adds another,
// which takes a row key of its own, never the first one's. Close > No takes this copy's second
// row back, the box says the first is gone, and the tank is exactly as it opened.
TEST(CloseNoSets, TakesBackARowAddedHereAfterTheOtherCopyDeletedItsFirst)
{
    const AddedTwiceCase cases[] = {
        {"a mixture", "mixtures", [](Fixture &fx) { addMixture(fx, QStringLiteral("NEW-HERE")); }, "sets: delete mixture 4",
         [](Fixture &fx) { addMixture(fx, QStringLiteral("NEW-HERE-2")); }, QStringLiteral("Mixture NEW-HERE")},
        {"a fitting", "fittings",
         [](Fixture &fx) {
             addFitting(fx, QStringLiteral("Ladder Well (36-in. Diam.)"), QStringLiteral("Sliding cover, gasketed"));
         },
         "sets: delete fitting 4",
         [](Fixture &fx) {
             addFitting(fx, QStringLiteral("Roof Leg (EFR Type)"), QStringLiteral("Adjustable, Pontoon Area, Gasketed"));
         },
         QStringLiteral("Fitting 4 (Ladder Well (36-in. Diam.))")},
        {"a component", "components", [](Fixture &fx) { addComponentToBlendC(fx, QStringLiteral("toluene")); },
         "sets: delete component 3 of Solvent blend C",
         [](Fixture &fx) { addComponentToBlendC(fx, QStringLiteral("ethylbenzene")); },
         QStringLiteral("Component toluene of Mixture Solvent blend C")},
    };
    for (const AddedTwiceCase &c : cases) {
        SCOPED_TRACE(c.what);
        closeNoAfterASecondAdd(c);
    }
}

// This copy adds a component to Solvent blend C, then deletes Solvent blend B, which makes C
// mixture 2; the other copy deletes the component added. Close > No names it gone under the
// mixture it stood in here, numbered as this copy left it, not as it was when it was written.
TEST(CloseNoSets, NamesARowGoneUnderItsMixtureAsThisCopyLeftIt)
{
    SharedFolder s;
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    addComponentToBlendC(s.fx, QStringLiteral("toluene"));
    UiDriver::click(f->contents->cmdPrevMix);
    deleteBlendB(s.fx);
    ASSERT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")),
              (QStringList{QStringLiteral("Solvent blend A"), QStringLiteral("Solvent blend C")}));
    otherCopy(QStringLiteral("sets: delete component 3 of Solvent blend C"), s.folder(), s.shown);
    s.closeWithNo(f, true);
    const QStringList boxes = s.fx.ui.messageTexts();
    ASSERT_EQ(boxes.size(), 2) << text(boxes);
    EXPECT_EQ(boxes[0], tankform::msg::kSaveChanges);
    EXPECT_TRUE(linesOf(boxes[1]).contains(db::addedAndGoneMessage(QStringLiteral("Component toluene of Mixture Solvent blend C"))))
        << text(boxes);
    EXPECT_EQ(s.fx.form(), nullptr);
    EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
}

// One copy only: a Delete Mixture, a component's Delete or a fitting's Delete renumbers the rows
// after it; Close > No brings the tank back exactly as it opened, every row under its own key.
TEST(CloseNoSets, WithOneCopyPutsTheTankBackExactlyAsItOpenedAfterADelete)
{
    const std::pair<const char *, std::function<void(Fixture &)>> cases[] = {
        {"Delete Mixture", deleteBlendB},
        {"a component's Delete",
         [](Fixture &fx) { deleteFirstComponent(fx, QStringLiteral("toluene"), QStringLiteral("ethylbenzene")); }},
        {"a fitting's Delete", deleteFirstFitting},
    };
    for (const auto &[what, here] : cases) {
        SCOPED_TRACE(what);
        closeNoWithOneCopy(here);
    }
}
