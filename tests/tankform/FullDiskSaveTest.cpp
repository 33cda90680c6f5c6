// A save the disk refuses, from Save or from Run Report: one box, naming the cause, and the
// tank's rows as before; Run Report then runs no report.
#include "TankFormFixture.h"

#include "platform/core/Reporting.h"
#include "platform/db/Schema.h"
#include "platform/ui/Shell.h"
#include "tests/report/TankGenerator.h"
#include "tests/support/SmallDisk.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

// Clicks `button` of the tank form with the disk full, after an edit that makes the tank's row
// no longer fit the page it is on; the box the refusal shows is answered.
void clickOnAFullDisk(ui::CommandButton *tankform::frmTank::*button)
{
    oxtest::SmallDisk disk(0);
    {
        db::Engine engine;
        db::Database *tankData = engine.create(disk.path(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        engine.create(disk.path(QStringLiteral("client1.mdb")), db::clientSchema());
        reporttest::gen::addReferenceData(*tankData);
        engine.closeAll();
    }
    Fixture fx(disk.folder());
    const ox::ErrorHandler shown = ox::setErrorHandler(nullptr);
    ui::installErrorBox(); // as the program shows a reported error
    const auto restore = qScopeGuard([&] { ox::setErrorHandler(shown); });
    const long id = fx.addTank(0, QStringLiteral("V"));
    fx.open(id);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    UiDriver::type(f->txtDesc, QString(200, QLatin1Char('d')));
    const auto before = fx.tankState(id);
    // The report type dialog, had the report gone on, fails the test as left unattended.
    fx.ui.setUnattendedModalTimeout(2000);
    disk.whenFull([&] {
        fx.ui.answer(ui::MsgResult::OK);
        UiDriver::click(f->*button);
    });
    ASSERT_EQ(fx.ui.messages().size(), 1u) << fx.ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    const QString text = fx.ui.lastMessage();
    EXPECT_TRUE(text.contains(QStringLiteral("disk is full")) || text.contains(disk.cause)) << text.toStdString();
    EXPECT_TRUE(fx.tankState(id) == before); // the save wrote nothing
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(), QStringLiteral("Generated tank"));
    EXPECT_EQ(fx.client->openDynaset(QStringLiteral("SELECT COUNT(*) FROM emission"))->value(0).toInt(), 0);
    fx.closeWith(ui::MsgResult::No);
}

} // namespace

TEST(TankFormFullDisk, ASaveTheDiskRefusesShowsOneBoxNamingTheCause)
{
    clickOnAFullDisk(&tankform::frmTank::cmdSave);
}

TEST(TankFormFullDisk, RunReportAfterTheDiskRefusedTheTankRowShowsOneBoxAndRunsNoReport)
{
    clickOnAFullDisk(&tankform::frmTank::cmdRunReport);
}
