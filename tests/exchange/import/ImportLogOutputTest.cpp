// The import log in the output dialog the imports open, driven from the Data menu: OK to the
// window writes data_export.xml with every log row and opens its page; OK to a file goes through
// the export dialogs and writes a workbook that LibreOffice reads back with the same rows.
#include "ImportEnv.h"

#include "shell/MDIForm1.h"
#include "exchange/ExportDialogs.h"
#include "exchange/frmprintrep.h"
#include "tests/support/Office.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace importtest;

namespace {

constexpr int kExcelRow = 3; // "Excel 5.0 (*.xls)" in the format list

// The Error texts of the Import records of data_export.xml, in document order.
QStringList listedErrors(const QString &path, bool &wellFormed)
{
    QFile f(path);
    QStringList errors;
    wellFormed = f.open(QIODevice::ReadOnly);
    if (!wellFormed)
        return errors;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Error"))
            errors << xml.readElementText();
    }
    wellFormed = !xml.hasError();
    return errors;
}

QStringList loggedErrors(ImportEnv &env)
{
    QStringList errors;
    for (const LogRow &r : env.log())
        errors << r.error;
    return errors;
}

// In the output dialog on the log: OK to the window, then OK to a file (an Excel workbook with
// the sheet "Log"), then Close.
void sendBothWays(oxtest::UiDriver &ui, exchange::frmprintrep *out, const QString &workbook)
{
    EXPECT_EQ(out->context().printWhat, QStringLiteral("Import"));
    ui.click(out->cmdOK);

    ui.whenModal([&ui](QWidget *w) {
        auto *format = dynamic_cast<exchange::Frmexformat *>(w);
        ASSERT_NE(format, nullptr);
        ui.select(format->lstFormats, kExcelRow);
        ui.click(format->cmdOK);
    });
    ui.whenModal([&ui, workbook](QWidget *w) {
        auto *name = dynamic_cast<exchange::frmexname *>(w);
        ASSERT_NE(name, nullptr);
        ui.type(name->txtExportFileName, workbook);
        ui.click(name->cmdOK);
    });
    ui.whenModal([&ui](QWidget *w) {
        auto *table = dynamic_cast<exchange::frmexptbl *>(w);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->txtTable->text(), QStringLiteral("import errors"));
        ui.type(table->txtTable, QStringLiteral("Log"));
        ui.click(table->cmdOK);
    });
    ui.answer(ui::MsgResult::OK); // "Successfully Exported ..."
    ui.click(out->optFile);
    ui.click(out->cmdOK);
    ui.click(out->cmdClose);
}

// What the two OKs left: the list and its page, and the workbook read back by LibreOffice.
void expectLogSentBothWays(oxtest::UiDriver &ui, ImportEnv &env, const QString &workbook)
{
    const QStringList logged = loggedErrors(env);
    ASSERT_FALSE(logged.isEmpty());

    bool wellFormed = false;
    EXPECT_EQ(listedErrors(QDir(env.folder()).filePath(QStringLiteral("data_export.xml")), wellFormed), logged);
    EXPECT_TRUE(wellFormed);
    ASSERT_EQ(ui.openedPages().size(), 1);
    EXPECT_EQ(QFileInfo(ui.openedPages()[0]).fileName(), QStringLiteral("data_display.htm"));
    EXPECT_TRUE(QFile::exists(ui.openedPages()[0]));

    const QString csvDir = QDir(env.folder()).filePath(QStringLiteral("csv"));
    QDir().mkpath(csvDir);
    ASSERT_EQ(oxtest::convertWithLibreOffice({workbook}, csvDir).toStdString(), std::string());
    const auto rows = oxtest::readCsvFile(QDir(csvDir).filePath(QStringLiteral("log-Log.csv")));
    ASSERT_EQ(rows.size(), logged.size() + 1);
    ASSERT_GE(rows[0].size(), 3);
    EXPECT_EQ(rows[0][2].text, QStringLiteral("Error"));
    QStringList exported;
    for (int i = 1; i < rows.size(); ++i)
        exported << rows[i][2].text;
    EXPECT_EQ(exported, logged);
}

class ImportLogOutput : public ImportCommandsTest {};

} // namespace

TEST_F(ImportLogOutput, AChemicalImportsLogGoesToTheWindowAndToAFile)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    const QString workbook = QDir(env.folder()).filePath(QStringLiteral("log.xls"));
    ui.answerFile(env.file(QStringLiteral("chemical.dbf")));
    ui.answer(ui::MsgResult::OK); // the count message
    ui.whenModal([&](QWidget *d) {
        auto *out = dynamic_cast<exchange::frmprintrep *>(d);
        ASSERT_NE(out, nullptr);
        sendBothWays(ui, out, workbook);
    });
    w.actionByName(QStringLiteral("mnuImportChem"))->trigger();
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    expectLogSentBothWays(ui, env, workbook);
}

TEST_F(ImportLogOutput, ATankImportsLogGoesToTheWindowAndToAFile)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    const QString workbook = QDir(env.folder()).filePath(QStringLiteral("log.xls"));
    // The four tank files and the chemicals.
    importTanksThroughDialog(ui, w, env, [&](exchange::frmprintrep *out) { sendBothWays(ui, out, workbook); }, 5);
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    expectLogSentBothWays(ui, env, workbook);
}
