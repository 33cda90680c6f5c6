// The tank form opens wholly on a screen of 1280 x 800: each of its buttons can be reached by
// the mouse.
#include "TankFormFixture.h"

#include "tankform/rules/Messages.h"
#include "tests/support/ChildTest.h"
#include "tests/support/ScreenOfSize.h"

#include <gtest/gtest.h>

using namespace tanktest;

namespace {
const QSize kScreen(1280, 800);
}

TEST(FormGeometry, TheTankFormOpensWhollyOnTheScreen)
{
    QString output;
    EXPECT_TRUE(oxtest::passesOnScreenOf(QStringLiteral("FormGeometryChild.DISABLED_OpensTheTankForm"), kScreen, &output))
        << output.toStdString();
}

// The child, on the small screen: a new tank of each layout the form shows.
TEST(FormGeometryChild, DISABLED_OpensTheTankForm)
{
    oxtest::readyLine();
    oxtest::expectScreenOf(kScreen);
    for (const char *menu : {"mnuNewVFRT", "mnuNewEFRT"}) {
        SCOPED_TRACE(menu);
        Fixture fx;
        fx.ui.whenModal([&](QWidget *) {
            tankform::frmTank *f = fx.form();
            ASSERT_NE(f, nullptr);
            oxtest::expectWhollyOnScreen(f);
            fx.ui.answer(ui::MsgResult::No);
            oxtest::UiDriver::click(f->cmdClose);
        });
        fx.menu(QString::fromLatin1(menu));
        EXPECT_EQ(fx.form(), nullptr);
    }
}
