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
#include "platform/format/NumberFormat.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

namespace tankform {

namespace {
void formatBox(ui::TextBox *box)
{
    if (box)
        box->setText(ox::format::formatText(box->text(), ox::format::kQuantity));
}

// Marks every bound box of a data control as edited: after a failed save rolled the rows back,
// the next write stores the form's values again.
void markAllEdited(ui::DataControl *dat)
{
    for (ui::BoundControl *c : dat->boundControls())
        c->setDataChanged(true);
}
} // namespace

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
    for (ui::DataControl *dat : {datTank, datMixture})
        for (ui::BoundControl *c : dat->boundControls())
            if (c->dataChanged())
                edited.push_back(c);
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
        for (ui::BoundControl *c : edited)
            c->setDataChanged(true);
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
        for (ui::TextBox *box : schedule->txtThru)
            formatBox(box);
        formatBox(schedule->txtTotalMonths);
        ui::TextBox *thru = formatTypeQuantities();
        if (!thru)
            return;
        schedule->txtThruSpec->setText(thru->text());
        thru->setDataChanged(false);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.FormatLarge"), e);
    }
}

bool frmTank::SaveTank()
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
    // which may warn, runs before the transaction (it reads the rows and writes only the form).
    std::optional<db::Transaction> tx;
    const auto fail = [&](const std::exception &e) {
        tx.reset(); // rolled back: the rows are as before the save
        markAllEdited(datTank);
        markAllEdited(datMixture);
        ox::ReportError(QStringLiteral("frmTank.SaveTank"), e);
        return false;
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
        contents->cmdCalcProp_Click();
    try {
        tx.emplace(client->engine());
        writeRecord();
        // Raises "no current record" for a mixture name typed into the empty boxes of a tank
        // without mixtures: it has no row to go into.
        datMixture->updateRecord();
        if (ui::TextBox *thru = formatTypeQuantities())
            schedule->txtThruSpec->setText(thru->text());
        const long id = tankId();
        const std::array<rules::MonthChoice, 12> months = schedule->monthChoices();
        if (const std::optional<QString> problem = rules::scheduleProblem(months, rules::tankMixtures(*client, id))) {
            tx->commit();
            ui::msgOk(*problem);
            tabDataEntry->setTab(4);
            return false;
        }
        rules::writeSchedule(*client, id, months);
        if (!rules::identificationUnique(*client, id, userId)) {
            tx->commit();
            ui::msgOk(msg::kNotUnique);
            reloadRecord(session(), mainWindow(), id, txtTankType->text(), false, isNewRecord());
            txtUserID->setText(userId + QLatin1Char('1'));
            txtUserID->setFocus();
            return false;
        }
        tx->commit();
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
    try {
        recalculateProperties(session(), id);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdRunReport_Click"), e);
        return;
    }
    const QString type = txtTankType->text();
    // A save refused (and reported) runs no report.
    if (!SaveTank())
        return;
    runReportForTank(session(), this, id, txtUserID->text());
    reloadRecord(session(), mainWindow(), id, type, false, false);
}

} // namespace tankform
