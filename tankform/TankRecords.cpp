#include "TankRecords.h"

#include "frmTank.h"
#include "Links.h"
#include "contents/ContentsTab.h"
#include "physical/PhysicalTab.h"
#include "rules/TankRecordRules.h"
#include "rules/TankTypes.h"
#include "schedule/ScheduleTab.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <QPointer>

namespace tankform {

namespace {
QPointer<frmTank> g_form;

// The snapshot lives as long as the form it was taken for: once the form is gone, this
// program's writes are no longer recorded.
struct SnapshotHolder : QObject {
    using QObject::QObject;
    rules::TankSnapshot snapshot;
};
QPointer<SnapshotHolder> g_snapshot;

db::Database &client(const session::Session &session)
{
    if (!session.dbClient)
        throw db::DbError(db::ErrGeneral, QStringLiteral("The client database is not open."));
    return *session.dbClient;
}

// Closes a form without asking; it is deleted once its handlers have returned.
void dispose(frmTank *f)
{
    if (g_form == f)
        g_form = nullptr;
    f->closeDecided = true;
    f->unload();
}

// Leaves the shown record. For another record, a stored record's pending edits are written and
// the form closes without asking; a record that was never saved, or any record when `ask` is set
// (the shown record chosen again), is asked about as its Close asks (No drops the edits, or
// removes a record never saved). False when the form stays open: its Cancel, or a save it refused.
// A refused write is reported under `where`.
bool closeShownForm(const QString &where, bool ask = false)
{
    frmTank *f = currentForm();
    if (!f)
        return true;
    if (ask || f->isNewRecord()) {
        QPointer<frmTank> asked = f;
        f->close();
        return !asked || asked->unloaded;
    }
    // The tank row and its mixture row together, or neither. Refused, nothing of the record is
    // stored, as the box says: the form stays with its edits and nothing else opens.
    try {
        f->writeRecord();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord) {
            ox::ReportError(where, e);
            return false;
        }
    } catch (const std::exception &e) {
        ox::ReportError(where, e);
        return false;
    }
    dispose(f);
    return true;
}

frmTank *freshForm(session::Session &session, QWidget *mainWindow)
{
    auto *f = new frmTank(nullptr, session, mainWindow);
    g_form = f;
    f->Form_Load();
    return f;
}

// Runs one step of the load: "no current record" goes on with the next step, as the load always did.
template <typename Fn>
void step(Fn &&fn)
{
    try {
        fn();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            throw;
    }
}
} // namespace

frmTank *currentForm() { return g_form && !g_form->unloaded ? g_form.data() : nullptr; }
const rules::TankSnapshot &snapshot()
{
    static const rules::TankSnapshot none;
    return g_snapshot ? g_snapshot->snapshot : none;
}

void takeSnapshot(session::Session &session, long tankId)
{
    try {
        delete g_snapshot;
        g_snapshot = new SnapshotHolder(currentForm());
        g_snapshot->snapshot = rules::takeSnapshot(client(session), tankId);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("mDatabase.GetRecordCopy"), e);
    }
    ui::setPointer(ui::Pointer::Normal);
    ox::StatusMessage(QString());
}

bool restoreSnapshot(long tankId, QString &told)
{
    ui::setPointer(ui::Pointer::Hourglass);
    ox::StatusMessage(QStringLiteral("Processing"), true);
    told.clear();
    bool undone = true;
    try {
        // A snapshot of another tank (or none) is never undone in this one.
        told = rules::restoreSnapshot(snapshot(), tankId).message();
    } catch (const std::exception &e) {
        undone = false;
        ox::ReportError(QStringLiteral("mDatabase.RestoreRecordCopy"), e);
    }
    ui::setPointer(ui::Pointer::Normal);
    ox::StatusMessage(QString());
    return undone;
}

void newTank(session::Session &session, QWidget *mainWindow, const QString &tankType)
{
    const rules::TankTypeInfo *info = rules::findTankType(tankType);
    if (!info)
        return;
    const QString where = QStringLiteral("MDIForm1.mnuNew%1_Click")
                              .arg(info->toolbarKey == QLatin1String("HFRT") ? QStringLiteral("HT") : info->toolbarKey);
    long id = 0;
    try {
        if (!closeShownForm(where))
            return;
        frmTank *f = freshForm(session, mainWindow);
        f->setCaption(tankType);
        f->switchToType(tankType);
        id = rules::addNewTank(client(session), tankType);
        f->mbLoading = true;
        f->datTank->setIndex(QStringLiteral("ID"));
        f->datTank->seek(QStringLiteral("="), {qlonglong(id)});
        f->mbLoading = false;
        f->datMixture->setIndex(QStringLiteral("idmix"));
        f->datMixture->seek(QStringLiteral("="), {qlonglong(id), 1});
        f->scheduleLoaded(id);
        for (const QString &list : info->presetNo)
            f->physical->combo(list)->setListIndex(1);
        f->contents->setSpecOptions(info->specOptions);
        f->dbcboMetCTYST->setText(QString());
        f->resetSite();
        f->tabDataEntry->setTab(0);
    } catch (const std::exception &e) {
        ox::ReportError(where, e);
        // Nothing half-made stays behind: no form, no rows.
        if (g_form)
            dispose(g_form);
        if (id != 0) {
            try {
                rules::deleteTank(client(session), id);
            } catch (...) {
            }
        }
        return;
    }
    QPointer<frmTank> shown = g_form;
    shown->showModal(mainWindow);
    // A reload after the first save showed it again from inside the modal showing, whose end
    // makes it modal once more: show it again without blocking the main window.
    if (shown && !shown->unloaded && shown->isVisible()) {
        shown->hide();
        shown->showModeless(mainWindow);
        shown->activateWindow();
    }
}

void editRecord(session::Session &session, QWidget *mainWindow, long id, const QString &tankType, bool takeCopy)
{
    // The shown tank chosen again: reloading it in place would leave its edits pending while the
    // data controls move. They are settled first, as Close settles them.
    if (frmTank *f = currentForm(); f && f->tankId() == id) {
        try {
            if (!closeShownForm(QStringLiteral("mDatabase.editRecord"), true) || !rules::tankById(client(session), id))
                return; // Cancel or a refused save keeps the form; No removed a record never saved
        } catch (const std::exception &e) {
            ox::ReportError(QStringLiteral("mDatabase.editRecord"), e);
            return;
        }
    }
    reloadRecord(session, mainWindow, id, tankType, takeCopy, false);
}

void reloadRecord(session::Session &session, QWidget *mainWindow, long id, const QString &tankType, bool takeCopy,
                  bool keepNew)
{
    ui::setPointer(ui::Pointer::Hourglass);
    ox::StatusMessage(QStringLiteral("Finding data"), true);
    try {
        // The shown record is left first: kept in the form, nothing of the other tank changes.
        frmTank *f = currentForm();
        if (f && f->tankId() != id) {
            if (!closeShownForm(QStringLiteral("mDatabase.editRecord"))) {
                ui::setPointer(ui::Pointer::Normal);
                ox::StatusMessage(QString());
                return;
            }
            f = nullptr;
        }
        recalculateProperties(session, id);
        if (!f)
            f = freshForm(session, mainWindow);
        f->hide();
        if (takeCopy)
            takeSnapshot(session, id);
        f->mbLoading = true;
        step([&] {
            f->datTank->setIndex(QStringLiteral("ID"));
            f->datTank->seek(QStringLiteral("="), {qlonglong(id)});
        });
        f->mbLoading = false;
        if (!f->datTank->recordset() || f->datTank->recordset()->noMatch()) {
            // Showing the row the table happened to stand on would let edits reach another tank.
            dispose(f);
            ui::setPointer(ui::Pointer::Normal);
            ox::StatusMessage(QString());
            ui::msgOk(QStringLiteral("The tank record %1 no longer exists: it cannot be opened.").arg(id));
            return;
        }
        const rules::TankTypeInfo *info = rules::findTankType(tankType);
        step([&] { f->physical->loadChoices(tankType); });
        if (info)
            f->contents->setSpecOptions(info->specOptions);
        step([&] {
            const QVariant site = f->datTank->recordset()->value(QStringLiteral("MET CTYST"));
            // The station's values the load fills in are the program's, not the user's change.
            f->datTank->putProgramValues([&] { f->showSite(db::isNull(site) ? QStringLiteral("no") : db::toText(site)); });
        });
        // The copy dialog sets the flag when it copied the tank's own data alone.
        if (!session.gbTankDataOnly) {
            int count = 0;
            int first = 1;
            step([&] {
                // The tab and the months the save checks come from the files as one read found them.
                db::Transaction oneRead(client(session).engine());
                count = f->schedule->loadSchedule(id);
                f->scheduleLoaded(id);
                oneRead.commit();
            });
            step([&] {
                first = f->contents->seekFirstMixture(id);
                f->contents->showCurrentMixture();
            });
            f->contents->showMixturePosition(first, std::max(count, 1));
            f->schedule->refreshTotal();
        }
        session.gbTankDataOnly = false;
        f->switchToType(tankType);
        f->tabDataEntry->setTab(0);
        f->cmdAbandon->setEnabled(keepNew);
        f->FormatLarge();
        f->showModeless(mainWindow);
        f->activateWindow();
        if (f->dbcboMetCTYST->text().isEmpty())
            f->resetSite();
    } catch (const std::exception &e) {
        if (g_form)
            g_form->mbLoading = false;
        ox::ReportError(QStringLiteral("mDatabase.editRecord"), e);
    }
    ui::setPointer(ui::Pointer::Normal);
    ox::StatusMessage(QString());
}

} // namespace tankform
