// Data > Import from Version 3.1, driven as a user would: the eight Browse buttons, OK, and the
// output dialog on the log; then what the databases hold.
#include "ImportEnv.h"

#include "shell/MDIForm1.h"
#include "exchange/frmprintrep.h"
#include "exchange/import/forms/frmImport.h"
#include "tankform/TankRecords.h"
#include "tankform/frmTank.h"
#include "platform/db/DbInternal.h"
#include "tests/support/EarlierVersionFiles.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace importtest;

namespace {

const QString kOk = QStringLiteral("Record was successfully imported.");
const QString kTail = QStringLiteral(" was not found in the current tank database.  You must enter information for this %1 "
                                     "before you can import this record.");

// The user browses for the eight files (or the first `files` of them), then presses OK and
// closes the output dialog when it shows.
void importThroughDialog(oxtest::UiDriver &ui, shell::MDIForm1 &w, ImportEnv &env, bool withReference = true)
{
    ui.whenModal([&](QWidget *d) {
        auto *f = dynamic_cast<import::frmImport *>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Import Tanks from Version 3.1"));
        const std::pair<ui::CommandButton *, const char *> rows[] = {
            {f->cmdBrowseTank, "tank.dbf"},    {f->cmdBrowseMix, "mixture.dbf"},    {f->cmdBrowseFit, "fittings.dbf"},
            {f->cmdBrowseComp, "storage.dbf"}, {f->cmdBrowseChem, "chemical.dbf"},  {f->cmdBrowseMet, "cities.dbf"},
            {f->cmdBrowseFitTbl, "fit_tbl.dbf"}, {f->cmdBrowseRimSeal, "rim_seal.dbf"}};
        for (const auto &[button, file] : rows) {
            if (!withReference && button == f->cmdBrowseChem)
                break;
            ui.answerFile(env.file(QString::fromLatin1(file)));
            ui.click(button);
        }
        ui.whenModal([&](QWidget *out) {
            EXPECT_NE(dynamic_cast<exchange::frmprintrep *>(out), nullptr);
            EXPECT_FALSE(f->isVisible()); // the import dialog is hidden behind the log
            ui.click(dynamic_cast<exchange::frmprintrep *>(out)->cmdClose);
        });
        ui.click(f->cmdOK);
    });
    w.actionByName(QStringLiteral("mniImportTank"))->trigger();
}

class TankImport : public ImportCommandsTest {};

} // namespace

TEST_F(TankImport, ImportsReferenceRowsThenTanksAndRefusesBadTanksWhole)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    importThroughDialog(ui, w, env);
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    ASSERT_EQ(ui.fileRequests().size(), 8u);
    EXPECT_EQ(ui.fileRequests()[0].title, QStringLiteral("Locate tank.dbf"));
    EXPECT_EQ(ui.fileRequests()[0].flags, 4100);
    EXPECT_EQ(ui.fileRequests()[0].filter, QStringLiteral("dBase (*.dbf) |*.dbf|"));

    const auto log = env.log();
    // The reference files' rows come first, numbered on from one file to the next.
    ASSERT_GE(log.size(), 37u);
    EXPECT_EQ(log[0], (LogRow{"1", "Methyl Test Ketone", kOk}));
    EXPECT_EQ(log[14], (LogRow{"10", "Testville, ZZ", kOk}));
    EXPECT_EQ(log[36].idx, QStringLiteral("32"));
    const std::vector<LogRow> tanks(log.begin() + 14 + 6 + 9 + 8, log.end());
    const std::vector<LogRow> expected = {
        {"1", "VFR-1", kOk},
        {"2", "IFR-2", kOk},
        {"3", "BAD-3", QStringLiteral("Nowhere, ZZ") + kTail.arg(QStringLiteral("city"))},
        {"3", "BAD-3", QStringLiteral("The chemical 'unobtanium'") + kTail.arg(QStringLiteral("chemical"))},
        {"3", "BAD-3", "The chemical name for components must not be blank."},
        {"4", "EFR-4", kOk},
        {"5", "HOR-5", kOk},
        {"6", "No ID 6", "ID field must not be blank."},
        {"7", "ODD-7", "The tank type 'Cone Roof' is not known.  It must be Vertical Fixed Roof, Horizontal Fixed Roof, "
                       "Internal Floating Roof, External Floating Roof or Domed External Floating Roof."},
        {"8", "ORPH-8", "The component 'benzene' belongs to mixture 3, which this tank does not have."},
        {"9", "VFR-1", "Duplicate tank (ID) in this client database."},
        // The value that does not read is named before the record is called corrupted.
        {"10", "CORR-10", "Field ALS_TEMP of record 13 in 'mixture.dbf' holds '12x', which is not a number."},
        {"10", "CORR-10", "This record is corrupted and cannot be imported.  You may want to delete and reenter this "
                          "record in OXTAL 3.1."},
    };
    EXPECT_EQ(tanks, expected);

    db::Database &c = env.client();
    EXPECT_EQ(env.count(c, QStringLiteral("tank")), 4);
    // The stored ID is the trimmed one, so a second import finds it.
    EXPECT_EQ(env.count(c, QStringLiteral("tank"), QStringLiteral("[USER ID] = 'HOR-5' AND TANK_TYPE = 'Horizontal Tank'")), 1);
    // Refused tanks leave nothing, nor does the tank whose third mixture could not be read.
    EXPECT_EQ(env.count(c, QStringLiteral("mixtures")), 5);
    EXPECT_EQ(env.count(c, QStringLiteral("components")), 2);
    EXPECT_EQ(env.count(c, QStringLiteral("fittings")), 3);

    const QVariant ifr = env.value(c, QStringLiteral("SELECT ID FROM tank WHERE [USER ID] = 'IFR-2'"));
    // Mixtures in file order; components go to the mixture of their number (1 = "Blend", now 2),
    // numbered from 1 within it.
    EXPECT_EQ(env.value(c, QStringLiteral("SELECT [MIX NAME] FROM mixtures WHERE ID = ? AND [MIX ID] = 1"), {ifr}).toString(),
              QStringLiteral("toluene"));
    EXPECT_EQ(env.value(c, QStringLiteral("SELECT [MIX NAME] FROM mixtures WHERE ID = ? AND [MIX ID] = 2"), {ifr}).toString(),
              QStringLiteral("Blend"));
    EXPECT_EQ(env.count(c, QStringLiteral("components"), QStringLiteral("ID = ? AND [MIX ID] = 2 AND [COMP ID] = 1 AND NAME = 'benzene' "
                                                                        "AND CAS = '71-43-2'"), {ifr}), 1);
    EXPECT_EQ(env.count(c, QStringLiteral("components"), QStringLiteral("ID = ? AND [MIX ID] = 2 AND [COMP ID] = 2 AND NAME = 'toluene'"),
                        {ifr}), 1);
    // An empty month of the earlier files is No.
    EXPECT_EQ(env.value(c, QStringLiteral("SELECT January FROM mixtures WHERE ID = ? AND [MIX ID] = 2"), {ifr}).toLongLong(), 0);
    EXPECT_EQ(env.value(c, QStringLiteral("SELECT February FROM mixtures WHERE ID = ? AND [MIX ID] = 2"), {ifr}).toLongLong(), -1);
    // The fitting renamed to the reference table's spelling.
    EXPECT_EQ(env.count(c, QStringLiteral("fittings"), QStringLiteral("ID = ? AND [FIT ID] = 2 AND FIT_TYPE = 'Column Well (24-in. Diam.)' "
                                                                      "AND QUANTITY = 4"), {ifr}), 1);
    // The deck seam takes the seam record's own name and its factor.
    EXPECT_EQ(env.value(c, QStringLiteral("SELECT DECK_SEAM FROM tank WHERE ID = ?"), {ifr}).toString(), QStringLiteral("Sheet: 6 ft Wide"));
    EXPECT_DOUBLE_EQ(env.value(c, QStringLiteral("SELECT SD FROM tank WHERE ID = ?"), {ifr}).toDouble(), 0.17);
    EXPECT_DOUBLE_EQ(env.value(c, QStringLiteral("SELECT Q_NET FROM tank WHERE ID = ?"), {ifr}).toDouble(), 8000000.0);
    // Empty Yes/No fields are stored as No.
    EXPECT_EQ(env.value(c, QStringLiteral("SELECT HEATED FROM tank WHERE [USER ID] = 'VFR-1'")).toLongLong(), 0);
    EXPECT_EQ(env.value(c, QStringLiteral("SELECT TANK_CONSTRUCT FROM tank WHERE [USER ID] = 'EFR-4'")).toString(),
              QStringLiteral("Welded"));
    EXPECT_EQ(env.value(c, QStringLiteral("SELECT [SHL COLSHD] FROM tank WHERE [USER ID] = 'VFR-1'")).toString(),
              QStringLiteral("White/White"));
    EXPECT_EQ(env.value(c, QStringLiteral("SELECT [MET CTYST] FROM tank WHERE [USER ID] = 'VFR-1'")).toString(),
              QStringLiteral("BIRMINGHAM AP, AL"));
}

TEST_F(TankImport, ASecondImportOfTheSameFilesRefusesEveryTankAsADuplicate)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    importThroughDialog(ui, w, env);
    const int tanks = env.count(env.client(), QStringLiteral("tank"));
    importThroughDialog(ui, w, env);
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(env.count(env.client(), QStringLiteral("tank")), tanks);
    int duplicates = 0, successes = 0;
    for (const LogRow &r : env.log()) {
        duplicates += r.error == QStringLiteral("Duplicate tank (ID) in this client database.");
        successes += r.error == kOk;
    }
    EXPECT_EQ(duplicates, 5); // the four imported tanks and the file's own repeat (CORR-10 was never stored)
    EXPECT_EQ(successes, 0);  // the reference rows are duplicates too
}

TEST_F(TankImport, MissingPathsAndBrokenFilesChangeNothing)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    // An earlier log to keep.
    importThroughDialog(ui, w, env, false);
    const auto oldLog = env.log();
    const int tanks = env.count(env.client(), QStringLiteral("tank"));
    QFile cut(env.file(QStringLiteral("cut.dbf")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(QByteArray("\x03\x63\x0c\x1f", 4) + QByteArray(40, 'x'));
    cut.close();

    ui.clearMessages();
    ui.whenModal([&](QWidget *d) {
        auto *f = dynamic_cast<import::frmImport *>(d);
        ASSERT_NE(f, nullptr);
        // Three of the four tank files: nothing is read.
        ui.type(f->txtMixturePath, env.file(QStringLiteral("mixture.dbf")));
        ui.type(f->txtFittingsPath, env.file(QStringLiteral("fittings.dbf")));
        ui.type(f->txtStoragePath, env.file(QStringLiteral("storage.dbf")));
        ui.answer(ui::MsgResult::OK);
        ui.click(f->cmdOK);
        EXPECT_EQ(ui.lastMessage(), QStringLiteral("All paths must be specified."));
        EXPECT_EQ(ui.messages().back().icon, ui::MsgIcon::Exclamation);
        // A tank file that is no dBASE table: the import stops with the log as it was.
        ui.type(f->txtTankPath, env.file(QStringLiteral("cut.dbf")));
        ui.type(f->txtChemical, env.file(QStringLiteral("chemical.dbf")));
        ui.answer(ui::MsgResult::OK);
        ui.click(f->cmdOK);
        EXPECT_EQ(ui.lastMessage(), QStringLiteral("Please make sure the paths you have specified lead to the right file structure!"));
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("frmImport."));
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->txtTankPath->text(), env.file(QStringLiteral("cut.dbf")));
        // Browsing to a file that is not a table keeps it in the box and reports it.
        ui.answerFile(env.file(QStringLiteral("cut.dbf")));
        ui.click(f->cmdBrowseMix);
        EXPECT_EQ(f->txtMixturePath->text(), env.file(QStringLiteral("cut.dbf")));
        EXPECT_EQ(rec.errors.size(), 2u);
        ui.cancelFile();
        ui.click(f->cmdBrowseFit);
        EXPECT_EQ(f->txtFittingsPath->text(), env.file(QStringLiteral("fittings.dbf")));
        ui.click(f->cmdCancel);
    });
    w.actionByName(QStringLiteral("mniImportTank"))->trigger();
    EXPECT_EQ(env.log(), oldLog);
    EXPECT_EQ(env.count(env.client(), QStringLiteral("tank")), tanks);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("chemical"), QStringLiteral("USER_DEF = True")), 0);
}

TEST_F(TankImport, AFailingReferenceFileIsUndoneAloneAndTheTanksFollow)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    // The city file given as the chemical file lacks NAME: the chemical import fails alone.
    QFile::remove(env.file(QStringLiteral("chemical.dbf")));
    QFile::copy(env.file(QStringLiteral("cities.dbf")), env.file(QStringLiteral("chemical.dbf")));
    shell::MDIForm1 w(env.session());
    importThroughDialog(ui, w, env);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("mDatabase.IChemical"));
    const auto log = env.log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], (LogRow{"1", "Testville, ZZ", kOk})); // the cities start the numbering
    EXPECT_EQ(env.count(env.client(), QStringLiteral("tank")), 4);
}

TEST_F(TankImport, ImportedTanksOpenInTheTankForm)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    auto w = std::make_unique<shell::MDIForm1>(env.session());
    importThroughDialog(ui, *w, env);
    ui.clearMessages();
    const long id = db::toLong(env.value(env.client(), QStringLiteral("SELECT ID FROM tank WHERE [USER ID] = 'VFR-1'")));
    tankform::editRecord(env.session(), w.get(), id, QStringLiteral("Vertical Fixed Roof Tank"), true);
    oxtest::UiDriver::processEvents();
    tankform::frmTank *f = tankform::currentForm();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ui.messages().size(), 0u) << ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(f->txtUserID->text(), QStringLiteral("VFR-1"));
    EXPECT_TRUE(rec.errors.empty());
    f->closeDecided = true;
    f->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.reset();
}


// A table that can give no more keys stops the import with words that name the file, the table
// and what was stored; the files hold what the last whole step left.
TEST_F(TankImport, ATableThatCanGiveNoMoreKeysStopsTheImportSayingWhatWasStored)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    const auto oldLog = env.log();
    useUpKeys(env.client().path(), "fittings");

    importTanksStoppingWithABox(ui, w, env);
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(ui.messages().back().icon, ui::MsgIcon::Exclamation);
    EXPECT_EQ(ui.lastMessage().toStdString(),
              QStringLiteral("Could not add a row to the table 'fittings' of '%1': its keys are used up (the highest given "
                             "is the largest there is, 9223372036854775807). The import stopped at tank IFR-2 (record 2 of "
                             "'%2'). Nothing of the import was stored: both files are as they were before it.")
                  .arg(env.client().path(), env.file(QStringLiteral("tank.dbf"))).toStdString());
    EXPECT_EQ(env.log(), oldLog);
    EXPECT_EQ(env.count(env.client(), QStringLiteral("tank")), 0);
    EXPECT_EQ(env.count(env.client(), QStringLiteral("fittings")), 0);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("chemical"), QStringLiteral("USER_DEF = True")), 0);
}

namespace {

// Earlier-version tank files of `tanks` generated tanks (GEN-1, GEN-2, ...) in place of the
// fixture's, each with `mixtures` mixtures of `components` components and `fittings` fittings, to
// be imported into a client file held at the pages it has: SQLite refuses a page past the limit a
// connection sets a file (PRAGMA max_page_count) as it refuses one on a full disk, with the same
// result. Tanks go on being stored until one of the client's tables needs a page of its own.
void generatedTanksForAFullClient(ImportEnv &env, int tanks, int mixtures, int components, int fittings)
{
    oxtest::writeGeneratedTankFiles(QFileInfo(env.file(QStringLiteral("tank.dbf"))).path(), tanks, mixtures, components,
                                    fittings);
    env.engine().impl()->conn->exec(
        QStringLiteral("PRAGMA %1.max_page_count = 1").arg(db::detail::quoteId(env.client().alias())));
}

} // namespace

// A full disk stops the import the same way, in the system's words and naming the file. A table
// without an index of unique keys (fittings) fills first: SQLite then ends the whole transaction,
// and nothing of the import is stored, the tanks before it included.
TEST_F(TankImport, AFullDiskStopsTheImportNamingTheCause)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    const auto oldLog = env.log();
    const int chemicals = env.count(env.tankData(), QStringLiteral("chemical"));
    generatedTanksForAFullClient(env, 200, 2, 4, 10);
    importTanksStoppingWithABox(ui, w, env);
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(ui.messages().back().icon, ui::MsgIcon::Exclamation);
    const QString said = ui.lastMessage();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Could not add a row to the table 'fittings' of '%1': %2. The import stopped at tank ")
                                    .arg(env.client().path(), QString::fromLocal8Bit(std::strerror(ENOSPC)))))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("Nothing of the import was stored: both files are as they were before it.")))
        << said.toStdString();
    EXPECT_EQ(env.log(), oldLog);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("chemical")), chemicals);
    for (const char *table : {"tank", "mixtures", "components", "fittings"})
        EXPECT_EQ(env.count(env.client(), QString::fromLatin1(table)), 0) << table;
}

// The client file full after some tanks, at a tank's own row (the tank table, whose keys are
// unique, is the one to fill): the tanks imported before stay stored, each whole, and the words
// count them truly and name the tank the import stopped at.
TEST_F(TankImport, AFileFullAfterSomeTanksKeepsThemAndCountsThem)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    const int tanks = 200, mixtures = 1, components = 1, fittings = 1;
    generatedTanksForAFullClient(env, tanks, mixtures, components, fittings);
    importTanksStoppingWithABox(ui, w, env);
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    const QString said = ui.lastMessage();
    db::Database &c = env.client();
    const int stored = env.count(c, QStringLiteral("tank"));
    ASSERT_GT(stored, 0) << said.toStdString();
    ASSERT_LT(stored, tanks) << said.toStdString();
    EXPECT_EQ(said.toStdString(),
              QStringLiteral("Could not add a row to the table 'tank' of '%1': %2. The import stopped at tank GEN-%3 (record %3 "
                             "of '%4'). The %5 tank(s) imported before it are stored; no tank after them was imported.")
                  .arg(c.path(), QString::fromLocal8Bit(std::strerror(ENOSPC)))
                  .arg(stored + 1)
                  .arg(env.file(QStringLiteral("tank.dbf")))
                  .arg(stored)
                  .toStdString());
    // The first tanks of the file, each whole, and nothing of the others.
    for (int t = 1; t <= stored; ++t) {
        const QVariant id = env.value(c, QStringLiteral("SELECT ID FROM tank WHERE [USER ID] = ?"), {QStringLiteral("GEN-%1").arg(t)});
        ASSERT_TRUE(id.isValid()) << t;
        EXPECT_EQ(env.count(c, QStringLiteral("mixtures"), QStringLiteral("ID = ?"), {id}), mixtures) << t;
        EXPECT_EQ(env.count(c, QStringLiteral("components"), QStringLiteral("ID = ?"), {id}), mixtures * components) << t;
        EXPECT_EQ(env.count(c, QStringLiteral("fittings"), QStringLiteral("ID = ?"), {id}), fittings) << t;
    }
    EXPECT_EQ(env.count(c, QStringLiteral("mixtures")), stored * mixtures);
    EXPECT_EQ(env.count(c, QStringLiteral("components")), stored * mixtures * components);
    EXPECT_EQ(env.count(c, QStringLiteral("fittings")), stored * fittings);
}
