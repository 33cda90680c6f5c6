// The output dialog: the error message of a failed run, Esc closing it, and the file destination
// offering the error log's two formats.
#include "exchange/frmprintrep.h"

#include "exchange/ExportDialogs.h"

#include "platform/db/Schema.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(frmprintrep, ShowsTheFirstErrorAndOffersFilesOfTheErrorLog)
{
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;

    exchange::frmprintrep out;
    out.client = client;
    ui.show(&out);
    EXPECT_EQ(out.windowTitle(), QStringLiteral("Print Report"));
    EXPECT_TRUE(out.optWindow->isChecked());
    out.strPrintWhat = QStringLiteral("Error");
    ui.answer(ui::MsgResult::OK);
    ui.click(out.cmdOK);
    EXPECT_EQ(ui.lastMessage(), QStringLiteral(":  Please correct and rerun the report."));

    client->execute(QStringLiteral("INSERT INTO error (ID, [USER ID], error) VALUES (1, 'T-1', 'First.')"));
    client->execute(QStringLiteral("INSERT INTO error (ID, [USER ID], error) VALUES (2, 'T-2', 'Second.')"));
    ui.answer(ui::MsgResult::OK);
    ui.click(out.cmdOK);
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("T-1: First. Please correct and rerun the report."));
    EXPECT_TRUE(out.isVisible());

    ui.click(out.optFile);
    out.strPrintWhat = QStringLiteral("Error");
    ui.whenModal([&](QWidget *w) {
        auto *format = dynamic_cast<exchange::Frmexformat *>(w);
        ASSERT_NE(format, nullptr);
        ASSERT_EQ(format->lstFormats->count(), 2);
        EXPECT_EQ(format->lstFormats->item(0)->text(), QStringLiteral("Access 2.0 (*.mdb)"));
        EXPECT_EQ(format->lstFormats->item(1)->text(), QStringLiteral("Text (*.txt)"));
        ui.click(format->cmdCancel);
    });
    ui.click(out.cmdOK);
    EXPECT_TRUE(out.isVisible());
    EXPECT_TRUE(rec.errors.empty());
    ui.show(&out);
    ui.pressEscape(&out); // closes the dialog; nothing is sent again
    EXPECT_FALSE(out.isVisible());
    EXPECT_EQ(ui.messages().size(), 2u); // the two error messages; the format dialog was cancelled
    engine.closeAll();
}
