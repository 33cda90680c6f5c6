// Two copies of the program on one folder. Another copy (a process of its own, through its
// forms) deletes the tank shown here, or renumbers its mixtures, while this copy shows it. An
// operation of this copy that adds a row to the tank (a mixture, the fittings editor's first
// fitting, a fitting, a component) or changes a mixture's components then refuses, naming what
// changed, and writes nothing: no row of a deleted tank comes back, not even after Close > No,
// and no other mixture's components change.
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tankform/components/Frmcomponent.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/fittings/frmrecfit.h"
#include "tankform/physical/PhysicalTab.h"
#include "tests/support/UiPrint.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

QString tankDeleted(const QString &notDone)
{
    return QStringLiteral("Tank SHOWN was deleted by another program after it was opened here: %1.").arg(notDone);
}

const char *const kTables[] = {"tank", "mixtures", "components", "fittings"};

// Presses a button of the tank form that opens a modal editor, and lets `action` drive it; the
// editor is closed afterwards if the action left it open.
template <class Editor>
void inEditor(Fixture &fx, QAbstractButton *opener, const std::function<void(Editor &)> &action)
{
    bool shown = false;
    fx.ui.whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { closeIfOpen(w); });
        auto *e = dynamic_cast<Editor *>(w);
        ASSERT_NE(e, nullptr);
        shown = true;
        UiDriver::show(e);
        action(*e);
    });
    UiDriver::click(opener);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown);
}

// Closes an editor with its Close button; `told` is what its closing tells of rows another
// program changed (the edits of its row were not written).
void closeEditor(Fixture &fx, QAbstractButton *close, const QStringList &told)
{
    fx.ui.clearMessages();
    fx.ui.answer(MsgResult::OK, int(told.size()));
    UiDriver::click(close);
    EXPECT_FALSE(close->window()->isVisible());
    EXPECT_EQ(fx.ui.messageTexts(), told);
}

// Close > No on a tank another copy deleted: no row of it comes back, and the other tank is as
// it was.
void closeNoLeavesNoRowOfTheTank(TwoTanks &t, tankform::frmTank *f)
{
    t.fx.ui.clearMessages();
    t.fx.ui.answer(MsgResult::No);
    UiDriver::click(f->cmdClose);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(t.fx.form(), nullptr);
    for (const char *table : kTables)
        EXPECT_EQ(t.fx.count(QString::fromLatin1(table), t.shown), 0) << table;
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
}

} // namespace

// The other copy deletes the tank shown here. Add Mixture, View/Add Fittings (whose opening adds
// the first fitting of a tank without any), the fittings editor's Add and the component editor's
// Add then refuse in one box naming the tank, with or without an edit typed here and not yet
// written, and no row of the tank is written, then or at Close > No.
TEST(AddToShownTank, AfterAnotherCopyDeletedTheTankNoAddWritesARowOfIt)
{
    struct Case {
        const char *operation;
        QString notDone;
        // Runs the operation; `deleteTank` has the other copy delete the tank at the moment the
        // case needs (before the press, or once its editor is open); `typed` says whether an
        // edit is left unwritten when the operation runs; returns what the user was told.
        std::function<QStringList(TwoTanks &, tankform::frmTank *, bool typed, const std::function<void()> &deleteTank)> run;
    };
    // Without an edit, the operation's tab is chosen before the other copy deletes the tank. With
    // one, the tank's Description is typed and not written when the other copy deletes the tank;
    // choosing the operation's tab then writes it, and that write is refused with its own box.
    const auto pressOnForm = [](int tab, const std::function<QAbstractButton *(tankform::frmTank *)> &button) {
        return [tab, button](TwoTanks &, tankform::frmTank *f, bool typed, const std::function<void()> &deleteTank) {
            if (!typed) {
                f->tabDataEntry->setTab(tab);
                deleteTank();
            } else {
                UiDriver::focus(f->txtDesc);
                UiDriver::key(Qt::Key_End, Qt::NoModifier, f->txtDesc);
                QTest::keyClicks(f->txtDesc, QStringLiteral(" typed here"));
                deleteTank();
                oxtest::ReportRecorder reported;
                f->tabDataEntry->setTab(tab);
                QStringList told = toldOfOtherPrograms(reported);
                told.removeDuplicates();
                EXPECT_EQ(told, QStringList{tankDeleted(QStringLiteral("your changes were not saved"))});
            }
            oxtest::ReportRecorder reported;
            UiDriver::click(button(f));
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return toldOfOtherPrograms(reported);
        };
    };
    const Case cases[] = {
        {"Add Mixture", QStringLiteral("no mixture was added"), pressOnForm(3, [](tankform::frmTank *f) { return f->contents->cmdAdd; })},
        // No editor opens: an editor left open here would fail the test.
        {"View/Add Fittings", QStringLiteral("the fittings editor was not opened"),
         pressOnForm(1, [](tankform::frmTank *f) { return f->physical->button(QStringLiteral("cmdSpecFitIT")); })},
        {"the fittings editor's Add", QStringLiteral("no fitting was added"),
         [](TwoTanks &t, tankform::frmTank *f, bool typed, const std::function<void()> &deleteTank) {
             QStringList told;
             f->tabDataEntry->setTab(1);
             inEditor<tankform::frmrecfit>(t.fx, f->physical->button(QStringLiteral("cmdSpecFitIT")),
                                           [&](tankform::frmrecfit &e) {
                                               if (typed)
                                                   UiDriver::type(e.txtQuantity, QStringLiteral("4"));
                                               deleteTank();
                                               oxtest::ReportRecorder reported;
                                               UiDriver::click(e.cmdAdd);
                                               told = toldOfOtherPrograms(reported);
                                               closeEditor(t.fx, e.cmdClose,
                                                           typed ? QStringList{tankDeleted(
                                                                       QStringLiteral("your changes were not saved"))}
                                                                 : QStringList());
                                           });
             return told;
         }},
        {"the component editor's Add", QStringLiteral("no component was added"),
         [](TwoTanks &t, tankform::frmTank *f, bool typed, const std::function<void()> &deleteTank) {
             QStringList told;
             f->tabDataEntry->setTab(3);
             inEditor<tankform::Frmcomponent>(t.fx, f->contents->cmdSpecCompFull, [&](tankform::Frmcomponent &e) {
                 if (typed) {
                     UiDriver::focus(e.txtPercent);
                     UiDriver::key(Qt::Key_A, Qt::ControlModifier, e.txtPercent);
                     UiDriver::type(e.txtPercent, QStringLiteral("33"));
                 }
                 deleteTank();
                 oxtest::ReportRecorder reported;
                 UiDriver::click(e.cmdAdd);
                 told = toldOfOtherPrograms(reported);
                 // The mixture's temperature, which the editor put in the component's box when it
                 // opened, is not the user's: only a typed amount is told as not saved.
                 closeEditor(t.fx, e.cmdClose,
                             typed ? QStringList{tankDeleted(QStringLiteral("your changes were not saved"))}
                                   : QStringList());
             });
             return told;
         }},
    };
    for (const Case &c : cases) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(c.operation) + (typed ? ", an edit pending" : ", no edit pending"));
            TwoTanks t(2);
            t.fx.editFromMenu(t.shown);
            tankform::frmTank *f = t.fx.form();
            ASSERT_NE(f, nullptr);
            bool deleted = false;
            const QStringList told = c.run(t, f, typed, [&] {
                otherCopy(QStringLiteral("delete"), t.folder(), t.shown);
                deleted = true;
            });
            ASSERT_TRUE(deleted);
            EXPECT_EQ(told, QStringList{tankDeleted(c.notDone)});
            for (const char *table : kTables)
                EXPECT_EQ(t.fx.count(QString::fromLatin1(table), t.shown), 0) << table;
            EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);

            closeNoLeavesNoRowOfTheTank(t, f);
        }
    }
}

// This copy's component editor is open on mixture M2, on its component heptane; the other copy
// deletes M1 through its tank form, so that M2 and M3 are mixtures 1 and 2. Delete, Delete All,
// Add and the switch of the unit here then refuse naming M2 (and the component, for Delete), and
// no component of either tank changes: the mixture numbered 2 now is M3, whose components none
// of them may touch.
TEST(AddToShownTank, AfterAnotherCopyRenumberedTheMixturesTheComponentEditorTouchesNoOtherMixture)
{
    struct Case {
        const char *operation;
        QString notDone;
        std::function<QAbstractButton *(tankform::Frmcomponent &)> button;
    };
    const Case cases[] = {
        {"Delete", QStringLiteral("component heptane was not deleted"), [](tankform::Frmcomponent &e) { return e.cmdDelete; }},
        {"Delete All", QStringLiteral("its components were not deleted"), [](tankform::Frmcomponent &e) { return e.cmdDeleteAll; }},
        {"Add", QStringLiteral("no component was added"), [](tankform::Frmcomponent &e) { return e.cmdAdd; }},
        {"Use Relative Weight", QStringLiteral("the amounts were not changed"),
         [](tankform::Frmcomponent &e) { return e.cmdRelative; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        TwoTanks t(0, threeMixtures);
        tankform::frmTank *f = showM2(t);
        ASSERT_NE(f, nullptr);
        inEditor<tankform::Frmcomponent>(t.fx, f->contents->cmdSpecCompFull, [&](tankform::Frmcomponent &e) {
            ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("heptane"));
            ASSERT_TRUE(c.button(e)->isEnabled());
            otherCopy(QStringLiteral("renumbered: delete mixture 1"), t.folder(), t.shown);
            const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
            ASSERT_EQ(componentNames(t.fx, t.shown, 2), (QStringList{QStringLiteral("hexane"), QStringLiteral("toluene")}));

            oxtest::ReportRecorder reported;
            UiDriver::click(c.button(e));
            EXPECT_EQ(toldOfOtherPrograms(reported), QStringList{changedElsewhere(QStringLiteral("Mixture M2"), c.notDone)});
            EXPECT_EQ(reported.errors.size(), 1u);
            EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
            EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
            // Nothing was typed: the mixture's temperature the editor put in its box stays out of
            // the file without a word.
            closeEditor(t.fx, e.cmdClose, {});
            EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        });
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// The other copy deletes the tank shown here, or changes it (saves another volume and company).
// Every operation of this copy that writes a row of the tank's mixtures, components or fittings,
// adds and deletes alike, then refuses in one box naming the tank and writes nothing, then or at
// Close > No: a Delete All that leaves an empty first row, the component editor opened on a
// mixture without components (which adds component 1) and Next past a gap in the components'
// numbers (which adds the missing one) included, and so is the plain write of an edited row by
// the editors' Next and Close: the edit stays in the editor, unwritten. The "changed" cases are
// the ones where the mixture, component or fitting the operation starts from is untouched: only
// the tank refuses.
TEST(AddToShownTank, AfterAnotherCopyDeletedOrChangedTheTankNoWriteOfItsRowsGoesThrough)
{
    struct Case {
        const char *operation;
        int tab;
        QString notDone;
        bool deletedToo; // the case where the other copy deletes the tank is held by another test
        std::function<void(TwoTanks &)> prepare;
        // Presses the operation's button, `otherCopy` run once its window stands where it acts.
        std::function<void(TwoTanks &, tankform::frmTank *, bool deleted, const std::function<void()> &otherCopy,
                           const std::function<void(QAbstractButton *)> &press)>
            run;
        QString notDoneWhenDeleted = {}; // when it is not `notDone`
    };
    const QString notSaved = QStringLiteral("your changes were not saved");
    // The box refusing a write of the tank's rows once the other copy deleted or changed it.
    const auto refused = [](bool deleted, const QString &notDone) {
        return deleted ? tankDeleted(notDone) : changedElsewhere(QStringLiteral("Tank SHOWN"), notDone);
    };
    const auto onForm = [](const std::function<QAbstractButton *(tankform::frmTank *)> &button) {
        return [button](TwoTanks &, tankform::frmTank *f, bool, const std::function<void()> &otherCopy,
                        const std::function<void(QAbstractButton *)> &press) {
            otherCopy();
            press(button(f));
        };
    };
    // `edited`: the amount of the component shown is typed before the other copy writes, and is
    // still on the editor, unwritten, after the press.
    const auto inComponents = [&](const std::function<QAbstractButton *(tankform::Frmcomponent &)> &button,
                                  bool edited = false) {
        return [=](TwoTanks &t, tankform::frmTank *f, bool deleted, const std::function<void()> &otherCopy,
                   const std::function<void(QAbstractButton *)> &press) {
            inEditor<tankform::Frmcomponent>(t.fx, f->contents->cmdSpecCompFull, [&](tankform::Frmcomponent &e) {
                ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("toluene"));
                if (edited) {
                    UiDriver::focus(e.txtPercent);
                    UiDriver::key(Qt::Key_A, Qt::ControlModifier, e.txtPercent);
                    UiDriver::type(e.txtPercent, QStringLiteral("33"));
                    ASSERT_TRUE(e.cmdNext->isEnabled());
                }
                otherCopy();
                press(button(e));
                if (edited) {
                    EXPECT_EQ(e.txtPercent->text(), QStringLiteral("33"));
                    EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("toluene"));
                }
                // An edit is written on closing: refused too. The mixture's temperature, put in the
                // component's box when the editor opened, is not the user's: alone, it is not told.
                closeEditor(t.fx, e.cmdClose, edited ? QStringList{refused(deleted, notSaved)} : QStringList());
            });
        };
    };
    const auto inFittings = [&](const std::function<QAbstractButton *(tankform::frmrecfit &)> &button,
                                bool edited = false) {
        return [=](TwoTanks &t, tankform::frmTank *f, bool deleted, const std::function<void()> &otherCopy,
                   const std::function<void(QAbstractButton *)> &press) {
            QAbstractButton *opener = f->physical->button(QStringLiteral("cmdSpecFitIT"));
            inEditor<tankform::frmrecfit>(t.fx, opener, [&](tankform::frmrecfit &e) {
                ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Access Hatch"));
                QString typed;
                if (edited) {
                    UiDriver::focus(e.txtQuantity);
                    UiDriver::key(Qt::Key_A, Qt::ControlModifier, e.txtQuantity);
                    UiDriver::type(e.txtQuantity, QStringLiteral("7"));
                    typed = e.txtQuantity->text();
                    ASSERT_TRUE(e.cmdNext->isEnabled());
                }
                otherCopy();
                press(button(e));
                if (edited) {
                    EXPECT_EQ(e.txtQuantity->text(), typed);
                    EXPECT_EQ(e.dbcboFitType->text(), QStringLiteral("Access Hatch"));
                }
                closeEditor(t.fx, e.cmdClose, edited ? QStringList{refused(deleted, notSaved)} : QStringList());
            });
            if (!deleted)
                return;
            // Opened again, the editor finds no fitting and would add the first: it does not open.
            oxtest::ReportRecorder reported;
            UiDriver::click(opener);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(toldOfOtherPrograms(reported), QStringList{tankDeleted(QStringLiteral("the fittings editor was not opened"))});
            EXPECT_EQ(t.fx.count(QStringLiteral("fittings"), t.shown), 0);
        };
    };
    const auto withoutComponents = [](TwoTanks &t) {
        t.fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = 1"), {qlonglong(t.shown)});
    };
    const auto withAGapAfterComponent1 = [](TwoTanks &t) {
        t.fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = 1 AND [COMP ID] = 2"),
                             {qlonglong(t.shown)});
    };
    const QString blendA = QStringLiteral("Solvent blend A");
    const Case cases[] = {
        {"Add Mixture", 3, QStringLiteral("no mixture was added"), false, {},
         onForm([](tankform::frmTank *f) { return f->contents->cmdAdd; })},
        {"Delete Mixture", 3, QStringLiteral("mixture %1 was not deleted").arg(blendA), true, {},
         onForm([](tankform::frmTank *f) { return f->contents->cmdDelete; })},
        // No editor opens: an editor left open here would fail the test.
        {"View/Add Components on a mixture without any", 3, QStringLiteral("the component editor was not opened"), true,
         withoutComponents, onForm([](tankform::frmTank *f) { return f->contents->cmdSpecCompFull; })},
        {"the component editor's Delete All", 3,
         QStringLiteral("the components of mixture %1 were not deleted").arg(blendA), true, {},
         inComponents([](tankform::Frmcomponent &e) { return e.cmdDeleteAll; })},
        {"the component editor's Next past a gap", 3, QStringLiteral("no component was added"), true,
         withAGapAfterComponent1, inComponents([](tankform::Frmcomponent &e) { return e.cmdNext; })},
        {"the fittings editor's Add", 1, QStringLiteral("no fitting was added"), false, {},
         inFittings([](tankform::frmrecfit &e) { return e.cmdAdd; })},
        {"the fittings editor's Delete", 1, QStringLiteral("fitting Access Hatch was not deleted"), true, {},
         inFittings([](tankform::frmrecfit &e) { return e.cmdDelete; })},
        {"the fittings editor's Delete All", 1, QStringLiteral("its fittings were not deleted"), true, {},
         inFittings([](tankform::frmrecfit &e) { return e.cmdDeleteAll; })},
        // Next after an edit writes the row shown, and nothing else. With the tank deleted, the
        // component editor finds no component 2 and would add it.
        {"the component editor's Next after an edit", 3, notSaved, true, {},
         inComponents([](tankform::Frmcomponent &e) { return e.cmdNext; }, true), QStringLiteral("no component was added")},
        {"the fittings editor's Next after an edit", 1, notSaved, true, {},
         inFittings([](tankform::frmrecfit &e) { return e.cmdNext; }, true)},
    };
    for (const Case &c : cases) {
        for (const bool deleted : {true, false}) {
            if (deleted && !c.deletedToo)
                continue;
            SCOPED_TRACE(std::string(c.operation) + (deleted ? ", the tank deleted" : ", the tank changed"));
            TwoTanks t(2, c.prepare);
            t.fx.editFromMenu(t.shown);
            tankform::frmTank *f = t.fx.form();
            ASSERT_NE(f, nullptr);
            f->tabDataEntry->setTab(c.tab);
            std::vector<std::vector<QVariantList>> leftByTheOtherCopy;
            QStringList told;
            c.run(
                t, f, deleted,
                [&] {
                    otherCopy(deleted ? QStringLiteral("delete") : QStringLiteral("save"), t.folder(), t.shown);
                    leftByTheOtherCopy = t.fx.tankState(t.shown);
                },
                [&](QAbstractButton *button) {
                    oxtest::ReportRecorder reported;
                    UiDriver::click(button);
                    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    told = toldOfOtherPrograms(reported);
                    EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
                });
            ASSERT_FALSE(leftByTheOtherCopy.empty());
            EXPECT_EQ(told, QStringList{refused(deleted, deleted && !c.notDoneWhenDeleted.isEmpty() ? c.notDoneWhenDeleted
                                                                                                  : c.notDone)});
            // Nor does any editor's closing write into the tank.
            EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
            if (deleted) {
                for (const char *table : kTables)
                    EXPECT_EQ(t.fx.count(QString::fromLatin1(table), t.shown), 0) << table;
            }
            EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
            if (!deleted)
                continue;
            closeNoLeavesNoRowOfTheTank(t, f);
        }
    }
}

// The component editor on mixture M2 adds a component (nameless yet); the other copy deletes M1,
// so that M2 is mixture 1. Delete here refuses, naming M2, and speaks of "the component", not of
// a component with an empty name; no component of either tank changes.
TEST(AddToShownTank, AnUnnamedComponentsRefusedDeleteSaysTheComponent)
{
    TwoTanks t(0, threeMixtures);
    tankform::frmTank *f = showM2(t);
    ASSERT_NE(f, nullptr);
    inEditor<tankform::Frmcomponent>(t.fx, f->contents->cmdSpecCompFull, [&](tankform::Frmcomponent &e) {
        UiDriver::click(e.cmdAdd);
        ASSERT_TRUE(e.dbcboChemName->text().isEmpty());
        otherCopy(QStringLiteral("renumbered: delete mixture 1"), t.folder(), t.shown);
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);

        oxtest::ReportRecorder reported;
        UiDriver::click(e.cmdDelete);
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{changedElsewhere(QStringLiteral("Mixture M2"), QStringLiteral("the component was not deleted"))});
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        closeEditor(t.fx, e.cmdClose, {});
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
    });
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
}

// The other copy deletes or changes the tank shown here; the user then chooses the "Typical"
// fittings of its internal floating roof, which replaces the tank's fittings by the typical set.
// The rebuild refuses naming the tank, and the tank's rows stay as the other copy left them: no
// fitting row of a deleted tank is written.
TEST(AddToShownTank, TheTypicalFittingsAreNotSetOnATankAnotherCopyDeletedOrChanged)
{
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "the tank deleted" : "the tank changed");
        TwoTanks t(2);
        t.fx.editFromMenu(t.shown);
        tankform::frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(1);
        ui::ComboBox *category = f->physical->combo(QStringLiteral("cboFitCatIT"));
        ASSERT_NE(category->text(), QStringLiteral("Typical"));
        otherCopy(deleted ? QStringLiteral("delete") : QStringLiteral("save"), t.folder(), t.shown);
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);

        oxtest::ReportRecorder reported;
        UiDriver::select(category, QStringLiteral("Typical"));
        const QString notSet = QStringLiteral("its typical fittings were not set");
        EXPECT_TRUE(toldOfOtherPrograms(reported).contains(
            deleted ? tankDeleted(notSet) : changedElsewhere(QStringLiteral("Tank SHOWN"), notSet)))
            << toldOfOtherPrograms(reported).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}
