// The component editor and the speciation profile copy driven as a user would, from the Tank
// Contents tab's buttons, checked against the rows of `components`.
#include "TankFormFixture.h"

#include "tankform/components/Frmcomponent.h"
#include "tankform/components/ProfilePicker.h"
#include "tankform/contents/ContentsTab.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

const QString kEntryMessage = QStringLiteral(
    "This component must have a name, and a percent or weight.  Delete this component if you do not wish to save it.");

struct EditorFixture : Fixture {
    EditorFixture()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        id = addTank(0, QStringLiteral("C-1"));
    }
    ~EditorFixture() { QLocale::setDefault(QLocale::c()); }

    void openTank()
    {
        open(id);
        form()->tabDataEntry->setTab(3);
    }
    // Presses "View/Add Components" of the Full frame; `action` drives the editor and must close it.
    void editComponents(std::function<void(tankform::Frmcomponent &)> action)
    {
        ui.whenModal([action](QWidget *w) { action(*static_cast<tankform::Frmcomponent *>(w)); });
        form()->contents->cmdSpecComp_Click();
    }
    // "comp:name:WT_FRACT:WEIGHT" of a mixture, in component order.
    QStringList comps(long mix)
    {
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
    long id = 0;
};

} // namespace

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
        e.txtPercent->setText(QStringLiteral("5"));
        UiDriver::key(Qt::Key_Escape, Qt::NoModifier, e.txtPercent);
    });
    QStringList expected = weights;
    expected[0] = QStringLiteral("1:toluene:0:5");
    EXPECT_EQ(fx.comps(1), expected);
}

TEST(ComponentEditor, EmptyMixtureOpensOnANewComponentAndTheCloseBoxChecksIt)
{
    EditorFixture fx;
    fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = 1"), {qlonglong(fx.id)});
    fx.openTank();
    fx.editComponents([&fx](tankform::Frmcomponent &e) {
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 1"));
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("0"));
        EXPECT_FALSE(e.cmdNext->isEnabled());
        EXPECT_EQ(fx.comps(1), QStringList{QStringLiteral("1::0:0")});
        fx.ui.answer(MsgResult::OK, 3);
        UiDriver::click(e.cmdAdd);
        UiDriver::click(e.cmdClose);
        e.close(); // the close box
        EXPECT_EQ(fx.ui.messageTexts(), (QStringList{kEntryMessage, kEntryMessage, kEntryMessage}));
        EXPECT_TRUE(e.isVisible());
        UiDriver::click(e.cmdDelete); // the only component: deleted, the editor closes
    });
    EXPECT_TRUE(fx.comps(1).isEmpty());
    EXPECT_EQ(fx.comps(2).size(), 4);
}

TEST(ComponentEditor, NavigationDeleteAndDeleteAllKeepTheNumbering)
{
    EditorFixture fx;
    fx.openTank();
    const QStringList other = fx.comps(2);
    fx.editComponents([&fx](tankform::Frmcomponent &e) {
        UiDriver::click(e.cmdDelete); // 1 of 4
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 3"));
        EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("ethylbenzene"));
        EXPECT_EQ(fx.comps(1), (QStringList{QStringLiteral("1:ethylbenzene:25:25"), QStringLiteral("2:hexane:25:25"),
                                            QStringLiteral("3:heptane:25:25")}));
        UiDriver::click(e.cmdNext);
        UiDriver::click(e.cmdNext);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 3 of 3"));
        EXPECT_FALSE(e.cmdNext->isEnabled());
        UiDriver::click(e.cmdDelete); // 3 of 3
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 2 of 2"));
        EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("50"));
        UiDriver::click(e.cmdAdd);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 3 of 3"));
        EXPECT_TRUE(e.dbcboChemName->text().isEmpty());
        EXPECT_TRUE(e.cmdPrevious->isEnabled());

        // A name already used in the mixture is refused on Add and on Close, and never stored.
        UiDriver::type(e.dbcboChemName, QStringLiteral("hexane"));
        e.txtPercent->setText(QStringLiteral("10"));
        fx.ui.answer(MsgResult::OK, 2);
        UiDriver::click(e.cmdAdd);
        UiDriver::click(e.cmdClose);
        EXPECT_EQ(fx.ui.messageTexts(),
                  (QStringList{QStringLiteral("Duplicate Component Name"), QStringLiteral("Duplicate Component Name")}));
        EXPECT_EQ(fx.comps(1).last(), QStringLiteral("3::0:0"));

        UiDriver::click(e.cmdDeleteAll);
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 1"));
        EXPECT_FALSE(e.cmdNext->isEnabled());
        EXPECT_FALSE(e.cmdPrevious->isEnabled());
        UiDriver::click(e.cmdDelete);
    });
    EXPECT_TRUE(fx.comps(1).isEmpty());
    EXPECT_EQ(fx.comps(2), other);
}

TEST(ComponentEditor, LookUpByNameFillsTheComponentWithoutACas)
{
    EditorFixture fx;
    fx.openTank();
    fx.editComponents([&fx](tankform::Frmcomponent &e) {
        UiDriver::click(e.cmdAdd);
        UiDriver::type(e.dbcboChemName, QStringLiteral("hexane"));
        EXPECT_EQ(e.txtChemName->text(), QStringLiteral("hexane"));
        EXPECT_FALSE(e.txtLMW->text().isEmpty());
        EXPECT_TRUE(e.dbcboCAS->text().isEmpty());
        UiDriver::click(e.cmdDelete);
        UiDriver::click(e.cmdClose);
        (void)fx;
    });
}

TEST(ProfileCopy, PickerListsOnlyTheTypeAndCancelChangesNothing)
{
    EditorFixture fx;
    fx.openTank();
    fx.ui.answer(MsgResult::OK);
    fx.form()->contents->cmdCopySpec_Click();
    EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("There are no Full Speciation Profiles"));

    auto profile = [&fx](const QString &name, const QString &type) {
        fx.tankData->execute(QStringLiteral("INSERT INTO [profile names] ([Profile Name], Type) VALUES (?, ?)"),
                             {name, type});
        auto rs = fx.tankData->openDynaset(
            QStringLiteral("SELECT [Spec ID] FROM [profile names] WHERE [Profile Name] = ?"), {name});
        return rs->value(0).toLongLong();
    };
    const qlonglong gasoline = profile(QStringLiteral("Gasoline"), QStringLiteral("Full"));
    profile(QStringLiteral("Crude"), QStringLiteral("Partial"));
    for (const char *name : {"hexane", "heptane", "toluene"})
        fx.tankData->execute(QStringLiteral("INSERT INTO [profile components] ([spec id], Name, WT_FRACT) VALUES (?, ?, 10)"),
                             {gasoline, QString::fromLatin1(name)});
    const QStringList before = fx.comps(1);

    // Cancel and Escape change nothing; OK is disabled until a pick.
    fx.ui.whenModal([](QWidget *w) {
        auto &p = *static_cast<tankform::Frmspecpro *>(w);
        EXPECT_EQ(p.cboProfile->listCount(), 1);
        EXPECT_EQ(p.cboProfile->list(0), QStringLiteral("Gasoline"));
        EXPECT_FALSE(p.cmdOK->isEnabled());
        UiDriver::click(p.cmdCancel);
    });
    fx.form()->contents->cmdCopySpec_Click();
    fx.ui.whenModal([](QWidget *w) {
        UiDriver::key(Qt::Key_Escape, Qt::NoModifier, static_cast<tankform::Frmspecpro *>(w)->cboProfile);
    });
    fx.form()->contents->cmdCopySpec_Click();
    EXPECT_EQ(fx.comps(1), before);

    // OK through the window is not driven here: under the harness it did not return (under
    // investigation); the copy itself is tested in ComponentRules.ProfileListAndCopy.
    EXPECT_EQ(fx.comps(2).size(), 4);
}
