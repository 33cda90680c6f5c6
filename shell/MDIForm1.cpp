/*
 * Runs the main window: menus and toolbar are built from tables, and each command is handed to the
 * tank form, the reference editors, the imports, the reports or the session's database files.
 * Start-up opens the tank database, then the client database, and shows the welcome dialog only
 * when both are open. Shutdown closes the other windows, offers backups, closes the databases and
 * compacts the two files, in that order. The session's two database pointers and paths are shared
 * state that can change while the program runs, so commands read them afresh, and commands that
 * switch a file close the other forms first.
 */
#include "MDIForm1.h"

#include "StartForms.h"
#include "WelcomeForm.h"

#include "exchange/frmrepselect.h"
#include "exchange/import/forms/ImportCommands.h"
#include "exchange/import/forms/frmImport.h"
#include "reference/Editors.h"
#include "report/forms/ReportForms.h"
#include "session/DatabaseFiles.h"
#include "session/FrmChange.h"
#include "session/General.h"
#include "session/LocateForms.h"
#include "session/OpenForms.h"
#include "session/OpenProblems.h"
#include "session/Pointer.h"
#include "session/Session.h"
#include "session/TempFiles.h"
#include "session/WindowUi.h"
#include "tankform/TankRecords.h"
#include "tankform/records/frmeditrec.h"
#include "tankform/records/frmrecdelete.h"

#include "platform/core/Reporting.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Settings.h"
#include "platform/ui/Shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <cstdlib>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace shell {

using namespace session;

namespace {
// Not an owner: the constructor sets it and the destructor clears it. It is null before the window
// exists and after it is gone, so callers of instance() must expect null.
MDIForm1 *g_main = nullptr;

// These labels go with an exception to ox::ReportError and tell which stage failed. kMain is also
// handed to writeEmptyCopy and writeBackup.
const QString kLoad = QStringLiteral("MDIForm.Load");
const QString kUnload = QStringLiteral("MDIForm.Unload");
const QString kMain = QStringLiteral("MDIForm1.");

// The tree is implied by order and depth alone: an entry followed by a deeper one becomes a
// submenu, any other a command. The name becomes the Qt object name and is also the key into the
// handler table in buildMenus, so renaming one means changing both places. A caption of "-" makes
// a separator.
struct MenuEntry {
    int depth;
    const char *name;
    const char *caption;
};

// The menu tree in display order; depth 0 is the menu bar.
const MenuEntry kMenus[] = {
    {0, "mnuFile", "&File"},
    {1, "mnuNewClient", "&New Client Database"},
    {1, "mnuChangeDBLOc", "&Change Database Locations"},
    {1, "mnuDash1", "-"},
    {1, "mnuExit", "&Exit"},
    {0, "mnuData", "&Data"},
    {1, "mnuTanks", "&Tanks"},
    {2, "mnuNewTank", "&New Record"},
    {3, "mnuNewHT", "&Horizontal Tank"},
    {3, "mnuNewVFRT", "&Vertical Fixed Roof Tank"},
    {3, "mnuNewIFRT", "&Internal Floating Roof Tank"},
    {3, "mnuNewEFRT", "&External Floating Roof Tank"},
    {3, "mnuNewDEFRT", "&Domed External Floating Roof Tank"},
    {2, "mnuEditTank", "&Edit Record"},
    {2, "mniImportTank", "&Import from Version 3.1"},
    {2, "mnuDeleteTank", "&Delete Record"},
    {1, "mnudash2", "-"},
    {1, "mnuChemical", "&Chemical"},
    {2, "mnuEditChem", "&Edit Database"},
    {2, "mnuImportChem", "&Import"},
    {2, "mnuExportChem", "Export/&Print"},
    {1, "mnuMet", "&Meteorological"},
    {2, "mnuEditMet", "&Edit Database"},
    {2, "mnuImportMet", "&Import"},
    {2, "mnuExportMet", "Export/&Print"},
    {1, "mnuFittings", "&Fittings"},
    {2, "mnuEditFit", "&Edit Database"},
    {2, "mnuImportFit", "&Import"},
    {2, "mnuExportFit", "Export/&Print"},
    {1, "mnuRimSeals", "&Rim Seals"},
    {2, "mnuEditRim", "&Edit Database"},
    {2, "mnuImportRim", "&Import"},
    {2, "mnuExportRim", "Export/&Print"},
    {1, "mnuDeckSeams", "&Deck Seams"},
    {2, "mnuEditDeck", "&Edit Database"},
    {2, "mnuExportDeck", "Export/&Print"},
    {1, "mnuSpecProfiles", "&Speciation Profiles"},
    {2, "mnuEditSpec", "&Edit Database"},
    {2, "mnuExportSpec", "Export/&Print"},
    {1, "mnudash5", "-"},
    {1, "mnuFixData", "4.03 Update"},
    {0, "mnuReport", "&Report"},
    {1, "mnuAnnReport", "&Annual"},
    {2, "mnuAnnBrief", "&Brief"},
    {2, "mnuAnnSummary", "&Summary"},
    {2, "mnuAnnDetail", "&Detail"},
    {1, "mnuDash3", "-"},
    {1, "mnuMonReport", "&Monthly"},
    {2, "mnuMonBrief", "&Brief"},
    {2, "mnuMonSummary", "&Summary"},
    {2, "mnuDetail", "&Detail"},
    {0, "mnuBackup", "&Backup"},
    {1, "mnuBackupTank", "Backup &Tank Database"},
    {1, "mnuBackupClient", "Backup &Client Database"},
    {1, "mnuRestoreTank", "Restore T&ank Database From Backup"},
    {1, "mnuRestoreClient", "Restore C&lient Database From Backup"},
    {0, "mnuHelp", "&Help"},
    {1, "mnuContents", "&Contents"},
    {1, "mnuSearchHelp", "&Search For Help On..."},
    {1, "mnudash4", "-"},
    {1, "mnuAbout", "&About OXTAL 4.0.9d"},
};

// The key is the text Toolbar1_ButtonClick compares, and an entry with a null key becomes a
// separator. Key and tip are read as Latin-1 but the glyph as UTF-8, because the pencil sign lies
// outside Latin-1.
struct ToolButton {
    const char *key;
    const char *tip;
    const char *glyph;
};
const ToolButton kButtons[] = {
    {"HFRT", "New Horizontal Tank", "H"},
    {"VFRT", "New Vertical Fixed Roof Tank", "V"},
    {"IFRT", "New Internal Floating Roof Tank", "I"},
    {"EFRT", "New External Floating Roof Tank", "E"},
    {"DEFRT", "New Domed External Floating Roof Tank", "D"},
    {nullptr, nullptr, nullptr},
    {"Edit", "Edit Tank", "✎"},
};

// Draws the toolbar picture in code, a rounded box with one bold character, so no image files are
// needed.
QIcon glyphIcon(const QString &glyph)
{
    QPixmap pm(24, 24);
    // A new pixmap has undefined contents; without this fill the corners outside the rounded box
    // could show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.setBrush(QColor(220, 228, 245));
    // The pen is 1.5 wide and centred on the outline, so the drawing reaches from 1.5 - 0.75 =
    // 0.75 to 22.5 + 0.75 = 23.25 and is not cut off at the edge of the 24-pixel map.
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

// Common request for the new-client, backup and restore dialogs. The callers differ in title, kind
// and flags: the save dialogs ask before overwriting, while the restore dialog accepts only an
// existing file.
ui::FileDialogRequest dbFileRequest(const QString &folder, ui::FileDialogRequest::Kind kind, const QString &title,
                                    int flags)
{
    ui::FileDialogRequest r;
    r.kind = kind;
    r.title = title;
    r.fileName = QStringLiteral("*.mdb");
    r.filter = session::msg::kAccessFilter;
    r.initialDir = folder;
    r.flags = flags;
    return r;
}

} // namespace

// Builds the window only; no database is opened until MDIForm_Load runs. The session is used by
// reference, so it must outlive the window.
MDIForm1::MDIForm1(Session &session, QWidget *parent) : QMainWindow(parent), m_session(session)
{
    g_main = this;
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("OXTAL 4.0.9d"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    // Without tracking, Qt sends move events only while a mouse button is held, and
    // MDIForm_MouseMove would not run on plain movement. The filter goes on the viewport because
    // that child widget, not the QMdiArea itself, receives the mouse events.
    m_mdi->viewport()->setMouseTracking(true);
    m_mdi->viewport()->installEventFilter(this);
    setCentralWidget(m_mdi);
    buildMenus();
    buildToolbar();
    buildStatusBar();
    // F1 opens the topic of the focused control, else the program's overview (as Contents).
    ui::setHelpContext(this, 20);
    ui::installHelpKey(this);
    resize(900, 640);
}

MDIForm1::~MDIForm1()
{
    // Clears the pointer only if it still names this window, so destroying an older window does
    // not wipe out a newer one that has taken its place.
    if (g_main == this)
        g_main = nullptr;
}

MDIForm1 *MDIForm1::instance() { return g_main; }

// Hands out a reference to the stored function, so a caller can replace the way the process ends.
// An empty function is allowed: endProcess then only sets its flag.
std::function<void()> &MDIForm1::endProcessHook()
{
    // Committed data is already on disk and the settings are written at once, so the process
    // can end here without unwinding the forms that are still on the stack.
    static std::function<void()> hook = [] {
        // An error while closing is swallowed because nothing may keep the process from reaching
        // the exit below.
        try {
            if (g_main)
                g_main->m_session.dbEngine().closeAll();
        } catch (...) {
        }
        // Ends at once, without running destructors of static objects or atexit handlers, so
        // anything that must be saved has to be written before this point.
        std::_Exit(0);
    };
    return hook;
}

void MDIForm1::endProcess()
{
    // The flag is set before the hook runs because a replaced hook may return. Start-up code tests
    // it and stops instead of going on without a database.
    m_endRequested = true;
    if (endProcessHook())
        endProcessHook()();
}

void MDIForm1::buildMenus()
{
    // Maps the names of command entries to their methods; being static, it is built on the first
    // call only. A command in kMenus whose name is not listed here still appears in the menu but
    // does nothing when chosen.
    static const QHash<QString, void (MDIForm1::*)()> handlers = {
        {QStringLiteral("mnuNewClient"), &MDIForm1::mnuNewClient_Click},
        {QStringLiteral("mnuChangeDBLOc"), &MDIForm1::mnuChangeDBLOc_Click},
        {QStringLiteral("mnuExit"), &MDIForm1::mnuExit_Click},
        {QStringLiteral("mnuNewHT"), &MDIForm1::mnuNewHT_Click},
        {QStringLiteral("mnuNewVFRT"), &MDIForm1::mnuNewVFRT_Click},
        {QStringLiteral("mnuNewIFRT"), &MDIForm1::mnuNewIFRT_Click},
        {QStringLiteral("mnuNewEFRT"), &MDIForm1::mnuNewEFRT_Click},
        {QStringLiteral("mnuNewDEFRT"), &MDIForm1::mnuNewDEFRT_Click},
        {QStringLiteral("mnuEditTank"), &MDIForm1::mnuEditTank_Click},
        {QStringLiteral("mniImportTank"), &MDIForm1::mniImportTank_Click},
        {QStringLiteral("mnuDeleteTank"), &MDIForm1::mnuDeleteTank_Click},
        {QStringLiteral("mnuEditChem"), &MDIForm1::mnuEditChem_Click},
        {QStringLiteral("mnuImportChem"), &MDIForm1::mnuImportChem_Click},
        {QStringLiteral("mnuExportChem"), &MDIForm1::mnuExportChem_Click},
        {QStringLiteral("mnuEditMet"), &MDIForm1::mnuEditMet_Click},
        {QStringLiteral("mnuImportMet"), &MDIForm1::mnuImportMet_Click},
        {QStringLiteral("mnuExportMet"), &MDIForm1::mnuExportMet_Click},
        {QStringLiteral("mnuEditFit"), &MDIForm1::mnuEditFit_Click},
        {QStringLiteral("mnuImportFit"), &MDIForm1::mnuImportFit_Click},
        {QStringLiteral("mnuExportFit"), &MDIForm1::mnuExportFit_Click},
        {QStringLiteral("mnuEditRim"), &MDIForm1::mnuEditRim_Click},
        {QStringLiteral("mnuImportRim"), &MDIForm1::mnuImportRim_Click},
        {QStringLiteral("mnuExportRim"), &MDIForm1::mnuExportRim_Click},
        {QStringLiteral("mnuEditDeck"), &MDIForm1::mnuEditDeck_Click},
        {QStringLiteral("mnuExportDeck"), &MDIForm1::mnuExportDeck_Click},
        {QStringLiteral("mnuEditSpec"), &MDIForm1::mnuEditSpec_Click},
        {QStringLiteral("mnuExportSpec"), &MDIForm1::mnuExportSpec_Click},
        {QStringLiteral("mnuFixData"), &MDIForm1::mnuFixData_Click},
        {QStringLiteral("mnuAnnBrief"), &MDIForm1::mnuAnnBrief_Click},
        {QStringLiteral("mnuAnnSummary"), &MDIForm1::mnuAnnSummary_Click},
        {QStringLiteral("mnuAnnDetail"), &MDIForm1::mnuAnnDetail_Click},
        {QStringLiteral("mnuMonBrief"), &MDIForm1::mnuMonBrief_Click},
        {QStringLiteral("mnuMonSummary"), &MDIForm1::mnuMonSummary_Click},
        {QStringLiteral("mnuDetail"), &MDIForm1::mnuDetail_Click},
        {QStringLiteral("mnuBackupTank"), &MDIForm1::mnuBackupTank_Click},
        {QStringLiteral("mnuBackupClient"), &MDIForm1::mnuBackupClient_Click},
        {QStringLiteral("mnuRestoreTank"), &MDIForm1::mnuRestoreTank_Click},
        {QStringLiteral("mnuRestoreClient"), &MDIForm1::mnuRestoreClient_Click},
        {QStringLiteral("mnuContents"), &MDIForm1::mnuContents_Click},
        {QStringLiteral("mnuSearchHelp"), &MDIForm1::mnuSearchHelp_Click},
        {QStringLiteral("mnuAbout"), &MDIForm1::mnuAbout_Click},
    };

    // parents[d] is the menu most recently opened at depth d. For example, mnuNewHT has depth 3
    // and goes into parents[2], which at that moment is the mnuNewTank submenu. The four slots
    // cover depths 0 to 3, so a deeper table needs a larger array.
    QMenu *parents[4] = {};
    const int count = int(std::size(kMenus));
    for (int i = 0; i < count; ++i) {
        const MenuEntry &e = kMenus[i];
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        // The bounds check comes first, so the last entry of the table counts as having no
        // children and nothing is read past the end.
        const bool hasChildren = i + 1 < count && kMenus[i + 1].depth > e.depth;
        if (e.depth == 0) {
            parents[0] = menuBar()->addMenu(caption);
            parents[0]->setObjectName(name);
            // The menu's own action gets the name too, so that actionByName finds submenus as well
            // as commands.
            parents[0]->menuAction()->setObjectName(name);
            continue;
        }
        // A depth may grow by only one from an entry to the next; a jump would pick a slot that is
        // still null or belongs to an earlier branch.
        QMenu *parentMenu = parents[e.depth - 1];
        if (caption == QLatin1String("-")) {
            QAction *sep = parentMenu->addSeparator();
            sep->setObjectName(name);
        } else if (hasChildren) {
            parents[e.depth] = parentMenu->addMenu(caption);
            parents[e.depth]->setObjectName(name);
            parents[e.depth]->menuAction()->setObjectName(name);
        } else {
            QAction *a = parentMenu->addAction(caption);
            a->setObjectName(name);
            // For an unknown name value() gives a null member pointer, which the test below skips.
            auto handler = handlers.value(name);
            if (handler)
                connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
            // Uses the same topic number as the window itself, so help asked for on this item
            // leads to the overview.
            if (name == QLatin1String("mnuContents"))
                a->setProperty("helpContextID", 20);
        }
    }
}

// Creates one action per table entry. The object name is the key with a prefix, such as
// Toolbar1_HFRT, and the action also carries the bare key as its data.
void MDIForm1::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    for (const ToolButton &b : kButtons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction *a = Toolbar1->addAction(glyphIcon(QString::fromUtf8(b.glyph)), QString::fromLatin1(b.tip));
        a->setObjectName(QStringLiteral("Toolbar1_") + key);
        a->setToolTip(QString::fromLatin1(b.tip));
        a->setData(key);
        // The key is captured by value, since the loop's variable is gone by the time the button
        // is clicked.
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
}

void MDIForm1::buildStatusBar()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("staMain"));
    // The object names count from 1 and the array from 0: staMain_panel2 is m_panels[1]. panelText
    // follows the names, the code in this class the array.
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("staMain_panel%1").arg(i + 1));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        // The stretch factors come out as 2, 3, 3, 0, 0: the message panel and the two path panels
        // share the spare width, while date and time take only what their text needs.
        sb->addPermanentWidget(m_panels[i], i == 0 ? 2 : (i < 3 ? 3 : 0));
    }
    m_panels[0]->setText(QStringLiteral("Ready"));
    ui::installStatusPanel(m_panels[0]);
    // Fills date and time straight away, because the timer first fires a full second later.
    updateClock();
    auto *clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("staMainClock"));
    connect(clock, &QTimer::timeout, this, &MDIForm1::updateClock);
    clock->start(1000);
    // Panels 2 and 3 show the database paths as the session has them.
    connect(&m_session, &Session::databasePathChanged, this, [this](db::DatabaseKind kind, const QString &path) {
        // Any kind other than TankData is shown in the client panel, so a third kind of database
        // would need its own case here.
        if (kind == db::DatabaseKind::TankData)
            setTankPathPanel(path);
        else
            setClientPathPanel(path);
    });
}

// Rewrites date and time on every tick, so the date changes at midnight without extra code. Both
// use the short format of the program's default locale.
void MDIForm1::updateClock()
{
    const QLocale loc;
    m_panels[3]->setText(loc.toString(QDate::currentDate(), QLocale::ShortFormat));
    m_panels[4]->setText(loc.toString(QTime::currentTime(), QLocale::ShortFormat));
}

// Takes the panel number counted from 1, so 2 gives the tank path and 3 the client path. A number
// outside 1 to 5 gives an empty string instead of reading past the array.
QString MDIForm1::panelText(int panel) const
{
    return panel >= 1 && panel <= 5 ? m_panels[panel - 1]->text() : QString();
}

// Shown as they are: on this file system, letter case is part of the file's name.
void MDIForm1::setTankPathPanel(const QString &path) { m_panels[1]->setText(path); }
void MDIForm1::setClientPathPanel(const QString &path) { m_panels[2]->setText(path); }

// Searches all descendants by object name, and gives null when no menu has that name.
QMenu *MDIForm1::menuByName(const QString &name) const { return findChild<QMenu *>(name); }

// Gives the first action with this object name, or null if there is none. The names come from
// kMenus and, with the Toolbar1_ prefix, from kButtons.
QAction *MDIForm1::actionByName(const QString &name) const
{
    const auto actions = findChildren<QAction *>(name);
    return actions.isEmpty() ? nullptr : actions.first();
}

// ---------------------------------------------------------------- start-up and shutdown

void MDIForm1::MDIForm_Load()
{
    // Clears an earlier end request, which would otherwise stop this start-up after its first
    // stage.
    m_endRequested = false;
    try {
        ui::setHelpFolder(m_session.programFile(QStringLiteral("help")));
        // The window is shown before the dialogs, so they open over a visible parent.
        show();
        {
            // Each dialog has its own block, so the splash form is destroyed before the notice is
            // created.
            frmstart splash(this);
            splash.showModal(this);
        }
        {
            frmNotice notice(this);
            notice.showModal(this);
        }
        // Closing the engine's databases leaves the session's pointers without a target, so both
        // are nulled with it. openAtStartup also depends on this: it shows the locate dialog only
        // while the handle is null, and a stale pointer would make it skip that.
        m_session.dbEngine().closeAll();
        m_session.dbTankData = nullptr;
        m_session.dbClient = nullptr;
    } catch (const std::exception &e) {
        ox::ReportError(kLoad, e);
        // A failure up to here is reported and start-up stops; neither database is opened and the
        // welcome dialog does not appear.
        return;
    }

    // The user may choose to end the program in either stage. With a replaced end hook control
    // comes back here, hence the test after each one.
    openTankDatabase();
    if (m_endRequested)
        return;
    openClientDatabase();
    if (m_endRequested)
        return;
    // Runs after both databases are open because a locate dialog may have changed the paths handed
    // over here.
    removeLeftoverTempFiles(m_session, {m_session.strTankDataPath, m_session.strClientPath});
    {
        frmqmenu welcome(*this, m_session);
        welcome.showModal(this);
    }
    // Reset only after the welcome dialog has closed, so the dialog itself still sees the earlier
    // value.
    m_session.gbTankDataOnly = false;
}

// Opens a database from its saved location and checks its tables and columns. A file another
// program holds locked past the busy timeout is named as in use, and the user retries or ends
// the program. Any other failure (missing, not a database, a table or column missing) leads to
// the locate dialog, after a message naming a missing column, until there is a good file or the
// user ends the program: the rest of the program relies on the handle being open. A handle that
// failed its check is not kept.
template <class LocateDialog>
void MDIForm1::openAtStartup(const QString &key, const QString &defaultName, db::DatabaseKind kind,
                             db::Database *&handle)
{
    // Only Retry repeats this loop; success returns, and any failure other than a locked file
    // leaves it for the locate dialog. The setting is read again on each pass, and defaultName in
    // the program folder is used when none is saved.
    for (;;) {
        const QString path = ui::getSetting(key, m_session.programFile(defaultName));
        try {
            m_session.setDatabasePath(kind, path); // the panel shows the file being tried
            openProgramDatabase(m_session, kind, path);
            return;
        } catch (const std::exception &e) {
            if (isInUse(e)) {
                // Retry goes round again with the same kind and key. Any other answer ends the
                // program, and the return matters when the end hook comes back.
                if (ui::msgBox(inUseMessage(path), ui::MsgButtons::RetryCancel, ui::MsgIcon::Exclamation)
                    == ui::MsgResult::Retry)
                    continue;
                endProcess();
                return;
            }
            // An empty reason means there is nothing special to explain, so the locate dialog
            // opens without a message first.
            const QString reason = locateReason(e);
            if (!reason.isEmpty())
                ui::msgOk(reason);
            break;
        }
    }
    // The handle is a reference to the session's own pointer, so the loop sees at once when the
    // dialog has opened a database. Closing the dialog without a result only brings up a new one;
    // the way out without a database is the callback, which sets m_endRequested through
    // endProcess.
    while (!handle && !m_endRequested) {
        LocateDialog dlg(this, m_session, [this] { endProcess(); });
        dlg.showModal(this);
    }
}

void MDIForm1::openTankDatabase()
{
    // Key, default name, kind, dialog and handle must all belong to the same database: the loop
    // waits for this handle, while the kind decides what is opened.
    openAtStartup<Frmtankdata>(ui::kKeyTankData, QStringLiteral("tankdata.mdb"), db::DatabaseKind::TankData,
                               m_session.dbTankData);
}

void MDIForm1::openClientDatabase()
{
    // The client counterpart, with the same need for matching arguments; its default file is
    // client1.mdb.
    openAtStartup<Frmclientdata>(ui::kKeyClient, QStringLiteral("client1.mdb"), db::DatabaseKind::Client,
                                 m_session.dbClient);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // Once the unload has run, a further close event is accepted without asking the questions or
    // closing the databases a second time. If the unload returns false, ignoring the event keeps
    // the window open.
    if (!m_unloaded && !MDIForm_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
}

// Closes the other forms first and then the windows inside the MDI area. The result is true only
// if nothing stayed open; a subwindow that refuses to close remains in the list and makes it
// false. Callers must stop on false before they touch a database file.
bool MDIForm1::closeOtherWindows()
{
    if (!closeOtherForms(this))
        return false;
    m_mdi->closeAllSubWindows();
    return m_mdi->subWindowList().isEmpty();
}

// Returns false only when another window stayed open. An exception is reported but still gives
// true, so a failed close or compaction does not keep the user in the program.
bool MDIForm1::MDIForm_Unload()
{
    Session &s = m_session;
    try {
        // Every other form goes first, with its own question, so that the backup holds what the
        // user has just agreed to save and no form holds a recordset when the databases close. A
        // form that stays open (the tank form's Cancel) stops the shutdown before the backup.
        if (!closeOtherWindows())
            return false;
        if (ui::msgBox(msg::kBackupQuestion, ui::MsgButtons::YesNo, ui::MsgIcon::None, msg::kBackupTitle)
            == ui::MsgResult::Yes) {
            // The backups read from the open databases, so they must run before closeAll.
            // Cancelling a backup dialog skips that backup only; the shutdown goes on.
            mnuBackupTank_Click();
            mnuBackupClient_Click();
        }
        // Set before the databases are closed, because from here on the forms could no longer work
        // and the unload must not start over.
        m_unloaded = true;
        // The files can be compacted only once the program's own handles on them are closed. The
        // pointers are nulled because their targets are gone.
        m_session.dbEngine().closeAll();
        s.dbTankData = nullptr;
        s.dbClient = nullptr;
        QString tankPath = s.strTankDataPath;
        Compact(m_session, tankPath);
        QString clientPath = s.strClientPath;
        Compact(m_session, clientPath);
    } catch (const std::exception &e) {
        // Set here too for an error raised before the normal assignment, so that the next close
        // event is simply accepted.
        m_unloaded = true;
        ox::ReportError(kUnload, e);
    }
    return true;
}

// Goes through close() and thus closeEvent, so the menu item and the window's close button follow
// the same path with the same questions.
void MDIForm1::mnuExit_Click() { close(); }

// Only watches the movement; the base class result is returned, so the viewport still handles the
// event itself.
bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdi->viewport() && event->type() == QEvent::MouseMove)
        MDIForm_MouseMove();
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::MDIForm_MouseMove()
{
    // The main window counts as one, so a total above 1 means another window is visible. Open
    // menus are top-level widgets as well and are left out, or pulling down a menu would push the
    // main window behind other windows.
    int loaded = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu *>(w))
            ++loaded;
    if (loaded > 1)
        lower();
}

// ---------------------------------------------------------------- File menu

void MDIForm1::mnuNewClient_Click()
{
    Session &s = m_session;
    busyPointer();
    ox::StatusMessage(QStringLiteral("Processing"), true);
    // Every way out of this command calls this, so the busy pointer and the "Processing" text do
    // not stay behind after a cancel or an error.
    const auto finish = [] {
        normalPointer();
        ox::StatusMessage(QString(), false);
    };
    const auto result = ui::showSaveDialog(dbFileRequest(m_session.programFolder(), ui::FileDialogRequest::Save,
        QStringLiteral("New Client Database"), ui::FdOverwritePrompt | ui::FdHideReadOnly));
    if (result.cancelled) {
        finish();
        return;
    }
    QString path = result.fileName;
    if (!path.contains(QLatin1Char('.')))
        path += QStringLiteral(".MDB");
    // No form may go on working on the old file (Cancel in a form's question stops here).
    if (!closeOtherWindows()) {
        finish();
        return;
    }
    try {
        // The empty file is made from the client database now open, so there must be one. The
        // exception is caught below and reported like any other failure.
        if (!s.dbClient)
            throw db::DbError(db::ErrObjectNotFound, QStringLiteral("The client database is not open."));
        // On false the command ends with the session still on its old client database.
        if (!writeEmptyCopy(m_session, *s.dbClient, path, kMain)) {
            finish();
            return;
        }
        // The new file is opened before the old one is given up. If opening throws, s.dbClient
        // still points to the old, open database and work can go on.
        db::Database *created = openPrepared(m_session.dbEngine(), path, db::DatabaseKind::Client);
        db::Database *old = s.dbClient;
        // The pointer changes first, then the path, whose change signal updates the status panel;
        // the old database is closed last, when the session no longer refers to it.
        s.dbClient = created;
        m_session.setDatabasePath(db::DatabaseKind::Client, path);
        try {
            // The new database is already in use at this point, so an error in closing the old one
            // is ignored and success is still reported.
            m_session.dbEngine().close(old);
        } catch (...) {
        }
        ui::msgOk(path + QStringLiteral(" was created."));
    } catch (const std::exception &e) {
        // The normal pointer comes back before the error box appears, so the user does not face it
        // with the busy pointer; finish() then clears the status text.
        normalPointer();
        ox::ReportError(kMain, e);
    }
    finish();
}

void MDIForm1::mnuChangeDBLOc_Click()
{
    // No other form may hold a database while the files are switched; one whose question is
    // answered Cancel stays open and the dialog does not open.
    if (!closeOtherWindows())
        return;
    // The dialog gets a callback for making a backup: true runs the tank backup, false the client
    // backup, both through the menu handlers.
    FrmChange dlg(this, m_session, [this](bool tank) { tank ? mnuBackupTank_Click() : mnuBackupClient_Click(); });
    dlg.showModal(this);
}

// ---------------------------------------------------------------- Data menu

void MDIForm1::openNewTank(const char *type) { tankform::newTank(m_session, this, QString::fromLatin1(type)); }

// The editors open the tank reference database in use when the menu item is chosen.
reference::RefDb MDIForm1::referenceDb() const { return {&m_session.dbEngine(), m_session.strTankDataPath}; }

// The imports and lists work on the databases open when the command runs: a restore or a change
// of locations may have replaced them since start-up.
exchange::OutputPlaces MDIForm1::outputPlaces() const
{
    // The client database comes first and the tank database second. The pointers are passed as
    // they stand, so the result is good for one command and must not be kept across a switch of
    // files.
    return exchange::OutputPlaces(m_session.dbClient, m_session.dbTankData, m_session.programFolder());
}

void MDIForm1::importReference(import::ReferenceKind kind) { import::ImportReference(kind, outputPlaces(), this); }

// The list's records carry the kind of the last report run (none before the first).
void MDIForm1::exportReference(const char *subject)
{
    // The report kind is read at this moment, so a report run since the last export is taken into
    // account.
    const exchange::ChooserEnv env{outputPlaces(), m_session.windowUi().lastReportKind()};
    exchange::showRecordChooser(QString::fromLatin1(subject), env, this);
}

// These texts are the tank type handed to tankform::newTank, not captions; rewording a menu entry
// must leave them alone.
void MDIForm1::mnuNewHT_Click() { openNewTank("Horizontal Tank"); }
void MDIForm1::mnuNewVFRT_Click() { openNewTank("Vertical Fixed Roof Tank"); }
void MDIForm1::mnuNewIFRT_Click() { openNewTank("Internal Floating Roof Tank"); }
void MDIForm1::mnuNewEFRT_Click() { openNewTank("External Floating Roof Tank"); }
void MDIForm1::mnuNewDEFRT_Click() { openNewTank("Domed External Floating Roof Tank"); }
void MDIForm1::mnuEditTank_Click() { tankform::showTankChooser(m_session, this); }
void MDIForm1::mniImportTank_Click() { import::ImportTanks(outputPlaces(), this); }
void MDIForm1::mnuDeleteTank_Click() { tankform::showDeleteDialog(m_session, this); }

void MDIForm1::mnuEditChem_Click() { reference::editChemical(this, referenceDb()); }
// Four kinds have an import command: chemicals, meteorology, fittings and rim seals. Deck seams
// and speciation profiles offer only editing and export.
void MDIForm1::mnuImportChem_Click() { importReference(import::ReferenceKind::Chemical); }
// The subject words passed to the chooser differ from the menu captions: "Met", "Fit", "Rim",
// "Deck" and "Profile" are used for the other lists.
void MDIForm1::mnuExportChem_Click() { exportReference("Chemical"); }
void MDIForm1::mnuEditMet_Click() { reference::editMet(this, referenceDb()); }
void MDIForm1::mnuImportMet_Click() { importReference(import::ReferenceKind::Met); }
void MDIForm1::mnuExportMet_Click() { exportReference("Met"); }
void MDIForm1::mnuEditFit_Click() { reference::editFitting(this, referenceDb()); }
void MDIForm1::mnuImportFit_Click() { importReference(import::ReferenceKind::Fit); }
void MDIForm1::mnuExportFit_Click() { exportReference("Fit"); }
void MDIForm1::mnuEditRim_Click() { reference::editRimSeal(this, referenceDb()); }
void MDIForm1::mnuImportRim_Click() { importReference(import::ReferenceKind::Rim); }
void MDIForm1::mnuExportRim_Click() { exportReference("Rim"); }
void MDIForm1::mnuEditDeck_Click() { reference::editDeckSeam(this, referenceDb()); }
void MDIForm1::mnuExportDeck_Click() { exportReference("Deck"); }
void MDIForm1::mnuEditSpec_Click() { reference::editProfile(this, referenceDb()); }
void MDIForm1::mnuExportSpec_Click() { exportReference("Profile"); }

void MDIForm1::mnuFixData_Click()
{
    try {
        if (!m_session.dbTankData)
            throw db::DbError(db::ErrObjectNotFound, QStringLiteral("The tank database is not open."));
        // Only a run that corrected the profile's rows may say it succeeded.
        const ProfileFix fix = fixJetKeroseneProfile(*m_session.dbTankData);
        // Corrected and RowsNotFound have their own messages; any other result falls through to
        // the last one, so a new ProfileFix value needs its own branch.
        const QString &text = fix == ProfileFix::Corrected      ? msg::kFixDataDone
                              : fix == ProfileFix::RowsNotFound ? msg::kFixDataNone
                                                                : msg::kFixDataNotJetKerosene;
        ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Information);
    } catch (const std::exception &e) {
        // Only the tank file is written; its transaction was rolled back.
        if (isInUse(e))
            ui::msgBox(inUseMessage(m_session.strTankDataPath) + msg::kFixDataNotMade, ui::MsgButtons::OK,
                       ui::MsgIcon::Exclamation);
        else
            ox::ReportError(kMain, e);
    }
}

// ---------------------------------------------------------------- Report menu

// The report forms work on the databases open now (a restore or a change of locations may have
// replaced them since the last report).
void MDIForm1::runReport(void (*command)(const report::ReportEnv &))
{
    // The environment is a temporary that lives until the command returns. A command that needs
    // its contents later must copy them rather than keep the reference.
    command(report::ReportEnv{m_session.dbClient, m_session.dbTankData, &m_session.windowUi()});
}

// The report:: prefix is needed: inside the class the plain name would mean the member with the
// same name, not the free function that runs the report.
void MDIForm1::mnuAnnBrief_Click() { runReport(&report::mnuAnnBrief_Click); }
void MDIForm1::mnuAnnSummary_Click() { runReport(&report::mnuAnnSummary_Click); }
void MDIForm1::mnuAnnDetail_Click() { runReport(&report::mnuAnnDetail_Click); }
void MDIForm1::mnuMonBrief_Click() { runReport(&report::mnuMonBrief_Click); }
void MDIForm1::mnuMonSummary_Click() { runReport(&report::mnuMonSummary_Click); }
void MDIForm1::mnuDetail_Click() { runReport(&report::mnuDetail_Click); }

// ---------------------------------------------------------------- Backup menu

void MDIForm1::mnuBackupTank_Click() { backup(true); }
void MDIForm1::mnuBackupClient_Click() { backup(false); }

void MDIForm1::backup(bool tank)
{
    // Serves both databases, with tank choosing the source, the title and the message. It is
    // reached from the menu, from the shutdown question and from the dialog for changing
    // locations.
    Session &s = m_session;
    busyPointer();
    ox::StatusMessage(QStringLiteral("Processing"), true);
    const auto finish = [] {
        normalPointer();
        ox::StatusMessage(QString(), false);
    };
    const QString title = tank ? QStringLiteral("Backup Tank Database To") : QStringLiteral("Backup Client Database To");
    QString path;
    // Goes round again only when the user picked a file that is in use; a cancel leaves the
    // command and any other choice leaves the loop.
    for (;;) {
        const auto result = ui::showSaveDialog(dbFileRequest(m_session.programFolder(), ui::FileDialogRequest::Save, title,
                                                             ui::FdOverwritePrompt | ui::FdHideReadOnly));
        if (result.cancelled) {
            finish();
            return;
        }
        path = result.fileName;
        // The choice is compared with both open files, whichever one is being backed up, so
        // picking the client file as target for the tank backup is turned down as well.
        if (samePath(path, s.strClientPath) || samePath(path, s.strTankDataPath)) {
            ui::msgBox(msg::kPathInUse, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
            continue;
        }
        break;
    }
    if (!path.contains(QLatin1Char('.')))
        path += QStringLiteral(".MDB");
    try {
        db::Database *source = tank ? s.dbTankData : s.dbClient;
        // With no open database there is nothing to copy; the exception goes to the catch below,
        // which reports it.
        if (!source)
            throw db::DbError(db::ErrObjectNotFound, QStringLiteral("The database is not open."));
        // The success message depends on a true result; on false this method adds no message of
        // its own.
        if (writeBackup(m_session, *source, path, kMain)) {
            const QString sourcePath = tank ? s.strTankDataPath : s.strClientPath;
            ui::msgOk(sourcePath + (tank ? QStringLiteral(" was Copied to ") : QStringLiteral(" was copied to "))
                      + path + QStringLiteral("."));
        }
    } catch (const std::exception &e) {
        // As in the new-client command, the pointer is made normal before the error box opens.
        normalPointer();
        ox::ReportError(kMain, e);
    }
    finish();
}

void MDIForm1::mnuRestoreTank_Click() { restore(true); }
void MDIForm1::mnuRestoreClient_Click() { restore(false); }

void MDIForm1::restore(bool tank)
{
    busyPointer();
    ox::StatusMessage(QStringLiteral("Processing"), true);
    const QString title = tank ? QStringLiteral("Restore Tank Database From") : QStringLiteral("Restore Client Database From");
    // The dialog accepts only a file that exists; its structure is checked later, in
    // restoreDatabase, which answers BadStructure if it does not fit.
    const auto result = ui::showOpenDialog(dbFileRequest(m_session.programFolder(), ui::FileDialogRequest::Open, title,
                                                         ui::FdFileMustExist | ui::FdHideReadOnly));
    if (!result.cancelled) {
        const QString chosen = result.fileName;
        // Once the chosen file passed its checks, every other form closes first, through its own
        // question: none may go on working on rows of the replaced file.
        const auto closeForms = [this] {
            // The forms may ask questions while they close, so the pointer is normal for that time
            // and busy again for the rest of the restore. The result tells restoreDatabase whether
            // it may go on.
            normalPointer();
            const bool closed = closeOtherWindows();
            busyPointer();
            return closed;
        };
        // The callback is passed in rather than called here, so that a file that fails its checks
        // does not cost the user the open forms.
        const RestoreResult outcome =
            restoreDatabase(m_session, tank ? db::DatabaseKind::TankData : db::DatabaseKind::Client, chosen, closeForms);
        normalPointer();
        // The path is read after the restore, so the messages name the file the session uses now.
        const QString current = tank ? m_session.strTankDataPath : m_session.strClientPath;
        // Each outcome has one message here except Failed, which has already been reported.
        switch (outcome) {
        case RestoreResult::SamePath:
            ui::msgOk(msg::kRestoreSame);
            break;
        case RestoreResult::BadStructure:
            ui::msgOk(msg::kRestoreBad);
            break;
        case RestoreResult::Restored:
            ui::msgOk(current + QStringLiteral(" was restored from ") + chosen + QStringLiteral("."));
            break;
        case RestoreResult::Cancelled:
            // A window stayed open (its Cancel, or a save it refused and said why): the user is
            // told that the restore, which the question came from, was not made.
            ui::msgOk(msg::restoreStopped(current, chosen));
            break;
        case RestoreResult::InUse:
            ui::msgBox(inUseMessage(current) + msg::restoreNotMade(chosen), ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
            break;
        case RestoreResult::Failed:
            break; // reported
        }
    }
    // Reached after a cancelled file dialog too, where the pointer is still busy. After a restore
    // it is already normal, and only the status text remains to be cleared.
    normalPointer();
    ox::StatusMessage(QString(), false);
}

// ---------------------------------------------------------------- Help menu

void MDIForm1::mnuContents_Click()
{
    // Qt does not support exceptions leaving a slot, so a help failure is reported here and the
    // program goes on.
    try {
        ui::showHelpContents();
    } catch (const std::exception &e) {
        ox::ReportError(kMain, e);
    }
}

void MDIForm1::mnuSearchHelp_Click()
{
    // Same guard as for the contents: the error ends in a message, not in Qt's event loop.
    try {
        ui::showHelpSearch();
    } catch (const std::exception &e) {
        ox::ReportError(kMain, e);
    }
}

void MDIForm1::mnuAbout_Click()
{
    // The form lives on the stack, so it is destroyed as soon as showModal returns and the user
    // has closed it.
    frmoverview about(this);
    about.showModal(this);
}

// ---------------------------------------------------------------- Toolbar

void MDIForm1::Toolbar1_ButtonClick(const QString &key)
{
    // The keys must match those in kButtons. HFRT stands for the horizontal tank command here, and
    // a key that matches no branch does nothing. Each button calls the menu handler, so menu and
    // toolbar cannot drift apart.
    if (key == QLatin1String("HFRT"))
        mnuNewHT_Click();
    else if (key == QLatin1String("VFRT"))
        mnuNewVFRT_Click();
    else if (key == QLatin1String("IFRT"))
        mnuNewIFRT_Click();
    else if (key == QLatin1String("EFRT"))
        mnuNewEFRT_Click();
    else if (key == QLatin1String("DEFRT"))
        mnuNewDEFRT_Click();
    else if (key == QLatin1String("Edit"))
        mnuEditTank_Click();
}

} // namespace shell
