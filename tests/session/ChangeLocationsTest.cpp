// Change Database Files on a new file that another program holds: the dialog says the file is in
// use and names it, and the program keeps the files it has.
#include "tests/session/support/AppTestSupport.h"

#include "session/DatabaseFiles.h"
#include "session/FrmChange.h"
#include "session/Session.h"
#include "tests/support/BusyTimeoutFor.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace apptest;
using ui::MsgResult;

// The other program writes the new file in a transaction that holds it past the program's wait:
// the first look into the file already meets the lock, so the refusal must not call the file one
// of the wrong format.
TEST(ChangeLocations, ANewFileAnotherProgramHoldsIsRefusedAsInUse)
{
    oxtest::UiDriver ui;
    oxtest::BusyTimeoutFor shortWait(300);
    Session s;
    session::Session &program = state();
    const QString tankPath = s.path(QStringLiteral("tankdata.mdb")), clientPath = s.path(QStringLiteral("client1.mdb"));
    makeTankDb(tankPath);
    makeClientDb(clientPath);
    session::openProgramDatabase(program, db::DatabaseKind::TankData, tankPath);
    session::openProgramDatabase(program, db::DatabaseKind::Client, clientPath);
    db::Database *tankBefore = program.dbTankData, *clientBefore = program.dbClient;
    ASSERT_TRUE(QDir().mkpath(s.path(QStringLiteral("Other"))));

    for (const bool tank : {true, false}) {
        SCOPED_TRACE(tank ? "tank database" : "client database");
        const QString held = s.path(tank ? QStringLiteral("Other/tankdata.mdb") : QStringLiteral("Other/client1.mdb"));
        tank ? makeTankDb(held) : makeClientDb(held);
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(held.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const char *write = tank ? "BEGIN EXCLUSIVE; DELETE FROM chemical" : "BEGIN EXCLUSIVE; DELETE FROM tank";
        ASSERT_EQ(sqlite3_exec(other, write, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        const QByteArray bytes = fileBytes(held);

        oxtest::ReportRecorder rec;
        ui.clearMessages();
        int backups = 0;
        ModalResponder modal;
        modal.on(QStringLiteral("FrmChange"), [&](QWidget *d) {
            auto *f = dynamic_cast<session::FrmChange *>(d);
            ASSERT_NE(f, nullptr);
            (tank ? f->txtTankData : f->txtClientData)->setText(held);
            ui.answer(MsgResult::OK);
            oxtest::UiDriver::click(f->cmdOK);
            EXPECT_TRUE(f->isVisible());
            oxtest::UiDriver::click(f->cmdClose);
        });
        session::FrmChange dialog(nullptr, program, [&](bool) { ++backups; });
        dialog.showModal();
        EXPECT_EQ(modal.shown(QStringLiteral("FrmChange")), 1);

        ASSERT_EQ(ui.messageTexts().size(), 1) << ui.messageTexts().join('|').toStdString();
        EXPECT_TRUE(ui.messageTexts()[0].startsWith(
            QStringLiteral("The database %1 is in use by another program").arg(QDir::toNativeSeparators(held))))
            << ui.messageTexts()[0].toStdString();
        EXPECT_TRUE(rec.errors.empty()) << (rec.errors.empty() ? "" : rec.errors[0].description.toStdString());
        EXPECT_EQ(backups, 0);
        EXPECT_EQ(program.strTankDataPath, tankPath);
        EXPECT_EQ(program.strClientPath, clientPath);
        EXPECT_EQ(program.dbTankData, tankBefore);
        EXPECT_EQ(program.dbClient, clientBefore);
        EXPECT_EQ(s.engine.openDatabases().size(), 2u); // nothing of the refused file stays open
        EXPECT_EQ(fileBytes(held), bytes);

        // The other program's transaction was left to it: it ends as that program decides.
        EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
}
