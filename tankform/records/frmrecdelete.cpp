#include "frmrecdelete.h"

#include "RecordErrors.h"
#include "tankform/Links.h"
#include "tankform/TankRecords.h"
#include "tankform/frmTank.h"
#include "tankform/rules/RecordMessages.h"

#include "platform/core/Reporting.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace tankform {

namespace {
const QString kWhere = QStringLiteral("frmRecDelete.");
}

frmrecdelete::frmrecdelete(QWidget *mainWindow, session::Session &session)
    : ui::Form(mainWindow, QStringLiteral("frmrecdelete")), m_mainWindow(mainWindow), m_session(session)
{
    setCaption(QStringLiteral("Delete Tank Records"));
    lstTanks = new ui::ListBox(this, QStringLiteral("lstTanks"));
    lstDelTanks = new ui::ListBox(this, QStringLiteral("lstDelTanks"));
    // Two lists side by side, with no heading over either: named apart for a screen reader.
    lstTanks->setAccessibleName(QStringLiteral("Tanks"));
    lstDelTanks->setAccessibleName(QStringLiteral("Chosen"));
    for (ui::ListBox *l : {lstTanks, lstDelTanks}) {
        l->setSorted(true);
        l->setMultiSelect(ui::ListBox::MultiExtended);
    }
    cmdSelect = new ui::CommandButton(this, QStringLiteral("cmdSelect"), QStringLiteral("Select>"));
    cmdSelectAll = new ui::CommandButton(this, QStringLiteral("cmdSelectAll"), QStringLiteral("Select All>>"));
    cmdRemove = new ui::CommandButton(this, QStringLiteral("cmdRemove"), QStringLiteral("<Remove"));
    cmdRemoveAll = new ui::CommandButton(this, QStringLiteral("cmdRemoveAll"), QStringLiteral("<<Remove All"));
    fraTankInfo = new TankDetails(this);
    cmdDelete = new ui::CommandButton(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete Records"));
    cmdClose = new ui::CommandButton(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdHelp = new ui::CommandButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    cmdHelp->setHelpContextID(4);
    cmdDelete->setEnabled(false);
    setDefaultButton(cmdDelete);
    setCancelButton(cmdClose);

    lstTanks->Click = [this] { lstTanks_Click(); };
    cmdSelect->Click = [this] { cmdSelect_Click(); };
    cmdSelectAll->Click = [this] { cmdSelectAll_Click(); };
    cmdRemove->Click = [this] { cmdRemove_Click(); };
    cmdRemoveAll->Click = [this] { cmdRemoveAll_Click(); };
    cmdDelete->Click = [this] { cmdDelete_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };

    auto *layout = new QVBoxLayout(this);
    auto *lists = new QGridLayout;
    lists->addWidget(lstTanks, 0, 0, 4, 1);
    lists->addWidget(cmdSelect, 0, 1);
    lists->addWidget(cmdSelectAll, 1, 1);
    lists->addWidget(cmdRemove, 2, 1);
    lists->addWidget(cmdRemoveAll, 3, 1);
    lists->addWidget(lstDelTanks, 0, 2, 4, 1);
    layout->addLayout(lists);
    layout->addWidget(fraTankInfo);
    auto *picNav = new QHBoxLayout;
    for (ui::CommandButton *b : {cmdDelete, cmdClose, cmdHelp})
        picNav->addWidget(b);
    layout->addLayout(picNav);
    Form_Load();
}

void frmrecdelete::fillAllTanks(ui::ListBox *list)
{
    list->clear();
    for (const rules::TankEntry &t : rules::tanksWithIdentification(*clientDatabase(m_session)))
        list->addItem(t.userId, t.id);
}

void frmrecdelete::Form_Load()
{
    try {
        centerOnScreen();
        fillAllTanks(lstTanks);
        const auto all = rules::tanksWithIdentification(*clientDatabase(m_session));
        if (!all.empty())
            fraTankInfo->show(all.front());
    } catch (const std::exception &e) {
        handleRecordError(kWhere, e);
    }
}

void frmrecdelete::applyDeleteRule() { cmdDelete->setEnabled(lstDelTanks->listCount() > 0); }

bool frmrecdelete::chosen(long id) const
{
    for (int i = 0; i < lstDelTanks->listCount(); ++i)
        if (lstDelTanks->itemData(i) == id)
            return true;
    return false;
}

void frmrecdelete::lstTanks_Click()
{
    try {
        const int index = lstTanks->listIndex();
        if (index < 0)
            return;
        if (const auto tank = rules::tankById(*clientDatabase(m_session), long(lstTanks->itemData(index))))
            fraTankInfo->show(*tank);
    } catch (const std::exception &e) {
        handleRecordError(kWhere, e);
    }
}

void frmrecdelete::cmdSelect_Click()
{
    // A tank is chosen once, whatever the number of tanks sharing its identification.
    for (int i = 0; i < lstTanks->listCount(); ++i)
        if (lstTanks->selected(i) && !chosen(long(lstTanks->itemData(i))))
            lstDelTanks->addItem(lstTanks->list(i), lstTanks->itemData(i));
    applyDeleteRule();
}

void frmrecdelete::cmdSelectAll_Click()
{
    ui::HourglassGuard busy;
    ox::StatusMessage(QStringLiteral("Processing"), true);
    try {
        fillAllTanks(lstDelTanks);
    } catch (const std::exception &e) {
        handleRecordError(kWhere, e);
    }
    applyDeleteRule();
    ox::StatusMessage(QString());
}

void frmrecdelete::cmdRemove_Click()
{
    for (int i = 0; i < lstDelTanks->listCount();) {
        if (lstDelTanks->selected(i))
            lstDelTanks->removeItem(i);
        else
            ++i;
    }
    applyDeleteRule();
}

void frmrecdelete::cmdRemoveAll_Click()
{
    lstDelTanks->clear();
    applyDeleteRule();
}

void frmrecdelete::cmdDelete_Click()
{
    std::vector<long> ids;
    for (int i = 0; i < lstDelTanks->listCount(); ++i)
        ids.push_back(long(lstDelTanks->itemData(i)));
    // The tank form would put an open tank's rows back on Close > No, as rows of no tank.
    if (frmTank *f = currentForm()) {
        for (int i = 0; i < lstDelTanks->listCount(); ++i) {
            if (ids[i] == f->tankId()) {
                ui::msgOk(msg::tankIsOpen(lstDelTanks->list(i)));
                return;
            }
        }
    }
    ui::HourglassGuard busy;
    ox::StatusMessage(QStringLiteral("Processing"), true);
    if (ui::msgBox(msg::kSureToDelete, ui::MsgButtons::YesNo, ui::MsgIcon::Exclamation) == ui::MsgResult::Yes) {
        try {
            rules::deleteTanks(*clientDatabase(m_session), ids);
            fillAllTanks(lstTanks);
            lstDelTanks->clear();
            applyDeleteRule();
        } catch (const std::exception &e) {
            handleRecordError(kWhere, e);
        }
    }
    ox::StatusMessage(QString());
}

void frmrecdelete::cmdClose_Click() { unload(); }

void frmrecdelete::cmdHelp_Click() { ui::pressF1(this); }

void showDeleteDialog(session::Session &session, QWidget *mainWindow)
{
    frmrecdelete dialog(mainWindow, session);
    dialog.showModal(mainWindow);
}

} // namespace tankform
