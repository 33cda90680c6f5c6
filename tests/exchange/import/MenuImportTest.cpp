// Data > Chemical / Meteorological / Fittings / Rim Seals > Import, driven through the main
// window's menu as a user would: the file dialog, the count message and the output dialog.
#include "ImportEnv.h"

#include "shell/MDIForm1.h"
#include "exchange/frmprintrep.h"
#include "exchange/import/forms/frmImport.h"
#include "platform/ui/Form.h"
#include "tests/support/ScreenReader.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <gtest/gtest.h>

using namespace importtest;

namespace {

struct MenuCase {
    const char *action;
    const char *file;
    const char *title;
    const char *table;
    int appended;
    size_t logRows;
};

const MenuCase kCases[] = {
    {"mnuImportChem", "chemical.dbf", "Locate chemical.dbf", "chemical", 2, 14},
    {"mnuImportMet", "cities.dbf", "Locate cities.dbf", "met", 1, 6},
    {"mnuImportFit", "fit_tbl.dbf", "Locate fit_tbl.dbf", "fitting", 4, 9},
    {"mnuImportRim", "rim_seal.dbf", "Locate rim_seal.dbf", "rimseal", 4, 8},
};

// The output dialog opens on the log: the user sends it to the window, then closes the dialog.
void closeOutputDialog(oxtest::UiDriver &ui, QStringList &subjects)
{
    ui.whenModal([&ui, &subjects](QWidget *w) {
        auto *out = dynamic_cast<exchange::frmprintrep *>(w);
        ASSERT_NE(out, nullptr);
        subjects << out->context().printWhat;
        ui.click(out->cmdOK);
        ui.click(out->cmdClose);
    });
}

class MenuImport : public ImportCommandsTest {};

} // namespace

class MenuImportKind : public MenuImport, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuImportKind, AppendsItsGoodRowsAndShowsTheLog)
{
    {
        const MenuCase &c = GetParam();
        ImportEnv env;
        oxtest::UiDriver ui;
        oxtest::ReportRecorder rec;
        shell::MDIForm1 w(env.session());
        const int before = env.count(env.tankData(), QString::fromLatin1(c.table));
        // The log of an earlier import, which this one replaces.
        env.tankData().execute(
            QStringLiteral("INSERT INTO [import errors] (IDX_ID, ID, [Error]) VALUES ('1', 'earlier', 'An earlier run')"));
        QStringList subjects;
        ui.answerFile(env.file(QString::fromLatin1(c.file)));
        ui.answer(ui::MsgResult::OK); // the count message
        closeOutputDialog(ui, subjects);
        w.actionByName(QString::fromLatin1(c.action))->trigger();

        ASSERT_EQ(ui.fileRequests().size(), 1u);
        const ui::FileDialogRequest &req = ui.fileRequests()[0];
        EXPECT_EQ(req.title, QString::fromLatin1(c.title));
        EXPECT_EQ(req.fileName, QString::fromLatin1(c.file));
        EXPECT_EQ(req.filter, QStringLiteral("dBASE (*.dbf) |*.dbf|"));
        EXPECT_EQ(req.initialDir, QDir::homePath()); // no C:\oxtal31 here
        ASSERT_GE(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text,
                  QString::number(c.appended) + QStringLiteral(" records were appended to the current tank database."));
        EXPECT_EQ(subjects, QStringList{QStringLiteral("Import")});
        EXPECT_TRUE(rec.errors.empty());
        EXPECT_EQ(env.count(env.tankData(), QString::fromLatin1(c.table)), before + c.appended);
        const auto log = env.log();
        EXPECT_EQ(log.size(), c.logRows);
        int successes = 0;
        for (const LogRow &r : log)
            successes += r.error == QStringLiteral("Record was successfully imported.");
        EXPECT_EQ(successes, c.appended);
        for (const LogRow &r : log)
            EXPECT_NE(r.error, QStringLiteral("An earlier run"));
        EXPECT_EQ(w.panelText(1), QStringLiteral("Ready"));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MenuImportKind, ::testing::ValuesIn(kCases));

TEST_F(MenuImport, CancellingTheFileDialogChangesNothingAndSaysNothing)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    // An earlier import's log.
    ui.answerFile(env.file(QStringLiteral("rim_seal.dbf")));
    ui.answer(ui::MsgResult::OK);
    QStringList subjects;
    closeOutputDialog(ui, subjects);
    w.actionByName(QStringLiteral("mnuImportRim"))->trigger();
    const auto oldLog = env.log();
    ui.clearMessages();

    ui.cancelFile();
    w.actionByName(QStringLiteral("mnuImportChem"))->trigger();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(env.log(), oldLog);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("chemical"), QStringLiteral("USER_DEF = True")), 0);
}

TEST_F(MenuImport, ABrokenFileIsReportedAndLeavesTablesAndTheOldLogAsTheyWere)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    ui.answerFile(env.file(QStringLiteral("fit_tbl.dbf")));
    ui.answer(ui::MsgResult::OK);
    QStringList subjects;
    closeOutputDialog(ui, subjects);
    w.actionByName(QStringLiteral("mnuImportFit"))->trigger();
    const auto oldLog = env.log();
    const int chemicals = env.count(env.tankData(), QStringLiteral("chemical"));

    // A truncated copy of chemical.dbf, and one whose header is damaged.
    QFile good(env.file(QStringLiteral("chemical.dbf")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QByteArray damaged = bytes;
    damaged[9] = char(0x7F);
    const std::pair<QString, QByteArray> broken[] = {{QStringLiteral("cut.dbf"), bytes.left(bytes.size() / 2)},
                                                     {QStringLiteral("damaged.dbf"), damaged}};
    for (const auto &[name, content] : broken) {
        QFile f(env.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        rec.errors.clear();
        ui.clearMessages();
        ui.answerFile(env.file(name));
        w.actionByName(QStringLiteral("mnuImportChem"))->trigger();
        ASSERT_EQ(rec.errors.size(), 1u) << name.toStdString();
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("mDatabase.ImportChemical"));
        EXPECT_TRUE(rec.errors[0].description.contains(name)) << rec.errors[0].description.toStdString();
        EXPECT_TRUE(ui.messages().empty()); // no count message, no output dialog
        EXPECT_EQ(env.log(), oldLog);
        EXPECT_EQ(env.count(env.tankData(), QStringLiteral("chemical")), chemicals);
    }
}

TEST_F(MenuImport, AFileNameWithSeveralDotsOpensTheChosenFile)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    // chem.old.dbf is imported, not a chem.dbf beside it.
    QFile::copy(env.file(QStringLiteral("chemical.dbf")), env.file(QStringLiteral("chem.old.dbf")));
    QFile::copy(env.file(QStringLiteral("rim_seal.dbf")), env.file(QStringLiteral("chem.dbf")));
    ui.answerFile(env.file(QStringLiteral("chem.old.dbf")));
    ui.answer(ui::MsgResult::OK);
    QStringList subjects;
    closeOutputDialog(ui, subjects);
    w.actionByName(QStringLiteral("mnuImportChem"))->trigger();
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("2 records were appended to the current tank database."));
}

// The import dialog's Browse buttons open Qt's own file dialog: its "Look in:" and "Files of
// type:" boxes keep Qt's names for a screen reader (their values), also after a form of the
// program's with a combo box was shown, and read their captions through the label relation. The dialog read is the one the program
// makes for the request each Browse sends.
TEST_F(MenuImport, TheFileDialogsBoxesAreNamed)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    shell::MDIForm1 w(env.session());
    // A form of the program's with a combo box shown first (Data > Tanks > Edit Record).
    ui.whenModal([](QWidget *d) {
        auto *f = dynamic_cast<ui::Form *>(d);
        ASSERT_NE(f, nullptr);
        ASSERT_FALSE(f->findChildren<QComboBox *>().isEmpty());
        f->unload();
    });
    w.actionByName(QStringLiteral("mnuEditTank"))->trigger();
    std::vector<ui::FileDialogRequest> requests;
    ui.whenModal([&](QWidget *d) {
        auto *f = dynamic_cast<import::frmImport *>(d);
        ASSERT_NE(f, nullptr);
        for (ui::CommandButton *browse : {f->cmdBrowseTank, f->cmdBrowseChem, f->cmdBrowseMet, f->cmdBrowseFitTbl,
                                          f->cmdBrowseRimSeal}) {
            ui.cancelFile();
            ui.click(browse);
        }
        requests = ui.fileRequests();
        for (const ui::FileDialogRequest &r : requests) {
            SCOPED_TRACE(r.title.toStdString());
            const std::unique_ptr<QFileDialog> dialog = ui::makeFileDialog(r);
            dialog->show();
            QStringList read;
            for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
                if (!box->isVisible())
                    continue;
                // Qt names a combo box by its value on Linux.
                EXPECT_EQ(oxtest::accessibleName(box), box->currentText()) << box->objectName().toStdString();
                EXPECT_FALSE(box->currentText().isEmpty()) << box->objectName().toStdString();
                read << oxtest::labelledBy(box);
            }
            read.sort();
            EXPECT_EQ(read, (QStringList{QStringLiteral("Files of type"), QStringLiteral("Look in")}));
            dialog->close();
        }
        ui.click(f->cmdCancel);
    });
    w.actionByName(QStringLiteral("mniImportTank"))->trigger();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[1].title, QStringLiteral("Locate chemical.dbf"));
}

// A table that can give no more keys: the words name the file and the table, and nothing of the
// import is stored.
TEST_F(MenuImport, ATableThatCanGiveNoMoreKeysIsNamedAndNothingIsStored)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    const auto oldLog = env.log();
    const int chemicals = env.count(env.tankData(), QStringLiteral("chemical"));
    useUpKeys(env.tankData().path(), "chemical");
    ui.answerFile(env.file(QStringLiteral("chemical.dbf")));
    ui.answer(ui::MsgResult::OK);
    w.actionByName(QStringLiteral("mnuImportChem"))->trigger();
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(ui.messages().back().icon, ui::MsgIcon::Exclamation);
    EXPECT_EQ(ui.lastMessage().toStdString(),
              QStringLiteral("Could not add a row to the table 'chemical' of '%1': its keys are used up (the highest given "
                             "is the largest there is, 9223372036854775807). Nothing of '%2' was imported: the file is as "
                             "it was before.")
                  .arg(env.tankData().path(), env.file(QStringLiteral("chemical.dbf"))).toStdString());
    EXPECT_EQ(env.log(), oldLog);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("chemical")), chemicals);
}
