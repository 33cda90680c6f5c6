// The mixture buttons: move to the previous or next mixture, add one, delete one.
#include "ContentsTab.h"

#include "tankform/frmTank.h"
#include "tankform/rules/Contents.h"
#include "tankform/schedule/ScheduleTab.h"

#include "app/AppState.h"
#include "platform/core/Reporting.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/MessageBox.h"

namespace tankform {

namespace {
const QString kNullName =
    QStringLiteral("Mixture name cannot be null.  Delete this mixture if you do not wish to save it.");
const QString kDuplicateName = QStringLiteral("Duplicate Mixture Name");
const QString kOnlyMixture = QStringLiteral("This is the only mixture for this tank.  It cannot be deleted.");

int shownMixId(const frmTank &form) { return int(ox::format::leadingNumber(form.txtMixID->text())); }
} // namespace

bool ContentsTab::mixtureNameAccepted()
{
    const QString name = form.txtMixName->text();
    if (name.isEmpty()) {
        ui::msgOk(kNullName);
        return false;
    }
    // Refused before the row is written: two mixtures of one name would both take the month.
    if (rules::mixtureNameTaken(*app::state().dbClient, form.tankId(), shownMixId(form), name)) {
        ui::msgOk(kDuplicateName);
        return false;
    }
    return true;
}

void ContentsTab::moveToMixture(int target)
{
    db::Database *client = app::state().dbClient;
    if (!client || !mixtureNameAccepted())
        return;
    try {
        cmdCalcProp_Click();
        form.datMixture->updateRecord();
        const int n = rules::mixtureCount(*client, form.tankId());
        form.datMixture->setIndex(QStringLiteral("idmix"));
        form.datMixture->seek(QStringLiteral("="), {qlonglong(form.tankId()), target});
        if (!form.datMixture->recordset()->noMatch())
            showCurrentMixture();
        showMixturePosition(shownMixId(form), n);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdNextMix_Click"), e);
    }
}

void ContentsTab::cmdNextMix_Click() { moveToMixture(shownMixId(form) + 1); }

void ContentsTab::cmdPrevMix_Click() { moveToMixture(shownMixId(form) - 1); }

void ContentsTab::cmdAdd_Click()
{
    db::Database *client = app::state().dbClient;
    if (!client || !mixtureNameAccepted())
        return;
    try {
        cmdCalcProp_Click();
        form.datMixture->updateRecord();
        const long id = form.tankId();
        const int n = rules::mixtureCount(*client, id) + 1;
        client->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID]) VALUES (?, ?)"), {qlonglong(id), n});
        form.datMixture->refresh();
        form.datMixture->setIndex(QStringLiteral("idmix"));
        form.datMixture->seek(QStringLiteral("="), {qlonglong(id), n});
        form.mbSettingChem = true;
        for (ui::DataCombo *c : {dbcboChemName, dbcboCAS, dbcboMixNameFull, dbcboMixNamePartial})
            c->setText(QString());
        form.mbSettingChem = false;
        cboChemCat->setListIndex(-1);
        cboSingleMultiple->setListIndex(-1);
        for (QWidget *w : std::initializer_list<QWidget *>{fraPartial, fraSingleComp, fraFull, lblSpecOption, cboSpecOpt})
            w->setVisible(false);
        showMixturePosition(n, n);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdAdd_Click"), e);
    }
}

void ContentsTab::cmdDelete_Click()
{
    db::Database *client = app::state().dbClient;
    if (!client)
        return;
    const long id = form.tankId();
    const int k = shownMixId(form);
    try {
        if (rules::mixtureCount(*client, id) <= 1) {
            ui::msgOk(kOnlyMixture);
            return;
        }
        const int toShow = k == 1 ? 1 : k - 1;
        // The mixture goes with its components; the later ones move down, each with its own.
        const int n = rules::deleteMixture(*client, id, k);
        renumberMonths(k);
        form.datMixture->refresh(); // drops the deleted row's unsaved edits
        form.datMixture->setIndex(QStringLiteral("idmix"));
        form.datMixture->seek(QStringLiteral("="), {qlonglong(id), toShow});
        showCurrentMixture();
        showMixturePosition(toShow, n);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdDelete_Click"), e);
    }
}

void ContentsTab::renumberMonths(int deletedMixId)
{
    ScheduleTab &schedule = *form.schedule;
    for (ui::ComboBox *list : schedule.cboMix) {
        const int chosen = list->listIndex();
        if (chosen >= 0 && list->itemData(chosen) == deletedMixId)
            list->setListIndex(-1);
        for (int i = 0; i < list->count(); ++i)
            if (list->itemData(i) > deletedMixId)
                list->setItemData(i, list->itemData(i) - 1);
    }
    schedule.fillMixtureLists(form.tankId());
}

} // namespace tankform
