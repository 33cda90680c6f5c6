// Close > No with another copy of the program on the same folder: this copy puts back what it
// wrote to the tank's rows since it opened the tank, and nothing else. What the other copy (a
// process of its own, through its menus and forms) saved meanwhile stays; a row both copies
// wrote is left as the other copy saved it, and the user is told which.
#include "CloseNoFolder.h"
#include "OtherCopy.h"

#include "tankform/Links.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/rules/Messages.h"
#include "tankform/rules/TankTypes.h"
#include "tests/support/UiPrint.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

const bool kSteps = [] {
    registerOtherCopyStep(QStringLiteral("rename a mixture, add a mixture and a fitting"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::click(f->contents->cmdNextMix);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend B"));
        oxtest::UiDriver::retype(f->txtMixName, QStringLiteral("Renamed elsewhere"));
        UiDriver::click(f->contents->cmdAdd); // writes the rename first
        oxtest::UiDriver::retype(f->txtMixName, QStringLiteral("Added elsewhere"));
        UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
        UiDriver::click(f->contents->cmdPrevMix); // writes the new mixture's name
        editFittings(fx, [](tankform::frmrecfit &e) {
            UiDriver::click(e.cmdAdd);
            UiDriver::select(e.dbcboFitType, QStringLiteral("Ladder Well (36-in. Diam.)"));
            UiDriver::select(e.cboStatus, QStringLiteral("Sliding cover, gasketed"));
            UiDriver::type(e.txtQuantity, QStringLiteral("2"));
            UiDriver::click(e.cmdClose);
        });
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    registerOtherCopyStep(QStringLiteral("delete mixture 2"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::click(f->contents->cmdNextMix);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend B"));
        UiDriver::click(f->contents->cmdDelete); // mixture 3 becomes 2
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    registerOtherCopyStep(QStringLiteral("save another volume"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        const auto *type = tankform::rules::findTankType(f->txtTankType->text());
        ASSERT_NE(type, nullptr);
        UiDriver::type(f->physical->box(type->volumeBox), QStringLiteral("12345"));
        UiDriver::type(f->dbcboCompany, QStringLiteral("Other Co"));
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    return true;
}();

} // namespace

// The other copy renames a mixture and adds a mixture and a fitting while this copy has a
// Description typed: Close > No keeps all three, and every row as the other copy left it.
TEST(CloseNoWithAnotherCopy, KeepsTheMixturesAndFittingsItRenamedAndAdded)
{
    SharedFolder s;
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    UiDriver::type(f->txtDesc, QStringLiteral("typed here, never saved"));
    otherCopy(QStringLiteral("rename a mixture, add a mixture and a fitting"), s.folder(), s.shown);
    const auto saved = s.fx.tankState(s.shown);
    s.closeWithNo(f);
    EXPECT_EQ(s.fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
    EXPECT_EQ(s.fx.form(), nullptr);
    EXPECT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")),
              (QStringList{"Solvent blend A", "Renamed elsewhere", "Solvent blend C", "Added elsewhere"}));
    EXPECT_EQ(s.names(QStringLiteral("fittings"), QStringLiteral("FIT_TYPE"), QStringLiteral("[FIT ID]")),
              (QStringList{"Access Hatch", "Gauge-Float Well", "Vacuum Breaker", "Ladder Well (36-in. Diam.)"}));
    EXPECT_EQ(s.fx.tankState(s.shown), saved);
    EXPECT_EQ(db::nzText(s.fx.value(QStringLiteral("tank"), s.shown, QStringLiteral("DESC"))), QStringLiteral("Generated tank"));
    EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
}

// This copy wrote its own mixture edit; the other copy deletes another mixture, which renumbers
// the one after it: Close > No puts back this copy's edit only, and the deletion stands.
TEST(CloseNoWithAnotherCopy, PutsBackItsOwnMixtureEditAndLeavesAMixtureTheOtherCopyDeleted)
{
    SharedFolder s;
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    const auto opened = s.fx.tankState(s.shown);
    s.renameFirstMixtureHere(f);
    otherCopy(QStringLiteral("delete mixture 2"), s.folder(), s.shown);
    auto expected = s.fx.tankState(s.shown);
    ASSERT_EQ(expected[Mixtures].size(), 2u);
    expected[Mixtures][0] = opened[Mixtures][0];
    s.closeWithNo(f);
    EXPECT_EQ(s.fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
    EXPECT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")),
              (QStringList{"Solvent blend A", "Solvent blend C"}));
    EXPECT_EQ(s.names(QStringLiteral("components"), QStringLiteral("NAME"), QStringLiteral("[MIX ID], [COMP ID]")),
              (QStringList{"toluene", "ethylbenzene", "hexane", "heptane", "hexane", "heptane"}));
    EXPECT_EQ(s.fx.tankState(s.shown), expected);
    EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
}

// This copy wrote its own mixture edit, and in one case the tank row too; the other copy then
// saves the tank with another volume and company. Close > No puts the mixture back and leaves
// the tank row as the other copy saved it; where this copy had written the tank row first, the
// user is told that the tank was not undone.
TEST(CloseNoWithAnotherCopy, PutsBackItsMixtureEditAndNamesTheTankTheOtherCopySavedOverIt)
{
    for (const bool tankWrittenHere : {false, true}) {
        SCOPED_TRACE(tankWrittenHere ? "tank row written here first" : "tank row not written here");
        SharedFolder s;
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        const auto opened = s.fx.tankState(s.shown);
        if (tankWrittenHere) {
            UiDriver::type(f->txtDesc, QStringLiteral("written here"));
            ASSERT_TRUE(f->UpdateTank());
        }
        s.renameFirstMixtureHere(f);
        otherCopy(QStringLiteral("save another volume"), s.folder(), s.shown);
        auto expected = s.fx.tankState(s.shown);
        expected[Mixtures][0] = opened[Mixtures][0];
        s.closeWithNo(f, tankWrittenHere);
        QStringList told{tankform::msg::kSaveChanges};
        if (tankWrittenHere)
            told << QStringLiteral("Your changes to these records were not undone: another program changed them after "
                                   "they were written here, and they are left as it saved them: Tank SHOWN.");
        EXPECT_EQ(s.fx.ui.messageTexts(), told);
        EXPECT_EQ(s.fx.tankState(s.shown), expected);
        EXPECT_EQ(s.fx.value(QStringLiteral("tank"), s.shown, QStringLiteral("VOLUME")).toDouble(), 12345.0);
        EXPECT_EQ(db::nzText(s.fx.value(QStringLiteral("tank"), s.shown, QStringLiteral("COMPANY"))), QStringLiteral("Other Co"));
        EXPECT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")).value(0),
                  QStringLiteral("Solvent blend A"));
        EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
    }
}

// This copy deleted a fitting; the other copy then deletes the tank ("delete", AnotherCopyTest's
// step): Close > No adds no row of it back.
TEST(CloseNoWithAnotherCopy, AddsNoRowBackToATankTheOtherCopyDeleted)
{
    SharedFolder s;
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    editFittings(s.fx, [](tankform::frmrecfit &e) {
        UiDriver::click(e.cmdDelete);
        UiDriver::click(e.cmdClose);
    });
    ASSERT_EQ(s.fx.count(QStringLiteral("fittings"), s.shown), 2);
    otherCopy(QStringLiteral("delete"), s.folder(), s.shown);
    s.closeWithNo(f);
    for (const char *table : {"tank", "mixtures", "components", "fittings"})
        EXPECT_EQ(s.fx.count(QString::fromLatin1(table), s.shown), 0) << table;
    EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
}
