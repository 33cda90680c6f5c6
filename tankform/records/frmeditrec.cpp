#include "frmeditrec.h"

#include "RecordErrors.h"
#include "tankform/Links.h"
#include "tankform/TankRecords.h"

#include "platform/ui/Help.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tankform {

namespace {
const QString kWhere = QStringLiteral("frmEditRec.");
}

frmeditrec::frmeditrec(QWidget *mainWindow, session::Session &session)
    : ui::Form(mainWindow, QStringLiteral("frmeditrec")), m_mainWindow(mainWindow), m_session(session)
{
    setCaption(QStringLiteral("Edit Tank Record"));
    dbcboID = new ui::ComboBox(this, QStringLiteral("dbcboID"));
    fraTankInfo = new TankDetails(this);
    txtTankID = new ui::TextBox(this, QStringLiteral("txtTankID"));
    txtTankID->hide();
    cmdEdit = new ui::CommandButton(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdClose = new ui::CommandButton(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdHelp = new ui::CommandButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    cmdHelp->setHelpContextID(3);
    cmdEdit->setEnabled(false);
    setDefaultButton(cmdEdit);
    setCancelButton(cmdClose);

    dbcboID->Click = [this] { dbcboID_Click(); };
    cmdEdit->Click = [this] { cmdEdit_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbcboID);
    layout->addWidget(fraTankInfo);
    auto *picNav = new QHBoxLayout;
    picNav->addWidget(cmdEdit);
    picNav->addWidget(cmdClose);
    picNav->addWidget(cmdHelp);
    layout->addLayout(picNav);
    Form_Load();
}

void frmeditrec::Form_Load()
{
    try {
        centerOnScreen();
        for (const rules::TankEntry &t : rules::tanksWithIdentification(*clientDatabase(m_session)))
            dbcboID->addItem(t.userId, t.id);
    } catch (const std::exception &e) {
        handleRecordError(kWhere, e);
    }
}

void frmeditrec::dbcboID_Click()
{
    try {
        const int index = dbcboID->listIndex();
        if (index < 0 || dbcboID->text().isEmpty()) {
            cmdEdit->setEnabled(false);
            return;
        }
        cmdEdit->setEnabled(true);
        const auto tank = rules::tankById(*clientDatabase(m_session), long(dbcboID->itemData(index)));
        if (!tank)
            return; // deleted meanwhile: the boxes keep their text
        fraTankInfo->show(*tank);
        txtTankID->setText(QString::number(tank->id));
    } catch (const std::exception &e) {
        handleRecordError(kWhere, e);
    }
}

void frmeditrec::cmdEdit_Click()
{
    try {
        hide();
        editRecord(m_session, m_mainWindow, txtTankID->text().toLong(), fraTankInfo->txtTankType->text(), true);
        unload();
    } catch (const std::exception &e) {
        handleRecordError(kWhere, e);
    }
}

void frmeditrec::cmdClose_Click() { unload(); }

void frmeditrec::cmdHelp_Click() { ui::pressF1(this); }

void showTankChooser(session::Session &session, QWidget *mainWindow)
{
    frmeditrec dialog(mainWindow, session);
    dialog.showModal(mainWindow);
}

} // namespace tankform
