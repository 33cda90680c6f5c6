// The output dialog: the error message of a failed run, Esc closing it, and the file destination
// offering the error log's two formats.
#include "exchange/frmprintrep.h"

#include "exchange/ExportDialogs.h"

#include "platform/db/Schema.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(frmprintrep, ShowsTheFirstErrorAndOffersFilesOfTheErrorLog)
{
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;

    // As a failed report run opens it: the error log of the client database.
    exchange::frmprintrep out(nullptr, exchange::OutputContext(QStringLiteral("Error"), {}, QStringLiteral("Brief"),
                                                               exchange::OutputPlaces(client, nullptr, dir.path())));
    ui.show(&out);
    EXPECT_EQ(out.windowTitle(), QStringLiteral("Print Report"));
    EXPECT_TRUE(out.optWindow->isChecked());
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

// An opener that lacks a database gets a reported error naming it, never a silent OK.
TEST(frmprintrep, AMissingDatabaseIsReportedAtOk)
{
    QTemporaryDir dir;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    const exchange::OutputPlaces none(nullptr, nullptr, dir.path());
    const struct {
        const char *subject;
        bool toFile;
        const char *missing;
    } cases[] = {
        {"Import", false, "The tank reference database is not open"},
        {"Import", true, "The tank reference database is not open"},
        {"Error", false, "The client database is not open"},
        {"Error", true, "The client database is not open"},
        {"Report", false, "The report to send is not known"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.subject) + (c.toFile ? " to a file" : " to the window"));
        rec.errors.clear();
        exchange::frmprintrep out(nullptr, exchange::OutputContext(QString::fromLatin1(c.subject), {}, QString(), none));
        ui.show(&out);
        if (c.toFile)
            ui.click(out.optFile);
        ui.click(out.cmdOK);
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("frmPrintRep."));
        EXPECT_TRUE(rec.errors[0].description.startsWith(QString::fromLatin1(c.missing))) << rec.errors[0].description.toStdString();
        EXPECT_TRUE(out.isVisible());
        ui.click(out.cmdClose);
        ui.clearMessages();
    }
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("data_export.xml"))));
}
