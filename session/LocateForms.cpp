/*
 * Asks the user for a database file, opens it as the program's tank or client database and closes
 * once that has worked. The base form makes the controls and picks their texts by kind; each
 * derived form then adds its labels and calls layOut. OK goes through openFromBox, which gives the
 * path to the session and opens the file. A failure arrives as an exception, which the derived
 * cmdOK_Click turns into a message, leaving the dialog up for another try.
 */
#include "LocateForms.h"

#include "Session.h"
#include "DatabaseFiles.h"
#include "OpenProblems.h"
#include "Pointer.h"

#include "platform/core/Reporting.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Settings.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace session {

namespace {
// Two kinds are told apart here: whatever is not TankData gets the client texts.
bool isTank(db::DatabaseKind k) { return k == db::DatabaseKind::TankData; }
}

// Makes and connects the controls but places none of them, because the labels belong to the
// derived forms and go above the path box.
LocateForm::LocateForm(QWidget *parent, const QString &name, db::DatabaseKind kind, Session &session,
                       std::function<void()> endProgram)
    : ui::Form(parent, name), m_kind(kind), m_session(session), m_endProgram(std::move(endProgram))
{
    // No close box: the dialog ends with a good file or with Exit Program.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(isTank(kind) ? QStringLiteral("Find tankdata.mdb") : QStringLiteral("Find client1.mdb"));
    m_path = new ui::TextBox(this, isTank(kind) ? QStringLiteral("txtTankPath") : QStringLiteral("txtClientPath"));
    m_path->GotFocus = [this] { m_path->selectAll(); };
    cmdBrowse = new ui::CommandButton(this, QStringLiteral("cmdBrowse"), QStringLiteral("&Browse..."));
    cmdExit = new ui::CommandButton(this, QStringLiteral("cmdExit"), QStringLiteral("Exit Program"));
    cmdOK = new ui::CommandButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    m_help = new ui::CommandButton(this, isTank(kind) ? QStringLiteral("Command1") : QStringLiteral("CmdHelp"),
                                   QStringLiteral("&Help"));
    m_help->setHelpContextID(96);
    ui::setHelpContext(this, 96);
    cmdBrowse->Click = [this] { cmdBrowse_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
    cmdOK->Click = [this] { cmdOK_Click(); };
    m_help->Click = [this] { ui::pressF1(this); };
    setDefaultButton(cmdOK);
    setCancelButton(cmdExit);
    // Each call puts its second control after its first, so the calls must keep this order. Tab
    // goes from the box to Browse, Exit, OK and Help, although OK stands before Exit on the
    // screen.
    setTabOrder(m_path, cmdBrowse);
    setTabOrder(cmdBrowse, cmdExit);
    setTabOrder(cmdExit, cmdOK);
    setTabOrder(cmdOK, m_help);
}

// Call it once, at the end of a derived constructor: the labels must exist by then, and a widget
// takes only one layout.
void LocateForm::layOut(std::initializer_list<QWidget *> labels)
{
    auto *layout = new QVBoxLayout(this);
    for (QWidget *label : labels)
        layout->addWidget(label);
    auto *row = new QHBoxLayout;
    row->addWidget(m_path, 1);
    row->addWidget(cmdBrowse);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    buttons->addWidget(m_help);
    layout->addLayout(buttons);
    setMinimumWidth(480);
}

void LocateForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    centerOnScreen();
}

// Only fills the box; the chosen file is neither opened nor checked before OK. Exceptions are
// caught here because they must not pass through Qt's event handling.
void LocateForm::cmdBrowse_Click()
{
    try {
        ui::FileDialogRequest r;
        r.kind = ui::FileDialogRequest::Open;
        r.title = isTank(m_kind) ? QStringLiteral("Locate Tank Database") : QStringLiteral("Locate Client Database");
        r.fileName = isTank(m_kind) ? QStringLiteral("tankdata.mdb") : QStringLiteral("client1.mdb");
        r.initialDir = m_session.programFolder();
        r.flags = ui::FdFileMustExist | ui::FdHideReadOnly;
        r.filter = msg::kAccessFilter;
        const auto result = ui::showOpenDialog(r);
        // A cancelled dialog leaves the box as it was.
        if (!result.cancelled)
            m_path->setText(result.fileName);
    } catch (const std::exception &e) {
        ox::ReportError(isTank(m_kind) ? QStringLiteral("frmTankData.") : QStringLiteral("frmCleintData."), e);
    }
}

// An empty m_endProgram is allowed, and the form then just closes. The function runs while the
// form still exists and unload() follows it, so it must not delete the form.
void LocateForm::cmdExit_Click()
{
    if (m_endProgram)
        m_endProgram();
    unload();
}

// Takes the text as typed, with no test of its own for an empty box or a missing file; the opening
// has to raise for those. The path goes to the session first, so databasePathChanged is also sent
// for a file that then fails.
void LocateForm::openFromBox()
{
    const QString path = m_path->text();
    m_session.setDatabasePath(m_kind, path); // the panel shows the file being tried
    openProgramDatabase(m_session, m_kind, path);
}

Frmtankdata::Frmtankdata(QWidget *parent, Session &session, std::function<void()> endProgram)
    : LocateForm(parent, QStringLiteral("Frmtankdata"), db::DatabaseKind::TankData, session, std::move(endProgram))
{
    // Second names for the base's box and Help button, not further controls.
    txtTankPath = m_path;
    Command1 = m_help;
    // The first sentence and its 30 blanks are repeated in the width measured below. Change both
    // together, or the path no longer starts on the second line.
    lblTankFile = new ui::Label(this, QStringLiteral("lblTankFile"),
        QStringLiteral("Locate the tank data file:  The default location is:") + QString(30, QLatin1Char(' '))
            + QDir::toNativeSeparators(m_session.programFile(QStringLiteral("tankdata.mdb")))
            + QStringLiteral(" or in the directory where you installed OXTAL 4.0."));
    lblTankFile->setWordWrap(true);
    // As wide as the first sentence and its blanks, so the path starts the next line.
    lblTankFile->setFixedWidth(lblTankFile->fontMetrics().horizontalAdvance(
        QStringLiteral("Locate the tank data file:  The default location is:") + QString(30, QLatin1Char(' '))));
    layOut({lblTankFile});
}

// unload() is reached only when openFromBox returns, so a failed file leaves the form open with
// the typed path still in the box. DbError must be caught before std::exception, its base, or the
// error numbers would never be looked at.
void Frmtankdata::cmdOK_Click()
{
    busyPointer();
    ox::StatusMessage(QStringLiteral("Processing"), true);
    try {
        openFromBox();
        normalPointer();
        ox::StatusMessage(QString(), false);
        unload();
    } catch (const db::DbError &e) {
        // The normal pointer comes back before a message is shown, so the user does not answer it
        // under an hourglass.
        normalPointer();
        // Three outcomes: a read-only file is named with its reason, a wrong path or a missing
        // object or file gets the format message, and other errors, such as ErrFileInUse, go to
        // ReportError. ErrFileNotFound must stay out of the first branch, because locateReason
        // returns an empty text for it.
        if (e.number() == kErrReadOnly) {
            ox::StatusMessage(QString(), false);
            ui::msgOk(locateReason(e));
        } else if (e.number() == db::ErrInvalidPath || e.number() == db::ErrObjectNotFound
            || e.number() == db::ErrFileNotFound) {
            ox::StatusMessage(QString(), false);
            ui::msgOk(kLocateFormatMessage);
        } else {
            ox::ReportError(QStringLiteral("frmTankData."), e);
        }
    } catch (const std::exception &e) {
        normalPointer();
        ox::ReportError(QStringLiteral("frmTankData."), e);
    }
}

Frmclientdata::Frmclientdata(QWidget *parent, Session &session, std::function<void()> endProgram)
    : LocateForm(parent, QStringLiteral("Frmclientdata"), db::DatabaseKind::Client, session, std::move(endProgram))
{
    txtClientPath = m_path;
    CmdHelp = m_help;
    lblClient = new ui::Label(this, QStringLiteral("lblClient"),
        QStringLiteral("Locate the client file:  The default location is") + QString(28, QLatin1Char(' ')));
    // The path has a label of its own here, so it starts a new line without the width measuring of
    // the tank form.
    lblClient2 = new ui::Label(this, QStringLiteral("lblClient"),
        QDir::toNativeSeparators(m_session.programFile(QStringLiteral("client1.mdb")))
            + QStringLiteral(" or in the directory where you installed OXTAL 4.0.9d"));
    lblClient2->setWordWrap(true);
    layOut({lblClient, lblClient2});
}

// Simpler than the tank form: no status text and no ReportError. Apart from kErrReadOnly, every
// DbError and every other standard exception gives the same format message, and the dialog stays
// open.
void Frmclientdata::cmdOK_Click()
{
    try {
        openFromBox();
        normalPointer();
        unload();
    } catch (const db::DbError &e) {
        normalPointer();
        // A file that cannot be changed has the right format: the message says what is wrong.
        ui::msgOk(e.number() == kErrReadOnly ? locateReason(e) : kLocateFormatMessage);
    } catch (const std::exception &) {
        normalPointer();
        ui::msgOk(kLocateFormatMessage);
    }
}

} // namespace session
