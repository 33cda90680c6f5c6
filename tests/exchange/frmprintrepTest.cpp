// The output dialog: the error message of a failed run, Esc pressing OK, and the file destination
// that is not available yet.
#include "exchange/frmprintrep.h"

#include "platform/db/Schema.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(frmprintrep, ShowsTheFirstErrorAndRefusesFilesForNow)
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
    ui.pressEscape(); // Esc presses OK, not Close
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("T-1: First. Please correct and rerun the report."));
    EXPECT_TRUE(out.isVisible());

    ui.click(out.optFile);
    for (const char *subject : {"Report", "Error"}) {
        out.strPrintWhat = QString::fromLatin1(subject);
        ui.answer(ui::MsgResult::OK);
        ui.click(out.cmdOK);
        EXPECT_EQ(ui.lastMessage(), QStringLiteral("Export to a file is not available yet."));
    }
    EXPECT_TRUE(out.isVisible());
    EXPECT_TRUE(rec.errors.empty());
    ui.click(out.cmdClose);
    EXPECT_FALSE(out.isVisible());
    engine.closeAll();
}
