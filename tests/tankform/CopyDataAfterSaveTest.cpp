// Copy Data copies into the tank shown as the file holds it. After a Save, with nothing typed
// since, another copy of the program (a process of its own, through its form) saves that tank
// again: Copy Data here refuses, naming the tank, and writes nothing into either tank.
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tests/support/TestEnv.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

TEST(CopyDataAfterSave, RefusesATankAnotherCopySavedSinceAndWritesNothing)
{
    TwoTanks t(0);
    t.fx.editFromMenu(t.shown);
    ASSERT_NE(t.fx.form(), nullptr);
    UiDriver::type(t.fx.form()->txtDesc, QStringLiteral(" saved here"));
    UiDriver::click(t.fx.form()->cmdSave);
    tankform::frmTank *f = t.fx.form(); // the Save shows the tank anew
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(t.fx.ui.messageTexts(), QStringList());
    ASSERT_TRUE(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("DESC")).toString().endsWith(QStringLiteral(" saved here")));

    otherCopy(QStringLiteral("save another volume"), t.folder(), t.shown);
    const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
    ASSERT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("COMPANY")).toString(), QStringLiteral("Other Co"));

    oxtest::ReportRecorder reported;
    EXPECT_TRUE(copyAllDataFrom(t.fx, f, t.next));
    EXPECT_EQ(toldOfOtherPrograms(reported),
              QStringList{QStringLiteral("Tank SHOWN was changed by another program after it was opened here: nothing "
                                         "was copied. Open it again to see what is stored.")});
    EXPECT_EQ(reported.errors.size(), 1u);
    EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
}
