// The ways out of a box that are not a button's click, with the mouse as the model: Esc presses
// Close as a click does and the close box closes as Close does (the box's leave first), a key held with Alt types nothing, and a screen
// reader's press is answered before the action's box. What counts is read from the file.
#include "TwoTanks.h"

#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/Messages.h"
#include "tankform/schedule/ScheduleTab.h"

#include <QAccessible>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using tankform::frmTank;
using ui::MsgResult;

namespace {

QStringList reported(EditorFixture &fx)
{
    QStringList out;
    for (const ox::ReportedError &e : fx.rec.errors)
        out << e.description + QStringLiteral(" in ") + e.where;
    fx.rec.errors.clear();
    return out;
}

using Way = UiDriver::CloseWay;

// The shown tank opened from the menu, `typed` into its shell diameter on the Physical tab.
frmTank *openWithDiameter(TwoTanks &t, const QString &typed)
{
    t.fx.editFromMenu(t.shown);
    frmTank *f = t.fx.form();
    if (!f)
        return nullptr;
    f->tabDataEntry->setTab(1);
    oxtest::UiDriver::retype(f->physical->box(QStringLiteral("txtShellDiamVT")), typed);
    return f;
}

} // namespace

// "abc" in January's throughput, then Esc or the close box: the box's own check refuses it
// ("Please enter a number.", the box reads 0 and keeps the focus), "Save Changes?" is not asked
// and nothing is written: no mixture's January throughput becomes 0.
TEST(EscapeAsAClick, AThroughputThatIsNoNumberStopsTheClose)
{
    for (Way way : {Way::Esc, Way::CloseBox}) {
        SCOPED_TRACE(UiDriver::nameOf(way));
        TwoTanks t(0);
        const auto mixturesBefore = t.fx.rows(QStringLiteral("mixtures"), t.shown);
        t.fx.editFromMenu(t.shown);
        frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(4);
        ui::TextBox *jan = f->schedule->txtThru[0];
        oxtest::UiDriver::retype(jan, QStringLiteral("abc"));
        t.fx.ui.answer(MsgResult::OK);
        UiDriver::close(f->cmdClose, jan, way);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList{QStringLiteral("Please enter a number.")});
        EXPECT_EQ(reported(t.fx), QStringList());
        ASSERT_EQ(t.fx.form(), f);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(jan->text(), QStringLiteral("0"));
        EXPECT_EQ(UiDriver::focused(), jan);
        EXPECT_EQ(t.fx.rows(QStringLiteral("mixtures"), t.shown), mixturesBefore);
        t.fx.closeWith(MsgResult::No);
        EXPECT_EQ(t.fx.rows(QStringLiteral("mixtures"), t.shown), mixturesBefore);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// "abc" in the shell diameter, then Close and Yes to "Save Changes?": by Esc and by the close box
// as by the mouse, the box's leave turns it into 0 without a word and the tank is saved and
// closed; never the data layer's "Type mismatch".
TEST(EscapeAsAClick, ADiameterThatIsNoNumberClosesAsWithTheMouse)
{
    for (Way way : {Way::Mouse, Way::Esc, Way::CloseBox}) {
        SCOPED_TRACE(UiDriver::nameOf(way));
        TwoTanks t(0);
        frmTank *f = openWithDiameter(t, QStringLiteral("abc"));
        ASSERT_NE(f, nullptr);
        ui::TextBox *diameter = f->physical->box(QStringLiteral("txtShellDiamVT"));
        t.fx.ui.answer(MsgResult::Yes);
        UiDriver::close(f->cmdClose, diameter, way);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
        EXPECT_EQ(reported(t.fx), QStringList());
        EXPECT_EQ(t.fx.form(), nullptr);
        EXPECT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("DIAMETER")), QVariant(0.0));
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// Diameter 65 typed, then the close box and Cancel to "Save Changes?": the form stays, nothing is
// written, and the user goes on in the box they left.
TEST(EscapeAsAClick, TheCloseBoxCancelledLeavesTheUserInTheBox)
{
    TwoTanks t(0);
    frmTank *f = openWithDiameter(t, QStringLiteral("65"));
    ASSERT_NE(f, nullptr);
    ui::TextBox *diameter = f->physical->box(QStringLiteral("txtShellDiamVT"));
    t.fx.ui.answer(MsgResult::Cancel);
    UiDriver::pressCloseBox(f);
    EXPECT_EQ(t.fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
    ASSERT_EQ(t.fx.form(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(UiDriver::focused(), diameter);
    EXPECT_EQ(diameter->text(), QStringLiteral("65"));
    EXPECT_NE(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("DIAMETER")), QVariant(65.0));
    t.fx.closeWith(MsgResult::No);
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
}

// Diameter 65, then Alt+D (the access key of buttons on another tab) and Alt+T, Alt+E: nothing
// is typed, and Save (by the mouse or Alt+S) stores 65.
TEST(AltKeys, AnAccessKeyThatPressesNothingTypesNothing)
{
    for (UiDriver::Press way : {UiDriver::Press::Mouse, UiDriver::Press::AccessKey}) {
        SCOPED_TRACE(std::string("Save by ") + UiDriver::nameOf(way));
        TwoTanks t(0);
        frmTank *f = openWithDiameter(t, QStringLiteral("65"));
        ASSERT_NE(f, nullptr);
        ui::TextBox *diameter = f->physical->box(QStringLiteral("txtShellDiamVT"));
        for (Qt::Key k : {Qt::Key_D, Qt::Key_T, Qt::Key_E})
            UiDriver::key(k, Qt::AltModifier, diameter);
        EXPECT_EQ(diameter->text(), QStringLiteral("65"));
        UiDriver::press(f->cmdSave, way);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        EXPECT_EQ(reported(t.fx), QStringList());
        EXPECT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("DIAMETER")), QVariant(65.0));
        t.fx.closeWith(MsgResult::No);
        EXPECT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("DIAMETER")), QVariant(65.0));
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// Save on a new tank pressed by a screen reader: the press returns before the action runs, and
// the action's box ("Please enter a mixture name.") follows from the event loop.
TEST(AccessibilityPress, ReturnsBeforeTheActionsBox)
{
    Fixture fx;
    bool returnedFirst = false;
    fx.ui.whenModal([&](QWidget *) {
        frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::type(f->txtUserID, QStringLiteral("T-NEW"));
        QAccessibleInterface *save = QAccessible::queryAccessibleInterface(f->cmdSave);
        ASSERT_TRUE(save && save->actionInterface());
        fx.ui.answer(MsgResult::OK);
        save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        returnedFirst = fx.ui.messageTexts().isEmpty();
        UiDriver::processEvents();
        EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::msg::kNoMixtureName});
        fx.ui.answer(MsgResult::No);
        UiDriver::click(f->cmdClose);
    });
    fx.menu(QStringLiteral("mnuNewVFRT"));
    EXPECT_TRUE(returnedFirst);
    EXPECT_EQ(fx.form(), nullptr);
}

// "A&dd Mixture" and "&Delete Mixture" share Alt+D, which presses neither: a screen reader is
// told no key for either, while Save's own key is still told.
TEST(AccessKeys, TheMixtureButtonsSharingAltDTellNoKey)
{
    TwoTanks t(0);
    t.fx.editFromMenu(t.shown);
    frmTank *f = t.fx.form();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    const auto told = [](QWidget *b) { return QAccessible::queryAccessibleInterface(b)->text(QAccessible::Accelerator); };
    ASSERT_TRUE(f->contents->cmdAdd->isVisible() && f->contents->cmdDelete->isVisible());
    EXPECT_EQ(told(f->contents->cmdAdd), QString());
    EXPECT_EQ(told(f->contents->cmdDelete), QString());
    EXPECT_EQ(told(f->cmdSave), QStringLiteral("Alt+S"));
    t.fx.closeWith(MsgResult::No);
}
