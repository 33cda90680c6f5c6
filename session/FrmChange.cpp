/*
 * Runs the dialog that moves the program to another tank or client database file. The boxes start
 * with the session's current paths, browsing or typing changes only their text, and OK compares
 * each box with the session and takes a differing path through changeSide. There the new file is
 * checked, opened beside the one in use, followed by the backup question, and only then swapped
 * in. The two sides are independent and the tank goes first, so a refused client file does not
 * undo a tank change already made. The busy pointer and status text are shared by the whole
 * program, so the paths out of a handler have to put them back.
 */
#include "FrmChange.h"

#include "Session.h"
#include "DatabaseFiles.h"
#include "General.h"
#include "OpenProblems.h"
#include "Pointer.h"

#include "platform/core/Reporting.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Settings.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace session {

namespace {
// Error reports from this form carry this one location, so they name the form and not the
// procedure that failed.
const QString kWhere = QStringLiteral("frmChange.");
bool isTank(db::DatabaseKind k) { return k == db::DatabaseKind::TankData; }
} // namespace

// `backup` may be empty: changeSide tests it before the call. The path boxes stay blank here and
// are filled by Form_Load at the first show.
FrmChange::FrmChange(QWidget *parent, Session &session, std::function<void(bool tank)> backup)
    : ui::Form(parent, QStringLiteral("FrmChange")), m_session(session), m_backup(std::move(backup))
{
    setCaption(QStringLiteral("Change Database Files"));
    lblTankData = new ui::Label(this, QStringLiteral("lblTankData"), QStringLiteral("Change the tank database.   "));
    // The defaults are the files in the program's folder, wherever it was installed.
    lblTankData2 = new ui::Label(this, QStringLiteral("lblTankData2"),
                                 QStringLiteral("Default is ") + QDir::toNativeSeparators(m_session.programFile(QStringLiteral("tankdata.mdb"))));
    txtTankData = new ui::TextBox(this, QStringLiteral("txtTankData"));
    cmdBrowseTank = new ui::CommandButton(this, QStringLiteral("cmdBrowseTank"), QStringLiteral("Browse..."));
    lblClientData = new ui::Label(this, QStringLiteral("lblClientData"), QStringLiteral("Change the client database. "));
    lblClientData2 = new ui::Label(this, QStringLiteral("lblClientData"),
                                   QStringLiteral("Default is ") + QDir::toNativeSeparators(m_session.programFile(QStringLiteral("client1.mdb"))));
    txtClientData = new ui::TextBox(this, QStringLiteral("txtClientData"));
    cmdBrowseClient = new ui::CommandButton(this, QStringLiteral("cmdBrowseClient"), QStringLiteral("Browse..."));
    lblTankData->setBuddy(txtTankData); // each box's name for a screen reader
    lblClientData->setBuddy(txtClientData);
    auto *picNav = new QFrame(this);
    picNav->setObjectName(QStringLiteral("picNav"));
    cmdOK = new ui::CommandButton(picNav, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cmdClose = new ui::CommandButton(picNav, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdHelp = new ui::CommandButton(picNav, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    cmdHelp->setHelpContextID(kChangeLocationsHelp);
    // The form carries the same topic as the button because cmdHelp_Click asks for help on the
    // form itself.
    ui::setHelpContext(this, kChangeLocationsHelp);

    // Selects the whole path when the box gets the focus, so that typing replaces it.
    txtTankData->GotFocus = [this] { txtTankData->setSelStart(0); txtTankData->setSelLength(txtTankData->text().size()); };
    txtClientData->GotFocus = [this] { txtClientData->setSelStart(0); txtClientData->setSelLength(txtClientData->text().size()); };
    cmdBrowseTank->Click = [this] { cmdBrowseTank_Click(); };
    cmdBrowseClient->Click = [this] { cmdBrowseClient_Click(); };
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };

    auto *layout = new QVBoxLayout(this);
    // Stacks the two labels over a row in which the box, with stretch 1, takes the spare width and
    // the button keeps its own.
    auto section = [&](ui::Label *a, ui::Label *b, ui::TextBox *box, ui::CommandButton *browse) {
        layout->addWidget(a);
        layout->addWidget(b);
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(browse);
        layout->addLayout(row);
    };
    section(lblTankData, lblTankData2, txtTankData, cmdBrowseTank);
    section(lblClientData, lblClientData2, txtClientData, cmdBrowseClient);
    auto *nav = new QHBoxLayout(picNav);
    nav->addStretch();
    nav->addWidget(cmdOK);
    nav->addWidget(cmdClose);
    nav->addWidget(cmdHelp);
    layout->addWidget(picNav);
    setMinimumWidth(520);
}

// Qt sends this event at each show, not just the first. Without m_loaded, hiding and showing the
// form again would overwrite paths the user had typed. The flag is set before the load, so a load
// that fails is not repeated.
void FrmChange::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

// Fills the boxes from the session, so a side the user leaves alone still matches in cmdOK_Click
// and is skipped.
void FrmChange::Form_Load()
{
    try {
        busyPointer();
        ox::StatusMessage(QStringLiteral("Loading form"), true);
        centerOnScreen();
        txtTankData->setText(m_session.strTankDataPath);
        txtClientData->setText(m_session.strClientPath);
        normalPointer();
        ox::StatusMessage(QString(), false);
    } catch (const std::exception &e) {
        normalPointer();
        ox::ReportError(kWhere, e);
    }
}

// Puts the chosen file name in the tank or client box and nothing more: the file is not opened or
// checked until OK.
void FrmChange::browse(bool tank)
{
    try {
        busyPointer();
        ox::StatusMessage(QStringLiteral("Processing"), true);
        ui::FileDialogRequest r;
        r.kind = ui::FileDialogRequest::Open;
        r.title = tank ? QStringLiteral("Locate Tank Database") : QStringLiteral("Locate Client Database");
        r.fileName = tank ? QStringLiteral("tankdata.mdb") : QStringLiteral("client1.mdb");
        // The starting folder comes from the saved setting, which useProgramDatabase writes after
        // a change; a path typed in the box but not yet confirmed has no effect on it.
        r.initialDir = FolderOfPath(ui::getSetting(tank ? ui::kKeyTankData : ui::kKeyClient));
        r.flags = ui::FdFileMustExist | ui::FdHideReadOnly;
        r.filter = msg::kAccessFilter;
        const auto result = ui::showOpenDialog(r);
        // A cancelled dialog leaves the box as it was.
        if (!result.cancelled)
            (tank ? txtTankData : txtClientData)->setText(result.fileName);
        normalPointer();
        ox::StatusMessage(QString(), false);
    } catch (const std::exception &e) {
        normalPointer();
        ox::ReportError(kWhere, e);
    }
}

void FrmChange::cmdBrowseTank_Click() { browse(true); }
void FrmChange::cmdBrowseClient_Click() { browse(false); }

// Returns true once the session works on the new file, and false when the user has already been
// told why not, so the caller adds no message. An exception from the backup step is passed on
// after the new file is closed.
bool FrmChange::changeSide(db::DatabaseKind kind, const QString &newPath)
{
    const bool tank = isTank(kind);
    // Restores the pointer and status before the box waits for the user, and returns false so that
    // a refusal is a single return statement.
    const auto refused = [](const QString &text) {
        normalPointer();
        ox::StatusMessage(QString(), false);
        ui::msgOk(text);
        return false;
    };
    // openProgramFile checks the tables again. This earlier pass lets a file of the wrong kind be
    // answered with a plain sentence instead of an error report.
    try {
        checkDatabaseFile(newPath, kind);
    } catch (const std::exception &e) {
        if (isInUse(e))
            return refused(inUseMessage(newPath));
        return refused(tank ? QStringLiteral("The tank database you specified does not have the correct format.")
                            : QStringLiteral("The client database you specified does not have the correct format."));
    }
    // Every check the new file must pass comes before the backup question: a file that is then
    // refused (read-only, in use by another program, not to be brought up to date) was never
    // worth a backup of the one in use. The file in use stays in use until the end.
    db::Database *opened = nullptr;
    try {
        opened = openProgramFile(m_session, kind, newPath);
    } catch (const std::exception &e) {
        if (isInUse(e)) {
            // The error's own text is shown only if it contains the new path in native separators;
            // otherwise, as with an empty description, a message naming the file is built.
            const auto *d = dynamic_cast<const db::DbError *>(&e);
            const QString named = d ? d->description() : QString();
            return refused(named.contains(QDir::toNativeSeparators(newPath)) ? named : inUseMessage(newPath));
        }
        normalPointer();
        ox::StatusMessage(QString(), false);
        ox::ReportError(kWhere, e);
        return false;
    }
    // From here until useProgramDatabase this function owns `opened`, so an exception must close
    // it. A second error from that close is dropped, leaving the first to reach the caller.
    try {
        const QString question = tank ? QStringLiteral("Do you want to backup the tank database?")
                                      : QStringLiteral("Do you want to backup the client database?");
        if (ui::msgBox(question, ui::MsgButtons::YesNo, ui::MsgIcon::Question) == ui::MsgResult::Yes) {
            if (m_backup)
                m_backup(tank);
            // The backup may have reset the pointer and status text, so both are set again for the
            // rest of the change.
            busyPointer();
            ox::StatusMessage(QStringLiteral("Changing locations"), true);
        }
    } catch (...) {
        try {
            m_session.dbEngine().close(opened);
        } catch (...) {
        }
        throw;
    }
    // Stays outside the try: once this runs the session holds `opened`, and the handler above
    // would close a database in use.
    useProgramDatabase(m_session, kind, newPath, opened);
    return true;
}

void FrmChange::cmdOK_Click()
{
    try {
        busyPointer();
        ox::StatusMessage(QStringLiteral("Changing locations"), true);
        // A tank refusal is remembered rather than returned, so the client side still gets its
        // turn. With a bad tank path and a good client path, the client changes, the dialog stays
        // open, and the next OK skips the client because its path now matches.
        bool tankFailed = false;
        const QString tankPath = txtTankData->text();
        if (!samePath(tankPath, m_session.strTankDataPath))
            tankFailed = !changeSide(db::DatabaseKind::TankData, tankPath);
        const QString clientPath = txtClientData->text();
        if (!samePath(clientPath, m_session.strClientPath)) {
            // changeSide has already told the user and restored the pointer. The dialog stays open
            // for another path, while a tank change made just above remains in force.
            if (!changeSide(db::DatabaseKind::Client, clientPath))
                return;
        }
        normalPointer();
        ox::StatusMessage(QString(), false);
        // After a failed tank check the dialog stays open: nothing may say the change was made.
        if (tankFailed)
            return;
        ui::msgOk(QStringLiteral("The database locations were changed."));
        unload();
    } catch (const std::exception &e) {
        normalPointer();
        ox::ReportError(kWhere, e);
    }
}

void FrmChange::cmdClose_Click() { unload(); }

void FrmChange::cmdHelp_Click() { ui::pressF1(this); }

} // namespace session
