#include "WelcomeForm.h"

#include "MDIForm1.h"

#include "session/Session.h"
#include "tankform/TankRecords.h"

#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace shell {

namespace {
const QString kWhere = QStringLiteral("frmQMenu.");

// The program's rule: "no current record" goes on quietly, anything else is reported.
void handle(const std::exception &e)
{
    if (auto *dbe = dynamic_cast<const db::DbError *>(&e); dbe && dbe->number() == db::ErrNoCurrentRecord)
        return;
    ox::ReportError(kWhere, e);
}
} // namespace

const QStringList &tankTypes()
{
    static const QStringList types = {QStringLiteral("Horizontal Tank"), QStringLiteral("Vertical Fixed Roof Tank"),
                                      QStringLiteral("Internal Floating Roof Tank"),
                                      QStringLiteral("External Floating Roof Tank"),
                                      QStringLiteral("Domed External Floating Roof Tank")};
    return types;
}

frmqmenu::frmqmenu(MDIForm1 &main, session::Session &session)
    : ui::Form(&main, QStringLiteral("frmqmenu")), m_main(main), m_session(session)
{
    setCaption(QStringLiteral("Welcome to OXTAL 4.0.9d"));
    optNew = new ui::OptionButton(this, QStringLiteral("optNew"), QStringLiteral("Create a New Tank Record"));
    lstTankTypes = new ui::ListBox(this, QStringLiteral("lstTankTypes"));
    for (const QString &t : tankTypes())
        lstTankTypes->addItem(t);
    optOpen = new ui::OptionButton(this, QStringLiteral("optOpen"), QStringLiteral("Open an Existing Tank Record"));
    datUserID = new ui::DataControl(this, QStringLiteral("datUserID"));
    dblstTanks = new ui::DataList(this, QStringLiteral("dblstTanks"));
    dblstTanks->setListField(QStringLiteral("USER ID"));
    dblstTanks->setBoundColumn(QStringLiteral("USER ID"));
    dblstTanks->setRowSource(datUserID);
    txtTankID = new ui::TextBox(this, QStringLiteral("txtTankID"));
    txtTankID->hide();
    txtTankType = new ui::TextBox(this, QStringLiteral("txtTankType"));
    txtTankType->hide();
    cmdOK = new ui::CommandButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cmdCancel = new ui::CommandButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);

    optNew->Click = [this] { optNew_Click(); };
    optOpen->Click = [this] { optOpen_Click(); };
    dblstTanks->Click = [this] { dblstTanks_Click(); };
    dblstTanks->DblClick = [this] { dblstTanks_DblClick(); };
    lstTankTypes->DblClick = [this] { lstTankTypes_DblClick(); };
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    datUserID->Error = [](int dataErr, int &response) {
        if (dataErr == ui::DataControl::ErrCannotOpen)
            response = ui::DataControl::DataErrContinue;
    };

    // Each list stands under the option that chooses it: that caption is what a user reads.
    lstTankTypes->setAccessibleName(optNew->text());
    dblstTanks->setAccessibleName(optOpen->text());

    auto *layout = new QGridLayout(this);
    layout->addWidget(optNew, 0, 0);
    layout->addWidget(optOpen, 0, 1);
    layout->addWidget(lstTankTypes, 1, 0);
    layout->addWidget(dblstTanks, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    setMinimumSize(560, 300);
}

void frmqmenu::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frmqmenu::Form_Load()
{
    try {
        centerOnScreen();
        datUserID->setEngine(&m_session.dbEngine());
        if (m_session.dbClient)
            datUserID->setDatabase(m_session.dbClient);
        else
            datUserID->setDatabaseName(m_session.strClientPath);
        datUserID->setRecordsetType(ui::DataControl::RecordsetType::Dynaset);
        datUserID->setRecordSource(QStringLiteral(
            "SELECT DISTINCTROW tank.[USER ID] FROM tank WHERE ((tank.[USER ID] Is Not Null)) ORDER BY tank.[USER ID];"));
        datUserID->refresh();
        optNew->setValue(true);
        lstTankTypes->setListIndex(0);
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmqmenu::optNew_Click()
{
    if (!optNew->value())
        return;
    dblstTanks->setEnabled(false);
    lstTankTypes->setEnabled(true);
    // A new tank can always be created with OK, also after "Open" left OK disabled.
    cmdOK->setEnabled(true);
}

void frmqmenu::optOpen_Click()
{
    if (!optOpen->value())
        return;
    lstTankTypes->setEnabled(false);
    dblstTanks->setEnabled(true);
    cmdOK->setEnabled(!dblstTanks->text().isEmpty());
}

bool frmqmenu::pickTank()
{
    try {
        if (!m_session.dbClient)
            throw db::DbError(db::ErrObjectNotFound, QStringLiteral("The client database is not open."));
        auto rs = m_session.dbClient->openTable(QStringLiteral("tank"));
        const QString userId = dblstTanks->text();
        if (userId.isEmpty()) {
            cmdOK->setEnabled(false);
            return false;
        }
        cmdOK->setEnabled(true);
        rs->setIndex(QStringLiteral("USER ID"));
        rs->seek(QStringLiteral("="), {userId});
        // Without a match the reads raise "no current record" and the boxes keep their text.
        const QString id = db::nzText(rs->value(QStringLiteral("ID")));
        const QString type = db::nzText(rs->value(QStringLiteral("TANK_TYPE")));
        txtTankID->setText(id);
        txtTankType->setText(type);
    } catch (const std::exception &e) {
        handle(e);
    }
    return true;
}

void frmqmenu::dblstTanks_Click() { pickTank(); }

void frmqmenu::openPickedTank()
{
    hide();
    bool ok = false;
    const long id = txtTankID->text().trimmed().toLong(&ok);
    if (!ok)
        throw db::DbError(db::ErrTypeMismatch, QStringLiteral("Type mismatch"));
    tankform::editRecord(m_session, &m_main, id, txtTankType->text(), true);
}

void frmqmenu::dblstTanks_DblClick()
{
    try {
        // A double-click with no tank under it does nothing.
        if (!pickTank())
            return;
        openPickedTank();
        unload();
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmqmenu::newTankOfType(int index)
{
    MDIForm1 *main = &m_main;
    switch (index) {
    case 0: main->mnuNewHT_Click(); break;
    case 1: main->mnuNewVFRT_Click(); break;
    case 2: main->mnuNewIFRT_Click(); break;
    case 3: main->mnuNewEFRT_Click(); break;
    case 4: main->mnuNewDEFRT_Click(); break;
    default: break;
    }
}

void frmqmenu::lstTankTypes_DblClick()
{
    try {
        const int index = lstTankTypes->listIndex();
        if (index < 0)
            return;
        hide();
        newTankOfType(index);
        unload();
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmqmenu::cmdOK_Click()
{
    try {
        if (optNew->value()) {
            hide();
            newTankOfType(lstTankTypes->listIndex());
        } else if (optOpen->value()) {
            openPickedTank();
        }
        unload();
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmqmenu::cmdCancel_Click() { unload(); }

} // namespace shell
