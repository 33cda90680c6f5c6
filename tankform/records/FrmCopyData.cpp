#include "FrmCopyData.h"

#include "RecordErrors.h"
#include "tankform/TankRecords.h"
#include "tankform/contents/ShownTank.h"
#include "tankform/frmTank.h"
#include "tankform/rules/RecordMessages.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tankform {

namespace {
const QString kWhere = QStringLiteral("frmCopyData.");
}

FrmCopyData::FrmCopyData(frmTank &form, const std::vector<rules::TankEntry> &sources)
    : ui::Form(&form, QStringLiteral("FrmCopyData")), m_form(form)
{
    setCaption(QStringLiteral("Copy Data"));
    cboTankName = new ui::ComboBox(this, QStringLiteral("cboTankName"));
    cboTankName->setSorted(true);
    fraTankInfo = new TankDetails(this);
    txtTankID = new ui::TextBox(this, QStringLiteral("txtTankID"));
    txtTankID->hide();
    optTankData = new ui::OptionButton(this, QStringLiteral("optTankData"), QStringLiteral("Tank Data"));
    optLiquidData = new ui::OptionButton(this, QStringLiteral("optLiquidData"), QStringLiteral("Liquid Data"));
    optAllData = new ui::OptionButton(this, QStringLiteral("optAllData"), QStringLiteral("All Data"));
    cmdOK = new ui::CommandButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cmdCancel = new ui::CommandButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    cmdHelp = new ui::CommandButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    cmdOK->setEnabled(false);
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);

    for (const rules::TankEntry &t : sources)
        cboTankName->addItem(t.userId, t.id);

    cboTankName->Click = [this] { cboTankName_Click(); };
    for (ui::OptionButton *o : {optTankData, optLiquidData, optAllData})
        o->Click = [this] { opt_Click(); };
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cboTankName);
    layout->addWidget(fraTankInfo);
    auto *choice = new QHBoxLayout;
    for (ui::OptionButton *o : {optTankData, optLiquidData, optAllData})
        choice->addWidget(o);
    layout->addLayout(choice);
    auto *picNav = new QHBoxLayout;
    for (ui::CommandButton *b : {cmdOK, cmdCancel, cmdHelp})
        picNav->addWidget(b);
    layout->addLayout(picNav);
    centerOnScreen();
}

void FrmCopyData::applyOkRule()
{
    const bool chosen = optTankData->value() || optLiquidData->value() || optAllData->value();
    cmdOK->setEnabled(!txtTankID->text().isEmpty() && chosen);
}

void FrmCopyData::cboTankName_Click()
{
    try {
        const int index = cboTankName->listIndex();
        if (index < 0)
            return;
        const auto tank = rules::tankById(*clientDatabase(m_form.session()), long(cboTankName->itemData(index)));
        if (!tank)
            return;
        fraTankInfo->show(*tank);
        txtTankID->setText(QString::number(tank->id));
        applyOkRule();
    } catch (const std::exception &e) {
        handleRecordError(kWhere, e);
    }
}

void FrmCopyData::opt_Click() { applyOkRule(); }

void FrmCopyData::cmdOK_Click()
{
    const long target = m_form.tankId();
    const long source = txtTankID->text().toLong();
    const QString type = m_form.txtTankType->text();
    const auto choice = optTankData->value()   ? rules::CopyChoice::TankData
                        : optLiquidData->value() ? rules::CopyChoice::LiquidData
                                                 : rules::CopyChoice::AllData;
    hide();
    {
        ui::HourglassGuard busy;
        ox::StatusMessage(QStringLiteral("Processing"), true);
        try {
            // The form's pending edits go first, so the copy overwrites them and not the reverse.
            // A tank write refused (reported already) copies nothing: the box said nothing was saved.
            if (!m_form.UpdateTank()) {
                ox::StatusMessage(QString(), false);
                unload();
                return;
            }
            m_form.dropEdits();
            m_form.mbLoading = true;
            // The tank copied into is the one shown, as the file holds it in the copy's transaction.
            db::Database &client = *clientDatabase(m_form.session());
            db::Transaction tx(client.engine());
            const QString notDone = QStringLiteral("nothing was copied");
            checkShownTank(m_form, notDone);
            // What the copy replaces is what the user saw: another copy's rows are never
            // deleted unseen.
            rules::copyTankData(client, source, target, choice, [&](const rules::CopyReplaces &r) {
                m_form.checkLoadedRows((r.liquid ? frmTank::Mixtures | frmTank::Components : 0u)
                                           | (r.fittings ? frmTank::Fittings : 0u),
                                       notDone);
            });
            tx.commit();
            m_form.mbLoading = false;
        } catch (const std::exception &e) {
            m_form.mbLoading = false;
            ox::ReportError(QStringLiteral("frmCopyData.cmdOK_Click"), e);
            unload();
            return;
        }
        ox::StatusMessage(QString(), false);
    }
    m_form.session().gbTankDataOnly = choice == rules::CopyChoice::TankData;
    reloadRecord(m_form.session(), m_form.mainWindow(), target, type, false, m_form.isNewRecord());
    unload();
}

void FrmCopyData::cmdCancel_Click() { unload(); }

void FrmCopyData::cmdHelp_Click() { ui::pressF1(this); }

// The Copy button: the other tanks of this tank's type, or a message when there are none.
void frmTank::cmdCopy_Click()
{
    try {
        datMixture->updateRecord();
        const auto sources = rules::copySources(*clientDatabase(session()), tankId(), txtTankType->text());
        if (sources.empty()) {
            ui::msgOk(msg::noOtherTanks(txtTankType->text()));
            return;
        }
        FrmCopyData dialog(*this, sources);
        dialog.showModal(this);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdCopy_Click"), e);
    }
}

} // namespace tankform
