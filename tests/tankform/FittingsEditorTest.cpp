// The fittings editor driven as a user would, from the physical tab's "View/Add Fittings",
// checked against the tank's rows of `fittings` and the tank form's category boxes.
#include "FittingsFixture.h"

#include "session/General.h"
#include "emission/floatroof/FittingCounts.h"
#include "tankform/fittings/frmrecfit.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/FittingEstimate.h"
#include "tankform/rules/FittingRows.h"
#include "platform/ui/Help.h"
#include "platform/ui/Shell.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using tankform::frmrecfit;
using ui::MsgResult;

namespace {

// The expected messages are taken from the rules' own constants, so a rewording there does not
// break these tests. The number check and a few titles are spelled out as literals and have to be
// kept in step by hand.
const QString kTypeAndStatus = tankform::rules::kFittingNeedsTypeAndStatus;
const QString kQuantity = tankform::rules::kFittingQuantityAboveZero;
// The type that locks under "Typical". The text has to match the entry of the type list letter for
// letter, because pick() looks it up there and the same text is written to and read back from
// FIT_TYPE.
const QString kColumnWell = QStringLiteral("Column Well (24-in. Diam.)");

// Chooses an entry by its text through the driver, as a user would, so that the box's own handlers
// run: statuses, factors and default quantity follow from the pick.
void pick(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    // findText gives -1 for a text that is not in the list. The fatal check leaves pick() alone,
    // not the test that called it, so after a failure here the following lines run with the old
    // choice and may fail as well.
    ASSERT_GE(i, 0) << text.toStdString();
    UiDriver::select(box, i);
}

// Whether every control the column-well lock touches is enabled.
QList<bool> lockable(frmrecfit &e)
{
    // The order is type, status, quantity, Delete, Estimate. The column-well test compares this
    // with lists of exactly five flags, so a control added here needs those lists lengthened too.
    return {e.dbcboFitType->isEnabled(), e.cboStatus->isEnabled(), e.txtQuantity->isEnabled(), e.cmdDelete->isEnabled(),
            e.cmdQuantity->isEnabled()};
}

} // namespace

// Starts from a tank with no rows and follows the row the editor makes for it: first shown empty,
// then refused by three ways of closing, then refused with a type but no status, and accepted once
// both are picked.
TEST(FittingsEditor, TankWithoutFittingsOpensOnRowOneAndEveryWayOfClosingChecksIt)
{
    EditorFixture fx;
    const long id = fx.addTank(3);
    // The stored tank comes with three fittings; removing them makes the editor supply row 1
    // itself.
    fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(id)});
    // The callback runs while the editor is open, and the checks after this call see what its
    // closing left in the table. A failed ASSERT inside the callback ends the callback, not the
    // test.
    fx.editFittings(id, [&](frmrecfit &e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Specify Fittings"));
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 1 of 1"));
        EXPECT_FALSE(e.cmdPrevious->isEnabled());
        EXPECT_FALSE(e.cmdNext->isEnabled());
        EXPECT_TRUE(e.dbcboFitType->text().isEmpty());
        EXPECT_EQ(e.cboStatus->listCount(), 0);
        EXPECT_EQ(UiDriver::focused(), e.cmdDelete);
        // fits() gives a row as number:type:status:quantity, so "1:::0" is row 1 with no type, no
        // status and quantity 0. It is in the table already, before anything has been picked or
        // typed.
        EXPECT_EQ(fx.fits(id), QStringList{QStringLiteral("1:::0")});
        EXPECT_EQ(ui::pointer(), ui::Pointer::Normal);
        // The list has to be checked first, since back() on an empty one is undefined.
        ASSERT_FALSE(fx.rec.statuses.empty());
        EXPECT_EQ(fx.rec.statuses.back(), QStringLiteral("Ready"));

        // Help opens the topic of the control holding the focus, the editor's own on its button.
        ui::setHelpFolder(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/help")));
        UiDriver::focus(e.txtQuantity);
        UiDriver::pressF1(e.txtQuantity);
        UiDriver::click(e.cmdHelp);
        QStringList topics;
        for (const QString &page : fx.ui.openedPages())
            topics << QFileInfo(page).fileName();
        // File names alone are compared, because the folder in front of them depends on where the
        // sources lie.
        EXPECT_EQ(topics, (QStringList{QStringLiteral("topic30.html"), QStringLiteral("topic119.html")})) << fx.ui.openedPages().join(" ").toStdString();

        // Enter in the type box or the quantity box presses no button.
        UiDriver::focus(e.dbcboFitType);
        UiDriver::pressEnter(e.dbcboFitType);
        UiDriver::focus(e.txtQuantity);
        UiDriver::pressEnter(e.txtQuantity);
        // Had Enter pressed Close, the row without a type would have brought up a message; had it
        // pressed Add or Delete, the message or the stored row below would show it.
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(fx.fits(id), QStringList{QStringLiteral("1:::0")});

        // Close, Escape and the close box all refuse the row without a type.
        fx.ui.answer(MsgResult::OK, 3);
        // Three answers are queued, one for each of the three attempts that follow. Three equal
        // messages show that the button, the key and the window's own close all pass through the
        // same check.
        UiDriver::click(e.cmdClose);
        UiDriver::pressEscape(&e);
        e.close();
        EXPECT_EQ(fx.ui.messageTexts(), (QStringList{kTypeAndStatus, kTypeAndStatus, kTypeAndStatus}));
        ASSERT_TRUE(e.isVisible());

        // A type with statuses: its default quantity comes in, and a status is still wanted.
        pick(e.dbcboFitType, QStringLiteral("Vacuum Breaker"));
        EXPECT_EQ(e.txtQuantity->text(), QStringLiteral("1"));
        EXPECT_EQ(e.cboStatus->listCount(), 2);
        // Two statuses are offered but none is chosen for the user. Index -1 therefore still
        // counts as a missing status, and the Escape below is refused with the same message as
        // before.
        EXPECT_EQ(e.cboStatus->listIndex(), -1);
        fx.ui.answer(MsgResult::OK);
        UiDriver::pressEscape(&e);
        EXPECT_EQ(fx.ui.lastMessage(), kTypeAndStatus);
        pick(e.cboStatus, QStringLiteral("Weighted Mech. Actuation, Ungask."));
        UiDriver::focus(e.dbcboFitType);
        // No answer is queued this time: the row now has type, status and quantity, so the close
        // goes through without a box.
        e.close();
    });
    EXPECT_EQ(fx.fits(id), QStringList{QStringLiteral("1:Vacuum Breaker:Weighted Mech. Actuation, Ungask.:1")});
    // The text is K_FA/K_FB/K_M. The test never enters these numbers; they come with the picked
    // type and status.
    EXPECT_EQ(fx.factors(id, 1), QStringLiteral("7.8/0.01/4"));
}

// Works on row 2 of three and makes it wrong in one way after another (quantity, missing status,
// duplicate), trying to leave it each time. A refused move has to keep the record number, and a
// later correction has to let the same buttons work again.
TEST(FittingsEditor, RowChecksAndDuplicatesOnAddNextAndPrevious)
{
    EditorFixture fx;
    const long id = fx.addTank(3);
    fx.editFittings(id, [&](frmrecfit &e) {
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 1 of 3"));
        EXPECT_TRUE(e.cmdNext->isEnabled());
        EXPECT_EQ(e.dbcboFitType->text(), QStringLiteral("Access Hatch"));
        EXPECT_EQ(e.cboStatus->text(), QStringLiteral("Bolted Cover, Gasketed"));
        UiDriver::focus(e.dbcboFitType); // Enter on a shown type picks nothing and presses nothing
        UiDriver::pressEnter(e.dbcboFitType);
        EXPECT_EQ(e.cboStatus->text(), QStringLiteral("Bolted Cover, Gasketed"));
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 1 of 3"));
        UiDriver::click(e.cmdNext);
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 2 of 3"));

        // a quantity of 0 (and a text that is no number, reset to 0) keeps the user on the row
        fx.ui.answer(MsgResult::OK, 3);
        // Two clicks give three messages. Clicking Next leaves the box, which refuses "x" and
        // resets it to 0, and then the row check refuses that 0. Previous finds the 0 still there
        // and refuses it once more.
        UiDriver::type(e.txtQuantity, QStringLiteral("x"));
        UiDriver::click(e.cmdNext);
        UiDriver::click(e.cmdPrevious);
        EXPECT_EQ(fx.ui.messageTexts(), (QStringList{QStringLiteral("Please enter a number."), kQuantity, kQuantity}));
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 2 of 3"));
        // This 2 stays with the row through the type and status changes below, and the stored rows
        // are checked for it at the end.
        UiDriver::type(e.txtQuantity, QStringLiteral("2"));

        // a new type asks for one of its own statuses
        fx.ui.clearMessages();
        pick(e.dbcboFitType, QStringLiteral("Access Hatch"));
        // The old status is dropped even though the new type has statuses of its own, so each of
        // the three moves below is refused until one is picked.
        EXPECT_EQ(e.cboStatus->listIndex(), -1);
        fx.ui.answer(MsgResult::OK, 3);
        UiDriver::click(e.cmdAdd);
        UiDriver::click(e.cmdNext);
        UiDriver::click(e.cmdPrevious);
        EXPECT_EQ(fx.ui.messageTexts(), (QStringList{kTypeAndStatus, kTypeAndStatus, kTypeAndStatus}));

        // the type and status of row 1: a duplicate; Next writes the row before it says so
        fx.ui.clearMessages();
        pick(e.cboStatus, QStringLiteral("Bolted Cover, Gasketed"));
        fx.ui.answer(MsgResult::OK, 3);
        UiDriver::click(e.cmdNext);
        UiDriver::click(e.cmdPrevious);
        UiDriver::click(e.cmdAdd);
        // This constructor makes a list of three copies of the message, one for each of the three
        // clicks.
        EXPECT_EQ(fx.ui.messageTexts(), QStringList(3, tankform::rules::kDuplicateFitting));
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 2 of 3"));
        // Index 1 is row 2. The duplicate is stored although the move was refused, so being in the
        // table does not mean a row has passed the checks; the user still has to change it before
        // moving on.
        EXPECT_EQ(fx.fits(id)[1], QStringLiteral("2:Access Hatch:Bolted Cover, Gasketed:2"));

        pick(e.cboStatus, QStringLiteral("Unbolted Cover, Ungasketed"));
        // Add was pressed on row 2 of three, and the new row becomes number 4: it goes to the end,
        // not behind the row shown.
        UiDriver::click(e.cmdAdd);
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 4 of 4"));
        EXPECT_FALSE(e.cmdNext->isEnabled());
        EXPECT_TRUE(e.cmdPrevious->isEnabled());
        EXPECT_TRUE(e.dbcboFitType->text().isEmpty());
        EXPECT_EQ(e.cboStatus->listCount(), 0);
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(e.cmdAdd);
        EXPECT_EQ(fx.ui.lastMessage(), kTypeAndStatus);
        // The refused Add must not have inserted a fifth row.
        EXPECT_EQ(fx.count(QStringLiteral("fittings"), id), 4);

        // A status shown for the type left behind never stays with a new type: the new type's
        // statuses are offered and its factors taken.
        pick(e.dbcboFitType, QStringLiteral("Vacuum Breaker"));
        // Row 4 now equals row 3, which raises no message here because the row is not left before
        // its type changes again.
        pick(e.cboStatus, QStringLiteral("Weighted Mech. Actuation, Gask."));
        pick(e.dbcboFitType, QStringLiteral("Ladder Well (36-in. Diam.)"));
        EXPECT_EQ(e.cboStatus->listIndex(), -1);
        // K_FA is already that of the ladder well while the status is still missing, so the type
        // alone brings in factors.
        EXPECT_EQ(e.txtKFA->text(), QStringLiteral("56"));
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(e.cmdPrevious);
        EXPECT_EQ(fx.ui.lastMessage(), kTypeAndStatus);
        pick(e.cboStatus, QStringLiteral("Sliding cover, gasketed"));
        UiDriver::click(e.cmdPrevious);
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 3 of 4"));
        UiDriver::click(e.cmdClose);
    });
    // Row 4 holds quantity 1 without anything having been typed there: it is the default that came
    // with the type.
    EXPECT_EQ(fx.fits(id), (QStringList{QStringLiteral("1:Access Hatch:Bolted Cover, Gasketed:1"),
                                        QStringLiteral("2:Access Hatch:Unbolted Cover, Ungasketed:2"),
                                        QStringLiteral("3:Vacuum Breaker:Weighted Mech. Actuation, Gask.:1"),
                                        QStringLiteral("4:Ladder Well (36-in. Diam.):Sliding cover, gasketed:1")}));
    // These are the factors of the status picked last, not those of the duplicate that was stored
    // for a while in between.
    EXPECT_EQ(fx.factors(id, 2), QStringLiteral("36/5.9/1.2"));
    EXPECT_EQ(fx.factors(id, 4), QStringLiteral("56/0/0"));
}

// Deletes a row from the middle, then the first, then all, and at last the one remaining row. The
// numbers have to stay 1 to n without gaps, and a second tank with the same fittings shows whether
// a delete or a renumbering reaches beyond its own tank.
TEST(FittingsEditor, DeleteRenumbersAndDeleteAllLeavesOneEmptyRow)
{
    EditorFixture fx;
    const long id = fx.addTank(4);
    const long other = fx.addTank(4);
    // Adds a fourth row behind the three the tank comes with, so that deleting row 3 leaves a row
    // after it that has to move up.
    fx.client->execute(QStringLiteral("INSERT INTO fittings (ID, [FIT ID], FIT_TYPE, COVR_TYPE, QUANTITY, K_FA, K_FB, K_M) "
                                      "VALUES (?, 4, 'Ladder Well (36-in. Diam.)', 'Sliding cover, gasketed', 1, 56, 0, 0)"),
                       {qlonglong(id)});
    const QStringList others = fx.fits(other);
    fx.editFittings(id, [&](frmrecfit &e) {
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 1 of 4"));
        UiDriver::click(e.cmdNext);
        UiDriver::click(e.cmdNext);
        EXPECT_EQ(e.dbcboFitType->text(), QStringLiteral("Vacuum Breaker"));
        // Of rows 1, 2, 3, 4 the third goes: the ladder well changes from 4 to 3, and the editor
        // shows row 2, the one before the deleted row.
        UiDriver::click(e.cmdDelete);
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 2 of 3"));
        EXPECT_EQ(e.dbcboFitType->text(), QStringLiteral("Gauge-Float Well"));
        EXPECT_EQ(e.cboStatus->text(), QStringLiteral("Unbolted Cover, Ungasketed"));
        EXPECT_EQ(fx.fits(id), (QStringList{QStringLiteral("1:Access Hatch:Bolted Cover, Gasketed:1"),
                                            QStringLiteral("2:Gauge-Float Well:Unbolted Cover, Ungasketed:1"),
                                            QStringLiteral("3:Ladder Well (36-in. Diam.):Sliding cover, gasketed:1")}));
        UiDriver::click(e.cmdPrevious);
        UiDriver::click(e.cmdDelete); // row 1: the new row 1 is shown
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 1 of 2"));
        EXPECT_EQ(e.dbcboFitType->text(), QStringLiteral("Gauge-Float Well"));
        EXPECT_FALSE(e.cmdPrevious->isEnabled());
        EXPECT_TRUE(e.cmdNext->isEnabled());

        // Delete All does not leave the table empty. It ends in the same state as opening a tank
        // without fittings: one row 1 with no type and quantity 0.
        UiDriver::click(e.cmdDeleteAll);
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 1 of 1"));
        EXPECT_FALSE(e.cmdPrevious->isEnabled());
        EXPECT_FALSE(e.cmdNext->isEnabled());
        EXPECT_TRUE(e.dbcboFitType->text().isEmpty());
        EXPECT_EQ(e.cboStatus->listCount(), 0);
        EXPECT_EQ(fx.fits(id), QStringList{QStringLiteral("1:::0")});
        fx.ui.answer(MsgResult::OK);
        // Close refuses this empty row, so Delete on it is how the test ends up with a tank that
        // has no fittings at all.
        UiDriver::click(e.cmdClose);
        EXPECT_EQ(fx.ui.lastMessage(), kTypeAndStatus);
        UiDriver::click(e.cmdDelete); // the only row: deleted, and the editor closes without a question
        EXPECT_FALSE(e.isVisible());
    });
    EXPECT_TRUE(fx.fits(id).isEmpty());
    EXPECT_EQ(fx.fits(other), others);
    // The one message is the refusal of Close above, so none of the deletes asked for a
    // confirmation.
    EXPECT_EQ(fx.ui.messages().size(), 1u);
}

// Follows the fitting category while the editor is open: it stays "Typical" when nothing really
// changes and becomes "Detail" with the first different status or type, which also lifts the lock
// on the column well. Both category boxes and the form's own text have to agree.
TEST(FittingsEditor, ChangedTypeOrStatusSwitchesTheCategoryAndColumnWellsLockUnderTypical)
{
    EditorFixture fx;
    const long id = fx.addTank(2);
    // The internal typical set of this tank (50 ft, bolted deck): the access hatch and the column well.
    fx.client->execute(QStringLiteral("UPDATE tank SET FITTING = 'Typical' WHERE ID = ?"), {qlonglong(id)});
    fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(id)});
    const QString insert = QStringLiteral("INSERT INTO fittings (ID, [FIT ID], FIT_TYPE, COVR_TYPE, QUANTITY, K_FA, K_FB, K_M) "
                                          "VALUES (?, ?, ?, ?, ?, ?, 0, 0)");
    fx.client->execute(insert, {qlonglong(id), 1, QStringLiteral("Access Hatch"), QStringLiteral("Bolted Cover, Gasketed"), 1.0, 1.6});
    // The column count comes from the same function the program offers for it, 1 column at 50 ft,
    // so the row fits the tank's diameter.
    fx.client->execute(insert, {qlonglong(id), 2, kColumnWell, QStringLiteral("Round pipe, ungasketed sliding cover"),
                                double(emission::Columns(50)), 31.0});
    const QList<bool> allEnabled(5, true), allDisabled(5, false);
    fx.editFittings(id, [&](frmrecfit &e) {
        tankform::PhysicalTab &tab = *fx.form()->physical;
        ASSERT_EQ(tab.combo(QStringLiteral("cboFitCatIT"))->text(), QStringLiteral("Typical"));
        // re-picking the row's own status changes nothing
        pick(e.cboStatus, QStringLiteral("Bolted Cover, Gasketed"));
        EXPECT_EQ(tab.combo(QStringLiteral("cboFitCatIT"))->text(), QStringLiteral("Typical"));

        UiDriver::click(e.cmdNext);
        EXPECT_EQ(e.dbcboFitType->text(), kColumnWell);
        // The lock depends on the row shown as well as on the category: all five controls are off
        // on the column well and on again one row back, while the category is "Typical" in both
        // cases.
        EXPECT_EQ(lockable(e), allDisabled);
        UiDriver::click(e.cmdPrevious);
        EXPECT_EQ(lockable(e), allEnabled);

        pick(e.cboStatus, QStringLiteral("Unbolted Cover, Ungasketed"));
        EXPECT_EQ(tab.combo(QStringLiteral("cboFitCatIT"))->text(), QStringLiteral("Detail"));
        EXPECT_EQ(tab.combo(QStringLiteral("cboFitCatET"))->text(), QStringLiteral("Detail"));
        EXPECT_EQ(fx.form()->txtFitCat->text(), QStringLiteral("Detail"));
        UiDriver::click(e.cmdNext); // no longer "Typical": the column well is open to edits
        EXPECT_EQ(lockable(e), allEnabled);
        UiDriver::click(e.cmdClose);
    });
    EXPECT_EQ(fx.fits(id)[0], QStringLiteral("1:Access Hatch:Unbolted Cover, Ungasketed:1"));
    EXPECT_EQ(fx.factors(id, 1), QStringLiteral("36/5.9/1.2"));

    // A type picked on an external tank switches it too.
    const long ext = fx.addTank(3);
    fx.client->execute(QStringLiteral("UPDATE tank SET FITTING = 'Typical' WHERE ID = ?"), {qlonglong(ext)});
    fx.editFittings(ext, [&](frmrecfit &e) {
        tankform::PhysicalTab &tab = *fx.form()->physical;
        ASSERT_EQ(tab.combo(QStringLiteral("cboFitCatET"))->text(), QStringLiteral("Typical"));
        UiDriver::click(e.cmdDeleteAll); // whatever the typical set is, start from an empty row
        pick(e.dbcboFitType, QStringLiteral("Stub Drain (1-in. Diam.)"));
        EXPECT_EQ(tab.combo(QStringLiteral("cboFitCatET"))->text(), QStringLiteral("Detail"));
        EXPECT_EQ(tab.combo(QStringLiteral("cboFitCatIT"))->text(), QStringLiteral("Detail"));
        EXPECT_EQ(fx.form()->txtFitCat->text(), QStringLiteral("Detail"));
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(e.cmdClose); // a type without statuses needs none, but a quantity
        // The message is about the quantity, not about type and status: a type with no statuses
        // passes the first check with an empty status, but its quantity is not yet above 0.
        EXPECT_EQ(fx.ui.lastMessage(), kQuantity);
        UiDriver::type(e.txtQuantity, QStringLiteral("3"));
        UiDriver::click(e.cmdClose);
    });
    EXPECT_EQ(fx.fits(ext), QStringList{QStringLiteral("1:Stub Drain (1-in. Diam.)::3")});
    // The tank row's FITTING is checked after the form has been closed with Yes, which saves the
    // changed category.
    fx.closeWith(MsgResult::Yes);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), ext, QStringLiteral("FITTING")).toString(), QStringLiteral("Detail"));
}

// The editor stores its rows while the tank form still has its edits pending. The first check
// after the editor shows the new row in the table, the second that closing the form with No brings
// the old rows back.
TEST(FittingsEditor, AbandoningTheTanksEditsRestoresItsFittings)
{
    EditorFixture fx;
    const long id = fx.addTank(4);
    const QStringList before = fx.fits(id);
    fx.editFittings(id, [&](frmrecfit &e) {
        UiDriver::click(e.cmdDeleteAll);
        pick(e.dbcboFitType, QStringLiteral("Ladder Well (36-in. Diam.)"));
        pick(e.cboStatus, QStringLiteral("Sliding cover, gasketed"));
        UiDriver::click(e.cmdClose);
    });
    EXPECT_EQ(fx.fits(id), QStringList{QStringLiteral("1:Ladder Well (36-in. Diam.):Sliding cover, gasketed:1")});
    fx.closeWith(MsgResult::No);
    EXPECT_EQ(fx.fits(id), before);
}

TEST(FittingsEditor, EstimateQuantityAsksAndCancelLeavesTheBox)
{
    EditorFixture fx;
    const long id = fx.addTank(3); // 100 ft, pontoon roof
    const long legs = emission::PontoonRoofLegs(100);
    // The type's default quantity is 1. If the estimate were 1 too, accepting it would look the
    // same as cancelling it.
    ASSERT_NE(legs, 1);
    fx.editFittings(id, [&](frmrecfit &e) {
        UiDriver::click(e.cmdNext);
        UiDriver::click(e.cmdNext);
        pick(e.dbcboFitType, QStringLiteral("Roof Leg (EFR Type)"));
        pick(e.cboStatus, QStringLiteral("Adjustable, Pontoon Area, Gasketed"));
        EXPECT_EQ(e.txtQuantity->text(), QStringLiteral("1"));
        // Cancel comes first, while the box still holds the default 1, and the second try with OK
        // then has to change it to the estimate.
        fx.ui.answer(MsgResult::Cancel);
        UiDriver::click(e.cmdQuantity);
        ASSERT_EQ(fx.ui.messages().size(), 1u);
        EXPECT_EQ(fx.ui.messages()[0].text, tankform::rules::estimateQuestion(legs));
        EXPECT_EQ(fx.ui.messages()[0].title, QStringLiteral("Number of Fittings"));
        EXPECT_EQ(fx.ui.messages()[0].buttons, ui::MsgButtons::OKCancel);
        EXPECT_EQ(e.txtQuantity->text(), QStringLiteral("1"));
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(e.cmdQuantity);
        EXPECT_EQ(e.txtQuantity->text(), QString::number(legs));

        // a new row has no fitting to estimate
        UiDriver::click(e.cmdAdd);
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(e.cmdQuantity);
        EXPECT_EQ(fx.ui.lastMessage(), tankform::rules::kFittingNotFound);
        // Removes the empty row again, which could not be closed on and would be counted as a
        // fourth fitting below.
        UiDriver::click(e.cmdDelete);
    });
    // value(2) gives an empty string when row 3 is missing, so the check fails readably instead of
    // reading past the end of the list.
    EXPECT_EQ(fx.fits(id).value(2), QStringLiteral("3:Roof Leg (EFR Type):Adjustable, Pontoon Area, Gasketed:%1").arg(legs));
    EXPECT_EQ(fx.count(QStringLiteral("fittings"), id), 3);

    // Internal tank: the column count for the tank's diameter (50 ft: 1; 100.5 ft: 7).
    const long internal = fx.addTank(2);
    fx.client->execute(QStringLiteral("UPDATE tank SET DIAMETER = 100.5 WHERE ID = ?"), {qlonglong(internal)});
    fx.editFittings(internal, [&](frmrecfit &e) {
        pick(e.dbcboFitType, kColumnWell);
        pick(e.cboStatus, QStringLiteral("Round pipe, ungasketed sliding cover"));
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(e.cmdQuantity);
        EXPECT_EQ(fx.ui.lastMessage(), tankform::rules::estimateQuestion(7));
        EXPECT_EQ(e.txtQuantity->text(), QStringLiteral("7"));
        UiDriver::click(e.cmdClose);
    });
    EXPECT_EQ(fx.fits(internal).value(0), QStringLiteral("1:%1:Round pipe, ungasketed sliding cover:7").arg(kColumnWell));

    // A type without statuses is found by its type alone and stores no status (the status of the
    // type it replaced goes); a stub drain counts on the bolted deck.
    fx.editFittings(internal, [&](frmrecfit &e) {
        UiDriver::click(e.cmdNext);
        // The row had a fitting with a status before. The new type offers none, so the estimate
        // has to find the fitting without one, and the old status must not stay behind in the row.
        pick(e.dbcboFitType, QStringLiteral("Stub Drain (1-in. Diam.)"));
        ASSERT_EQ(e.cboStatus->listCount(), 0);
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(e.cmdQuantity);
        EXPECT_EQ(fx.ui.lastMessage(), tankform::rules::estimateQuestion(long(emission::StubDrains(100.5, "Bolted"))));
        UiDriver::click(e.cmdClose);
    });
    EXPECT_EQ(fx.fits(internal).value(1),
              QStringLiteral("2:Stub Drain (1-in. Diam.)::%1").arg(emission::StubDrains(100.5, "Bolted")));
    // fits() shows an empty text and a null alike as nothing between the colons, so the null needs
    // a check of its own.
    EXPECT_TRUE(fx.value(QStringLiteral("fittings"), internal, QStringLiteral("COVR_TYPE"), QStringLiteral("AND [FIT ID] = 2"))
                    .isNull());

    // A diameter that is no number is reported under the editor's name; the quantity stays.
    fx.open(id);
    // Setting the text from code puts "abc" in without the user typing in the box and leaving it,
    // so it is still there when the editor asks for the diameter.
    fx.form()->physical->box(QStringLiteral("txtDiamET"))->setText(QStringLiteral("abc"));
    // The callback has to be set before the click on "cmdSpecFitET" below, because that click does
    // not return until the editor has closed.
    fx.ui.whenModal([&](QWidget *w) {
        // The cast is unchecked, so the click must bring up the fittings editor and no other modal
        // window.
        auto &e = *static_cast<frmrecfit *>(w);
        UiDriver::click(e.cmdQuantity);
        ASSERT_EQ(fx.rec.errors.size(), 1u);
        EXPECT_EQ(fx.rec.errors[0].where, QStringLiteral("frmRecFit."));
        EXPECT_EQ(e.txtQuantity->text(), QStringLiteral("1"));
        // The error has been checked and is taken off the list; the run with the empty diameter
        // expects the list to be empty.
        fx.rec.errors.clear();
        UiDriver::click(e.cmdClose);
    });
    UiDriver::click(fx.form()->physical->button(QStringLiteral("cmdSpecFitET")));
    EXPECT_FALSE(tankform::frmrecfit::openEditor());

    // An empty diameter is 0, as everywhere on the form: the estimate is made for it.
    fx.form()->physical->box(QStringLiteral("txtDiamET"))->setText(QString());
    fx.ui.whenModal([&](QWidget *w) {
        auto &e = *static_cast<frmrecfit *>(w);
        UiDriver::click(e.cmdNext);
        UiDriver::click(e.cmdNext);
        // Row 3 still holds the roof legs stored at the start of this test, which is the fitting
        // whose estimate depends on the diameter.
        ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Roof Leg (EFR Type)"));
        fx.ui.answer(MsgResult::Cancel);
        UiDriver::click(e.cmdQuantity);
        EXPECT_TRUE(fx.rec.errors.empty());
        EXPECT_EQ(fx.ui.lastMessage(), tankform::rules::estimateQuestion(emission::PontoonRoofLegs(0)));
        UiDriver::click(e.cmdClose);
    });
    UiDriver::click(fx.form()->physical->button(QStringLiteral("cmdSpecFitET")));
    EXPECT_FALSE(tankform::frmrecfit::openEditor());
    // Puts back the tank's own 100 ft after the two values set for the test.
    fx.form()->physical->box(QStringLiteral("txtDiamET"))->setText(QStringLiteral("100"));
}

// The quantity is typed and the editor is then closed from the session, with no button pressed and
// no other box entered. The 5 therefore has to be taken from the box during the close, or the
// stored row would keep its 1.
TEST(FittingsEditor, TheCalculationsCloseAnOpenEditorKeepingItsRow)
{
    EditorFixture fx;
    const long id = fx.addTank(3);
    fx.editFittings(id, [&](frmrecfit &e) {
        UiDriver::type(e.txtQuantity, QStringLiteral("5"));
        fx.session->windowUi().closeFittingsForm();
        EXPECT_FALSE(e.isVisible());
    });
    EXPECT_EQ(fx.fits(id).value(0), QStringLiteral("1:Access Hatch:Bolted Cover, Gasketed:5"));
    fx.session->windowUi().closeFittingsForm(); // nothing open: nothing happens
}

// The other tank's rows stand first in the editor's index: the edits of this tank's rows, left
// pending while the editor moves (Next, Previous, Add, Delete), reach only the row shown.
TEST(FittingsEditor, EditsReachOnlyTheRowShownWithAnotherTanksRowsFirst)
{
    EditorFixture fx;
    // This tank is stored first so that its rows come before those of the tank being edited. A
    // write that went to the first row found, not to the one shown, would change it.
    const long other = fx.addTank(3);
    const long id = fx.addTank(3);
    const QStringList others = fx.fits(other);
    const QString otherFactors = fx.factors(other, 1);
    QStringList expected = fx.fits(id);
    ASSERT_EQ(expected.size(), 3);
    // Makes the expected rows from the stored ones by replacing the last of the four parts, the
    // quantity: "1:Access Hatch:Bolted Cover, Gasketed:1" becomes "1:Access Hatch:Bolted Cover,
    // Gasketed:5". Row 3 is left as it was.
    for (auto [row, qty] : {std::pair{0, "5"}, std::pair{1, "6"}}) {
        QStringList parts = expected[row].split(QLatin1Char(':'));
        parts.last() = QString::fromLatin1(qty);
        expected[row] = parts.join(QLatin1Char(':'));
    }
    fx.editFittings(id, [&](frmrecfit &e) {
        UiDriver::type(e.txtQuantity, QStringLiteral("5"));
        UiDriver::click(e.cmdNext);
        UiDriver::type(e.txtQuantity, QStringLiteral("6"));
        UiDriver::click(e.cmdPrevious);
        // Going back reads row 1 again, so the 5 has been kept with its own row and the 6 typed on
        // row 2 has not followed the move.
        EXPECT_EQ(e.txtQuantity->text(), QStringLiteral("5"));
        UiDriver::click(e.cmdNext);
        UiDriver::click(e.cmdNext);
        UiDriver::click(e.cmdAdd);
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 4 of 4"));
        pick(e.dbcboFitType, QStringLiteral("Ladder Well (36-in. Diam.)"));
        pick(e.cboStatus, QStringLiteral("Sliding cover, gasketed"));
        UiDriver::type(e.txtQuantity, QStringLiteral("2"));
        UiDriver::click(e.cmdDelete); // the new row goes, with its edits
        EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 3 of 3"));
        UiDriver::click(e.cmdClose);
    });
    // Rows 1 and 2 have their new quantities, row 3 is unchanged although it was shown and left
    // twice, and nothing remains of the deleted fourth row.
    EXPECT_EQ(fx.fits(id), expected);
    EXPECT_EQ(fx.fits(other), others);
    // fits() does not show the factors, so a ladder well's factors written into the other tank's
    // first row would go unnoticed without this line.
    EXPECT_EQ(fx.factors(other, 1), otherFactors);
}
