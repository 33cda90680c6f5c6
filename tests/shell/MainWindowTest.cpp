// The main window as a user meets it: menus, toolbar, status bar, start-up with good and bad
// databases, the locate dialogs, shutdown, and the File and Backup menus end to end.
#include "tests/session/support/AppTestSupport.h"
#include "tests/support/ChildTest.h"
#include "tests/session/support/OtherProgramWriting.h"

#include "session/Session.h"
#include "session/DatabaseFiles.h"
#include "session/FrmChange.h"
#include "session/LocateForms.h"
#include "shell/MDIForm1.h"
#include "shell/StartForms.h"
#include "shell/WelcomeForm.h"
#include "tankform/Links.h"
#include "tankform/TankRecords.h"
#include "tankform/frmTank.h"
#include "tankform/rules/Messages.h"
#include "tankform/records/frmeditrec.h"
#include "platform/db/BusyTimeout.h"
#include "platform/db/DbInternal.h"
#include "platform/db/Schema.h"
#include "platform/ui/Help.h"
#include "platform/ui/Settings.h"
#include "report/ReportRequest.h"
#include "report/RunReport.h"
#include "emission/properties/CalcProp.h"
#include "tests/report/TankGenerator.h"
#include "report/forms/ReportForms.h"
#include "report/ReportFolder.h"
#include "exchange/ExportDialogs.h"
#include "exchange/frmprintrep.h"
#include "exchange/frmrepselect.h"
#include "tests/platform/db/CompactionDisks.h"
#include "tests/support/EarlierBuildFiles.h"
#include "tests/support/FileRows.h"
#include "tests/support/Office.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/BusyTimeoutFor.h"
#include "tests/support/ChildTest.h"
#include "tests/support/StopInsideWrite.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TmpfsMount.h"
#include "tests/support/UiDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QFileInfo>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>
#include <optional>

using namespace apptest;
using ui::MsgResult;

namespace {

// A session whose splash closes at once.
// A session made as the program makes it, whose splash closes at once.
struct ShellSession : Session {
    ShellSession() : Session(std::make_unique<session::Session>(std::make_unique<tankform::TankFormUi>()))
    {
        shell::frmstart::setTimerInterval(1);
    }
};

template <class T> T *as(QWidget *w)
{
    T *t = dynamic_cast<T *>(w);
    EXPECT_NE(t, nullptr) << w->objectName().toStdString();
    return t;
}

// Start-up answered by a person who closes the notice and cancels the welcome menu.
struct Program {
    ShellSession s;
    oxtest::UiDriver ui;
    ModalResponder modal;
    std::unique_ptr<shell::MDIForm1> w;
    int ended = 0;
    std::function<void()> oldEnd;

    Program()
    {
        modal.on(QStringLiteral("frmNotice"), [](QWidget *d) { oxtest::UiDriver::click(as<shell::frmNotice>(d)->cmdOK); });
        modal.on(QStringLiteral("frmqmenu"), [](QWidget *d) { oxtest::UiDriver::click(as<shell::frmqmenu>(d)->cmdCancel); });
        oldEnd = shell::MDIForm1::endProcessHook();
        shell::MDIForm1::endProcessHook() = [this] { ++ended; };
        // Closing the main window must not end the test's own event loops.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ~Program()
    {
        w.reset();
        shell::MDIForm1::endProcessHook() = oldEnd;
    }
    QString tankPath() const { return s.path(QStringLiteral("tankdata.mdb")); }
    QString clientPath() const { return s.path(QStringLiteral("client1.mdb")); }
    void makeDefaults(int tanks = 3)
    {
        makeTankDb(tankPath());
        makeClientDb(clientPath(), tanks);
    }
    void start()
    {
        s.engine.closeAll();
        w = std::make_unique<shell::MDIForm1>(apptest::state());
        w->MDIForm_Load();
    }
};

// The file a chosen path names: without any dot it gets ".MDB"; a dot anywhere in it, also in a
// folder's name (TMPDIR may be "/tmp/tmp.x"), keeps it as chosen.
QString madeFrom(const QString &chosen) { return chosen.contains(QLatin1Char('.')) ? chosen : chosen + QStringLiteral(".MDB"); }

QAction *menuAction(shell::MDIForm1 *w, const char *name)
{
    QAction *a = w->actionByName(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

void walk(QMenu *menu, int depth, QStringList &out)
{
    for (QAction *a : menu->actions()) {
        out << QStringLiteral("%1%2 %3").arg(QString(depth, QLatin1Char('.')), a->objectName(),
                                             a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_TRUE(a->isEnabled() && a->isVisible() && !a->isCheckable() && a->shortcut().isEmpty())
            << a->objectName().toStdString();
        if (a->menu())
            walk(a->menu(), depth + 1, out);
    }
}

} // namespace

TEST(MainWindow, MenusToolbarAndStatusBar)
{
    ShellSession s;
    shell::MDIForm1 w(apptest::state());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("OXTAL 4.0.9d"));
    QStringList tree;
    for (QAction *top : w.menuBar()->actions()) {
        tree << top->objectName() + QLatin1Char(' ') + top->text();
        walk(top->menu(), 1, tree);
    }
    const QStringList expected = {
        "mnuFile &File", ".mnuNewClient &New Client Database", ".mnuChangeDBLOc &Change Database Locations",
        ".mnuDash1 -", ".mnuExit &Exit",
        "mnuData &Data", ".mnuTanks &Tanks", "..mnuNewTank &New Record", "...mnuNewHT &Horizontal Tank",
        "...mnuNewVFRT &Vertical Fixed Roof Tank", "...mnuNewIFRT &Internal Floating Roof Tank",
        "...mnuNewEFRT &External Floating Roof Tank", "...mnuNewDEFRT &Domed External Floating Roof Tank",
        "..mnuEditTank &Edit Record", "..mniImportTank &Import from Version 3.1", "..mnuDeleteTank &Delete Record",
        ".mnudash2 -",
        ".mnuChemical &Chemical", "..mnuEditChem &Edit Database", "..mnuImportChem &Import", "..mnuExportChem Export/&Print",
        ".mnuMet &Meteorological", "..mnuEditMet &Edit Database", "..mnuImportMet &Import", "..mnuExportMet Export/&Print",
        ".mnuFittings &Fittings", "..mnuEditFit &Edit Database", "..mnuImportFit &Import", "..mnuExportFit Export/&Print",
        ".mnuRimSeals &Rim Seals", "..mnuEditRim &Edit Database", "..mnuImportRim &Import", "..mnuExportRim Export/&Print",
        ".mnuDeckSeams &Deck Seams", "..mnuEditDeck &Edit Database", "..mnuExportDeck Export/&Print",
        ".mnuSpecProfiles &Speciation Profiles", "..mnuEditSpec &Edit Database", "..mnuExportSpec Export/&Print",
        ".mnudash5 -", ".mnuFixData 4.03 Update",
        "mnuReport &Report", ".mnuAnnReport &Annual", "..mnuAnnBrief &Brief", "..mnuAnnSummary &Summary",
        "..mnuAnnDetail &Detail", ".mnuDash3 -", ".mnuMonReport &Monthly", "..mnuMonBrief &Brief",
        "..mnuMonSummary &Summary", "..mnuDetail &Detail",
        "mnuBackup &Backup", ".mnuBackupTank Backup &Tank Database", ".mnuBackupClient Backup &Client Database",
        ".mnuRestoreTank Restore T&ank Database From Backup", ".mnuRestoreClient Restore C&lient Database From Backup",
        "mnuHelp &Help", ".mnuContents &Contents", ".mnuSearchHelp &Search For Help On...", ".mnudash4 -",
        ".mnuAbout &About OXTAL 4.0.9d"};
    EXPECT_EQ(tree, expected);
    EXPECT_EQ(w.actionByName(QStringLiteral("mnuContents"))->property("helpContextID").toInt(), 20);

    QStringList buttons;
    for (QAction *a : w.toolbar()->actions())
        buttons << (a->isSeparator() ? QStringLiteral("|") : a->data().toString() + QLatin1Char('=') + a->toolTip());
    EXPECT_EQ(buttons, (QStringList{"HFRT=New Horizontal Tank", "VFRT=New Vertical Fixed Roof Tank",
                                    "IFRT=New Internal Floating Roof Tank", "EFRT=New External Floating Roof Tank",
                                    "DEFRT=New Domed External Floating Roof Tank", "|", "Edit=Edit Tank"}));
    EXPECT_EQ(w.panelText(1), QStringLiteral("Ready"));
    EXPECT_FALSE(w.panelText(4).isEmpty());
    EXPECT_FALSE(w.panelText(5).isEmpty());
    ox::StatusMessage(QStringLiteral("Compacting /a/B.mdb"), true);
    EXPECT_EQ(w.panelText(1), QStringLiteral("Compacting /a/B.mdb, please wait..."));
    ox::StatusMessage(QString(), true);
    EXPECT_EQ(w.panelText(1), QStringLiteral("Ready"));
    w.setTankPathPanel(QStringLiteral("/Data/TankData.MDB"));
    EXPECT_EQ(w.panelText(2), QStringLiteral("/Data/TankData.MDB")); // letter case is part of the name
}

// The path panels follow the session, whoever changes it.
TEST(MainWindow, PathPanelsFollowTheApplicationState)
{
    ShellSession s;
    shell::MDIForm1 w(apptest::state());
    apptest::state().setDatabasePath(db::DatabaseKind::TankData, QStringLiteral("/Data/Tanks.MDB"));
    apptest::state().setDatabasePath(db::DatabaseKind::Client, QStringLiteral("/Data/Client2.MDB"));
    EXPECT_EQ(w.panelText(2), QStringLiteral("/Data/Tanks.MDB"));
    EXPECT_EQ(w.panelText(3), QStringLiteral("/Data/Client2.MDB"));
}

// The Data menu and the toolbar open the tank form, its record dialogs, the reference editors and
// the record chooser of each list, on the session's databases.
TEST(MainWindow, DataItemsAndToolbarOpenTheirForms)
{
    ShellSession s;
    makeTankDb(s.path(QStringLiteral("tankdata.mdb")));
    makeClientDb(s.path(QStringLiteral("client1.mdb")));
    session::openProgramDatabase(apptest::state(), db::DatabaseKind::TankData, s.path(QStringLiteral("tankdata.mdb")));
    session::openProgramDatabase(apptest::state(), db::DatabaseKind::Client, s.path(QStringLiteral("client1.mdb")));
    oxtest::UiDriver ui;
    shell::MDIForm1 w(apptest::state());
    QStringList opened;
    const auto closeIt = [&](QWidget *d) {
        if (auto *f = dynamic_cast<tankform::frmTank *>(d)) {
            opened << QStringLiteral("tank ") + f->windowTitle();
            ui.answer(MsgResult::No); // "Save Changes?": the new record goes
            oxtest::UiDriver::click(f->cmdClose);
            return;
        }
        opened << d->objectName();
        d->hide(); // ends its modal showing; how each form closes is its own tests' matter
    };
    const char *items[] = {"mnuNewHT", "mnuNewDEFRT", "mnuEditTank", "mnuDeleteTank", "mnuEditChem", "mnuEditMet",
                           "mnuEditFit", "mnuEditRim", "mnuEditDeck", "mnuEditSpec", "mnuExportChem", "mnuExportMet",
                           "mnuExportFit", "mnuExportRim", "mnuExportDeck", "mnuExportSpec"};
    for (const char *name : items) {
        ui.whenModal(closeIt);
        menuAction(&w, name)->trigger();
    }
    for (const char *key : {"HFRT", "DEFRT", "Edit"}) {
        ui.whenModal(closeIt);
        w.Toolbar1_ButtonClick(QString::fromLatin1(key));
    }
    w.Toolbar1_ButtonClick(QStringLiteral("edit")); // keys compare exactly: nothing happens
    EXPECT_EQ(opened, (QStringList{"tank Horizontal Tank", "tank Domed External Floating Roof Tank", "frmeditrec",
                                   "frmrecdelete", "frmchemical", "frmMet", "frmFitting", "frmRimSeal", "frmDeckSeam",
                                   "frmProfile", "frmrepselect", "frmrepselect", "frmrepselect", "frmrepselect",
                                   "frmrepselect", "frmrepselect", "tank Horizontal Tank",
                                   "tank Domed External Floating Roof Tank", "frmeditrec"}))
        << opened.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui.messageTexts(), (QStringList(4, QStringLiteral("Save Changes?"))))
        << ui.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rowCount(s.engine, s.path(QStringLiteral("client1.mdb")), QStringLiteral("tank")), 3);
}

TEST(MainWindow, ExportPrintOpensTheRecordChooserOfItsSubject)
{
    ShellSession s;
    oxtest::UiDriver ui;
    shell::MDIForm1 w(apptest::state());
    QStringList titles;
    for (const char *name : {"mnuExportChem", "mnuExportSpec"}) {
        ui.whenModal([&](QWidget *d) {
            titles << d->windowTitle() << d->findChild<QLabel *>(QStringLiteral("lblTable"))->text();
            d->close();
        });
        menuAction(&w, name)->trigger();
    }
    EXPECT_EQ(titles, (QStringList{"Report Selection", "Chemical Report", "Report Selection", "Speciation Profile Report"}));
}

TEST(MainWindow, AboutBoxAndHelp)
{
    ShellSession s;
    oxtest::UiDriver ui;
    ModalResponder modal;
    shell::MDIForm1 w(apptest::state());
    QStringList shown;
    modal.on(QStringLiteral("frmoverview"), [&](QWidget *d) {
        auto *f = as<shell::frmoverview>(d);
        shown << f->windowTitle() << f->lblPara1->text() << f->lblPara2->text() << f->lblPara4->text();
        oxtest::UiDriver::click(f->cmdOK);
    });
    menuAction(&w, "mnuAbout")->trigger();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], QStringLiteral("About OXTAL (Version 4.0.9d)"));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("     The OXTAL program is designed to estimate emissions of organic chemicals from storage tanks.  The calculations are perfromed according to XKA's KX-17.  After")));
    EXPECT_TRUE(shown[1].endsWith(QStringLiteral("a breakdown of the storage tank emissions by chemical component.")));
    EXPECT_TRUE(shown[2].startsWith(QStringLiteral("     The OXTAL program relies on a chemical database of over 100 organic liquids")));
    EXPECT_EQ(shown[3], QStringLiteral("     The equations used in this program are documented in KX-17 Section 7.1, Organic Liquid Storage Tanks."));

    menuAction(&w, "mnuContents")->trigger();
    menuAction(&w, "mnuSearchHelp")->trigger();
    ASSERT_EQ(ui.openedPages().size(), 2);
    EXPECT_TRUE(ui.openedPages()[0].contains(QStringLiteral("index.html")));
    EXPECT_TRUE(ui.openedPages()[1].contains(QStringLiteral("keywords.html")));
}

TEST(Startup, FirstRunOpensTheDefaultsAndSavesThem)
{
    Program p;
    p.makeDefaults();
    shell::frmstart::setTimerInterval(50);
    int splashes = 0;
    QString splashTitle, splashRead, noticeText, noticeCaption;
    p.modal.on(QStringLiteral("frmstart"), [&](QWidget *d) {
        ++splashes;
        splashTitle = as<shell::frmstart>(d)->lblTitle->text();
        splashRead = QAccessible::queryAccessibleInterface(d)->text(QAccessible::Name); // no title bar shows it
    });
    p.modal.on(QStringLiteral("frmNotice"), [&](QWidget *d) {
        auto *n = as<shell::frmNotice>(d);
        noticeCaption = n->windowTitle();
        noticeText = n->lblNotice->text() + QLatin1Char('|') + n->lblNoticeText->text();
        oxtest::UiDriver::click(n->cmdOK);
    });
    p.start();
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(splashTitle, QStringLiteral("OXTAL 4.0.9d"));
    EXPECT_EQ(splashRead, splashTitle);
    EXPECT_EQ(noticeCaption, QStringLiteral("OXTAL 4.0.9d Notice"));
    EXPECT_TRUE(noticeText.startsWith(QStringLiteral("NOTICE|")));
    EXPECT_TRUE(noticeText.contains(QStringLiteral("American Petroleum Institute (API)")));
    EXPECT_EQ(p.modal.shown(QStringLiteral("frmqmenu")), 1);
    EXPECT_EQ(p.ended, 0);
    ASSERT_NE(apptest::state().dbTankData, nullptr);
    ASSERT_NE(apptest::state().dbClient, nullptr);
    EXPECT_EQ(ui::getSetting(ui::kKeyTankData), p.tankPath());
    EXPECT_EQ(ui::getSetting(ui::kKeyClient), p.clientPath());
    EXPECT_EQ(p.w->panelText(1), QStringLiteral("Ready"));
    EXPECT_EQ(p.w->panelText(2), p.tankPath());
    EXPECT_EQ(p.w->panelText(3), p.clientPath());
    EXPECT_EQ(p.w->panelText(2).isEmpty(), false);
}

TEST(Startup, SplashClosesByItselfOrAtAClick)
{
    shell::frmstart::setTimerInterval(30);
    {
        shell::frmstart splash;
        QElapsedTimer t;
        t.start();
        splash.showModal();
        EXPECT_GE(t.elapsed(), 25);
        EXPECT_FALSE(splash.tmrStart->isActive());
    }
    shell::frmstart::setTimerInterval(60000);
    {
        ModalResponder modal;
        modal.on(QStringLiteral("frmstart"), [](QWidget *d) {
            auto *f = as<shell::frmstart>(d);
            QTest::mouseClick(f->picWOKTlogo, Qt::LeftButton);
        });
        shell::frmstart splash;
        QElapsedTimer t;
        t.start();
        splash.showModal();
        EXPECT_LT(t.elapsed(), 30000);
        EXPECT_FALSE(splash.tmrStart->isActive());
    }
    shell::frmstart::setTimerInterval(5000);
    EXPECT_EQ(shell::frmstart::timerInterval(), 5000);
}

// A missing, corrupt or table-less reference database brings up the locate dialog; the bad file
// is never changed, and the located file is saved and used at the next start.
// What start-up can find at the saved location instead of a tank database, and the reason its
// message names before the locate dialog (none for a missing file: the dialog asks for it).
TEST(Startup, BadTankDatabaseIsLocated)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    std::printf("seed %u\n", seed);
    auto sqlite = [](const QString &path, const char *sql) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    auto cutShort = [](const QString &path) {
        makeTankDb(path);
        ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2));
    };
    auto randomBytes = [seed](const QString &path) {
        QRandomGenerator random(seed);
        QByteArray bytes(8192, '\0');
        for (char &c : bytes)
            c = char(random.bounded(256));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto viewForTable = [sqlite](const QString &path) {
        makeTankDb(path);
        sqlite(path, "ALTER TABLE deckseam RENAME TO seams; CREATE VIEW deckseam AS SELECT * FROM seams;");
    };
    struct Case { const char *name; std::function<void(const QString &)> make; const char *reason; };
    const Case cases[] = {
        {"missing", [](const QString &) {}, nullptr},
        {"corrupt", [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(5000, 'x'));
         }, "' is not a database file."},
        {"cut short", cutShort, "' is cut short: it holds "},
        {"empty", [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }, "' is empty: it is not a database file."},
        {"random bytes", randomBytes, "' is not a database file."},
        {"another program's database", [sqlite](const QString &path) { sqlite(path, "CREATE TABLE notes (x TEXT);"); },
         "' has no table 'Chemical'."},
        {"no DeckSeam", [](const QString &path) { makeDbWithout(path, true, QStringLiteral("deckseam")); },
         "' has no table 'DeckSeam'."},
        {"a view for a table", viewForTable, "' has no table 'DeckSeam'."},
        {"client file", [](const QString &path) { makeClientDb(path); }, "' has no table 'Chemical'."},
        {"folder", [](const QString &path) { QDir().mkpath(path); }, "' is not a valid path: it is a folder."},
        {"link loop", [](const QString &path) { QFile::link(path, path); }, "' is not a valid path: Too many levels of symbolic links."},
        {"huge sparse file", [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(qint64(8) << 30)); // 8 GB of nothing
         }, "' is not a database file."},
    };
    // What must stay as it was: the kind of entry, its size and time, and its first bytes.
    auto fingerprint = [](const QString &path) {
        const QFileInfo fi(path);
        QFile f(path);
        const QByteArray head = !fi.isDir() && f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
        return QStringLiteral("%1 %2 %3 %4 %5").arg(fi.isSymLink()).arg(fi.isDir()).arg(fi.size())
            .arg(fi.lastModified().toMSecsSinceEpoch()).arg(QString::fromLatin1(head.toBase64()));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        p.makeDefaults();
        const QString bad = p.s.path(QStringLiteral("Saved/TankData.mdb"));
        QDir().mkpath(p.s.path(QStringLiteral("Saved")));
        c.make(bad);
        const QString badBefore = fingerprint(bad);
        ui::saveSetting(ui::kKeyTankData, bad);
        const QString good = p.s.path(QStringLiteral("good/Tank.mdb"));
        QDir().mkpath(p.s.path(QStringLiteral("good")));
        QFile::copy(p.tankPath(), good);
        if (c.reason)
            p.ui.answer(MsgResult::OK);
        QStringList shownBefore;

        QString caption;
        p.modal.on(QStringLiteral("Frmtankdata"), [&](QWidget *d) {
            shownBefore = p.ui.messageTexts();
            auto *f = as<session::Frmtankdata>(d);
            caption = f->windowTitle();
            // A table-less file typed in: the format message, the dialog stays.
            const QString noRim = p.s.path(QStringLiteral("norim.mdb"));
            makeDbWithout(noRim, true, QStringLiteral("RimSeal"));
            f->txtTankPath->setText(noRim);
            p.ui.answer(MsgResult::OK);
            oxtest::UiDriver::click(f->cmdOK);
            EXPECT_EQ(p.ui.lastMessage(), session::kLocateFormatMessage);
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(ui::getSetting(ui::kKeyTankData), bad);
            // Browse to the good file, then OK.
            p.ui.answerFile(good);
            oxtest::UiDriver::click(f->cmdBrowse);
            EXPECT_EQ(f->txtTankPath->text(), good);
            oxtest::UiDriver::click(f->cmdOK);
        });
        p.start();
        EXPECT_EQ(caption, QStringLiteral("Find tankdata.mdb"));
        EXPECT_EQ(p.modal.shown(QStringLiteral("Frmtankdata")), 1);
        EXPECT_EQ(shownBefore.size(), c.reason ? 1 : 0);
        if (c.reason && !shownBefore.isEmpty()) {
            EXPECT_TRUE(shownBefore[0].startsWith(QStringLiteral("'") + bad + QString::fromUtf8(c.reason)))
                << shownBefore[0].toStdString();
            EXPECT_TRUE(shownBefore[0].endsWith(QStringLiteral("  Please locate another file.")));
        }
        EXPECT_EQ(fingerprint(bad), badBefore);
        EXPECT_EQ(QFileInfo::exists(bad) || QFileInfo(bad).isSymLink(), std::string(c.name) != "missing");
        EXPECT_EQ(ui::getSetting(ui::kKeyTankData), good);
        EXPECT_EQ(p.w->panelText(2), good);
        ASSERT_NE(apptest::state().dbTankData, nullptr);
        EXPECT_EQ(apptest::state().dbTankData->path(), good);
        ASSERT_NE(apptest::state().dbClient, nullptr);
        ASSERT_EQ(p.ui.fileRequests().size(), 1u);
        EXPECT_EQ(p.ui.fileRequests()[0].title, QStringLiteral("Locate Tank Database"));
        EXPECT_EQ(p.ui.fileRequests()[0].fileName, QStringLiteral("tankdata.mdb"));
        EXPECT_EQ(p.ui.fileRequests()[0].flags, 4100);

        // The next start opens the located file without asking.
        p.w.reset();
        p.start();
        EXPECT_EQ(p.modal.shown(QStringLiteral("Frmtankdata")), 1);
        ASSERT_NE(apptest::state().dbTankData, nullptr);
        EXPECT_EQ(apptest::state().dbTankData->path(), good);
    }
}

TEST(Startup, BadClientDatabaseIsLocated)
{
    Program p;
    p.makeDefaults();
    const QString bad = p.s.path(QStringLiteral("noerror.mdb"));
    makeDbWithout(bad, false, QStringLiteral("Error"));
    const QByteArray badBytes = fileBytes(bad);
    ui::saveSetting(ui::kKeyClient, bad);
    QStringList shownBefore;
    p.modal.on(QStringLiteral("Frmclientdata"), [&](QWidget *d) {
        shownBefore = p.ui.messageTexts();
        auto *f = as<session::Frmclientdata>(d);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Find client1.mdb"));
        for (const QString &path : {p.tankPath(), p.s.path(QStringLiteral("nothing.mdb")), QString()}) {
            f->txtClientPath->setText(path);
            p.ui.answer(MsgResult::OK);
            oxtest::UiDriver::click(f->cmdOK);
            EXPECT_EQ(p.ui.lastMessage(), session::kLocateFormatMessage);
        }
        EXPECT_EQ(ui::getSetting(ui::kKeyClient), bad);
        // Enter in the path box runs OK.
        f->txtClientPath->setText(p.clientPath());
        oxtest::UiDriver::focus(f->txtClientPath);
        oxtest::UiDriver::pressEnter(f->txtClientPath);
    });
    p.ui.answer(MsgResult::OK);
    p.start();
    EXPECT_EQ(p.modal.shown(QStringLiteral("Frmclientdata")), 1);
    EXPECT_EQ(shownBefore, QStringList{QStringLiteral("'%1' has no table 'Error'.  Please locate another file.").arg(bad)});
    EXPECT_EQ(fileBytes(bad), badBytes);
    EXPECT_EQ(ui::getSetting(ui::kKeyClient), p.clientPath());
    ASSERT_NE(apptest::state().dbClient, nullptr);
    EXPECT_EQ(apptest::state().dbClient->path(), p.clientPath());
    EXPECT_EQ(p.modal.shown(QStringLiteral("frmqmenu")), 1);
}

// A client file whose header is sound and whose content is gone (zeros after the header, or the
// header alone on 8 GB of nothing): start-up names it as damaged before the locate dialog, and
// the file stays byte for byte as it was.
TEST(Startup, ADamagedClientFileIsNamedAsDamagedAndLeftAsItIs)
{
    for (const bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "the header, then 8 GB of nothing" : "the header, then zeros");
        Program p;
        p.makeDefaults();
        QDir().mkpath(p.s.path(QStringLiteral("Saved")));
        const QString bad = p.s.path(QStringLiteral("Saved/client1.mdb"));
        {
            const QByteArray sound = fileBytes(p.clientPath());
            QFile f(bad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(sound.left(100));
            if (sparse)
                ASSERT_TRUE(f.resize(qint64(8) << 30));
            else
                f.write(QByteArray(sound.size() - 100, '\0'));
        }
        // Every byte of the small file; of the sparse one its size, its time, the blocks it takes
        // (a write anywhere takes one) and its first megabyte.
        const auto fingerprint = [sparse](const QString &path) {
            struct stat st = {};
            ::stat(QFile::encodeName(path).constData(), &st);
            QFile f(path);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.read(sparse ? 1 << 20 : 1 << 30) : QByteArray();
            return QStringLiteral("%1 %2 %3 %4").arg(st.st_size).arg(QFileInfo(path).lastModified().toMSecsSinceEpoch())
                .arg(st.st_blocks).arg(QString::fromLatin1(bytes.toBase64()));
        };
        const QString before = fingerprint(bad);
        ui::saveSetting(ui::kKeyClient, bad);
        QStringList shownBefore;
        p.modal.on(QStringLiteral("Frmclientdata"), [&](QWidget *d) {
            shownBefore = p.ui.messageTexts();
            auto *f = as<session::Frmclientdata>(d);
            f->txtClientPath->setText(p.clientPath());
            oxtest::UiDriver::click(f->cmdOK);
        });
        p.ui.answer(MsgResult::OK);
        p.start();
        EXPECT_EQ(shownBefore, QStringList{QStringLiteral("'%1' is damaged: the database in it cannot be read.  "
                                                          "Please locate another file.").arg(bad)});
        EXPECT_EQ(fingerprint(bad), before);
        EXPECT_EQ(QDir(p.s.path(QStringLiteral("Saved"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("client1.mdb")});
        ASSERT_NE(apptest::state().dbClient, nullptr);
        EXPECT_EQ(apptest::state().dbClient->path(), p.clientPath());
    }
}

// A client database the user cannot change is named as read-only, then located. As root (who
// may write any file) it lies on a file system mounted read-only; else it lacks write permission.
TEST(Startup, AReadOnlyDatabaseIsNamedThenLocated)
{
    Program p;
    p.makeDefaults();
    const QString folder = p.s.path(QStringLiteral("readonly"));
    oxtest::TmpfsMount mount(folder, 8 << 20);
    const QString file = QDir(folder).filePath(QStringLiteral("client1.mdb"));
    ASSERT_TRUE(QFile::copy(p.clientPath(), file));
    if (mount.mounted())
        ASSERT_TRUE(mount.makeReadOnly());
    else
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = fileBytes(file);
    ui::saveSetting(ui::kKeyClient, file);
    QStringList shownBefore;
    p.modal.on(QStringLiteral("Frmclientdata"), [&](QWidget *d) {
        shownBefore = p.ui.messageTexts();
        auto *f = as<session::Frmclientdata>(d);
        // Typed in again, the file is refused for the same reason.
        f->txtClientPath->setText(file);
        p.ui.answer(MsgResult::OK);
        oxtest::UiDriver::click(f->cmdOK);
        EXPECT_EQ(p.ui.lastMessage(), shownBefore.value(0));
        EXPECT_TRUE(f->isVisible());
        f->txtClientPath->setText(p.clientPath());
        oxtest::UiDriver::click(f->cmdOK);
    });
    p.ui.answer(MsgResult::OK);
    p.start();
    const QString why = mount.mounted() ? QStringLiteral("it is on a read-only file system")
                                        : QStringLiteral("you may not change it or its folder");
    EXPECT_EQ(shownBefore, QStringList{QStringLiteral("The database '%1' is read-only (%2): changes to it cannot be saved.  "
                                                      "Please locate another file.").arg(file, why)});
    EXPECT_EQ(p.modal.shown(QStringLiteral("Frmclientdata")), 1);
    EXPECT_EQ(fileBytes(file), before);
    ASSERT_NE(apptest::state().dbClient, nullptr);
    EXPECT_EQ(apptest::state().dbClient->path(), p.clientPath());
    p.w.reset();
    p.s.engine.closeAll();
}

TEST(Startup, ExitProgramEndsWithoutShutdown)
{
    Program p;
    makeClientDb(p.clientPath());
    p.modal.on(QStringLiteral("Frmtankdata"), [](QWidget *d) {
        oxtest::UiDriver::focus(as<session::Frmtankdata>(d)->txtTankPath);
        oxtest::UiDriver::pressEscape(as<session::Frmtankdata>(d)->txtTankPath); // Esc is Exit Program
    });
    p.start();
    EXPECT_EQ(p.ended, 1);
    EXPECT_TRUE(p.w->endRequested());
    EXPECT_EQ(p.modal.shown(QStringLiteral("frmqmenu")), 0);
    EXPECT_EQ(apptest::state().dbClient, nullptr);
    EXPECT_TRUE(ui::getSetting(ui::kKeyTankData).isEmpty());
}

TEST(Startup, AddsTheCasColumnOfEmission)
{
    Program p;
    makeTankDb(p.tankPath());
    makeClientDb(p.clientPath(), 1, 0, false);
    p.start();
    ASSERT_NE(apptest::state().dbClient, nullptr);
    QStringList names;
    for (const auto &f : apptest::state().dbClient->fields(QStringLiteral("emission")))
        names << f.name;
    EXPECT_EQ(names.count(QStringLiteral("CAS")), 1);
}

TEST(Shutdown, BackupQuestionThenCompaction)
{
    Program p;
    p.makeDefaults();
    p.start();
    // No: nothing is backed up, other forms close, both files are compacted and stay whole.
    QPointer<QDialog> other = new QDialog(p.w.get()); // owned by the main window
    other->show();
    p.ui.answer(MsgResult::No);
    p.w->close();
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->isVisible());
    ASSERT_EQ(p.ui.messages().size(), 1u);
    EXPECT_EQ(p.ui.messages()[0].text, QStringLiteral("Do you want to backup your data now?"));
    EXPECT_EQ(p.ui.messages()[0].title, QStringLiteral("Backup?"));
    EXPECT_EQ(p.ui.messages()[0].buttons, ui::MsgButtons::YesNo);
    EXPECT_EQ(apptest::state().dbClient, nullptr);
    EXPECT_FALSE(QFileInfo::exists(p.s.path(QStringLiteral("client1.mdN"))));
    EXPECT_FALSE(QFileInfo::exists(p.s.path(QStringLiteral("tankdata.mdN"))));
    EXPECT_NO_THROW(session::checkDatabaseFile(p.clientPath(), db::DatabaseKind::Client));
    EXPECT_EQ(rowCount(p.s.engine, p.clientPath(), QStringLiteral("tank")), 3);

    // Yes: the tank backup, then the client backup; cancelling the first does not stop the second.
    p.w.reset();
    p.ui.clearMessages();
    p.start();
    p.ui.answer(MsgResult::Yes);
    p.ui.cancelFile();
    p.ui.answerFile(p.s.path(QStringLiteral("atexit.mdb")));
    p.ui.answer(MsgResult::OK);
    p.w->close();
    ASSERT_EQ(p.ui.fileRequests().size(), 2u);
    EXPECT_EQ(p.ui.fileRequests()[0].title, QStringLiteral("Backup Tank Database To"));
    EXPECT_EQ(p.ui.fileRequests()[1].title, QStringLiteral("Backup Client Database To"));
    EXPECT_EQ(rowCount(p.s.engine, p.s.path(QStringLiteral("atexit.mdb")), QStringLiteral("tank")), 3);
}

// File > Exit while another program is inside a write transaction on the client file: the
// compaction waits for it. Ended in time, its commit is in the compacted file and nothing is
// said; held on, the file is left as it is with a box that names it, the exit goes on, and the
// other program's commit lands.
TEST(Shutdown, ExitWhileAnotherProgramWritesLosesNothing)
{
    for (const bool inTime : {true, false}) {
        SCOPED_TRACE(inTime ? "ends in time" : "holds on");
        // Ended in time: our wait outlasts any delay of a loaded machine. Held on: a short one.
        oxtest::BusyTimeoutFor wait(inTime ? 120000 : 400);
        Program p;
        p.makeDefaults();
        addFreePages(p.clientPath()); // worth compacting
        p.start();
        oxtest::ReportRecorder rec;
        OtherProgramWriting other(p.clientPath(), "UPDATE tank SET [USER ID] = 'OTHER' WHERE ID = 1");
        ASSERT_TRUE(other.writing());
        if (inTime) {
            other.goWhenStatusShows(QStringLiteral("Compacting ") + p.clientPath());
            other.commitAfterGo();
        }
        p.ui.answer(MsgResult::No); // no backup
        if (!inTime)
            p.ui.answer(MsgResult::OK);
        menuAction(p.w.get(), "mnuExit")->trigger();
        EXPECT_FALSE(p.w->isVisible());
        EXPECT_TRUE(rec.errors.empty());
        QStringList said{QStringLiteral("Do you want to backup your data now?")};
        if (inTime) {
            EXPECT_EQ(other.committed(), SQLITE_OK);
        } else {
            said << QStringLiteral("The database %1 is in use by another program. It was not compacted; nothing in it was "
                                   "changed.").arg(p.clientPath());
            EXPECT_EQ(other.commit(), SQLITE_OK);
        }
        EXPECT_EQ(p.ui.messageTexts(), said);
        db::Engine engine;
        db::Database *d = engine.open(p.clientPath());
        EXPECT_EQ(d->openDynaset(QStringLiteral("PRAGMA integrity_check"))->value(0).toString(), QStringLiteral("ok"));
        EXPECT_EQ(db::toText(d->openDynaset(QStringLiteral("SELECT [USER ID] FROM tank WHERE ID = 1"))->value(0)), QStringLiteral("OTHER"));
    }
}

// File > Exit with files that have little free room to give back: neither is compacted, both stay
// byte for byte as they were.
TEST(Shutdown, AnExitWithLittleToGainLeavesTheFilesAsTheyAre)
{
    Program p;
    p.makeDefaults();
    p.start();
    oxtest::ReportRecorder rec;
    p.ui.answer(MsgResult::No); // no backup
    const QByteArray tank = fileBytes(p.tankPath()), client = fileBytes(p.clientPath());
    menuAction(p.w.get(), "mnuExit")->trigger();
    EXPECT_FALSE(p.w->isVisible());
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(p.ui.messageTexts(), QStringList{QStringLiteral("Do you want to backup your data now?")});
    EXPECT_EQ(fileBytes(p.tankPath()), tank);
    EXPECT_EQ(fileBytes(p.clientPath()), client);
}

// File > Exit when SQLite's temporary folder lacks the room for the compacted copy of the client
// file: the box names that folder and how much it lacks, the file stays as it was, the exit goes on.
TEST(Shutdown, ACompactionThatLacksRoomNamesTheFolder)
{
    Program p;
    p.makeDefaults();
    addFreePages(p.clientPath());
    const QString temp = p.s.path(QStringLiteral("smalltemp"));
    oxtest::TmpfsMount disk(temp, 4 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    p.start();
    dbtest::SqliteTempFolder sqliteTemp(temp); // from here to the exit
    dbtest::leaveFree(temp, 8 << 10);
    oxtest::ReportRecorder rec;
    p.ui.answer(MsgResult::No); // no backup
    const QByteArray client = fileBytes(p.clientPath());
    menuAction(p.w.get(), "mnuExit")->trigger();
    EXPECT_FALSE(p.w->isVisible());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("mDatabase.Compact"));
    const QString said = rec.errors[0].description;
    EXPECT_TRUE(said.startsWith(QStringLiteral("Could not compact '%1'. ").arg(p.clientPath()))) << said.toStdString();
    const std::vector<dbtest::Lacking> lacking = dbtest::lackingRoom(said);
    ASSERT_EQ(lacking.size(), 1u) << said.toStdString();
    EXPECT_EQ(lacking[0].folder, temp);
    EXPECT_GT(lacking[0].bytes, 0);
    EXPECT_EQ(fileBytes(p.clientPath()), client);
    EXPECT_EQ(QDir(p.s.dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("journal")), QStringList());
}

TEST(BackupMenu, ChoosesAFileAndCopiesEveryTable)
{
    Program p;
    p.makeDefaults();
    p.start();
    fillEveryTable(*apptest::state().dbClient, db::DatabaseKind::Client, 2);
    fillEveryTable(*apptest::state().dbTankData, db::DatabaseKind::TankData, 2);
    // The open client file under another spelling of its path is refused; a name without a dot gets ".MDB".
    p.ui.answerFile(otherSpelling(p.clientPath()));
    p.ui.answer(MsgResult::OK);
    p.ui.answerFile(p.s.path(QStringLiteral("backup")));
    p.ui.answer(MsgResult::OK);
    menuAction(p.w.get(), "mnuBackupClient")->trigger();
    ASSERT_EQ(p.ui.messages().size(), 2u);
    EXPECT_EQ(p.ui.messages()[0].text, QStringLiteral("You cannot write the one of the data base paths currently in use."));
    EXPECT_EQ(p.ui.messages()[0].icon, ui::MsgIcon::Exclamation);
    const QString made = madeFrom(p.s.path(QStringLiteral("backup")));
    EXPECT_EQ(p.ui.messages()[1].text, p.clientPath() + QStringLiteral(" was copied to ") + made + QStringLiteral("."));
    const auto &req = p.ui.fileRequests()[0];
    EXPECT_EQ(req.title, QStringLiteral("Backup Client Database To"));
    EXPECT_EQ(req.fileName, QStringLiteral("*.mdb"));
    EXPECT_EQ(req.flags, 6);
    EXPECT_EQ(req.kind, ui::FileDialogRequest::Save);
    EXPECT_EQ(rowCount(p.s.engine, made, QStringLiteral("tank")), 5);
    EXPECT_EQ(everyRow(made), everyRow(p.clientPath()));
    EXPECT_EQ(p.w->panelText(1), QStringLiteral("Ready"));
    // A dot in a folder's name keeps the name without one as it is.
    const QString keptName = p.s.path(QStringLiteral("data.old/backup"));
    ASSERT_TRUE(QDir().mkpath(p.s.path(QStringLiteral("data.old"))));
    p.ui.answerFile(keptName);
    p.ui.answer(MsgResult::OK);
    menuAction(p.w.get(), "mnuBackupClient")->trigger();
    EXPECT_EQ(p.ui.lastMessage(), p.clientPath() + QStringLiteral(" was copied to ") + keptName + QStringLiteral("."));
    EXPECT_EQ(everyRow(keptName), everyRow(p.clientPath()));

    p.ui.answerFile(p.s.path(QStringLiteral("tank.mdb")));
    p.ui.answer(MsgResult::OK);
    menuAction(p.w.get(), "mnuBackupTank")->trigger();
    EXPECT_EQ(p.ui.lastMessage(), p.tankPath() + QStringLiteral(" was Copied to ") + p.s.path(QStringLiteral("tank.mdb")) + QStringLiteral("."));
    EXPECT_NO_THROW(session::checkDatabaseFile(p.s.path(QStringLiteral("tank.mdb")), db::DatabaseKind::TankData));
    EXPECT_EQ(everyRow(p.s.path(QStringLiteral("tank.mdb"))), everyRow(p.tankPath()));
    EXPECT_EQ(ui::getSetting(ui::kKeyClient), p.clientPath());

    // The disk fills part-way: reported, no completion message, no file.
    p.ui.clearMessages();
    oxtest::ReportRecorder rec;
    p.ui.answerFile(p.s.path(QStringLiteral("full.mdb")));
    {
        FileSizeLimit limit(8 * 1024);
        menuAction(p.w.get(), "mnuBackupTank")->trigger();
    }
    EXPECT_TRUE(p.ui.messages().empty());
    EXPECT_GE(rec.errors.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(p.s.path(QStringLiteral("full.mdb"))));

    // Cancel: nothing at all.
    p.ui.cancelFile();
    menuAction(p.w.get(), "mnuBackupTank")->trigger();
    EXPECT_TRUE(p.ui.messages().empty());
}

namespace {

QString quotedName(QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// The rows of the client tables with their hidden keys, in key order, as text: "table|key|values...".
QStringList keyedRows(const QString &path)
{
    QStringList out;
    for (const db::TableSchema &schema : db::clientSchema())
        for (const QString &row : oxtest::storedRows(path, schema.name))
            out << schema.name + QLatin1Char('|') + row;
    return out;
}

} // namespace

// Backup Client Database keeps every row under its hidden key, as the live file numbers it: keys
// left with gaps by deleted rows stay as they are (a backup restored later puts each record back
// under the key another copy of the program remembers for it).
TEST(BackupMenu, EveryRowKeepsItsHiddenKey)
{
    Program p;
    p.makeDefaults();
    {
        // Every table with rows, then the second and third of each deleted: rows stand after a gap.
        db::Engine engine;
        db::Database *client = engine.open(p.clientPath());
        fillEveryTable(*client, db::DatabaseKind::Client, 4);
        engine.closeAll();
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(p.clientPath()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        for (const db::TableSchema &table : db::clientSchema()) {
            const QByteArray sql = QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 ORDER BY rowid "
                                                  "LIMIT 2 OFFSET 1)")
                                       .arg(quotedName(table.name))
                                       .toUtf8();
            EXPECT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << table.name.toStdString();
        }
        sqlite3_close(h);
    }
    p.start();
    const QStringList live = keyedRows(p.clientPath());
    ASSERT_FALSE(live.filter(QRegularExpression(QStringLiteral("^tank\\|1:5\\|"))).isEmpty()) << live.join('\n').toStdString();
    ASSERT_TRUE(live.filter(QRegularExpression(QStringLiteral("^tank\\|1:2\\|"))).isEmpty());
    const QString backup = p.s.path(QStringLiteral("keys.mdb"));
    p.ui.answerFile(backup);
    p.ui.answer(MsgResult::OK);
    menuAction(p.w.get(), "mnuBackupClient")->trigger();
    EXPECT_EQ(p.ui.lastMessage(), p.clientPath() + QStringLiteral(" was copied to ") + backup + QStringLiteral("."));
    EXPECT_EQ(keyedRows(backup).join(QLatin1Char('\n')).toStdString(), live.join(QLatin1Char('\n')).toStdString());
}

// Another program holds a database past the wait: the backup of the client file and the 4.03
// Update of the tank file each name the one file in use and say that nothing was changed; an
// earlier backup at the chosen name stays, nothing is left beside it, and the update's rows are
// as they were.
TEST(FileMenus, ARefusalForAFileInUseNamesItAndWhatWasLeft)
{
    oxtest::BusyTimeoutFor shortWait(400);
    Program p;
    makeTankDb(p.tankPath()); // with the 'Jet Kerosene' rows to correct
    makeClientDb(p.clientPath());
    p.start();
    const QString target = p.s.path(QStringLiteral("save/backup.mdb"));
    QDir().mkpath(p.s.path(QStringLiteral("save")));
    makeClientDb(target, 1);
    const QByteArray earlier = fileBytes(target);
    {
        oxtest::ReportRecorder rec;
        OtherProgramWriting other(p.clientPath(), QByteArray(), true);
        ASSERT_TRUE(other.writing());
        p.ui.answerFile(target);
        p.ui.answer(MsgResult::OK);
        menuAction(p.w.get(), "mnuBackupClient")->trigger();
        EXPECT_TRUE(rec.errors.empty()) << (rec.errors.empty() ? "" : rec.errors[0].description.toStdString());
        EXPECT_EQ(p.ui.messageTexts(), QStringList{QStringLiteral("The database %1 is in use by another program. It was not "
                                                                  "copied to %2; nothing was changed.").arg(p.clientPath(), target)});
        ASSERT_FALSE(p.ui.messages().empty());
        EXPECT_EQ(p.ui.messages()[0].icon, ui::MsgIcon::Exclamation);
        EXPECT_EQ(fileBytes(target), earlier);
        EXPECT_EQ(QDir(p.s.path(QStringLiteral("save"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("backup.mdb")});
        EXPECT_EQ(other.commit(), SQLITE_OK);
    }
    p.ui.clearMessages();
    const QStringList rows = everyRow(p.tankPath());
    {
        oxtest::ReportRecorder rec;
        OtherProgramWriting other(p.tankPath(), "UPDATE met SET CITY = 'Other' WHERE rowid = 1");
        ASSERT_TRUE(other.writing());
        const QByteArray held = fileBytes(p.tankPath());
        p.ui.answer(MsgResult::OK);
        menuAction(p.w.get(), "mnuFixData")->trigger();
        EXPECT_TRUE(rec.errors.empty()) << (rec.errors.empty() ? "" : rec.errors[0].description.toStdString());
        EXPECT_EQ(p.ui.messageTexts(), QStringList{QStringLiteral("The database %1 is in use by another program. It was not "
                                                                  "updated; nothing in it was changed.").arg(p.tankPath())});
        ASSERT_FALSE(p.ui.messages().empty());
        EXPECT_EQ(p.ui.messages()[0].icon, ui::MsgIcon::Exclamation);
        EXPECT_EQ(fileBytes(p.tankPath()), held);
        EXPECT_EQ(other.commit(), SQLITE_OK);
    }
    QStringList expected = rows, after = everyRow(p.tankPath());
    expected.sort();
    after.sort();
    EXPECT_EQ(after.filter(QStringLiteral("profile components|")), expected.filter(QStringLiteral("profile components|")));
}

TEST(NewClientMenu, CreatesAnEmptyDatabaseForThisRun)
{
    Program p;
    p.makeDefaults(4);
    p.start();
    // The disk fills part-way: the current client database stays in use.
    {
        oxtest::ReportRecorder rec;
        p.ui.answerFile(p.s.path(QStringLiteral("full.mdb")));
        {
            FileSizeLimit limit(4 * 1024);
            menuAction(p.w.get(), "mnuNewClient")->trigger();
        }
        EXPECT_GE(rec.errors.size(), 1u);
        EXPECT_EQ(apptest::state().strClientPath, p.clientPath());
        EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), 4);
        EXPECT_FALSE(QFileInfo::exists(p.s.path(QStringLiteral("full.mdb"))));
    }
    QDir().mkpath(p.s.path(QStringLiteral("Clients")));
    p.ui.answerFile(p.s.path(QStringLiteral("Clients/Plant2")));
    p.ui.answer(MsgResult::OK);
    menuAction(p.w.get(), "mnuNewClient")->trigger();
    const QString made = madeFrom(p.s.path(QStringLiteral("Clients/Plant2")));
    EXPECT_EQ(p.ui.lastMessage(), made + QStringLiteral(" was created."));
    EXPECT_EQ(p.ui.fileRequests().back().title, QStringLiteral("New Client Database"));
    EXPECT_EQ(apptest::state().strClientPath, made);
    EXPECT_EQ(p.w->panelText(3), made);
    ASSERT_NE(apptest::state().dbClient, nullptr);
    EXPECT_EQ(apptest::state().dbClient->path(), made);
    EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), 0);
    EXPECT_NO_THROW(session::checkTables(*apptest::state().dbClient, db::DatabaseKind::Client));
    EXPECT_EQ(oxtest::tablesWithPlainRowKeys(made), (QStringList{"emission", "error"}));
    EXPECT_EQ(ui::getSetting(ui::kKeyClient), p.clientPath());
    EXPECT_EQ(rowCount(p.s.engine, p.clientPath(), QStringLiteral("tank")), 4);
}

TEST(RestoreMenu, MessagesAndResult)
{
    Program p;
    p.makeDefaults();
    p.start();
    const QString week = p.s.path(QStringLiteral("week1.mdb"));
    makeClientDb(week, 6);
    {
        db::Engine engine;
        fillEveryTable(*engine.open(week), db::DatabaseKind::Client, 2);
    }
    p.ui.answerFile(otherSpelling(p.clientPath()));
    p.ui.answer(MsgResult::OK);
    menuAction(p.w.get(), "mnuRestoreClient")->trigger();
    EXPECT_EQ(p.ui.lastMessage(), QStringLiteral("Restore path is the same as the current database!"));
    p.ui.answerFile(week);
    p.ui.answer(MsgResult::OK);
    menuAction(p.w.get(), "mnuRestoreTank")->trigger();
    EXPECT_EQ(p.ui.lastMessage(), QStringLiteral("The database you specified does not have the appropriate structure."));
    EXPECT_EQ(p.ui.fileRequests().back().title, QStringLiteral("Restore Tank Database From"));
    p.ui.answerFile(week);
    p.ui.answer(MsgResult::OK);
    menuAction(p.w.get(), "mnuRestoreClient")->trigger();
    EXPECT_EQ(p.ui.lastMessage(), p.clientPath() + QStringLiteral(" was restored from ") + week + QStringLiteral("."));
    EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), 8);
    EXPECT_EQ(everyRow(p.clientPath()), everyRow(week));
    EXPECT_EQ(p.w->panelText(1), QStringLiteral("Ready"));
    p.ui.cancelFile();
    menuAction(p.w.get(), "mnuRestoreClient")->trigger();
}

namespace {

QStringList mixturesMark(const QString &path) { return oxtest::keyMarks(path).filter(QRegularExpression(QStringLiteral("^mixtures="))); }

// Backup Client Database (or Restore Client Database) through the menu, answering its file box
// with `file` and its message with OK: the message.
QString throughMenu(Program &p, const char *menu, const QString &file)
{
    p.ui.answerFile(file);
    p.ui.answer(MsgResult::OK);
    menuAction(p.w.get(), menu)->trigger();
    return p.ui.lastMessage();
}

qlonglong addedMixture(db::Database &client)
{
    client.execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME]) VALUES (1, 1, 'next')"));
    return client.openDynaset(QStringLiteral("SELECT MAX(_rowkey) FROM mixtures"))->value(0).toLongLong();
}

} // namespace

// A table whose rows were all deleted keeps its highest key through Backup Client Database and
// Restore Client Database: the next row after the restore takes the key after it, never key 1
// again, whether the mark comes back with the backup (restored over a new client file) or stays
// from the file replaced (by a backup taken before the table held a row).
TEST(RestoreMenu, ATableWhoseRowsWereAllDeletedKeepsItsHighestKey)
{
    Program p;
    p.makeDefaults();
    p.start();
    session::Session &st = apptest::state();
    const QString early = p.s.path(QStringLiteral("early.mdb")), emptied = p.s.path(QStringLiteral("emptied.mdb"));
    ASSERT_EQ(mixturesMark(p.clientPath()), QStringList());
    ASSERT_EQ(throughMenu(p, "mnuBackupClient", early), p.clientPath() + QStringLiteral(" was copied to ") + early + QStringLiteral("."));
    for (int i = 1; i <= 3; ++i)
        st.dbClient->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME]) VALUES (1, ?, 'm')"), {i});
    st.dbClient->execute(QStringLiteral("DELETE FROM mixtures"));
    ASSERT_EQ(mixturesMark(p.clientPath()), QStringList{QStringLiteral("mixtures=3")});
    ASSERT_EQ(throughMenu(p, "mnuBackupClient", emptied), p.clientPath() + QStringLiteral(" was copied to ") + emptied + QStringLiteral("."));
    EXPECT_EQ(mixturesMark(emptied), QStringList{QStringLiteral("mixtures=3")});

    const QString fresh = p.s.path(QStringLiteral("fresh.mdb"));
    ASSERT_EQ(throughMenu(p, "mnuNewClient", fresh), fresh + QStringLiteral(" was created."));
    ASSERT_EQ(st.strClientPath, fresh);
    ASSERT_EQ(mixturesMark(fresh), QStringList());
    ASSERT_EQ(throughMenu(p, "mnuRestoreClient", emptied), fresh + QStringLiteral(" was restored from ") + emptied + QStringLiteral("."));
    EXPECT_EQ(addedMixture(*st.dbClient), 4);

    st.dbClient->execute(QStringLiteral("DELETE FROM mixtures"));
    ASSERT_EQ(throughMenu(p, "mnuRestoreClient", early), fresh + QStringLiteral(" was restored from ") + early + QStringLiteral("."));
    EXPECT_EQ(addedMixture(*st.dbClient), 5);
}

namespace {

// A client file of one tank per entry (identification, name of its one mixture), keys 1, 2, ...
void makeNamedTanks(const QString &path, const std::vector<std::pair<QString, QString>> &tanks)
{
    makeClientDb(path, int(tanks.size()));
    db::Engine engine;
    db::Database *d = engine.open(path);
    qlonglong id = 0;
    for (const auto &[userId, mixture] : tanks) {
        ++id;
        d->execute(QStringLiteral("UPDATE tank SET [USER ID] = ? WHERE ID = ?"), {userId, id});
        d->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME]) VALUES (?, 1, ?)"), {id, mixture});
    }
    engine.closeAll();
}

// Data > Tanks > Edit Record, the chooser's first entry, Edit: the tank form, shown without blocking.
tankform::frmTank *openFirstTank(Program &p)
{
    p.modal.on(QStringLiteral("frmeditrec"), [](QWidget *d) {
        auto *chooser = as<tankform::frmeditrec>(d);
        oxtest::UiDriver::select(chooser->dbcboID, 0);
        oxtest::UiDriver::click(chooser->cmdEdit);
    });
    menuAction(p.w.get(), "mnuEditTank")->trigger();
    return tankform::currentForm();
}

// The client file holds OLD-1; a backup holds RESTORED-1 and RESTORED-2. OLD-1 is open in the
// tank form, with one character typed and not saved.
struct OpenTankBeforeAFileChange : Program {
    QString backup = s.path(QStringLiteral("backup.mdb"));
    tankform::frmTank *form = nullptr;
    QStringList clientBefore;
    OpenTankBeforeAFileChange()
    {
        makeTankDb(tankPath());
        makeNamedTanks(clientPath(), {{QStringLiteral("OLD-1"), QStringLiteral("Benzene")}});
        makeNamedTanks(backup, {{QStringLiteral("RESTORED-1"), QStringLiteral("Toluene")},
                                {QStringLiteral("RESTORED-2"), QStringLiteral("Toluene")}});
        start();
        form = openFirstTank(*this);
        if (!form)
            return;
        oxtest::UiDriver::type(form->txtDesc, QStringLiteral("x"));
        clientBefore = everyRow(clientPath());
        ui.clearMessages();
    }
    bool formOpen() const { return tankform::currentForm() && tankform::currentForm() == form; }
    // Leaves the form as it is left by a person who keeps nothing.
    void closeForm()
    {
        if (!formOpen())
            return;
        ui.answer(MsgResult::No);
        oxtest::UiDriver::click(form->cmdClose);
    }
};

// What a restore that a window stopped says.
QString notRestored(const QString &current, const QString &chosen)
{
    return QStringLiteral("%1 was not restored from %2: a window that works on it stayed open. Nothing was changed.").arg(current, chosen);
}

} // namespace

// A restore replaces the file under the open tank form: the form is asked first, as its Close
// asks, and after it the rows are the backup's whatever the answer; Cancel restores nothing.
TEST(RestoreMenu, AnOpenTankFormIsAskedFirstAndCannotWriteOverTheRestoredRows)
{
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No, MsgResult::Cancel}) {
        SCOPED_TRACE(int(answer));
        OpenTankBeforeAFileChange p;
        ASSERT_NE(p.form, nullptr);
        const bool restored = answer != MsgResult::Cancel;
        const QStringList backupRows = everyRow(p.backup);
        p.ui.answerFile(p.backup);
        p.ui.answer(answer); // "Save Changes?"
        p.ui.answer(MsgResult::OK); // restored, or not
        menuAction(p.w.get(), "mnuRestoreClient")->trigger();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!restored) {
            EXPECT_EQ(p.ui.messageTexts(), (QStringList{QStringLiteral("Save Changes?"), notRestored(p.clientPath(), p.backup)}));
            EXPECT_TRUE(p.formOpen());
            EXPECT_EQ(everyRow(p.clientPath()), p.clientBefore);
            p.closeForm();
            EXPECT_EQ(everyRow(p.clientPath()), p.clientBefore);
            continue;
        }
        EXPECT_EQ(p.ui.messageTexts(), (QStringList{QStringLiteral("Save Changes?"),
                                                    p.clientPath() + QStringLiteral(" was restored from ") + p.backup + QStringLiteral(".")}));
        EXPECT_EQ(tankform::currentForm(), nullptr);
        EXPECT_EQ(everyRow(p.clientPath()), backupRows);
        // The restored tanks are what the program now works on.
        tankform::frmTank *f = openFirstTank(p);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->txtUserID->text(), QStringLiteral("RESTORED-1"));
        p.ui.answer(MsgResult::No);
        oxtest::UiDriver::click(f->cmdClose);
        EXPECT_EQ(everyRow(p.clientPath()), backupRows);
    }
}

// Yes to the open form's question, and the form refuses its save (the tank's identification was
// deleted): the form stays open with its message, and the restore ends saying that it was not
// made. The client file is not the backup's.
TEST(RestoreMenu, AFormThatRefusesItsSaveStopsTheRestoreWhichSaysSo)
{
    Program p;
    p.makeDefaults(3);
    const QString backup = p.s.path(QStringLiteral("backup.mdb"));
    makeNamedTanks(backup, {{QStringLiteral("RESTORED-1"), QStringLiteral("Toluene")}});
    p.start();
    tankform::frmTank *form = openFirstTank(p);
    ASSERT_NE(form, nullptr);
    const QStringList before = everyRow(p.clientPath());
    // The user deletes the tank's identification.
    oxtest::UiDriver::focus(form->txtUserID);
    oxtest::UiDriver::key(Qt::Key_A, Qt::ControlModifier, form->txtUserID);
    oxtest::UiDriver::key(Qt::Key_Backspace, Qt::NoModifier, form->txtUserID);
    ASSERT_EQ(form->txtUserID->text(), QString());
    p.ui.clearMessages();
    p.ui.answerFile(backup);
    p.ui.answer(MsgResult::Yes); // "Save Changes?"
    p.ui.answer(MsgResult::OK);  // the form's refusal
    p.ui.answer(MsgResult::OK);  // the restore's word
    menuAction(p.w.get(), "mnuRestoreClient")->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.ui.messageTexts(), (QStringList{QStringLiteral("Save Changes?"), tankform::msg::kNoIdentification,
                                                notRestored(p.clientPath(), backup)}));
    EXPECT_EQ(tankform::currentForm(), form);
    EXPECT_EQ(rowCount(p.s.engine, p.clientPath(), QStringLiteral("tank")), 3);
    EXPECT_NE(everyRow(p.clientPath()), everyRow(backup));
    EXPECT_EQ(p.w->panelText(1), QStringLiteral("Ready"));
    p.ui.answer(MsgResult::No); // drops the edit
    oxtest::UiDriver::click(form->cmdClose);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tankform::currentForm(), nullptr);
    EXPECT_EQ(everyRow(p.clientPath()), before);
}

namespace {
// While it lives, every connection opened refuses to change the structure of a restore's hidden
// copy (".<name>.<hex>.tmp"), as a full disk or a file system that refuses would: the copy cannot
// be brought up to date.
int refuseAlterOfCopies(void *db, int action, const char *database, const char *, const char *, const char *)
{
    if (action != SQLITE_ALTER_TABLE || !database) // its first text names the database
        return SQLITE_OK;
    const char *file = sqlite3_db_filename(static_cast<sqlite3 *>(db), database);
    return file && QString::fromUtf8(file).endsWith(QLatin1String(".tmp")) ? SQLITE_DENY : SQLITE_OK;
}
int watchForCopies(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_set_authorizer(db, refuseAlterOfCopies, db);
    return SQLITE_OK;
}
struct CopiesCannotBeBroughtUpToDate {
    CopiesCannotBeBroughtUpToDate() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchForCopies)); }
    ~CopiesCannotBeBroughtUpToDate() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watchForCopies)); }
};
} // namespace

// A restore refused part-way names the file the user chose, never the hidden copy the restore
// made of it, and changes nothing: here a backup of an earlier version, whose copy cannot be
// given the column it lacks, and a backup larger than the disk allows.
TEST(RestoreMenu, ARefusedRestoreNamesTheChosenFile)
{
    Program p;
    p.makeDefaults(3);
    const QString older = p.s.path(QStringLiteral("older.mdb"));
    makeClientDb(older, 5, 0, false);
    const QString large = p.s.path(QStringLiteral("large.mdb"));
    makeClientDb(large, 5, 3000);
    p.start();
    const QStringList before = everyRow(p.clientPath());
    for (const QString &chosen : {older, large}) {
        SCOPED_TRACE(chosen.toStdString());
        oxtest::ReportRecorder rec;
        p.ui.clearMessages();
        p.ui.answerFile(chosen);
        {
            std::optional<CopiesCannotBeBroughtUpToDate> refuse;
            std::optional<FileSizeLimit> full;
            if (chosen == older)
                refuse.emplace();
            else
                full.emplace(QFileInfo(p.clientPath()).size() + 64 * 1024);
            menuAction(p.w.get(), "mnuRestoreClient")->trigger();
        }
        EXPECT_TRUE(p.ui.messageTexts().isEmpty());
        ASSERT_EQ(rec.errors.size(), 1u);
        const QString said = rec.errors[0].description;
        EXPECT_TRUE(said.contains(chosen)) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String(".tmp"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String(".client1.mdb"))) << said.toStdString();
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("MDIForm1."));
        EXPECT_EQ(everyRow(p.clientPath()), before);
        EXPECT_EQ(QDir(p.s.dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
        ASSERT_NE(apptest::state().dbClient, nullptr);
        EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), 3);
        EXPECT_EQ(p.w->panelText(1), QStringLiteral("Ready"));
    }
}

// A restore or a backup into a folder without the room names the file there that could not be
// written, in the system's words, never the file read: the restore's copy of the backup beside
// the client database does not fit, or it fits and the database's growth does not; the backup's
// copy does not fit beside the chosen file. The databases stay whole and as they were, the
// program on them, and nothing is left in the full folder.
TEST(RestoreMenu, ARestoreOrABackupIntoAFullFolderNamesTheFileThere)
{
    enum Case { CopyDoesNotFit, CopyFits, Backup };
    for (const Case c : {CopyDoesNotFit, CopyFits, Backup}) {
        SCOPED_TRACE(c == CopyDoesNotFit ? "restore, the copy does not fit"
                     : c == CopyFits     ? "restore, the copy fits and the database's growth does not"
                                         : "backup");
        Program p;
        p.makeDefaults(3);
        const QString folder = p.s.path(QStringLiteral("full"));
        oxtest::TmpfsMount disk(folder, 8 << 20);
        if (!disk.mounted()) {
            OX_SKIP_OUTSIDE_CI("a full folder needs a small disk of its own (a tmpfs, mounted as root)");
        }
        const QString large = p.s.path(QStringLiteral("large.mdb"));
        makeClientDb(large, 5, 3000);
        // Restored: the client database lies in the full folder. Backed up: the backup goes there.
        const QString client = c == Backup ? p.clientPath() : QDir(folder).filePath(QStringLiteral("client1.mdb"));
        if (c == Backup) {
            ASSERT_TRUE(QFile::copy(large, client + QStringLiteral(".new")));
            ASSERT_TRUE(QFile::remove(client));
            ASSERT_TRUE(QFile::rename(client + QStringLiteral(".new"), client));
        } else {
            ASSERT_TRUE(QFile::copy(p.clientPath(), client));
        }
        ui::saveSetting(ui::kKeyClient, client);
        p.start();
        ASSERT_EQ(apptest::state().strClientPath, client);
        const QByteArray clientBytes = fileBytes(client), tankBytes = fileBytes(p.tankPath()), largeBytes = fileBytes(large);
        const qint64 size = QFileInfo(large).size();
        dbtest::leaveFree(folder, c == CopyFits ? size + 64 * 1024 : size / 2);
        const QStringList inFolder = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const QString target = QDir(folder).filePath(QStringLiteral("backup.mdb"));

        oxtest::ReportRecorder rec;
        p.ui.clearMessages();
        p.ui.answerFile(c == Backup ? target : large);
        menuAction(p.w.get(), c == Backup ? "mnuBackupClient" : "mnuRestoreClient")->trigger();
        EXPECT_EQ(p.ui.messageTexts().join(QLatin1Char('\n')).toStdString(), "");
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].where.toStdString(), "MDIForm1.");
        EXPECT_EQ(rec.errors[0].number, db::ErrNoRoom);
        EXPECT_EQ(rec.errors[0].description.toStdString(),
                  QStringLiteral("Could not write '%1': %2.").arg(c == Backup ? target : client, QString::fromLocal8Bit(std::strerror(ENOSPC))).toStdString());
        EXPECT_EQ(fileBytes(client), clientBytes);
        EXPECT_EQ(fileBytes(p.tankPath()), tankBytes);
        EXPECT_EQ(fileBytes(large), largeBytes);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), inFolder);
        ASSERT_NE(apptest::state().dbClient, nullptr);
        EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), c == Backup ? 5 : 3);
        EXPECT_EQ(p.w->panelText(1), QStringLiteral("Ready"));
        p.w.reset();
        p.s.engine.closeAll();
    }
}

// Another program inside a write transaction on the client file: the restore waits for it, then
// leaves the file as it is and says so, naming the file; the program goes on with the file, and
// the other program's commit lands. Ended in time, the restore follows it.
TEST(RestoreMenu, AFileAnotherProgramWritesIsWaitedForOrLeftAsItIs)
{
    Program p;
    p.makeDefaults(3);
    const QString backup = p.s.path(QStringLiteral("backup.mdb"));
    makeNamedTanks(backup, {{QStringLiteral("RESTORED-1"), QStringLiteral("Toluene")}});
    p.start();
    for (const bool inTime : {false, true}) {
        SCOPED_TRACE(inTime ? "ends in time" : "holds on");
        // Ended in time: our wait outlasts any delay of a loaded machine. Held on: a short one.
        oxtest::BusyTimeoutFor wait(inTime ? 120000 : 400);
        oxtest::ReportRecorder rec;
        p.ui.clearMessages();
        OtherProgramWriting other(p.clientPath(), "UPDATE tank SET [USER ID] = 'OTHER' WHERE ID = 1");
        ASSERT_TRUE(other.writing());
        const QByteArray held = fileBytes(p.clientPath());
        if (inTime) {
            // A window of the program's that the restore closes just before it writes the file.
            auto *open = new QDialog(p.w.get());
            open->setAttribute(Qt::WA_DeleteOnClose); // no later close reaches this iteration's writer
            QObject::connect(open, &QDialog::finished, open, [&other] { other.go(); });
            open->show();
            other.commitAfterGo();
        }
        p.ui.answerFile(backup);
        p.ui.answer(MsgResult::OK);
        menuAction(p.w.get(), "mnuRestoreClient")->trigger();
        EXPECT_TRUE(rec.errors.empty());
        ASSERT_NE(apptest::state().dbClient, nullptr);
        if (inTime) {
            EXPECT_EQ(other.committed(), SQLITE_OK);
            EXPECT_EQ(p.ui.messageTexts(), QStringList{p.clientPath() + QStringLiteral(" was restored from ") + backup + QStringLiteral(".")});
            EXPECT_EQ(everyRow(p.clientPath()), everyRow(backup));
        } else {
            EXPECT_EQ(p.ui.messageTexts(), QStringList{QStringLiteral("The database %1 is in use by another program. It was not "
                                                                      "restored from %2; nothing in it was changed.").arg(p.clientPath(), backup)});
            EXPECT_EQ(p.ui.messages()[0].icon, ui::MsgIcon::Exclamation);
            EXPECT_EQ(fileBytes(p.clientPath()), held);
            EXPECT_EQ(other.commit(), SQLITE_OK);
            auto rs = apptest::state().dbClient->openDynaset(QStringLiteral("SELECT [USER ID] FROM tank WHERE ID = 1"));
            EXPECT_EQ(db::toText(rs->value(0)), QStringLiteral("OTHER"));
        }
        EXPECT_EQ(p.w->panelText(1), QStringLiteral("Ready"));
    }
}

// A new client database and a change of locations put another file under the open tank form in
// the same way: its question comes first, and Cancel there leaves everything as it was.
TEST(FileMenu, AnOpenTankFormIsAskedBeforeTheClientFileChanges)
{
    enum Item { NewClient, ChangeLocations };
    for (const Item item : {NewClient, ChangeLocations}) {
        for (const MsgResult answer : {MsgResult::No, MsgResult::Cancel}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(item).arg(int(answer)).toStdString());
            OpenTankBeforeAFileChange p;
            ASSERT_NE(p.form, nullptr);
            const bool changed = answer != MsgResult::Cancel;
            const QString made = p.s.path(QStringLiteral("made.mdb"));
            if (item == NewClient) {
                p.ui.answerFile(made);
                p.ui.answer(answer);
                if (changed)
                    p.ui.answer(MsgResult::OK); // "... was created."
                menuAction(p.w.get(), "mnuNewClient")->trigger();
            } else {
                p.ui.answer(answer);
                p.modal.on(QStringLiteral("FrmChange"), [&](QWidget *d) {
                    auto *f = as<session::FrmChange>(d);
                    f->txtClientData->setText(p.backup);
                    p.ui.answer(MsgResult::No); // no backup
                    p.ui.answer(MsgResult::OK); // "The database locations were changed."
                    oxtest::UiDriver::click(f->cmdOK);
                });
                menuAction(p.w.get(), "mnuChangeDBLOc")->trigger();
                EXPECT_EQ(p.modal.shown(QStringLiteral("FrmChange")), changed ? 1 : 0);
            }
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(p.ui.messageTexts().isEmpty());
            EXPECT_EQ(p.ui.messageTexts().front(), QStringLiteral("Save Changes?"));
            EXPECT_EQ(p.formOpen(), !changed);
            const QString expectedPath = !changed ? p.clientPath() : item == NewClient ? made : p.backup;
            EXPECT_EQ(apptest::state().strClientPath, expectedPath);
            EXPECT_EQ(apptest::state().dbClient->path(), expectedPath);
            EXPECT_EQ(QFileInfo::exists(made), changed && item == NewClient);
            EXPECT_EQ(everyRow(p.clientPath()), p.clientBefore); // No wrote nothing
            p.closeForm();
        }
    }
}

// The 4.03 Update corrects profile 6 only where it is the 'Jet Kerosene' profile; anywhere else
// it changes no row and says that nothing needed updating.
TEST(FixDataMenu, ChangesOnlyTheJetKeroseneProfile)
{
    const QString done = QStringLiteral(
        "The update was successful.  If you have used the 'Jet Kerosene' speciation profile in any of your tanks "
        "you should change the liquid weight percents for Hexane (n) and Benzene to 0.005 and 0.004, respectively.");
    const QString notJet = QStringLiteral(
        "Nothing needed updating: speciation profile 6 of the tank database is not the 'Jet Kerosene' profile.  "
        "Nothing was changed.");
    const QString noRows = QStringLiteral(
        "The 'Jet Kerosene' speciation profile rows for Hexane (-n) and Benzene were not found in the tank "
        "database.  Nothing was changed.");
    const auto shipped = [](const QString &path) {
        ASSERT_TRUE(QFile::copy(QDir(oxtest::programDir()).filePath(QStringLiteral("tankdata.mdb")), path));
    };
    const auto renamed = [](const QString &path) {
        makeTankDb(path);
        db::Engine engine;
        engine.open(path)->execute(QStringLiteral("UPDATE [profile names] SET [Profile Name] = 'Crude oil' WHERE [Spec ID] = 6"));
        engine.closeAll();
    };
    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
        const QString &message;
        QStringList changed; // the rows of profile components that differ afterwards
    };
    const Case cases[] = {
        {"the shipped reference file", shipped, notJet, {}},
        {"profile 6 of another name", renamed, notJet, {}},
        {"Jet Kerosene without the two rows", [](const QString &path) { makeTankDb(path, false); }, noRows, {}},
        {"Jet Kerosene", [](const QString &path) { makeTankDb(path); }, done,
         {"profile components|6|Hexane (-n)|<null>|0.005|0|0|0|0", "profile components|6|Benzene|<null>|0.004|0|0|0|0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        c.make(p.tankPath());
        ASSERT_FALSE(HasFatalFailure());
        makeClientDb(p.clientPath());
        p.start();
        const QStringList before = everyRow(p.tankPath());
        ASSERT_FALSE(before.isEmpty());
        for (int run = 1; run <= 2; ++run) {
            p.ui.answer(MsgResult::OK);
            menuAction(p.w.get(), "mnuFixData")->trigger();
            EXPECT_EQ(p.ui.lastMessage(), c.message);
            EXPECT_EQ(p.ui.messages().back().icon, ui::MsgIcon::Information);
            const QStringList after = everyRow(p.tankPath());
            QStringList added, removed;
            for (const QString &row : after)
                if (!before.contains(row))
                    added << row;
            for (const QString &row : before)
                if (!after.contains(row))
                    removed << row;
            added.sort();
            QStringList expected = c.changed;
            expected.sort();
            EXPECT_EQ(added, expected) << "run " << run;
            EXPECT_EQ(removed.size(), expected.size()) << "run " << run;
        }
    }
}

TEST(ChangeLocations, ChecksBeforeSwitchingEachSide)
{
    Program p;
    p.makeDefaults();
    p.start();
    const QString tank2 = p.s.path(QStringLiteral("Other/Tank2.mdb"));
    const QString client2 = p.s.path(QStringLiteral("Other/Client2.mdb"));
    QDir().mkpath(p.s.path(QStringLiteral("Other")));
    makeTankDb(tank2);
    makeClientDb(client2, 5);
    const QString badTank = p.s.path(QStringLiteral("Other/bad.mdb"));
    makeDbWithout(badTank, true, QStringLiteral("met"));

    auto runDialog = [&](std::function<void(session::FrmChange *)> act) {
        p.modal.on(QStringLiteral("FrmChange"), [act](QWidget *d) { act(as<session::FrmChange>(d)); });
        menuAction(p.w.get(), "mnuChangeDBLOc")->trigger();
    };

    // Nothing changed (the same file under another spelling): the message, nothing reopened.
    db::Database *tankBefore = apptest::state().dbTankData;
    runDialog([&](session::FrmChange *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Change Database Files"));
        EXPECT_EQ(f->txtTankData->text(), p.tankPath());
        // The defaults named are the files in the program's folder.
        EXPECT_EQ(f->lblTankData2->text(), QStringLiteral("Default is ") + p.s.path(QStringLiteral("tankdata.mdb")));
        EXPECT_EQ(f->lblClientData2->text(), QStringLiteral("Default is ") + p.s.path(QStringLiteral("client1.mdb")));
        f->txtTankData->setText(otherSpelling(p.tankPath()));
        p.ui.answer(MsgResult::OK);
        oxtest::UiDriver::click(f->cmdOK);
        EXPECT_FALSE(f->isVisible());
    });
    EXPECT_EQ(p.ui.lastMessage(), QStringLiteral("The database locations were changed."));
    EXPECT_EQ(apptest::state().dbTankData, tankBefore);

    // A bad tank file: its message and no claim that anything changed; the dialog stays open.
    p.ui.clearMessages();
    runDialog([&](session::FrmChange *f) {
        f->txtTankData->setText(badTank);
        p.ui.answer(MsgResult::OK);
        oxtest::UiDriver::click(f->cmdOK);
        EXPECT_TRUE(f->isVisible());
        oxtest::UiDriver::click(f->cmdClose);
    });
    EXPECT_EQ(p.ui.messageTexts(), QStringList{QStringLiteral("The tank database you specified does not have the correct format.")});
    EXPECT_EQ(apptest::state().strTankDataPath, p.tankPath());
    EXPECT_EQ(apptest::state().dbTankData, tankBefore);
    EXPECT_EQ(ui::getSetting(ui::kKeyTankData), p.tankPath());

    // A good tank file and a bad client file: the tank side switches; the client message.
    p.ui.clearMessages();
    runDialog([&](session::FrmChange *f) {
        f->txtTankData->setText(tank2);
        f->txtClientData->setText(badTank);
        p.ui.answer(MsgResult::No);
        p.ui.answer(MsgResult::OK);
        oxtest::UiDriver::click(f->cmdOK);
        EXPECT_TRUE(f->isVisible());
        oxtest::UiDriver::click(f->cmdClose);
    });
    EXPECT_EQ(p.ui.messageTexts(), (QStringList{QStringLiteral("Do you want to backup the tank database?"),
                                                QStringLiteral("The client database you specified does not have the correct format.")}));
    EXPECT_EQ(p.ui.messages()[0].icon, ui::MsgIcon::Question);
    EXPECT_EQ(apptest::state().strTankDataPath, tank2);
    EXPECT_EQ(apptest::state().dbTankData->path(), tank2);
    EXPECT_EQ(ui::getSetting(ui::kKeyTankData), tank2);
    EXPECT_EQ(p.w->panelText(2), tank2);
    EXPECT_EQ(apptest::state().strClientPath, p.clientPath());

    // The client file, with a backup of the old one first.
    p.ui.clearMessages();
    runDialog([&](session::FrmChange *f) {
        f->txtClientData->setText(client2);
        p.ui.answer(MsgResult::Yes);
        p.ui.answerFile(p.s.path(QStringLiteral("old-client.mdb")));
        p.ui.answer(MsgResult::OK, 2);
        oxtest::UiDriver::click(f->cmdOK);
    });
    EXPECT_EQ(p.ui.lastMessage(), QStringLiteral("The database locations were changed."));
    EXPECT_EQ(rowCount(p.s.engine, p.s.path(QStringLiteral("old-client.mdb")), QStringLiteral("tank")), 3);
    EXPECT_EQ(apptest::state().dbClient->path(), client2);
    EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), 5);
    EXPECT_EQ(ui::getSetting(ui::kKeyClient), client2);
    EXPECT_EQ(p.w->panelText(3), client2);

    // Browsing: a cancelled dialog leaves the box as it was.
    runDialog([&](session::FrmChange *f) {
        p.ui.cancelFile();
        oxtest::UiDriver::click(f->cmdBrowseTank);
        EXPECT_EQ(f->txtTankData->text(), tank2);
        p.ui.answerFile(p.tankPath());
        oxtest::UiDriver::click(f->cmdBrowseTank);
        EXPECT_EQ(f->txtTankData->text(), p.tankPath());
        oxtest::UiDriver::click(f->cmdClose);
    });
    EXPECT_EQ(apptest::state().strTankDataPath, tank2);
}

// A file of the right kind that cannot be used (read-only; left in write-ahead-log mode by a
// program that still has it open) is refused before the backup question: no backup is offered of
// a database that stays in use. The dialog stays open, the program on its file.
TEST(ChangeLocations, AFileThatCannotBeUsedIsRefusedBeforeTheBackupQuestion)
{
    Program p;
    p.makeDefaults();
    p.start();
    QDir().mkpath(p.s.path(QStringLiteral("Other")));
    // As root (who may write any file) on a file system mounted read-only; else without the
    // permission to write.
    const QString folder = p.s.path(QStringLiteral("readonly"));
    oxtest::TmpfsMount mount(folder, 8 << 20);
    const QString readOnly = QDir(folder).filePath(QStringLiteral("ReadOnly.mdb"));
    makeClientDb(readOnly, 5);
    if (mount.mounted())
        ASSERT_TRUE(mount.makeReadOnly());
    else
        ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString why = mount.mounted() ? QStringLiteral("it is on a read-only file system")
                                        : QStringLiteral("you may not change it or its folder");
    const QString held = p.s.path(QStringLiteral("Other/Held.mdb"));
    makeClientDb(held, 5);
    sqlite3 *other = nullptr; // the other program: it keeps the file open in write-ahead-log mode
    ASSERT_EQ(sqlite3_open_v2(held.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode = WAL; SELECT COUNT(*) FROM tank", nullptr, nullptr, nullptr), SQLITE_OK);
    db::Database *clientBefore = apptest::state().dbClient;
    for (const QString &file : {readOnly, held}) {
        SCOPED_TRACE(file.toStdString());
        oxtest::ReportRecorder rec;
        p.ui.clearMessages();
        const QByteArray bytes = fileBytes(file);
        p.modal.on(QStringLiteral("FrmChange"), [&](QWidget *d) {
            auto *f = as<session::FrmChange>(d);
            f->txtClientData->setText(file);
            if (file == held)
                p.ui.answer(MsgResult::OK);
            oxtest::UiDriver::click(f->cmdOK);
            EXPECT_TRUE(f->isVisible());
            oxtest::UiDriver::click(f->cmdClose);
        });
        menuAction(p.w.get(), "mnuChangeDBLOc")->trigger();
        EXPECT_FALSE(p.ui.messageTexts().contains(QStringLiteral("Do you want to backup the client database?")));
        EXPECT_TRUE(p.ui.fileRequests().empty());
        if (file == readOnly) {
            EXPECT_TRUE(p.ui.messageTexts().isEmpty());
            ASSERT_EQ(rec.errors.size(), 1u);
            EXPECT_EQ(rec.errors[0].description,
                      QStringLiteral("The database '%1' is read-only (%2): changes to it cannot be saved.").arg(file, why));
        } else {
            EXPECT_TRUE(rec.errors.empty());
            ASSERT_EQ(p.ui.messageTexts().size(), 1);
            EXPECT_TRUE(p.ui.messageTexts()[0].startsWith(QStringLiteral("The database %1 is in use by another program").arg(file)))
                << p.ui.messageTexts()[0].toStdString();
        }
        EXPECT_EQ(fileBytes(file), bytes);
        EXPECT_EQ(apptest::state().strClientPath, p.clientPath());
        EXPECT_EQ(apptest::state().dbClient, clientBefore);
        EXPECT_EQ(ui::getSetting(ui::kKeyClient), p.clientPath());
        EXPECT_EQ(p.s.engine.openDatabases().size(), 2u); // nothing of the refused file stays open
    }
    sqlite3_close(other);
    p.w.reset();
    p.s.engine.closeAll();
}

TEST(WelcomeMenu, OpensOrCreatesATank)
{
    Program p;
    p.makeDefaults(4); // USER IDs T4, (Null), T2, T1
    QStringList calls;
    // The tank form the welcome menu opened: a new record shows it modally, a stored one without
    // blocking, its snapshot taken.
    const auto closeNewTank = [&](QWidget *d) {
        auto *f = as<tankform::frmTank>(d);
        calls << QStringLiteral("new ") + f->windowTitle();
        p.ui.answer(MsgResult::No); // "Save Changes?": the new record goes
        oxtest::UiDriver::click(f->cmdClose);
    };
    const auto openedRecord = [&] {
        if (tankform::frmTank *f = tankform::currentForm()) {
            calls << QStringLiteral("edit %1 %2 %3").arg(f->tankId()).arg(f->txtTankType->text())
                         .arg(int(tankform::snapshot().tankId == f->tankId()));
            f->closeDecided = true;
            f->unload();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    QStringList listed;
    p.modal.on(QStringLiteral("frmqmenu"), [&](QWidget *d) {
        auto *f = as<shell::frmqmenu>(d);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Welcome to OXTAL 4.0.9d"));
        // A screen reader reads each list by the option above it.
        for (const auto &[list, caption] : {std::pair<QWidget *, const char *>{f->lstTankTypes, "Create a New Tank Record"},
                                            {f->dblstTanks, "Open an Existing Tank Record"}}) {
            QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(list);
            ASSERT_NE(spoken, nullptr);
            EXPECT_EQ(spoken->text(QAccessible::Name).toStdString(), std::string(caption));
        }
        EXPECT_TRUE(f->optNew->value());
        EXPECT_EQ(f->lstTankTypes->listIndex(), 0);
        EXPECT_FALSE(f->dblstTanks->isEnabled());
        for (int i = 0; i < f->dblstTanks->listCount(); ++i)
            listed << f->dblstTanks->list(i);
        oxtest::UiDriver::click(f->optOpen);
        EXPECT_FALSE(f->cmdOK->isEnabled());
        oxtest::UiDriver::select(f->dblstTanks, 1);
        EXPECT_TRUE(f->cmdOK->isEnabled());
        EXPECT_EQ(f->txtTankType->text(), QStringLiteral("Internal Floating Roof Tank"));
        oxtest::UiDriver::click(f->cmdOK);
    });
    p.start();
    openedRecord();
    EXPECT_EQ(listed, (QStringList{"T1", "T2", "T4"}));
    EXPECT_EQ(calls, QStringList{QStringLiteral("edit 3 Internal Floating Roof Tank 1")});

    // Picking a tank, then "Create": OK creates a tank of the highlighted type.
    calls.clear();
    p.modal.on(QStringLiteral("frmqmenu"), [&](QWidget *d) {
        auto *f = as<shell::frmqmenu>(d);
        oxtest::UiDriver::click(f->optOpen);
        oxtest::UiDriver::select(f->dblstTanks, 0);
        oxtest::UiDriver::click(f->optNew);
        oxtest::UiDriver::select(f->lstTankTypes, 2);
        p.ui.whenModal(closeNewTank);
        oxtest::UiDriver::click(f->cmdOK);
    });
    p.w.reset();
    p.start();
    EXPECT_EQ(calls, QStringList{QStringLiteral("new Internal Floating Roof Tank")});

    // A double-click on a type creates at once.
    calls.clear();
    p.modal.on(QStringLiteral("frmqmenu"), [&](QWidget *d) {
        p.ui.whenModal(closeNewTank);
        oxtest::UiDriver::doubleClick(as<shell::frmqmenu>(d)->lstTankTypes, 4);
    });
    p.w.reset();
    p.start();
    EXPECT_EQ(calls, QStringList{QStringLiteral("new Domed External Floating Roof Tank")});
}

TEST(ReportMenu, SetsTypeAndPeriodThenOpensTheChooser)
{
    Program p;
    p.makeDefaults();
    p.start();
    struct Case { const char *item, *type, *period, *form; };
    const Case cases[] = {
        {"mnuAnnBrief", "Brief", "Annual", "Frmtankrep"}, {"mnuAnnSummary", "Summary", "Annual", "Frmtankrep"},
        {"mnuAnnDetail", "Detail", "Annual", "Frmtankrep"}, {"mnuMonBrief", "Brief", "Monthly", "Frmmonth"},
        {"mnuMonSummary", "Summary", "Monthly", "Frmmonth"}, {"mnuDetail", "Detail", "Monthly", "Frmmonth"},
    };
    for (const Case &c : cases) {
        QString seen;
        const QString form = QString::fromLatin1(c.form);
        p.modal.on(form, [&](QWidget *d) {
            const report::ReportRequest *request = nullptr;
            const report::ReportEnv *env = nullptr;
            if (auto *tanks = dynamic_cast<report::Frmtankrep *>(d))
                request = &tanks->request, env = &tanks->env;
            else if (auto *months = dynamic_cast<report::Frmmonth *>(d))
                request = &months->request, env = &months->env;
            ASSERT_NE(request, nullptr);
            seen = request->kind + QLatin1Char('/') + request->period;
            EXPECT_EQ(env->client, apptest::state().dbClient);
            d->close();
        });
        menuAction(p.w.get(), c.item)->trigger();
        EXPECT_EQ(seen, QString::fromLatin1(c.type) + QLatin1Char('/') + QString::fromLatin1(c.period)) << c.item;
    }
}

TEST(Startup, ClosingTheLocateDialogBringsItBack)
{
    Program p;
    makeClientDb(p.clientPath());
    const QString good = p.s.path(QStringLiteral("ref.mdb"));
    makeTankDb(good);
    int shown = 0;
    p.modal.on(QStringLiteral("Frmtankdata"), [&](QWidget *d) {
        auto *f = as<session::Frmtankdata>(d);
        if (++shown == 1) {
            f->close(); // the window manager's close: no file yet
            return;
        }
        f->txtTankPath->setText(good);
        oxtest::UiDriver::click(f->cmdOK);
    });
    p.start();
    EXPECT_EQ(shown, 2);
    ASSERT_NE(apptest::state().dbTankData, nullptr);
    EXPECT_EQ(apptest::state().dbTankData->path(), good);
    EXPECT_EQ(p.modal.shown(QStringLiteral("frmqmenu")), 1);
}

// -- a file lacking a column, a file in use by another copy of the program, F1 on the windows

namespace {
// A database of the kind with every table, but `table` without `column`.
void makeDbWithoutColumn(const QString &path, bool tank, const QString &table, const QString &column)
{
    std::vector<db::TableSchema> tables = tank ? db::tankDataSchema() : db::clientSchema();
    for (auto &t : tables)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) {
            std::erase_if(t.columns, [&](const db::ColumnSchema &c) { return c.name == column; });
            std::erase_if(t.indexes, [&](const db::IndexSchema &i) { return i.columns.contains(column); });
        }
    db::Engine engine;
    engine.create(path, tables);
    engine.closeAll();
}
} // namespace

TEST(Startup, AFileLackingAColumnIsLocatedWithTheTableAndColumnNamed)
{
    struct Case { bool tank; const char *table; const char *column; };
    const Case cases[] = {{false, "emission", "S_LOSS"}, {false, "tank", "DIAMETER"}, {true, "met", "TAX_ANN"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        Program p;
        p.makeDefaults();
        const QString bad = p.s.path(QStringLiteral("old.mdb"));
        makeDbWithoutColumn(bad, c.tank, QString::fromLatin1(c.table), QString::fromLatin1(c.column));
        const QByteArray badBytes = fileBytes(bad);
        ui::saveSetting(c.tank ? ui::kKeyTankData : ui::kKeyClient, bad);
        const QString dialog = c.tank ? QStringLiteral("Frmtankdata") : QStringLiteral("Frmclientdata");
        QStringList shownBefore;
        p.modal.on(dialog, [&](QWidget *d) {
            shownBefore = p.ui.messageTexts();
            auto *f = as<session::LocateForm>(d);
            f->pathBox()->setText(c.tank ? p.tankPath() : p.clientPath());
            oxtest::UiDriver::click(f->cmdOK);
        });
        p.ui.answer(MsgResult::OK);
        p.start();
        EXPECT_EQ(p.modal.shown(dialog), 1);
        EXPECT_EQ(shownBefore, QStringList{QStringLiteral("The table '%1' of '%2' has no column '%3'.  Please locate another file.")
                                               .arg(QString::fromLatin1(c.table), bad, QString::fromLatin1(c.column))});
        EXPECT_EQ(fileBytes(bad), badBytes);
        ASSERT_NE(c.tank ? apptest::state().dbTankData : apptest::state().dbClient, nullptr);
        EXPECT_EQ(p.modal.shown(QStringLiteral("frmqmenu")), 1);
    }
}

// A client file that another tool left in write-ahead-log mode opens without a word, in the
// journal mode every copy of the program expects, with its rows.
TEST(Startup, AFileLeftInWriteAheadLogModeOpens)
{
    Program p;
    p.makeDefaults(3);
    {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(p.clientPath().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    ASSERT_EQ(fileBytes(p.clientPath()).at(18), 2);
    p.start();
    EXPECT_EQ(p.ui.messageTexts(), QStringList());
    EXPECT_EQ(p.modal.shown(QStringLiteral("Frmclientdata")), 0);
    ASSERT_NE(apptest::state().dbClient, nullptr);
    EXPECT_EQ(apptest::state().dbClient->path(), p.clientPath());
    auto rs = apptest::state().dbClient->openDynaset(QStringLiteral("SELECT COUNT(*) FROM tank"));
    EXPECT_EQ(db::toLong(rs->value(0)), 3);
    EXPECT_EQ(fileBytes(p.clientPath()).at(18), 1);
    EXPECT_FALSE(QFileInfo::exists(p.clientPath() + QStringLiteral("-wal")));
}

// A file of the wrong kind that another tool left in write-ahead-log mode is refused as it was
// found: what the program needs of it is checked before its journal mode is changed, so that it
// stays byte for byte as it was (still in that mode, no log or index file left beside it). The
// same when the locate dialog is given it.
TEST(Startup, AWrongKindFileInWriteAheadLogModeIsRefusedAsItIs)
{
    Program p;
    p.makeDefaults(3);
    const QString wrong = p.s.path(QStringLiteral("Other/tank-as-client.mdb"));
    QDir().mkpath(p.s.path(QStringLiteral("Other")));
    makeTankDb(wrong);
    {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(wrong.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, "PRAGMA journal_mode = WAL; PRAGMA user_version = 7", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    const QByteArray before = fileBytes(wrong);
    ASSERT_EQ(before.at(18), 2);
    const QStringList folderBefore = QDir(p.s.path(QStringLiteral("Other"))).entryList(QDir::Files | QDir::Hidden);
    ui::saveSetting(ui::kKeyClient, wrong);
    QStringList shownBefore;
    p.modal.on(QStringLiteral("Frmclientdata"), [&](QWidget *d) {
        shownBefore = p.ui.messageTexts();
        EXPECT_EQ(fileBytes(wrong), before);
        auto *f = as<session::Frmclientdata>(d);
        f->txtClientPath->setText(wrong);
        p.ui.answer(MsgResult::OK);
        oxtest::UiDriver::click(f->cmdOK);
        EXPECT_EQ(p.ui.lastMessage(), session::kLocateFormatMessage);
        EXPECT_EQ(fileBytes(wrong), before);
        f->txtClientPath->setText(p.clientPath());
        oxtest::UiDriver::click(f->cmdOK);
    });
    p.ui.answer(MsgResult::OK);
    p.start();
    EXPECT_EQ(p.modal.shown(QStringLiteral("Frmclientdata")), 1);
    ASSERT_EQ(shownBefore.size(), 1);
    EXPECT_TRUE(shownBefore[0].startsWith(QStringLiteral("'%1' has no table ").arg(wrong))) << shownBefore[0].toStdString();
    EXPECT_EQ(fileBytes(wrong), before);
    EXPECT_EQ(QDir(p.s.path(QStringLiteral("Other"))).entryList(QDir::Files | QDir::Hidden), folderBefore);
    ASSERT_NE(apptest::state().dbClient, nullptr);
    EXPECT_EQ(apptest::state().dbClient->path(), p.clientPath());
}

namespace {
const char *kHolderDir = "OX_HOLDER_DIR";
}

// Runs only as the child of the test below: the first copy of the program, running a report
// over the folder's databases. It says when it holds the client file, then keeps it until told.
TEST(FirstCopyChild, DISABLED_RunsAReportHoldingTheClientFile)
{
    const QString dir = qEnvironmentVariable(kHolderDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs as a child process of Startup.ASecondCopyWaitsThenSaysTheFileIsInUse";
    db::Engine engine;
    db::Database *tank = engine.open(QDir(dir).filePath(QStringLiteral("tankdata.mdb")));
    db::Database *client = engine.open(QDir(dir).filePath(QStringLiteral("client1.mdb")));
    report::ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Annual"));
    request.setTanks({QStringLiteral("T1"), QStringLiteral("T2")}, {1, 2});
    bool held = false;
    ox::setErrorHandler([](const ox::ReportedError &e) { std::printf("error %s\n", qPrintable(e.description)); });
    ox::setStatusHandler([&](const QString &text, bool) {
        if (held || !text.startsWith(QLatin1String("Checking tank")))
            return;
        held = true;
        // As a long run does once its changes outgrow the cache (here the deleted error rows):
        // the file is locked for writing.
        sqlite3_db_cacheflush(engine.impl()->conn->db);
        std::printf("holding\n");
        std::fflush(stdout);
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) // until the parent says "release", however long
            std::_Exit(4);
    });
    const report::RunResult result = report::RunReport(request, report::ReportEnv{client, tank, nullptr});
    std::printf("report %s\n", qPrintable(result.printWhat));
    std::fflush(stdout);
    std::_Exit(0);
}

TEST(Startup, ASecondCopyWaitsThenSaysTheFileIsInUse)
{
    oxtest::BusyTimeoutFor shortWait(1000);
    Program p;
    {
        // Two complete tanks, and the error rows of an earlier run for the report to delete.
        db::Database *tank = p.s.engine.create(p.tankPath(), db::tankDataSchema());
        db::Database *client = p.s.engine.create(p.clientPath(), db::clientSchema());
        reporttest::gen::addReferenceData(*tank);
        for (int n = 1; n <= 2; ++n) {
            const long key = reporttest::gen::addTank(*client, n, n - 1, QStringLiteral("T%1").arg(n));
            emission::CalcProp(*client, *tank, key);
        }
        db::Transaction t(p.s.engine);
        for (int i = 1; i <= 300; ++i)
            client->execute(QStringLiteral("INSERT INTO error (ID, [USER ID], error) VALUES (?, 'T1', ?)"),
                            {i, QString(200, QLatin1Char('e'))});
        t.commit();
        p.s.engine.closeAll();
    }
    QProcess first;
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kHolderDir), p.s.dir.path());
    oxtest::runChildTest(first, QStringLiteral("FirstCopyChild.*"), env);
    QByteArray out;
    while (!out.contains("holding\n") && first.waitForReadyRead(30000))
        out += first.readAllStandardOutput();
    ASSERT_TRUE(out.contains("holding\n")) << out.toStdString();

    // The second copy: waits for the lock, says the file is in use; Retry waits again, Cancel ends.
    p.modal.on(QStringLiteral("Frmclientdata"), [](QWidget *d) { as<session::LocateForm>(d)->cmdExit_Click(); });
    p.ui.answer(MsgResult::Retry);
    p.ui.answer(MsgResult::Cancel);
    QElapsedTimer waited;
    waited.start();
    p.start();
    EXPECT_GE(waited.elapsed(), 2000); // two waits of the busy timeout
    const QString inUse = QStringLiteral("The database %1 is in use by another program.").arg(p.clientPath());
    EXPECT_EQ(p.ui.messageTexts(), (QStringList{inUse, inUse}));
    EXPECT_EQ(p.ui.messages()[0].buttons, ui::MsgButtons::RetryCancel);
    EXPECT_EQ(p.modal.shown(QStringLiteral("Frmclientdata")), 0);
    EXPECT_EQ(p.ended, 1);
    EXPECT_EQ(ui::getSetting(ui::kKeyClient), QString()); // the saved location is not given up

    // The first copy's report completes once it lets go.
    first.write("release\n");
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(60000));
    out += first.readAllStandardOutput();
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(out.contains("report Report\n")) << out.toStdString();
    EXPECT_FALSE(out.contains("error ")) << out.toStdString();
}

TEST(MainWindow, F1OpensTheTopicOfTheFocusedWindow)
{
    Program p;
    p.makeDefaults();
    p.start();
    ui::setHelpFolder(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/help")));
    const auto lastPage = [&] { return QFileInfo(p.ui.openedPages().value(p.ui.openedPages().size() - 1)).fileName(); };
    oxtest::UiDriver::show(p.w.get());
    oxtest::UiDriver::key(Qt::Key_F1, Qt::NoModifier, p.w.get());
    EXPECT_EQ(lastPage(), QStringLiteral("topic20.html"));
    p.modal.on(QStringLiteral("FrmChange"), [&](QWidget *d) {
        auto *f = as<session::FrmChange>(d);
        oxtest::UiDriver::focus(f->txtClientData);
        oxtest::UiDriver::pressF1(f->txtClientData);
        EXPECT_EQ(lastPage(), QStringLiteral("topic97.html"));
        oxtest::UiDriver::click(f->cmdHelp);
        EXPECT_EQ(lastPage(), QStringLiteral("topic97.html"));
        oxtest::UiDriver::click(f->cmdClose);
    });
    menuAction(p.w.get(), "mnuChangeDBLOc")->trigger();
    EXPECT_EQ(p.ui.openedPages().size(), 3);
    ui::setHelpFolder(QString());
}

namespace {

// Two complete tanks (T1, T2) and the reference data their calculation needs, at the paths the
// program opens; `withIncomplete` adds a tank the run cannot compute (BAD).
void makeReportableDatabases(Program &p, bool withIncomplete)
{
    db::Database *tank = p.s.engine.create(p.tankPath(), db::tankDataSchema());
    db::Database *client = p.s.engine.create(p.clientPath(), db::clientSchema());
    reporttest::gen::addReferenceData(*tank);
    for (int n = 1; n <= 2; ++n) {
        const long key = reporttest::gen::addTank(*client, n, n - 1, QStringLiteral("T%1").arg(n));
        emission::CalcProp(*client, *tank, key); // as the tank form leaves a saved tank
    }
    if (withIncomplete)
        client->execute(QStringLiteral("INSERT INTO tank ([USER ID], TANK_TYPE) VALUES ('BAD', 'Vertical Fixed Roof Tank')"));
    p.s.engine.closeAll();
}

// Report > Annual > Brief over every tank, ending in the output dialog, which `output` drives
// (its own Close is pressed afterwards). Returns what the dialog was to send.
QString runBriefReport(Program &p, const std::function<void(exchange::frmprintrep *)> &output)
{
    QString printWhat;
    p.modal.on(QStringLiteral("Frmtankrep"), [&](QWidget *d) {
        auto *chooser = as<report::Frmtankrep>(d);
        oxtest::UiDriver::click(chooser->cmdSelectAll);
        p.ui.whenModal([&](QWidget *o) {
            auto *out = dynamic_cast<exchange::frmprintrep *>(o);
            ASSERT_NE(out, nullptr);
            printWhat = out->context().printWhat;
            output(out);
            oxtest::UiDriver::click(out->cmdClose);
        });
        oxtest::UiDriver::click(chooser->cmdRunReport);
        oxtest::UiDriver::click(chooser->cmdClose);
    });
    menuAction(p.w.get(), "mnuAnnBrief")->trigger();
    return printWhat;
}

// In the output dialog: File, the text format, the file name; answers the closing message.
void sendToTextFile(Program &p, exchange::frmprintrep *out, const QString &file)
{
    p.ui.whenModal([](QWidget *w) {
        auto *format = dynamic_cast<exchange::Frmexformat *>(w);
        ASSERT_NE(format, nullptr);
        int text = -1;
        for (int i = 0; i < format->lstFormats->count(); ++i)
            if (format->lstFormats->item(i)->text() == QStringLiteral("Text (*.txt)"))
                text = i;
        ASSERT_GE(text, 0);
        oxtest::UiDriver::select(format->lstFormats, text);
        oxtest::UiDriver::click(format->cmdOK);
    });
    p.ui.whenModal([file](QWidget *w) {
        auto *name = dynamic_cast<exchange::frmexname *>(w);
        ASSERT_NE(name, nullptr);
        oxtest::UiDriver::type(name->txtExportFileName, file);
        oxtest::UiDriver::click(name->cmdOK);
    });
    p.ui.answer(MsgResult::OK); // "Successfully Exported ..."
    oxtest::UiDriver::click(out->optFile);
    oxtest::UiDriver::click(out->cmdOK);
}

QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The report menu runs the chosen tanks over the program's own databases: the page shows each
// tank's figures, and the file holds the run's emission rows.
TEST(ReportMenu, RunsTheTanksToTheWindowAndToAFile)
{
    Program p;
    makeReportableDatabases(p, false);
    // The stylesheet of the page, installed beside the program.
    QFile::copy(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/briefdisplay.xsl")),
                p.s.path(QStringLiteral("briefdisplay.xsl")));
    report::setProgramFolder(p.s.dir.path());
    const auto restore = qScopeGuard([] { report::setProgramFolder(QString()); });
    p.start();
    oxtest::ReportRecorder rec;
    const QString what = runBriefReport(p, [&](exchange::frmprintrep *out) {
        p.ui.answer(MsgResult::OK); // the landscape reminder
        oxtest::UiDriver::click(out->optWindow);
        oxtest::UiDriver::click(out->cmdOK);
    });
    EXPECT_EQ(what, QStringLiteral("Report"));
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    ASSERT_EQ(p.ui.openedPages().size(), 1);
    const QString page = fileText(p.ui.openedPages().front());
    for (const char *tank : {"T1   -   ", "T2   -   "})
        EXPECT_TRUE(page.contains(QString::fromLatin1(tank))) << tank;
    EXPECT_TRUE(page.contains(QStringLiteral("Total Emissions for all Tanks")));
    EXPECT_EQ(apptest::state().dbClient->openDynaset(QStringLiteral("SELECT COUNT(*) FROM error"))->value(0).toInt(), 0);

    const QString file = p.s.path(QStringLiteral("report.txt"));
    EXPECT_EQ(runBriefReport(p, [&](exchange::frmprintrep *out) { sendToTextFile(p, out, file); }), QStringLiteral("Report"));
    EXPECT_TRUE(rec.errors.empty());
    const auto rows = oxtest::parseCsv(fileText(file).toUtf8());
    ASSERT_GE(rows.size(), 3) << fileText(file).toStdString(); // a header and a row of each tank
    int userId = -1;
    for (int i = 0; i < rows[0].size(); ++i)
        if (rows[0][i].text == QStringLiteral("USER ID"))
            userId = i;
    ASSERT_GE(userId, 0);
    QStringList tanks;
    for (int i = 1; i < rows.size(); ++i)
        tanks << rows[i].value(userId).text;
    tanks.removeDuplicates();
    tanks.sort();
    EXPECT_EQ(tanks, (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
}

// A client file of an earlier version (emission without its CAS column) holds two reportable
// tanks whose mixtures have a CAS number. Whichever way the program comes to work on it, the file
// gets the column first, and a report writes the mixtures' CAS number into it.
TEST(ReportMenu, AClientFileWithoutTheCasColumnReportsWhicheverWayItIsOpened)
{
    enum Opener { ChangeLocations, Restore };
    for (const Opener opener : {ChangeLocations, Restore}) {
        SCOPED_TRACE(opener == Restore ? "restore" : "change of locations");
        Program p;
        makeReportableDatabases(p, false);
        const QString earlier = p.s.path(QStringLiteral("earlier.mdb"));
        {
            db::Database *tank = p.s.engine.open(p.tankPath());
            db::Database *client = p.s.engine.create(earlier, clientSchemaWithoutCas());
            for (int n = 1; n <= 2; ++n) {
                const long key = reporttest::gen::addTank(*client, n, n - 1, QStringLiteral("OLD%1").arg(n));
                emission::CalcProp(*client, *tank, key);
            }
            client->execute(QStringLiteral("UPDATE mixtures SET CAS = '108-88-3'"));
            p.s.engine.closeAll();
        }
        const QByteArray earlierBytes = fileBytes(earlier);
        p.start();
        if (opener == ChangeLocations) {
            p.modal.on(QStringLiteral("FrmChange"), [&](QWidget *d) {
                auto *f = as<session::FrmChange>(d);
                f->txtClientData->setText(earlier);
                p.ui.answer(MsgResult::No); // no backup
                p.ui.answer(MsgResult::OK); // "The database locations were changed."
                oxtest::UiDriver::click(f->cmdOK);
            });
            menuAction(p.w.get(), "mnuChangeDBLOc")->trigger();
            ASSERT_EQ(apptest::state().dbClient->path(), earlier);
        } else {
            p.ui.answerFile(earlier);
            p.ui.answer(MsgResult::OK); // "... was restored from ..."
            menuAction(p.w.get(), "mnuRestoreClient")->trigger();
            ASSERT_EQ(p.ui.lastMessage(), p.clientPath() + QStringLiteral(" was restored from ") + earlier + QStringLiteral("."));
            EXPECT_EQ(fileBytes(earlier), earlierBytes); // the chosen file itself is never changed
        }
        oxtest::ReportRecorder rec;
        const QString file = p.s.path(QStringLiteral("report.txt"));
        EXPECT_EQ(runBriefReport(p, [&](exchange::frmprintrep *out) { sendToTextFile(p, out, file); }), QStringLiteral("Report"));
        for (const auto &e : rec.errors)
            ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
        const QString client = apptest::state().strClientPath;
        EXPECT_EQ(client, opener == Restore ? p.clientPath() : earlier);
        bool hasCas = false;
        for (const auto &f : apptest::state().dbClient->fields(QStringLiteral("emission")))
            hasCas = hasCas || f.name == QLatin1String("CAS");
        EXPECT_TRUE(hasCas);
        if (!hasCas)
            continue;
        auto cas = apptest::state().dbClient->openDynaset(
            QStringLiteral("SELECT DISTINCT [USER ID] FROM emission WHERE CAS = '108-88-3' ORDER BY [USER ID]"));
        QStringList tanks;
        for (; !cas->eof(); cas->moveNext())
            tanks << db::nzText(cas->value(0));
        EXPECT_EQ(tanks, (QStringList{QStringLiteral("OLD1"), QStringLiteral("OLD2")}));
        EXPECT_TRUE(fileText(file).contains(QStringLiteral("108-88-3")));
    }
}

// A run that meets a tank it cannot compute ends with its error log: to the window the first
// error, to a file every error row.
TEST(ReportMenu, ARunWithErrorsSendsItsErrorLogToTheWindowAndToAFile)
{
    Program p;
    makeReportableDatabases(p, true);
    p.start();
    oxtest::ReportRecorder rec;
    const QString what = runBriefReport(p, [&](exchange::frmprintrep *out) {
        p.ui.answer(MsgResult::OK); // the first error
        oxtest::UiDriver::click(out->optWindow);
        oxtest::UiDriver::click(out->cmdOK);
    });
    EXPECT_EQ(what, QStringLiteral("Error"));
    EXPECT_TRUE(p.ui.lastMessage().startsWith(QStringLiteral("BAD: "))) << p.ui.lastMessage().toStdString();
    EXPECT_TRUE(p.ui.lastMessage().endsWith(QStringLiteral(" Please correct and rerun the report.")));

    const QString file = p.s.path(QStringLiteral("errors.txt"));
    EXPECT_EQ(runBriefReport(p, [&](exchange::frmprintrep *out) { sendToTextFile(p, out, file); }), QStringLiteral("Error"));
    const auto rows = oxtest::parseCsv(fileText(file).toUtf8());
    const int errors = apptest::state().dbClient->openDynaset(QStringLiteral("SELECT COUNT(*) FROM error"))->value(0).toInt();
    ASSERT_GT(errors, 0);
    ASSERT_EQ(rows.size(), errors + 1) << fileText(file).toStdString();
    for (int i = 1; i < rows.size(); ++i) {
        QStringList cells;
        for (const auto &c : rows[i])
            cells << c.text;
        EXPECT_TRUE(cells.contains(QStringLiteral("BAD"))) << cells.join(QLatin1Char('|')).toStdString();
    }
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
}

namespace {

// Export/Print > Chemicals: every record chosen and sent to the window. Returns the lines the
// chooser listed.
QStringList exportEveryChemical(Program &p)
{
    QStringList listed;
    p.modal.on(QStringLiteral("frmrepselect"), [&](QWidget *d) {
        auto *chooser = dynamic_cast<exchange::frmrepselect *>(d);
        ASSERT_NE(chooser, nullptr);
        for (int i = 0; i < chooser->lstItems->count(); ++i)
            listed << chooser->lstItems->item(i)->text();
        oxtest::UiDriver::click(chooser->cmdSelectAll);
        p.ui.whenModal([](QWidget *o) {
            auto *out = dynamic_cast<exchange::frmprintrep *>(o);
            ASSERT_NE(out, nullptr);
            oxtest::UiDriver::click(out->cmdOK);
            oxtest::UiDriver::click(out->cmdClose);
        });
        oxtest::UiDriver::click(chooser->cmdPrint);
        oxtest::UiDriver::click(chooser->cmdClose);
    });
    menuAction(p.w.get(), "mnuExportChem")->trigger();
    return listed;
}

} // namespace

// Export/Print lists the records of the program's open reference database and sends the chosen
// ones to the page.
TEST(MainWindow, ExportPrintListsAndSendsTheOpenReferenceDatabasesRecords)
{
    Program p;
    p.makeDefaults();
    p.start();
    oxtest::ReportRecorder rec;
    QFile::copy(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/data_display.xsl")),
                p.s.path(QStringLiteral("data_display.xsl"))); // installed beside the program
    EXPECT_EQ(exportEveryChemical(p), QStringList{QStringLiteral("Benzene")});
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    ASSERT_EQ(p.ui.openedPages().size(), 1);
    const QString data = fileText(QDir(QFileInfo(p.ui.openedPages().front()).path()).filePath(QStringLiteral("data_export.xml")));
    EXPECT_TRUE(data.contains(QStringLiteral("<NAME>Benzene</NAME>"))) << data.toStdString();
}

// A program folder the user cannot write (a system-wide installation): Export/Print lists into
// the user's data folder, as the reports do, with the program folder's stylesheet. As root the
// folder is a file system mounted read-only; else it lacks write permission.
TEST(MainWindow, ExportPrintFromAReadOnlyProgramFolderListsIntoTheUsersDataFolder)
{
    Program p;
    p.makeDefaults();
    ui::saveSetting(ui::kKeyTankData, p.tankPath());
    ui::saveSetting(ui::kKeyClient, p.clientPath());
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString program = p.s.path(QStringLiteral("program"));
    oxtest::TmpfsMount mount(program, 1 << 20);
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (oldHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldHome);
    });
    ASSERT_TRUE(QFile::copy(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/data_display.xsl")),
                            QDir(program).filePath(QStringLiteral("data_display.xsl"))));
    if (mount.mounted())
        ASSERT_TRUE(mount.makeReadOnly());
    else
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    apptest::state().programDir = program;
    p.start();

    oxtest::ReportRecorder rec;
    {
        oxtest::AsOrdinaryUser asAUser; // root without the mount may write anywhere
        EXPECT_EQ(exportEveryChemical(p), QStringList{QStringLiteral("Benzene")});
    }
    const QString userFolder = QDir(home.path()).filePath(QCoreApplication::organizationName().isEmpty()
                                                              ? QCoreApplication::applicationName()
                                                              : QCoreApplication::organizationName() + QLatin1Char('/') +
                                                                    QCoreApplication::applicationName());
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    EXPECT_EQ(p.ui.openedPages(), QStringList{QDir(userFolder).filePath(QStringLiteral("data_display.htm"))});
    EXPECT_TRUE(fileText(QDir(userFolder).filePath(QStringLiteral("data_export.xml"))).contains(QStringLiteral("<NAME>Benzene</NAME>")));
    EXPECT_EQ(QDir(program).entryList(QDir::Files), QStringList{QStringLiteral("data_display.xsl")});
}

namespace {

const char *kKilledOp = "OX_KILLED_WRITE_OP";
const char *kKilledAt = "OX_KILLED_WRITE_AT";
const char *kKilledDir = "OX_KILLED_WRITE_DIR";

// The folder's files before the write: the client file `op` writes, and for a restore the larger
// backup it is restored from (the restore makes the file longer; the compaction, shorter).
void makeFilesFor(const QString &op, const QString &dir)
{
    makeTankDb(QDir(dir).filePath(QStringLiteral("tankdata.mdb")));
    const QString client = QDir(dir).filePath(QStringLiteral("client1.mdb"));
    if (op == QLatin1String("upgrade")) {
        makeClientDb(client, 20, 400);
        oxtest::writeAsEarlierBuild(client);
    } else if (op == QLatin1String("compact")) {
        makeClientDb(client, 20, 400);
        addFreePages(client);
    } else {
        makeClientDb(client, 3);
        makeClientDb(QDir(dir).filePath(QStringLiteral("backup.mdb")), 20, 400);
    }
}

} // namespace

// Runs only as a child of the tests below: the write (the program's open of the file, which
// upgrades an earlier build's file or plays back a journal left beside it; the program's restore
// of the backup into the file; or its compaction) stopped just before its k-th write into the
// file; k = 0: it runs whole and says how many writes it made.
TEST(StartupAfterKillChild, DISABLED_WriteAndStop)
{
    const QString op = qEnvironmentVariable(kKilledOp);
    if (op.isEmpty())
        GTEST_SKIP() << "runs as a child process of Startup.AKillInsideAWriteThatGrowsTheFileLeavesItOpening";
    const QString dir = qEnvironmentVariable(kKilledDir);
    const QString client = QDir(dir).filePath(QStringLiteral("client1.mdb"));
    oxtest::stopAtFileWrite(client, qEnvironmentVariable(kKilledAt).toLong());
    oxtest::readyLine();
    db::Engine engine;
    if (op == QLatin1String("upgrade") || op == QLatin1String("open")) {
        engine.open(client);
    } else if (op == QLatin1String("compact")) {
        db::Engine::compactInPlace(client, 5000);
    } else {
        // The Restore menu's work, on the program's two files open as it has them.
        session::Session program;
        program.engine = &engine;
        program.programDir = dir;
        program.strTankDataPath = QDir(dir).filePath(QStringLiteral("tankdata.mdb"));
        program.strClientPath = client;
        program.dbTankData = engine.open(program.strTankDataPath);
        program.dbClient = engine.open(client);
        const auto restored = session::restoreDatabase(program, db::DatabaseKind::Client, QDir(dir).filePath(QStringLiteral("backup.mdb")));
        std::printf("restored %d\n", int(restored == session::RestoreResult::Restored));
    }
    std::printf("writes %ld\n", oxtest::fileWritesCounted());
    std::fflush(stdout);
    std::_Exit(0);
}

// Killed at each write of a write that makes the file longer (or, compacting it, shorter), the
// program then started on the folder opens the file as it was before the write: no box, every
// row kept.
TEST(Startup, AKillInsideAWriteThatGrowsTheFileLeavesItOpening)
{
    for (const char *name : {"upgrade", "restore", "compact"}) {
        const QString op = QString::fromLatin1(name);
        SCOPED_TRACE(op.toStdString());
        long writes = 0;
        {
            QTemporaryDir dir;
            makeFilesFor(op, dir.path());
            QProcess counter;
            QProcessEnvironment env;
            env.insert(QString::fromLatin1(kKilledOp), op);
            env.insert(QString::fromLatin1(kKilledDir), dir.path());
            env.insert(QString::fromLatin1(kKilledAt), QStringLiteral("0"));
            ASSERT_TRUE(oxtest::startChildTest(counter, QStringLiteral("StartupAfterKillChild.DISABLED_WriteAndStop"), env));
            ASSERT_TRUE(counter.waitForFinished(-1));
            const QByteArray said = counter.readAllStandardOutput();
            for (const QByteArray &line : said.split('\n'))
                if (line.startsWith("writes "))
                    writes = line.mid(7).toLong();
            ASSERT_GT(writes, 2);
            if (op == QLatin1String("restore")) {
                ASSERT_TRUE(said.contains("restored 1\n")) << said.toStdString();
            }
        }
        int shorter = 0;
        for (long k = 1; k <= writes; ++k) {
            SCOPED_TRACE("stopped before write " + std::to_string(k) + " of " + std::to_string(writes));
            Program p;
            makeFilesFor(op, p.s.dir.path());
            const QStringList rows = oxtest::everyStoredRow(p.clientPath());
            QProcess child;
            QProcessEnvironment env;
            env.insert(QString::fromLatin1(kKilledOp), op);
            env.insert(QString::fromLatin1(kKilledDir), p.s.dir.path());
            env.insert(QString::fromLatin1(kKilledAt), QString::number(k));
            ASSERT_TRUE(oxtest::startChildTest(child, QStringLiteral("StartupAfterKillChild.DISABLED_WriteAndStop"), env));
            QByteArray said;
            ASSERT_TRUE(oxtest::killWhenStopped(child, &said)) << said.toStdString();
            ASSERT_TRUE(QFileInfo::exists(p.clientPath() + QStringLiteral("-journal")));
            {
                // The header's page size times its page count: the length it claims.
                const QByteArray head = fileBytes(p.clientPath()).left(100);
                const auto be = [&head](int at, int n) {
                    qint64 v = 0;
                    for (int i = 0; i < n; ++i)
                        v = (v << 8) | quint8(head[at + i]);
                    return v;
                };
                shorter += QFileInfo(p.clientPath()).size() < be(16, 2) * be(28, 4);
            }

            p.start();
            EXPECT_EQ(p.ui.messageTexts(), QStringList());
            EXPECT_EQ(p.modal.shown(QStringLiteral("Frmclientdata")), 0);
            EXPECT_EQ(p.modal.shown(QStringLiteral("frmqmenu")), 1); // the Welcome form
            ASSERT_NE(apptest::state().dbClient, nullptr);
            EXPECT_EQ(apptest::state().dbClient->path(), p.clientPath());
            EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), op == QLatin1String("restore") ? 3 : 20);
            p.w.reset();
            p.s.engine.closeAll();
            EXPECT_EQ(oxtest::everyStoredRow(p.clientPath()), rows);
        }
        // Some kills left the file shorter than its header says: the fault this guards against.
        if (op != QLatin1String("compact")) {
            EXPECT_GT(shorter, 0);
        }
        std::printf("%s: %ld writes, %d kills left the file shorter than its header says\n", qPrintable(op), writes, shorter);
    }
}

// A restore killed inside its write leaves its journal beside the file; another copy of the
// program is playing it back and stays there past the wait, from before the program looks at the
// file or from just after it looked at the journal: the start-up says the file is in use and
// offers to retry, never a file to locate. Once that copy is gone, the program starts on the file
// as it was before the restore.
TEST(Startup, AJournalAnotherCopyIsPlayingBackIsInUse)
{
    oxtest::BusyTimeoutFor shortWait(300);
    for (const bool afterLooking : {false, true}) {
        SCOPED_TRACE(afterLooking ? "held from after the program looked at the journal" : "held from before");
        Program p;
        makeFilesFor(QStringLiteral("restore"), p.s.dir.path());
        const QStringList rows = oxtest::everyStoredRow(p.clientPath());
        const auto stopped = [&](QProcess &child, const char *op, long at) {
            QProcessEnvironment env;
            env.insert(QString::fromLatin1(kKilledOp), QString::fromLatin1(op));
            env.insert(QString::fromLatin1(kKilledDir), p.s.dir.path());
            env.insert(QString::fromLatin1(kKilledAt), QString::number(at));
            return oxtest::startChildTest(child, QStringLiteral("StartupAfterKillChild.DISABLED_WriteAndStop"), env)
                   && oxtest::waitUntilStopped(child);
        };
        {
            QProcess restore;
            ASSERT_TRUE(stopped(restore, "restore", 2));
            restore.kill();
            restore.waitForFinished(-1);
        }
        ASSERT_TRUE(QFileInfo::exists(p.clientPath() + QStringLiteral("-journal")));

        QProcess other; // stopped at its first write of the play-back, holding the file
        const auto end = qScopeGuard([&] {
            db::detail::journalLookedAtForTests = nullptr;
            other.kill();
            other.waitForFinished(-1);
        });
        bool held = false;
        if (!afterLooking)
            held = stopped(other, "open", 1);
        db::detail::journalLookedAtForTests = [&](const QString &path) {
            if (!held && QFileInfo(path).fileName() == QLatin1String("client1.mdb"))
                held = stopped(other, "open", 1);
        };
        p.modal.on(QStringLiteral("Frmclientdata"), [](QWidget *d) { as<session::LocateForm>(d)->cmdExit_Click(); });
        p.ui.answer(MsgResult::Cancel);
        p.start();
        db::detail::journalLookedAtForTests = nullptr;
        EXPECT_TRUE(held);
        EXPECT_EQ(p.ui.messageTexts(), QStringList{QStringLiteral("The database %1 is in use by another program.").arg(p.clientPath())});
        ASSERT_EQ(p.ui.messages().size(), 1u);
        EXPECT_EQ(p.ui.messages()[0].buttons, ui::MsgButtons::RetryCancel);
        EXPECT_EQ(p.modal.shown(QStringLiteral("Frmclientdata")), 0);
        EXPECT_EQ(p.ended, 1);

        other.kill();
        other.waitForFinished(-1);
        p.w.reset();
        p.ui.clearMessages();
        p.start();
        EXPECT_EQ(p.ui.messageTexts(), QStringList());
        EXPECT_EQ(p.modal.shown(QStringLiteral("frmqmenu")), 1);
        ASSERT_NE(apptest::state().dbClient, nullptr);
        EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), 3);
        p.w.reset();
        p.s.engine.closeAll();
        EXPECT_EQ(oxtest::everyStoredRow(p.clientPath()), rows);
    }
}
