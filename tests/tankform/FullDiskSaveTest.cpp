// A save that the disk refuses: one box, naming the cause, and the tank's rows as before.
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

TEST(TankFormFullDisk, ASaveTheDiskRefusesShowsOneBoxNamingTheCause)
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
    // Long enough that the row no longer fits the page it is on.
    UiDriver::type(f->txtDesc, QString(200, QLatin1Char('d')));
    const auto before = fx.tankState(id);
    disk.whenFull([&] {
        fx.ui.answer(ui::MsgResult::OK);
        UiDriver::click(f->cmdSave);
    });
    ASSERT_EQ(fx.ui.messages().size(), 1u) << fx.ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    const QString text = fx.ui.lastMessage();
    EXPECT_TRUE(text.contains(QStringLiteral("disk is full")) || text.contains(disk.cause)) << text.toStdString();
    EXPECT_TRUE(fx.tankState(id) == before); // the save wrote nothing
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(), QStringLiteral("Generated tank"));
    fx.closeWith(ui::MsgResult::No);
}
