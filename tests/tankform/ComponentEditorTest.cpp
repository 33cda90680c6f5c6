// The component editor and the speciation profile copy driven as a user would, from the Tank
// Contents tab's buttons, checked against the rows of `components`.
#include "tests/support/LookUpRefusals.h"
#include "TankFormFixture.h"
#include "tests/support/ScreenReader.h"
#include "tests/support/TestEnv.h"

#include "tankform/components/Frmcomponent.h"
#include "tankform/components/ProfilePicker.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/rules/Components.h"
#include "platform/core/Reporting.h"
#include "emission/properties/Temperatures.h"
#include "emission/properties/VaporPressure.h"
#include "platform/format/NumberFormat.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// The tests compare this text whole, double space included. It is expected when the name is
// missing and when the amount is missing, zero or negative.
const QString kEntryMessage = QStringLiteral(
    "This component must have a name, and a percent or weight.  Delete this component if you do not wish to save it.");

// Holds one tank with two mixtures of four components each. In mixture 1 these are toluene,
// ethylbenzene, hexane and heptane, each stored with 25 percent and a weight of 25, and the
// expected totals below are worked out from those amounts. Rows are read straight from the client
// database, so a test can check what is stored while the editor is still open.
struct EditorFixture : Fixture {
    EditorFixture()
    {
        // The default locale belongs to the whole process, so it is set before the tank is added,
        // and the destructor leaves the C locale for whatever runs next.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        id = addTank(0, QStringLiteral("C-1"));
    }
    ~EditorFixture() { QLocale::setDefault(QLocale::c()); }

    // Has to run before editComponents, which reaches the button through the open form. Tests that
    // change mixture options or chemicals do so before this call; component rows may also be
    // changed later, because the editor reads them when it opens.
    void openTank()
    {
        open(id);
        form()->tabDataEntry->setTab(3);
    }
    // Presses "View/Add Components" of the Full frame; `action` drives the editor and must close it.
    void editComponents(std::function<void(tankform::Frmcomponent &)> action)
    {
        // The handler is registered before the click because the click opens a modal editor and
        // returns only once that has closed. The cast is unchecked, so the next modal window must
        // be the component editor.
        ui.whenModal([action](QWidget *w) { action(*static_cast<tankform::Frmcomponent *>(w)); });
        form()->contents->cmdSpecComp_Click();
    }
    // "comp:name:WT_FRACT:WEIGHT" of a mixture, in component order.
    QStringList comps(long mix)
    {
        // NULL and zero read alike here: a NULL amount becomes 0 and a NULL name becomes empty, so
        // a freshly added row 3 gives "3::0:0". Doubles print without trailing zeros, so 25.0
        // gives "25". Where NULL matters, ProfileFixture::copied tells the two apart.
        QStringList out;
        auto rs = client->openDynaset(QStringLiteral("SELECT [COMP ID], NAME, WT_FRACT, WEIGHT FROM components "
                                                     "WHERE ID = ? AND [MIX ID] = ? ORDER BY [COMP ID]"),
                                      {qlonglong(id), qlonglong(mix)});
        for (; !rs->eof(); rs->moveNext())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(rs->value(0).toInt())
                       .arg(rs->value(1).toString())
                       .arg(rs->value(2).toDouble())
                       .arg(rs->value(3).toDouble());
        return out;
    }
    // The tank whose rows the helpers read and whose form they open. It is not constant: a test
    // may put another tank here, as long as it does so before openTank.
    long id = 0;
};

} // namespace

// Covers both ways the editor picks its mode from stored amounts. With percents present it opens
// in percent mode, 4 x 25 = 100, although weights are stored too. With weights only it opens in
// relative weight. Comparing the rows before and after shows that opening alone clears neither
// unit.
TEST(ComponentEditor, OpensInTheModeOfTheStoredAmountsAndChangesNoAmount)
{
    EditorFixture fx;
    fx.openTank();
    const QStringList before = fx.comps(1);
    fx.editComponents([](tankform::Frmcomponent &e) {
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 4"));
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("100"));
        EXPECT_EQ(e.lblWeight->text(), QStringLiteral("Percent of Total Liquid Weight"));
        EXPECT_EQ(e.cmdRelative->text(), QStringLiteral("Use Relative Weight"));
        EXPECT_TRUE(e.cmdNext->isEnabled());
        EXPECT_FALSE(e.cmdPrevious->isEnabled());
        UiDriver::click(e.cmdClose);
    });
    EXPECT_EQ(fx.comps(1), before);

    // Weights only, and a first component without any amount: relative weight, nothing erased.
    fx.client->execute(QStringLiteral("UPDATE components SET WT_FRACT = 0 WHERE ID = ?"), {qlonglong(fx.id)});
    // Component 1 now has neither unit, so the mode has to come from the other rows. Their weights
    // give the expected total of 3 x 25 = 75.
    fx.client->execute(QStringLiteral("UPDATE components SET WEIGHT = 0 WHERE ID = ? AND [COMP ID] = 1"),
                       {qlonglong(fx.id)});
    const QStringList weights = fx.comps(1);
    fx.editComponents([&fx](tankform::Frmcomponent &e) {
        EXPECT_EQ(e.lblWeight->text(), QStringLiteral("Weight (lbs)"));
        EXPECT_EQ(e.lblPercent->text(), QStringLiteral("Pounds Specified:"));
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("75"));
        fx.ui.answer(MsgResult::OK); // component 1 has no weight: Escape is refused
        UiDriver::key(Qt::Key_Escape, Qt::NoModifier, e.txtPercent);
        EXPECT_EQ(fx.ui.lastMessage(), kEntryMessage);
        // With an amount present the same key is accepted: it stores the 5 as a weight and closes
        // the editor, which lets editComponents return.
        e.txtPercent->setText(QStringLiteral("5"));
        UiDriver::key(Qt::Key_Escape, Qt::NoModifier, e.txtPercent);
    });
    // Only the first entry is replaced, so the comparison also proves that components 2 to 4 kept
    // their weights and that no percent was written.
    QStringList expected = weights;
    expected[0] = QStringLiteral("1:toluene:0:5");
    EXPECT_EQ(fx.comps(1), expected);
}

// Opening on an empty mixture inserts component 1 at once, so every way out has to check it.
// Delete is the way to leave without filling it in.
TEST(ComponentEditor, EmptyMixtureOpensOnANewComponentAndTheCloseBoxChecksIt)
{
    EditorFixture fx;
    fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = 1"), {qlonglong(fx.id)});
    fx.openTank();
    fx.editComponents([&fx](tankform::Frmcomponent &e) {
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 1"));
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("0"));
        EXPECT_FALSE(e.cmdNext->isEnabled());
        // The blank row is already stored while the editor is open, not held back until Close.
        EXPECT_EQ(fx.comps(1), QStringList{QStringLiteral("1::0:0")});
        // Three answers are queued because Add, Close and the window's own close box each raise
        // the message once. The editor must still be visible after all three.
        fx.ui.answer(MsgResult::OK, 3);
        UiDriver::click(e.cmdAdd);
        UiDriver::click(e.cmdClose);
        e.close(); // the close box
        EXPECT_EQ(fx.ui.messageTexts(), (QStringList{kEntryMessage, kEntryMessage, kEntryMessage}));
        EXPECT_TRUE(e.isVisible());
        UiDriver::click(e.cmdDelete); // the only component: deleted, the editor closes
    });
    EXPECT_TRUE(fx.comps(1).isEmpty());
    // The delete is limited to the mixture being edited; the second mixture of the same tank keeps
    // its four rows.
    EXPECT_EQ(fx.comps(2).size(), 4);
}

// Component numbers must stay 1 to n after each delete, since the caption and the navigation work
// by number. The second mixture is captured first to show that neither Delete nor Delete All
// reaches beyond the mixture being edited.
TEST(ComponentEditor, NavigationDeleteAndDeleteAllKeepTheNumbering)
{
    EditorFixture fx;
    fx.openTank();
    const QStringList other = fx.comps(2);
    fx.editComponents([&fx](tankform::Frmcomponent &e) {
        UiDriver::click(e.cmdDelete); // 1 of 4
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 3"));
        EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("ethylbenzene"));
        // The stored rows close up as well as the caption: ethylbenzene moves from 2 to 1, hexane
        // from 3 to 2 and heptane from 4 to 3.
        EXPECT_EQ(fx.comps(1), (QStringList{QStringLiteral("1:ethylbenzene:25:25"), QStringLiteral("2:hexane:25:25"),
                                            QStringLiteral("3:heptane:25:25")}));
        UiDriver::click(e.cmdNext);
        UiDriver::click(e.cmdNext);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 3 of 3"));
        EXPECT_FALSE(e.cmdNext->isEnabled());
        UiDriver::click(e.cmdDelete); // 3 of 3
        // Deleting the last component has no successor to show, so the editor steps back to the
        // new last one. Two rows of 25 remain, hence the total of 50.
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 2 of 2"));
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("50"));
        UiDriver::click(e.cmdAdd);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 3 of 3"));
        EXPECT_TRUE(e.dbcboChemName->text().isEmpty());
        EXPECT_TRUE(e.cmdPrevious->isEnabled());

        // A name already used in the mixture is refused on Add and on Close, and never stored.
        UiDriver::select(e.dbcboChemName, QStringLiteral("hexane"));
        // A valid amount is given so that the repeated name is the only reason left for refusing
        // the component.
        e.txtPercent->setText(QStringLiteral("10"));
        fx.ui.answer(MsgResult::OK, 2);
        UiDriver::click(e.cmdAdd);
        UiDriver::click(e.cmdClose);
        EXPECT_EQ(fx.ui.messageTexts(),
                  (QStringList{QStringLiteral("Duplicate Component Name"), QStringLiteral("Duplicate Component Name")}));
        // The new row is still blank in the table: neither refused attempt wrote the name or the
        // 10.
        EXPECT_EQ(fx.comps(1).last(), QStringLiteral("3::0:0"));

        // Delete All does not leave the mixture without rows while the editor is open; it goes on
        // with one new component. Deleting that one too closes the editor, so the mixture ends up
        // empty.
        UiDriver::click(e.cmdDeleteAll);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 1"));
        EXPECT_FALSE(e.cmdNext->isEnabled());
        EXPECT_FALSE(e.cmdPrevious->isEnabled());
        UiDriver::click(e.cmdDelete);
    });
    EXPECT_TRUE(fx.comps(1).isEmpty());
    EXPECT_EQ(fx.comps(2), other);
}

// Hexane has no CAS number in the generated reference data, so a look-up by name must fill in name
// and weight and leave the CAS box empty.
TEST(ComponentEditor, LookUpByNameFillsTheComponentWithoutACas)
{
    EditorFixture fx;
    fx.openTank();
    fx.editComponents([&fx](tankform::Frmcomponent &e) {
        UiDriver::click(e.cmdAdd);
        UiDriver::select(e.dbcboChemName, QStringLiteral("hexane"));
        EXPECT_EQ(e.txtChemName->text(), QStringLiteral("hexane"));
        EXPECT_FALSE(e.txtLMW->text().isEmpty());
        EXPECT_TRUE(e.dbcboCAS->text().isEmpty());
        // Hexane is already component 3 of this mixture, so Close would refuse a second one as a
        // duplicate. Removing the new row first lets the editor close.
        UiDriver::click(e.cmdDelete);
        UiDriver::click(e.cmdClose);
        (void)fx;
    });
}

// A name that is no chemical is never taken, so it is refused rather than lost: the row keeps
// the name it had, and the editor stays until the user picks a chemical or deletes the row.
TEST(ComponentEditor, ATypedTextThatIsNoChemicalIsNotKept)
{
    EditorFixture fx;
    fx.openTank();
    const QStringList before = fx.comps(1);
    ASSERT_FALSE(before.isEmpty());
    fx.editComponents([&](tankform::Frmcomponent &e) {
        // Left with Tab: the text is refused and the component's chemical shown again.
        UiDriver::focus(e.dbcboChemName);
        // Selecting everything makes the typed text replace "toluene" instead of being inserted
        // into it.
        e.dbcboChemName->lineEdit()->selectAll();
        UiDriver::type(e.dbcboChemName, QStringLiteral("Xylol blend"));
        // The answer is queued before the key press, because the message box opens while Tab is
        // being handled.
        fx.ui.answer(MsgResult::OK);
        UiDriver::key(Qt::Key_Tab, Qt::NoModifier, e.dbcboChemName);
        EXPECT_EQ(fx.ui.lastMessage(), oxtest::notAChemicalName(QStringLiteral("Xylol blend")));
        EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("toluene"));
        // Closed with Escape while the box holds it: refused, the chemical put back, and the
        // editor stays with the user in the box.
        e.dbcboChemName->lineEdit()->selectAll();
        UiDriver::type(e.dbcboChemName, QStringLiteral("Xylol blend"));
        fx.ui.answer(MsgResult::OK);
        // Unlike Tab, Escape asks to close the whole editor. The refusal must cancel that close
        // and leave the focus in the name box, so the user can go on there.
        UiDriver::key(Qt::Key_Escape, Qt::NoModifier, e.dbcboChemName);
        EXPECT_EQ(fx.ui.lastMessage(), oxtest::notAChemicalName(QStringLiteral("Xylol blend")));
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(UiDriver::focused(), e.dbcboChemName);
        EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("toluene"));
        // Clears the two refusals, so the next check sees only messages raised by Close itself.
        // There must be none, as the box holds a valid chemical again.
        fx.ui.clearMessages();
        UiDriver::click(e.cmdClose);
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
        EXPECT_FALSE(e.isVisible());
    });
    // Confirms that the "toluene" expected in the box above really is the stored name of component
    // 1.
    EXPECT_TRUE(before.front().startsWith(QStringLiteral("1:toluene:")));
    EXPECT_EQ(fx.comps(1), before);
}

// The editor starts at component number 1 whether or not it is stored. When it is absent, a new
// one is opened as if alone: the caption says 1 of 1 and the total is 0, although three other rows
// exist. Closing must add the new row and leave those three as they were.
TEST(ComponentEditor, AMixtureWithoutComponentOneOpensOnANewOneAlone)
{
    EditorFixture fx;
    fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = 1 AND [COMP ID] = 1"),
                       {qlonglong(fx.id)});
    const QStringList others = fx.comps(1);
    ASSERT_EQ(others.size(), 3);
    fx.openTank();
    fx.editComponents([&](tankform::Frmcomponent &e) {
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 1"));
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("0"));
        EXPECT_FALSE(e.cmdNext->isEnabled());
        // A new component without amounts opens in percent mode, which is why the 5 typed below is
        // stored as percent with a weight of 0.
        EXPECT_EQ(e.lblWeight->text(), QStringLiteral("Percent of Total Liquid Weight"));
        UiDriver::select(e.dbcboChemName, QStringLiteral("toluene"));
        e.txtPercent->setText(QStringLiteral("5"));
        UiDriver::click(e.cmdClose);
    });
    // The list is ordered by component number, so the new row 1 comes before the untouched rows 2
    // to 4.
    EXPECT_EQ(fx.comps(1), QStringList{QStringLiteral("1:toluene:5:0")} + others);
}

// The chemical's molecular weight is NULL. The look-up has to stop with a reported error before it
// changes the boxes, so the component keeps toluene's weight and name instead of a half-filled
// mixture of both chemicals.
TEST(ComponentEditor, AChemicalWithoutAWeightIsReportedNotWrittenEmpty)
{
    EditorFixture fx;
    fx.tankData->execute(QStringLiteral("INSERT INTO chemical (NAME, CATEGORY, CAS, MOLWT, VP_MOLWT, L_DENS) "
                                        "VALUES ('weightless', 'Organic Liquids', '555-55-5', NULL, 90, 7)"));
    fx.openTank();
    const QStringList before = fx.comps(1);
    fx.editComponents([&](tankform::Frmcomponent &e) {
        // Remembered so the check after the failed look-up compares with the value shown before
        // it, not with a fixed number.
        const QString lmw = e.txtLMW->text();
        oxtest::ReportRecorder reported;
        UiDriver::select(e.dbcboChemName, QStringLiteral("weightless"));
        ASSERT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(reported.errors[0].where, QStringLiteral("frmComponent."));
        EXPECT_EQ(reported.errors[0].number, 94);
        EXPECT_EQ(e.txtLMW->text(), lmw);
        EXPECT_EQ(e.txtChemName->text(), QStringLiteral("toluene")); // the look-up stopped before the name
        // The flag must be down again even though the look-up ended in an error.
        EXPECT_FALSE(e.mbSettingChem);
        // Puts the name box back to the component's own chemical, so Close finds a valid entry and
        // the stored rows can be compared unchanged.
        UiDriver::select(e.dbcboChemName, QStringLiteral("toluene"));
        UiDriver::click(e.cmdClose);
    });
    EXPECT_EQ(fx.comps(1), before);
}

namespace {

// A chemical of the reference table with its vapour-pressure table; `cas` may be empty (none).
void addChemical(db::Database &tankData, const QString &name, const QVariant &cas, double molwt)
{
    // The weight is bound twice, for the liquid and the vapour molecular weight. An invalid
    // QVariant as `cas` is bound as NULL, which gives a chemical without a CAS number. The
    // pressures rise with temperature, for example 0.14 in the VP_70 column, so a look-up at 70 F
    // has a value to find.
    tankData.execute(QStringLiteral("INSERT INTO chemical (NAME, CATEGORY, CAS, MOLWT, VP_MOLWT, L_DENS, VP_40, VP_50, "
                                    "VP_60, VP_70, VP_80, VP_90, VP_100) VALUES (?, 'Organic Liquids', ?, ?, ?, 7.2, "
                                    "0.05, 0.07, 0.1, 0.14, 0.2, 0.27, 0.36)"),
                     {name, cas, molwt, molwt});
}

} // namespace

// Follows one new component through three look-ups: by CAS at 0 F, by name at 70 F, and by name
// for a chemical without a CAS number. Each one must replace everything the one before it put into
// the boxes.
TEST(ComponentEditor, LookUpByCasOnLeavingAndThePressureOnlyAboveZeroDegrees)
{
    EditorFixture fx;
    // The chemicals are added before the editor opens, as its CAS and name lists are searched for
    // them below.
    addChemical(*fx.tankData, QStringLiteral("xylene"), QStringLiteral("1330-20-7"), 106.17);
    addChemical(*fx.tankData, QStringLiteral("decane"), QVariant(), 142.28);
    addChemical(*fx.tankData, QStringLiteral("benzene"), QStringLiteral("71-43-2"), 78.11);
    fx.openTank();
    tankform::ContentsTab *c = fx.form()->contents;
    c->txtALSTFull->setText(QStringLiteral("0")); // the mixture's temperature: not above 0 F
    fx.editComponents([&fx, c](tankform::Frmcomponent &e) {
        UiDriver::click(e.cmdAdd);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 5 of 5"));
        // Moving onto a CAS number with the keys looks nothing up yet; leaving the box does.
        const int xyleneCas = e.dbcboCAS->findText(QStringLiteral("1330-20-7"));
        ASSERT_GE(xyleneCas, 0);
        ASSERT_GT(e.dbcboCAS->count(), 1);
        UiDriver::focus(e.dbcboCAS);
        // The arrow key must do the final move, so the box starts on a neighbour. With the number
        // at index 3 it starts at 2 and goes Down; at index 0 there is nothing above, so it starts
        // at 1 and goes Up. This is why the list needs at least two entries.
        const bool first = xyleneCas == 0; // arrive from the entry below it, else from the one above
        e.dbcboCAS->setCurrentIndex(first ? 1 : xyleneCas - 1);
        UiDriver::key(first ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier, e.dbcboCAS);
        EXPECT_EQ(e.dbcboCAS->text(), QStringLiteral("1330-20-7"));
        // The box already shows the number, yet the name is still empty: moving through the list
        // runs no look-up. The Tab that follows does.
        EXPECT_TRUE(e.txtChemName->text().isEmpty());
        UiDriver::key(Qt::Key_Tab, Qt::NoModifier, e.dbcboCAS);
        EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("xylene"));
        EXPECT_EQ(e.txtChemName->text(), QStringLiteral("xylene"));
        EXPECT_EQ(e.txtCAS->text(), QStringLiteral("1330-20-7"));
        EXPECT_EQ(e.txtLMW->text(), QStringLiteral("106.17"));
        EXPECT_EQ(e.txtALST->text(), QStringLiteral("0"));
        // At 0 F the temperature is shown but the pressure stays empty, since it is worked out
        // only above zero.
        EXPECT_TRUE(e.txtVPALST->text().isEmpty());

        // Above 0 F: the chemical's vapour pressure at the mixture's temperature.
        c->txtALSTFull->setText(QStringLiteral("70"));
        // Changing the temperature on the tab does not by itself go through the editor here;
        // picking the same chemical again runs the look-up, which reads the new 70.
        UiDriver::select(e.dbcboChemName, QStringLiteral("xylene"));
        EXPECT_EQ(e.txtALST->text(), QStringLiteral("70"));
        // The expected text comes from the same pressure function and number format that the
        // program offers, with 70 F converted to Rankine, so the test does not depend on a
        // hand-computed figure.
        const QString vp = ox::format::formatNumber(
            emission::PVA(*fx.tankData, QStringLiteral("xylene"), emission::FtoR(70)), QStringLiteral("Fixed"));
        EXPECT_EQ(e.txtVPALST->text(), vp);
        // Guards the comparison above: two pressures that both rounded to zero would match without
        // proving anything.
        EXPECT_NE(vp, QStringLiteral("0.00"));

        // A chemical without a CAS number leaves the CAS empty, not the previous one.
        UiDriver::select(e.dbcboChemName, QStringLiteral("decane"));
        EXPECT_TRUE(e.dbcboCAS->text().isEmpty());
        EXPECT_TRUE(e.txtCAS->text().isEmpty());
        EXPECT_EQ(e.txtLMW->text(), QStringLiteral("142.28"));
        // Close refuses a component without an amount, so decane gets one before the editor is
        // left.
        UiDriver::type(e.txtPercent, QStringLiteral("10"));
        UiDriver::click(e.cmdClose);
    });
    // Reads component 5 back to show that the last look-up is what was stored: decane with its own
    // weight, no trace of xylene's CAS number, and the 70 degrees in use at that time.
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT NAME, CAS, WT_FRACT, MOLWT, ALS_TEMP FROM components "
                                                    "WHERE ID = ? AND [MIX ID] = 1 AND [COMP ID] = 5"),
                                     {qlonglong(fx.id)});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(db::nzText(rs->value(0)), QStringLiteral("decane"));
    EXPECT_EQ(db::nzText(rs->value(1)), QString());
    EXPECT_DOUBLE_EQ(db::nzDouble(rs->value(2)), 10.0);
    EXPECT_DOUBLE_EQ(db::nzDouble(rs->value(3)), 142.28);
    EXPECT_DOUBLE_EQ(db::nzDouble(rs->value(4)), 70.0);
}

// Percent and weight are both stored at the start, 25 each. Switching the unit keeps the chosen
// one and clears the other in all four rows of this mixture, including those not on screen.
// Switching there and back therefore leaves no amounts at all, and mixture 2 must not be affected.
TEST(ComponentEditor, SwitchingTheUnitClearsTheOtherUnitOfTheMixtureOnly)
{
    EditorFixture fx;
    fx.openTank();
    const QStringList other = fx.comps(2);
    fx.editComponents([&fx](tankform::Frmcomponent &e) {
        // A negative share is refused like an empty one.
        UiDriver::type(e.txtPercent, QStringLiteral("-5"));
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(e.cmdNext);
        EXPECT_EQ(fx.ui.lastMessage(), kEntryMessage);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 4"));
        // Restores the stored share, so the switch starts from a valid component and the amounts
        // below stay at 25.
        UiDriver::type(e.txtPercent, QStringLiteral("25"));

        UiDriver::click(e.cmdRelative);
        EXPECT_EQ(e.cmdRelative->text(), QStringLiteral("Use Percent of Weight"));
        EXPECT_EQ(e.lblWeight->text(), QStringLiteral("Weight (lbs)"));
        EXPECT_EQ(e.lblPercent->text(), QStringLiteral("Pounds Specified:"));
        EXPECT_TRUE(e.lblLiquid->text().isEmpty());
        // A screen reader reads both boxes by their captions as they now stand.
        EXPECT_EQ(oxtest::spoken(oxtest::accessibleName(e.txtPercent)), QStringLiteral("Weight (lbs)"));
        // The spoken name comes without the caption's colon: "Pounds Specified:" is read as
        // "Pounds Specified".
        EXPECT_EQ(oxtest::spoken(oxtest::accessibleName(e.txtTotPercent)), QStringLiteral("Pounds Specified"));
        EXPECT_EQ(e.txtPercent->text(), QStringLiteral("25"));
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("100")); // the pounds, never pounds and percents
        EXPECT_EQ(fx.comps(1), (QStringList{QStringLiteral("1:toluene:0:25"), QStringLiteral("2:ethylbenzene:0:25"),
                                            QStringLiteral("3:hexane:0:25"), QStringLiteral("4:heptane:0:25")}));
        UiDriver::type(e.txtPercent, QStringLiteral("40"));
        UiDriver::click(e.cmdNext);
        // Next stores the 40 before the total is taken again: 40 + 3 x 25 = 115.
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("115"));

        UiDriver::click(e.cmdRelative);
        EXPECT_EQ(e.cmdRelative->text(), QStringLiteral("Use Relative Weight"));
        EXPECT_EQ(e.lblWeight->text(), QStringLiteral("Percent of Total Liquid Weight"));
        EXPECT_EQ(e.lblLiquid->text(), QStringLiteral("Liquid"));
        EXPECT_EQ(oxtest::spoken(oxtest::accessibleName(e.txtPercent)), QStringLiteral("Percent of Total Liquid Weight"));
        EXPECT_EQ(oxtest::spoken(oxtest::accessibleName(e.txtTotPercent)), QStringLiteral("Percent Specified Liquid"));
        // The percents were cleared by the first switch and the weights by this one, so nothing is
        // left to add up.
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("0"));
        EXPECT_EQ(fx.comps(1), (QStringList{QStringLiteral("1:toluene:0:0"), QStringLiteral("2:ethylbenzene:0:0"),
                                            QStringLiteral("3:hexane:0:0"), QStringLiteral("4:heptane:0:0")}));
        UiDriver::type(e.txtPercent, QStringLiteral("50"));
        // Close succeeds although the other three components now have no amount: the check applies
        // to the component shown, here number 2.
        UiDriver::click(e.cmdClose);
    });
    EXPECT_EQ(fx.comps(1).at(1), QStringLiteral("2:ethylbenzene:50:0"));
    EXPECT_EQ(fx.comps(2), other);
}

// In these two options the mixture's setting fixes the unit, so the switch button is disabled.
// Vapour shares live in VP_FRACT and liquid shares in WT_FRACT. Both columns are filled with
// different amounts so that reading or writing the wrong one changes a total.
TEST(ComponentEditor, PartialAndVapourMixturesOpenInTheirModeAndNeverSwitch)
{
    EditorFixture fx;
    const qlonglong id = fx.id;
    fx.client->execute(QStringLiteral("UPDATE mixtures SET SPEC_OPT = 'Vapor Weight Speciation' WHERE ID = ? AND [MIX ID] = 1"),
                       {id});
    fx.client->execute(QStringLiteral("UPDATE mixtures SET SPEC_OPT = 'Partial Speciation' WHERE ID = ? AND [MIX ID] = 2"),
                       {id});
    fx.client->execute(QStringLiteral("UPDATE components SET VP_FRACT = 20 WHERE ID = ? AND [MIX ID] = 1"), {id});
    fx.client->execute(QStringLiteral("UPDATE components SET VP_FRACT = 5 WHERE ID = ? AND [MIX ID] = 2"), {id});
    fx.openTank();
    tankform::ContentsTab *c = fx.form()->contents;
    // Gives "liquid/vapour" sums of one mixture. Mixture 1 starts at "100/80" (4 x 25 and 4 x 20),
    // mixture 2 at "100/20" (4 x 25 and 4 x 5).
    auto sums = [&fx, id](int mix) {
        auto rs = fx.client->openDynaset(QStringLiteral("SELECT SUM(WT_FRACT), SUM(VP_FRACT) FROM components "
                                                        "WHERE ID = ? AND [MIX ID] = ?"),
                                         {id, mix});
        return QStringLiteral("%1/%2").arg(db::nzDouble(rs->value(0))).arg(db::nzDouble(rs->value(1)));
    };

    // Registered directly instead of through editComponents, because these options are edited from
    // the partial frame's own button.
    fx.ui.whenModal([](QWidget *w) {
        auto &e = *static_cast<tankform::Frmcomponent *>(w);
        EXPECT_EQ(e.lblWeight->text(), QStringLiteral("Percent of Total Vapor Weight"));
        EXPECT_EQ(e.lblPercent->text(), QStringLiteral("Percent Specified:"));
        EXPECT_EQ(e.lblLiquid->text(), QStringLiteral("Vapor"));
        EXPECT_FALSE(e.cmdRelative->isEnabled());
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("80"));
        EXPECT_EQ(e.txtPercent->text(), QStringLiteral("20"));
        UiDriver::type(e.txtPercent, QStringLiteral("30")); // the whole text is selected on entry
        UiDriver::click(e.cmdNext);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 2 of 4"));
        // The changed first share counts at once: 30 + 3 x 20 = 90.
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("90"));
        UiDriver::click(e.cmdClose);
    });
    UiDriver::click(c->cmdSpecCompPartial);
    // The vapour share went into VP_FRACT; opening erased no liquid percent.
    EXPECT_EQ(sums(1), QStringLiteral("100/90"));

    // Moves to mixture 2, whose partial speciation is by liquid weight. Its editor must show 25
    // and 100 from WT_FRACT, not the 5 and 20 held in VP_FRACT.
    UiDriver::click(c->cmdNextMix);
    fx.ui.whenModal([](QWidget *w) {
        auto &e = *static_cast<tankform::Frmcomponent *>(w);
        EXPECT_EQ(e.lblWeight->text(), QStringLiteral("Percent of Total Liquid Weight"));
        EXPECT_EQ(e.lblLiquid->text(), QStringLiteral("Liquid"));
        EXPECT_FALSE(e.cmdRelative->isEnabled());
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("100"));
        EXPECT_EQ(e.txtPercent->text(), QStringLiteral("25"));
        UiDriver::click(e.cmdClose);
    });
    UiDriver::click(c->cmdSpecCompPartial);
    EXPECT_EQ(sums(2), QStringLiteral("100/20"));
}

// The caption's first figure is the stored component number, while the second counts the rows.
// Next and Previous step by number, so gaps make the two disagree. The first half fills a gap with
// Next; the second renumbers a row to create one that Add and Previous run into.
TEST(ComponentEditor, NextAndPreviousAcrossGapsInTheNumbering)
{
    EditorFixture fx;
    fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = 1 AND [COMP ID] IN (2, 4)"),
                       {qlonglong(fx.id)});
    fx.openTank();
    const QString temperature = fx.form()->contents->txtALSTFull->text();
    ASSERT_FALSE(temperature.isEmpty());
    fx.editComponents([&fx, temperature](tankform::Frmcomponent &e) {
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 2"));
        EXPECT_TRUE(e.cmdNext->isEnabled());
        // No component 2: Next adds it.
        UiDriver::click(e.cmdNext);
        // Inserting 2 between 1 and 3 raises the count from 2 to 3. Next stays enabled because
        // component 3 still lies ahead.
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 2 of 3"));
        EXPECT_TRUE(e.cmdNext->isEnabled());
        EXPECT_TRUE(e.cmdPrevious->isEnabled());
        EXPECT_TRUE(e.dbcboChemName->text().isEmpty());
        EXPECT_EQ(fx.comps(1), (QStringList{QStringLiteral("1:toluene:25:25"), QStringLiteral("2::0:0"),
                                            QStringLiteral("3:hexane:25:25")}));
        // Heptane is free to use here: it was component 4, which was deleted at the start.
        UiDriver::select(e.dbcboChemName, QStringLiteral("heptane"));
        UiDriver::type(e.txtPercent, QStringLiteral("10"));
        UiDriver::click(e.cmdNext);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 3 of 3"));
        EXPECT_FALSE(e.cmdNext->isEnabled());
        EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("hexane"));
        EXPECT_EQ(e.txtALST->text(), temperature); // the mixture's temperature comes along
        // The amount typed for component 2 is included: 25 + 10 + 25 = 60.
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("60"));
        UiDriver::click(e.cmdPrevious);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 2 of 3"));
        EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("heptane"));
        UiDriver::click(e.cmdClose);
    });
    EXPECT_EQ(fx.comps(1), (QStringList{QStringLiteral("1:toluene:25:25"), QStringLiteral("2:heptane:10:0"),
                                        QStringLiteral("3:hexane:25:25")}));

    // Components 1, 2 and 4: Add lands on the stored 4; Previous finds no 3 and stays there.
    fx.client->execute(QStringLiteral("UPDATE components SET [COMP ID] = 4 WHERE ID = ? AND [MIX ID] = 1 AND [COMP ID] = 3"),
                       {qlonglong(fx.id)});
    fx.editComponents([&fx](tankform::Frmcomponent &e) {
        UiDriver::click(e.cmdAdd);
        // Number 4 among three rows reads "4 of 3". Add inserted nothing, as the row count below
        // confirms.
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 4 of 3"));
        EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("hexane"));
        UiDriver::click(e.cmdPrevious);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 4 of 3"));
        EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("hexane"));
        EXPECT_EQ(fx.comps(1).size(), 3);
        UiDriver::click(e.cmdClose);
    });
    EXPECT_EQ(fx.comps(1), (QStringList{QStringLiteral("1:toluene:25:25"), QStringLiteral("2:heptane:10:0"),
                                        QStringLiteral("4:hexane:25:25")}));
}

namespace {

// Profiles of the reference database, added in stored order.
struct ProfileFixture : EditorFixture {
    // Returns the Spec ID that profileRow needs, read back by name after the insert. Profile names
    // must therefore differ within a test, or the ID of another profile could come back.
    qlonglong profile(const QString &name, const QString &type)
    {
        tankData->execute(QStringLiteral("INSERT INTO [profile names] ([Profile Name], Type) VALUES (?, ?)"), {name, type});
        auto rs = tankData->openDynaset(QStringLiteral("SELECT [Spec ID] FROM [profile names] WHERE [Profile Name] = ?"),
                                        {name});
        return rs->value(0).toLongLong();
    }
    // An invalid QVariant stores NULL, which is how tests leave a column out of a profile. `molwt`
    // fills both the liquid and the vapour molecular weight.
    void profileRow(qlonglong spec, const QVariant &name, const QVariant &cas, const QVariant &wt, const QVariant &weight,
                    const QVariant &molwt)
    {
        tankData->execute(QStringLiteral("INSERT INTO [profile components] ([spec id], Name, CAS, WT_FRACT, Weight, "
                                         "MOLWT, VP_MOLWT) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {spec, name, cas, wt, weight, molwt, molwt});
    }
    // Presses "Copy Speciation Profile" of the frame shown; `action` drives the picker.
    void copyProfile(std::function<void(tankform::Frmspecpro &)> action)
    {
        ui.whenModal([action](QWidget *w) { action(*static_cast<tankform::Frmspecpro *>(w)); });
        pressCopy();
    }
    // Kept apart from copyProfile for the cases where no picker opens and only a message box has
    // to be answered. The full frame's visibility decides which of the two copy buttons is
    // pressed, so the form must be on screen.
    void pressCopy()
    {
        tankform::ContentsTab *c = form()->contents;
        UiDriver::click(c->fraFull->isVisible() ? c->cmdCopySpecFull : c->cmdCopySpecPartial);
    }
    static QStringList listed(const tankform::Frmspecpro &p)
    {
        QStringList out;
        for (int i = 0; i < p.cboProfile->listCount(); ++i)
            out << p.cboProfile->list(i);
        return out;
    }
    // Every column a copy writes, per component of a mixture.
    QStringList copied(long mix)
    {
        QStringList out;
        auto rs = client->openDynaset(QStringLiteral("SELECT [COMP ID], NAME, CAS, WT_FRACT, VP_FRACT, WEIGHT, MOLWT, "
                                                     "VP_MOLWT, L_DENS FROM components WHERE ID = ? AND [MIX ID] = ? "
                                                     "ORDER BY [COMP ID]"),
                                      {qlonglong(id), qlonglong(mix)});
        for (; !rs->eof(); rs->moveNext()) {
            QStringList r;
            // Writes "null" for NULL, so an empty text or a 0 in the expected rows means that the
            // copy really stored that value.
            for (int i = 0; i < rs->fieldCount(); ++i)
                r << (db::isNull(rs->value(i)) ? QStringLiteral("null") : rs->value(i).toString());
            out << r.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace

// The speciation option on the tab decides which profile type the picker offers, and without a
// profile of that type a message takes its place. Cancel, Escape and the close box are each tried
// and must leave the rows alone.
TEST(ProfileCopy, ThePickerListsOnlyTheOptionsTypeAndCancelChangesNothing)
{
    ProfileFixture fx;
    fx.openTank();
    fx.ui.answer(MsgResult::OK);
    fx.pressCopy();
    EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("There are no Full Speciation Profiles"));

    fx.profile(QStringLiteral("Gasoline"), QStringLiteral("Full"));
    // The type is matched with its letter case, so this "full" profile must not appear among the
    // "Full" ones.
    fx.profile(QStringLiteral("lower case"), QStringLiteral("full"));
    fx.profile(QStringLiteral("Crude"), QStringLiteral("Partial"));
    fx.profile(QStringLiteral("Diesel"), QStringLiteral("Full"));
    const QStringList before = fx.comps(1);

    // Stored order, this type only; OK waits for a pick; Cancel and Escape change nothing.
    fx.copyProfile([](tankform::Frmspecpro &p) {
        EXPECT_EQ(ProfileFixture::listed(p), (QStringList{QStringLiteral("Gasoline"), QStringLiteral("Diesel")}));
        EXPECT_EQ(p.cboProfile->listIndex(), -1);
        EXPECT_FALSE(p.cmdOK->isEnabled());
        // Nothing is picked yet and OK is disabled, so Enter must neither copy nor close.
        UiDriver::pressEnter(&p);
        EXPECT_TRUE(p.isVisible());
        UiDriver::click(p.cmdCancel);
    });
    fx.copyProfile([](tankform::Frmspecpro &p) {
        // Here a profile is picked and OK is ready, so Escape has to discard a valid choice.
        UiDriver::select(p.cboProfile, 0);
        EXPECT_TRUE(p.cmdOK->isEnabled());
        UiDriver::key(Qt::Key_Escape, Qt::NoModifier, p.cboProfile);
    });
    EXPECT_EQ(fx.comps(1), before);

    tankform::ContentsTab *c = fx.form()->contents;
    UiDriver::select(c->cboSpecOpt, QStringLiteral("Partial Speciation"));
    fx.copyProfile([](tankform::Frmspecpro &p) {
        EXPECT_EQ(ProfileFixture::listed(p), QStringList{QStringLiteral("Crude")});
        p.close(); // the close box copies nothing either
    });
    UiDriver::select(c->cboSpecOpt, QStringLiteral("Vapor Weight Speciation"));
    fx.ui.answer(MsgResult::OK);
    fx.pressCopy();
    EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("There are no Vapor Weight Speciation Profiles"));
    EXPECT_EQ(fx.comps(1), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A copy replaces the whole component list. Five old rows against three new ones shows that rows 4
// and 5 are removed, not just 1 to 3 overwritten, and a second copy with a single row repeats the
// check.
TEST(ProfileCopy, FiveComponentsReplacedByThreeNumberedFromOne)
{
    ProfileFixture fx;
    const qlonglong gasoline = fx.profile(QStringLiteral("Gasoline"), QStringLiteral("Full"));
    const qlonglong other = fx.profile(QStringLiteral("Other"), QStringLiteral("Full"));
    fx.profileRow(gasoline, QStringLiteral("hexane"), QStringLiteral("110-54-3"), 40.0, 2.0, 86.2);
    // Stored between Gasoline's rows on purpose: the copy must skip it and still number Gasoline's
    // components 1, 2, 3 without a gap.
    fx.profileRow(other, QStringLiteral("not this"), QVariant(), 100.0, QVariant(), QVariant());
    // A profile row without name or CAS is still copied. It keeps its 35 percent, and its NULLs
    // arrive as empty texts and zeros, "2|||35|0|0|0|0|0".
    fx.profileRow(gasoline, QVariant(), QVariant(), 35.0, QVariant(), QVariant());
    fx.profileRow(gasoline, QStringLiteral("toluene"), QVariant(), 25.0, QVariant(), QVariant());
    fx.client->execute(QStringLiteral("INSERT INTO components (ID, [MIX ID], [COMP ID], NAME, WT_FRACT, MOLWT, "
                                      "VP_MOLWT) VALUES (?, 1, 5, 'benzene', 5, 78.11, 78.11)"),
                       {qlonglong(fx.id)});
    ASSERT_EQ(fx.comps(1).size(), 5);
    fx.openTank();
    const QStringList secondMixture = fx.copied(2);

    fx.copyProfile([](tankform::Frmspecpro &p) {
        UiDriver::select(p.cboProfile, QStringLiteral("Gasoline"));
        UiDriver::pressEnter(&p); // Enter presses OK once it is enabled
    });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Toluene's molecular weights, which the profile leaves out, are the chemical's.
    EXPECT_EQ(fx.copied(1), (QStringList{QStringLiteral("1|hexane|110-54-3|40|0|2|86.2|86.2|0"),
                                         QStringLiteral("2|||35|0|0|0|0|0"),
                                         QStringLiteral("3|toluene||25|0|0|92.13842|92.13842|0")}));
    EXPECT_EQ(fx.copied(2), secondMixture);
    // Copying again leaves only the second copy's rows.
    fx.copyProfile([](tankform::Frmspecpro &p) {
        UiDriver::select(p.cboProfile, QStringLiteral("Other"));
        UiDriver::click(p.cmdOK);
    });
    EXPECT_EQ(fx.copied(1), QStringList{QStringLiteral("1|not this||100|0|0|0|0|0")});
}

// Replacing the components must be all or nothing. The copy is stopped after two of three rows,
// and the mixture must then hold exactly its old rows, not an emptied or half-filled list.
TEST(ProfileCopy, AFailurePartWayLeavesTheOldComponentsWhole)
{
    ProfileFixture fx;
    const qlonglong gasoline = fx.profile(QStringLiteral("Gasoline"), QStringLiteral("Full"));
    for (const char *name : {"hexane", "heptane", "toluene"})
        fx.profileRow(gasoline, QString::fromLatin1(name), QVariant(), 10.0, QVariant(), QVariant());
    fx.openTank();
    const QStringList before = fx.copied(1);
    // The hook receives the number of components copied so far; throwing at 2 leaves the third one
    // undone.
    tankform::Frmspecpro::copyHook() = [](int copied) {
        if (copied == 2)
            throw std::runtime_error("disk full");
    };
    // The hook is static and outlives the picker, so a destructor clears it however the test ends.
    // Otherwise later copies would fail too.
    struct Unhook {
        ~Unhook() { tankform::Frmspecpro::copyHook() = nullptr; }
    } unhook;
    QStringList reported;
    // The failure reaches the user through the error handler, not as an exception in the test. The
    // handler refers to the local `reported`, so the previous one is put back before that list
    // goes out of scope.
    const ox::ErrorHandler oldHandler =
        ox::setErrorHandler([&reported](const ox::ReportedError &e) { reported << e.description; });
    fx.copyProfile([&reported](tankform::Frmspecpro &p) {
        UiDriver::select(p.cboProfile, 0);
        UiDriver::click(p.cmdOK);
        EXPECT_EQ(reported, QStringList{QStringLiteral("disk full")});
        EXPECT_TRUE(p.isVisible()); // still open, OK still enabled: the user may try again or cancel
        EXPECT_TRUE(p.cmdOK->isEnabled());
        UiDriver::click(p.cmdCancel);
    });
    ox::setErrorHandler(oldHandler);
    EXPECT_EQ(fx.copied(1), before);
}

// The option stored for this tank is not among the entries its option list offers, so no list
// entry is selected. The picker must still find the vapour profiles.
TEST(ProfileCopy, AFloatingRoofVapourMixtureTakesVapourProfiles)
{
    ProfileFixture fx;
    // From here on openTank and the row helpers work on this tank instead of the one the fixture
    // added.
    fx.id = fx.addTank(2, QStringLiteral("IF-1"));
    fx.client->execute(QStringLiteral("UPDATE mixtures SET SPEC_OPT = 'Vapor Weight Speciation' WHERE ID = ?"),
                       {qlonglong(fx.id)});
    fx.profile(QStringLiteral("Gasoline"), QStringLiteral("Full"));
    const qlonglong vapour = fx.profile(QStringLiteral("Vapours"), QStringLiteral("Vapor"));
    // The profile gives no amounts at all; they are copied as 0, while its molecular weight fills
    // both weight columns.
    fx.profileRow(vapour, QStringLiteral("hexane"), QVariant(), QVariant(), QVariant(), 86.2);
    fx.openTank();
    EXPECT_EQ(fx.form()->contents->cboSpecOpt->listIndex(), -1); // not in the floating-roof list
    fx.copyProfile([](tankform::Frmspecpro &p) {
        EXPECT_EQ(ProfileFixture::listed(p), QStringList{QStringLiteral("Vapours")});
        UiDriver::select(p.cboProfile, 0);
        UiDriver::click(p.cmdOK);
    });
    EXPECT_EQ(fx.copied(1), QStringList{QStringLiteral("1|hexane||0|0|0|86.2|86.2|0")});
}

// A profile's name typed whole, at a typist's pace or a slow one, is that profile, never the
// first one it starts like; a text that only starts the names is refused and copies nothing.
TEST(ProfileCopy, AProfileNameTypedWholeIsThatProfile)
{
    // Each pace gets its own fixture, so a profile chosen in the first round cannot help the
    // second.
    for (int delay : {40, 450}) {
        SCOPED_TRACE(delay);
        ProfileFixture fx;
        fx.openTank();
        // Both names start with "Crude oil " and this one is stored first, so completing by the
        // beginning of the name would choose it wrongly.
        const qlonglong marine = fx.profile(QStringLiteral("Crude oil marine terminal tank"), QStringLiteral("Full"));
        const qlonglong production = fx.profile(QStringLiteral("Crude oil production tank"), QStringLiteral("Full"));
        fx.profileRow(marine, QStringLiteral("toluene"), QVariant(), 100.0, QVariant(), 92.13842);
        fx.profileRow(production, QStringLiteral("hexane"), QVariant(), 100.0, QVariant(), 86.17536);
        fx.copyProfile([&](tankform::Frmspecpro &p) {
            typeAtPace(p.cboProfile, QStringLiteral("Crude oil"), delay);
            fx.ui.answer(MsgResult::OK);
            UiDriver::key(Qt::Key_Tab, Qt::NoModifier, p.cboProfile);
            EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("\"Crude oil\" is not a profile of the list.  Type a profile's "
                                                          "whole name or pick it from the list."));
            // A refused text leaves no profile chosen, so OK must stay disabled until a whole name
            // has been typed.
            EXPECT_FALSE(p.cmdOK->isEnabled());
            typeAtPace(p.cboProfile, QStringLiteral("Crude oil production tank"), delay);
            EXPECT_EQ(p.cboProfile->text(), QStringLiteral("Crude oil production tank"));
            EXPECT_TRUE(p.cmdOK->isEnabled());
            UiDriver::pressEnter(p.cboProfile); // the default button: OK
        });
        // Each profile has one component of its own, so the row tells which was copied: hexane for
        // the production tank, toluene had it been the marine one.
        EXPECT_EQ(fx.comps(1), QStringList{QStringLiteral("1:hexane:100:0")});
    }
}
