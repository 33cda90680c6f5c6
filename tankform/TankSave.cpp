// Saving the record: SaveTank, the Save and Run Report buttons, writing the tank row back (alone,
// or with its mixture row as one record) and formatting the large quantities.
#include "frmTank.h"

#include "BusyStatus.h"
#include "Links.h"
#include "TankRecords.h"
#include "contents/ContentsTab.h"
#include "physical/PhysicalTab.h"
#include "rules/Messages.h"
#include "rules/Schedule.h"
#include "rules/TankTypes.h"
#include "schedule/ScheduleTab.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <utility>

namespace tankform {

namespace {
void formatBox(ui::TextBox *box)
{
    if (box)
        box->setText(ox::format::formatText(box->text(), ox::format::kQuantity));
}

// The boxes of the tank and mixture rows.
std::vector<ui::BoundControl *> boxesOf(const frmTank &f)
{
    std::vector<ui::BoundControl *> boxes = f.datTank->boundControls();
    const std::vector<ui::BoundControl *> &mixture = f.datMixture->boundControls();
    boxes.insert(boxes.end(), mixture.begin(), mixture.end());
    return boxes;
}

// Marks boxes edited again after a write was rolled back, so that the next write stores them: the
// `typed` ones as the user's, the other `boxes` as the program's (a refusal tells the user of
// what the user changed).
void markEdited(const std::vector<ui::BoundControl *> &typed, const std::vector<ui::BoundControl *> &boxes)
{
    for (ui::BoundControl *c : typed)
        c->setDataChanged(true);
    for (ui::BoundControl *c : boxes)
        if (!c->userChanged())
            c->dataSource()->putProgramValues([c] { c->setDataChanged(true); });
}

std::vector<ui::BoundControl *> typedBoxes(const frmTank &f)
{
    std::vector<ui::BoundControl *> typed;
    for (ui::BoundControl *c : boxesOf(f))
        if (c->userChanged())
            typed.push_back(c);
    return typed;
}

// "Tank <identification>", as the form read the tank row.
QString shownTankTitle(const frmTank &f)
{
    const QString name = db::nzText(f.datTank->shownValue(QStringLiteral("USER ID"))).trimmed();
    return name.isEmpty() ? QStringLiteral("Tank") : QStringLiteral("Tank ") + name;
}
} // namespace

bool frmTank::userEditsPending() const { return !typedBoxes(*this).empty() || schedule->changedSinceLoad(); }

void frmTank::checkRecordsToSave()
{
    // The save writes the schedule into the mixtures by the numbers the form shows: the shown
    // mixture is checked though no box of it waits (or only a value the program calculated,
    // which the data control would leave out of the file unsaid). The user who changed nothing
    // is not told of changes.
    const QString notDone = userEditsPending() ? QStringLiteral("your changes were not saved")
                                               : QStringLiteral("the tank was not saved");
    for (ui::DataControl *dat : {datTank, datMixture}) {
        try {
            dat->checkShownRecord(notDone);
        } catch (const db::DbError &e) {
            // No row to write: the write drops the boxes. A tank row without edits is not
            // written, but a tank another program deleted took its mixtures: it is named.
            if (e.number() == db::ErrNoCurrentRecord
                || (dat == datTank && !dat->hasPendingChanges() && e.number() != db::ErrRecordDeleted))
                continue;
            // A mixture row gone (deleted, or replaced with the tank's others by a copy) is a
            // change to the tank the user saves: the words name the tank, as the months' do.
            if (dat == datMixture && e.number() == db::ErrRecordDeleted)
                throw db::DbError(db::ErrRecordChanged, db::changedElsewhereText(shownTankTitle(*this), notDone));
            throw;
        }
    }
    // The save writes every mixture's months.
    checkLoadedRows(Months, notDone);
}

bool frmTank::loadedRowsUnchanged(unsigned sets, long mixId)
{
    db::Database &client = *session().dbClient;
    // The months go by the numbers the Monthly tab knows: where another program numbered the
    // tank's other mixtures anew, they would land in mixtures they were not chosen for.
    const bool changed =
        ((sets & Months)
         && (!rules::numberedAsKnown(schedule->knownMixtures(), rules::tankMixtures(client, tankId()))
             || !m_loadedRows.monthsUnchanged()))
        || ((sets & Mixtures) && !m_loadedRows.mixturesUnchanged())
        || ((sets & Components) && !m_loadedRows.componentsUnchanged())
        || ((sets & Fittings) && !m_loadedRows.fittingsUnchanged())
        || ((sets & MixtureComponents) && !m_loadedRows.mixtureComponentsUnchanged(mixId))
        || ((sets & ComponentsBeforeReload) && !m_loadedRows.componentsAsBeforeReload(mixId));
    return !changed;
}

void frmTank::checkLoadedRows(unsigned sets, const QString &notDone, long mixId)
{
    if (!loadedRowsUnchanged(sets, mixId))
        throw db::DbError(db::ErrRecordChanged, db::changedElsewhereText(shownTankTitle(*this), notDone));
}

void frmTank::fittingsShown()
{
    if (session().dbClient)
        m_loadedRows.fittingsShown(*session().dbClient, tankId());
}

void frmTank::componentsShown(long mixId)
{
    if (session().dbClient)
        m_loadedRows.componentsShown(*session().dbClient, tankId(), mixId);
}

void frmTank::scheduleLoaded(long id)
{
    // Loaded again (after a Save), the tank's components as the form knew them are kept.
    m_loadedRows =
        session().dbClient ? rules::LoadedRows(*session().dbClient, id, std::move(m_loadedRows)) : rules::LoadedRows{};
}

void frmTank::switchToType(const QString &type)
{
    const rules::TankTypeInfo *info = rules::findTankType(type);
    if (!info)
        return;
    for (const QString &frame : rules::typeFrames())
        physical->frame(frame)->setVisible(frame == info->frame);
    setCaption(type);
}

void frmTank::writeTankRow()
{
    try {
        datTank->updateRecord();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            throw;
    }
    if (ui::TextBox *thru = formatTypeQuantities())
        schedule->txtThruSpec->setText(ox::format::formatText(thru->text(), ox::format::kQuantity));
}

ui::TextBox *frmTank::formatTypeQuantities()
{
    const rules::TankTypeInfo *info = rules::findTankType(caption());
    if (!info)
        return nullptr;
    formatBox(physical->box(info->volumeBox));
    formatBox(physical->box(info->turnoversBox));
    ui::TextBox *thru = physical->box(info->throughputBox);
    formatBox(thru);
    return thru;
}

void frmTank::writeRecord()
{
    db::Database *client = session().dbClient;
    if (!client)
        throw db::DbError(db::ErrGeneral, QStringLiteral("The client database is not open."));
    // The boxes written lose their edit marks: a write rolled back gives them back.
    std::vector<ui::BoundControl *> edited;
    for (ui::BoundControl *c : boxesOf(*this))
        if (c->dataChanged())
            edited.push_back(c);
    const std::vector<ui::BoundControl *> typed = typedBoxes(*this);
    try {
        db::Transaction tx(client->engine());
        datTank->updateRecord();
        try {
            datMixture->updateRecord();
        } catch (const db::DbError &e) {
            if (e.number() != db::ErrNoCurrentRecord)
                throw;
        }
        tx.commit();
    } catch (...) {
        markEdited(typed, edited);
        throw;
    }
}

void frmTank::writeOnUnload()
{
    if (!datTank->hasPendingChanges() && !datMixture->hasPendingChanges())
        return;
    try {
        writeRecord();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            ox::ReportError(QStringLiteral("frmTank.Form_Unload"), e);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.Form_Unload"), e);
    }
    // Whatever was not written goes with the form, never half of it.
    dropEdits();
}

bool frmTank::UpdateTank()
{
    try {
        writeTankRow();
        return true;
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.UpdateTank"), e);
        return false;
    }
}

void frmTank::FormatLarge()
{
    try {
        // Formatting for show is the program's: a box only reformatted holds no change of the user's.
        datTank->putProgramValues([this] {
            for (ui::TextBox *box : schedule->txtThru)
                formatBox(box);
            formatBox(schedule->txtTotalMonths);
            ui::TextBox *thru = formatTypeQuantities();
            if (!thru)
                return;
            schedule->txtThruSpec->setText(thru->text());
            thru->setDataChanged(false);
        });
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.FormatLarge"), e);
    }
}

bool frmTank::SaveTank(bool withProperties)
{
    BusyStatus busy(QStringLiteral("Saving"));
    db::Database *client = session().dbClient;
    if (!client) {
        ox::ReportError(QStringLiteral("frmTank.SaveTank"), db::ErrGeneral,
                        QStringLiteral("The client database is not open."));
        return false;
    }
    // Everything the save writes is one transaction: a failure or a killed process leaves the
    // rows as they were before it. Refusals keep what was written, as they always did. No
    // message box is shown while the transaction is open, so the files are never held locked
    // while a box waits for the user: a refusal commits first, and the property calculation,
    // which may warn, runs before the transaction (it reads the rows and writes only the form);
    // the stored properties' recalculation runs inside it, its failure told once it is over.
    std::optional<db::Transaction> tx;
    const std::vector<ui::BoundControl *> typed = typedBoxes(*this);
    // The recalculation's failure, told once the transaction is over.
    std::exception_ptr propertiesFailed;
    const auto tellPropertiesFailed = [&] { reportPropertiesFailure(std::exchange(propertiesFailed, nullptr)); };
    const auto fail = [&](const std::exception &e) {
        tx.reset(); // rolled back: the rows are as before the save, every box to be written again
        markEdited(typed, boxesOf(*this));
        tellPropertiesFailed();
        ox::ReportError(QStringLiteral("frmTank.SaveTank"), e);
        return false;
    };
    const auto committed = [&] {
        tx->commit();
        tellPropertiesFailed();
    };
    const QString userId = txtUserID->text();
    if (userId.isEmpty() || txtMixName->text().isEmpty()) {
        try {
            tx.emplace(client->engine());
            writeRecord();
            tx->commit();
        } catch (const std::exception &e) {
            return fail(e);
        }
        if (userId.isEmpty()) {
            ui::msgOk(msg::kNoIdentification);
            tabDataEntry->setTab(0);
            txtUserID->setFocus();
        } else {
            ui::msgOk(msg::kNoMixtureName);
            tabDataEntry->setTab(3);
        }
        return false;
    }
    // The calculation may warn: no cursor left stepping by the form's reads holds the files while
    // its box waits for the user.
    client->engine().endReads();
    if (txtHeated->text() != QLatin1String("-1"))
        datMixture->putProgramValues([this] { contents->cmdCalcProp_Click(); });
    try {
        tx.emplace(client->engine());
        try {
            checkRecordsToSave();
        } catch (const db::DbError &e) {
            // Refused for another program's change, the report's properties are still worked
            // out, in the transaction the refusal rolls back, so that a failure of theirs (a
            // station missing a value) is told together with the refusal.
            if (withProperties && (e.number() == db::ErrRecordChanged || e.number() == db::ErrRecordDeleted))
                propertiesFailed = recalculatePropertiesUnreported(session(), tankId());
            throw;
        }
        // Before the form's rows are written, as the report's save always did: the shown
        // mixture's boxes then go over what the recalculation stored.
        if (withProperties)
            propertiesFailed = recalculatePropertiesUnreported(session(), tankId());
        writeRecord();
        // Raises "no current record" for a mixture name typed into the empty boxes of a tank
        // without mixtures: it has no row to go into.
        datMixture->updateRecord();
        if (ui::TextBox *thru = formatTypeQuantities())
            schedule->txtThruSpec->setText(thru->text());
        const long id = tankId();
        const std::array<rules::MonthChoice, 12> months = schedule->monthChoices();
        if (const std::optional<QString> problem = rules::scheduleProblem(months, rules::tankMixtures(*client, id))) {
            committed();
            ui::msgOk(*problem);
            tabDataEntry->setTab(4);
            return false;
        }
        rules::writeSchedule(*client, id, months);
        if (!rules::identificationUnique(*client, id, userId)) {
            committed();
            ui::msgOk(msg::kNotUnique);
            reloadRecord(session(), mainWindow(), id, txtTankType->text(), false, isNewRecord());
            txtUserID->setText(userId + QLatin1Char('1'));
            txtUserID->setFocus();
            return false;
        }
        committed();
        takeSnapshot(session(), id);
        return true;
    } catch (const std::exception &e) {
        return fail(e);
    }
}

void frmTank::cmdSave_Click()
{
    if (!SaveTank())
        return;
    const long id = tankId();
    const QString type = txtTankType->text();
    reloadRecord(session(), mainWindow(), id, type, true, false);
    if (frmTank *f = currentForm())
        f->UpdateTank();
}

void frmTank::cmdRunReport_Click()
{
    const long id = tankId();
    const QString type = txtTankType->text();
    // The properties are recalculated by the save, after its checks: a save refused (and
    // reported) writes none of them and runs no report.
    if (!SaveTank(true))
        return;
    runReportForTank(session(), this, id, txtUserID->text());
    reloadRecord(session(), mainWindow(), id, type, false, false);
}

} // namespace tankform
