#include "ReportForms.h"

#include "exchange/frmprintrep.h"
#include "platform/core/Reporting.h"
#include "platform/ui/Help.h"
#include "report/ReportWriters.h"
#include "report/RunReport.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace report {

namespace {

// The choosers' row of Run Report (default, off until tanks are chosen), Close (cancel) and Help.
void addNavigation(ui::Form &form, QBoxLayout *top, int helpContext, ui::CommandButton *&cmdRunReport,
                   ui::CommandButton *&cmdClose, ui::CommandButton *&cmdHelp)
{
    auto *nav = new QWidget(&form);
    nav->setObjectName(QStringLiteral("picNav"));
    auto *row = new QHBoxLayout(nav);
    cmdRunReport = new ui::CommandButton(nav, QStringLiteral("cmdRunReport"), QStringLiteral("&Run Report"));
    cmdClose = new ui::CommandButton(nav, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdHelp = new ui::CommandButton(nav, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    row->addWidget(cmdRunReport);
    row->addWidget(cmdClose);
    row->addWidget(cmdHelp);
    top->addWidget(nav);
    cmdHelp->setHelpContextID(helpContext);
    ui::setHelpContext(&form, helpContext); // F1 anywhere in the chooser opens its topic
    cmdRunReport->setEnabled(false);
    form.setDefaultButton(cmdRunReport);
    form.setCancelButton(cmdClose);
}

const char *const kMonthBoxes[12] = {"chkJAN", "chkFEB", "chkMAR", "chkAPR", "chkMAY", "chkJUN",
                                     "chkJUL", "chkAUG", "chkSEP", "chkOCT", "chkNOV", "chkDEC"};
const char *const kMonthCaptions[12] = {"January", "February", "March", "April", "May", "June",
                                        "July", "August", "September", "October", "November", "December"};

QWidget *owner() { return QApplication::activeWindow(); }

void runCommand(const QString &type, const QString &period, const ReportEnv &env)
{
    ReportRequest request;
    request.kind = type;
    request.period = period;
    if (period == QStringLiteral("Monthly")) {
        Frmmonth dlg(owner(), request, env);
        dlg.showModal();
    } else {
        Frmtankrep dlg(owner(), request, env);
        dlg.showModal();
    }
}

// The output dialog's report: the writer of the request's kind.
class ReportOutput : public exchange::OutputSource {
public:
    ReportOutput(const ReportRequest &request, const ReportEnv &env) : m_request(request), m_env(env) {}
    void showReport() override { WriteReport(m_request, m_env); }

private:
    const ReportRequest &m_request;
    const ReportEnv &m_env;
};

} // namespace

void mnuAnnBrief_Click(const ReportEnv &env) { runCommand(QStringLiteral("Brief"), QStringLiteral("Annual"), env); }
void mnuAnnSummary_Click(const ReportEnv &env) { runCommand(QStringLiteral("Summary"), QStringLiteral("Annual"), env); }
void mnuAnnDetail_Click(const ReportEnv &env) { runCommand(QStringLiteral("Detail"), QStringLiteral("Annual"), env); }
void mnuMonBrief_Click(const ReportEnv &env) { runCommand(QStringLiteral("Brief"), QStringLiteral("Monthly"), env); }
void mnuMonSummary_Click(const ReportEnv &env) { runCommand(QStringLiteral("Summary"), QStringLiteral("Monthly"), env); }
void mnuDetail_Click(const ReportEnv &env) { runCommand(QStringLiteral("Detail"), QStringLiteral("Monthly"), env); }

void runReportAndShowOutput(const ReportRequest &request, const ReportEnv &env, QWidget *owner)
{
    env.window().reportKindChosen(request.kind);
    const RunResult result = RunReport(request, env);
    if (result.printWhat.isEmpty())
        return; // failed and reported
    ReportOutput output(request, env);
    const exchange::OutputContext context(result.printWhat, {result.selection, QString(), QString()}, request.kind,
                                          exchange::OutputPlaces(env.client, env.tankData, reportFolder()));
    exchange::frmprintrep dlg(owner, context, &output);
    dlg.showModal();
}

// -- month boxes ---------------------------------------------------------------------------------

bool MonthBoxes::anyTicked() const
{
    for (ui::CheckBox *c : chk)
        if (c->value() == 1)
            return true;
    return false;
}

std::array<bool, 12> MonthBoxes::flags() const
{
    std::array<bool, 12> f{};
    for (size_t i = 0; i < 12; ++i)
        f[i] = chk[i]->value() == 1;
    return f;
}

void MonthBoxes::tickAll()
{
    for (ui::CheckBox *c : chk)
        c->setValue(1); // each change runs its Click
}

// -- month chooser -------------------------------------------------------------------------------

Frmmonth::Frmmonth(QWidget *parent, const ReportRequest &request, const ReportEnv &env)
    : ui::Form(parent, QStringLiteral("Frmmonth")), request(request), env(env)
{
    setCaption(QStringLiteral("Choose Months"));
    auto *top = new QVBoxLayout(this);
    fraMonths = new ui::Frame(this, QStringLiteral("fraMonths"));
    auto *grid = new QGridLayout(fraMonths);
    for (int i = 0; i < 12; ++i) {
        months.chk[size_t(i)] = new ui::CheckBox(fraMonths, QString::fromLatin1(kMonthBoxes[i]), QString::fromLatin1(kMonthCaptions[i]));
        months.chk[size_t(i)]->Click = [this] { chk_Click(); };
        grid->addWidget(months.chk[size_t(i)], i, 0, Qt::AlignLeft);
    }
    cmdAll = new ui::CommandButton(fraMonths, QStringLiteral("cmdAll"), QStringLiteral("&All"));
    grid->addWidget(cmdAll, 11, 1, Qt::AlignRight | Qt::AlignBottom);
    top->addWidget(fraMonths);
    addNavigation(*this, top, 19, cmdRunReport, cmdClose, cmdHelp);
    cmdAll->Click = [this] { cmdAll_Click(); };
    cmdRunReport->Click = [this] { cmdRunReport_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };
    setTabOrder(months.chk[11], cmdAll);
    setTabOrder(cmdAll, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);
    setTabOrder(cmdClose, cmdRunReport);
    adjustSize();
    centerOnScreen();
    months.chk[0]->setFocus();
}

void Frmmonth::chk_Click() { cmdRunReport->setEnabled(months.anyTicked()); }
void Frmmonth::cmdAll_Click() { months.tickAll(); }

void Frmmonth::cmdRunReport_Click()
{
    try {
        request.months = months.flags();
        Frmtankrep dlg(this, request, env);
        dlg.showModal();
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmMonth."), e);
    }
}

void Frmmonth::cmdClose_Click() { unload(); }
void Frmmonth::cmdHelp_Click() { ui::pressF1(this); }

// -- tank chooser --------------------------------------------------------------------------------

Frmtankrep::Frmtankrep(QWidget *parent, const ReportRequest &request, const ReportEnv &env)
    : ui::Form(parent, QStringLiteral("Frmtankrep")), request(request), env(env)
{
    setCaption(QStringLiteral("Choose Tank(s) For Report"));
    auto *top = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    lstTanks = new ui::ListBox(this, QStringLiteral("lstTanks"));
    lstChosenTanks = new ui::ListBox(this, QStringLiteral("lstChosenTanks"));
    // Two lists side by side, with no heading over either: named apart for a screen reader.
    lstTanks->setAccessibleName(QStringLiteral("Tanks"));
    lstChosenTanks->setAccessibleName(QStringLiteral("Chosen"));
    lstTanks->setMultiSelect(true);
    lstChosenTanks->setMultiSelect(true);
    lstTanks->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstChosenTanks->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *buttons = new QVBoxLayout;
    cmdSelect = new ui::CommandButton(this, QStringLiteral("cmdSelect"), QStringLiteral("&Select>"));
    cmdSelectAll = new ui::CommandButton(this, QStringLiteral("cmdSelectAll"), QStringLiteral("Select &All>>"));
    cmdRemove = new ui::CommandButton(this, QStringLiteral("cmdRemove"), QStringLiteral("<&Remove"));
    cmdRemoveAll = new ui::CommandButton(this, QStringLiteral("cmdRemoveAll"), QStringLiteral("<<Remove A&ll"));
    buttons->addStretch();
    for (QWidget *b : {static_cast<QWidget *>(cmdSelect), static_cast<QWidget *>(cmdSelectAll),
                       static_cast<QWidget *>(cmdRemove), static_cast<QWidget *>(cmdRemoveAll)})
        buttons->addWidget(b);
    buttons->addStretch();
    lists->addWidget(lstTanks);
    lists->addLayout(buttons);
    lists->addWidget(lstChosenTanks);
    top->addLayout(lists);

    fraTankInfo = new ui::Frame(this, QStringLiteral("fraTankInfo"));
    auto *info = new QGridLayout(fraTankInfo);
    auto box = [&](ui::TextBox *&t, const char *name, const char *caption, int r) {
        t = new ui::TextBox(fraTankInfo, QString::fromLatin1(name));
        // The details only show the clicked tank; typing here must never change a tank.
        t->setLocked(true);
        t->setFocusPolicy(Qt::ClickFocus);
        auto *label = new QLabel(QString::fromLatin1(caption), fraTankInfo);
        label->setBuddy(t); // the box's name for a screen reader
        info->addWidget(label, r, 0);
        info->addWidget(t, r, 1);
    };
    box(txtID, "txtID", "ID:", 0);
    box(txtCity, "txtCity", "City:", 1);
    box(txtState, "txtState", "State:", 2);
    box(txtCompany, "txtCompany", "Company:", 3);
    box(txtTankType, "txtTankType", "Tank Type:", 4);
    top->addWidget(fraTankInfo);

    addNavigation(*this, top, 21, cmdRunReport, cmdClose, cmdHelp);

    lstTanks->Click = [this] { lstTanks_Click(); };
    cmdSelect->Click = [this] { cmdSelect_Click(); };
    cmdSelectAll->Click = [this] { cmdSelectAll_Click(); };
    cmdRemove->Click = [this] { cmdRemove_Click(); };
    cmdRemoveAll->Click = [this] { cmdRemoveAll_Click(); };
    cmdRunReport->Click = [this] { cmdRunReport_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };
    resize(560, 420);
    Form_Load();
}

void Frmtankrep::Form_Load()
{
    centerOnScreen();
    try {
        db::Database *client = env.client;
        if (!client)
            return;
        auto rs = client->openDynaset(QStringLiteral("SELECT ID, [USER ID] FROM tank WHERE [USER ID] Is Not Null"));
        if (rs->bof() && rs->eof())
            return;
        rs->moveFirst();
        while (!rs->eof()) {
            lstTanks->insertSorted(db::toText(rs->value(1)), qlonglong(db::toLong(rs->value(0))));
            rs->moveNext();
        }
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTankRep."), e);
    }
}

void Frmtankrep::lstTanks_Click()
{
    try {
        const int i = lstTanks->listIndex();
        db::Database *client = env.client;
        if (i < 0 || !client)
            return;
        auto tank = client->openTable(QStringLiteral("tank"));
        tank->setIndex(QStringLiteral("ID"));
        tank->seek(QStringLiteral("="), {lstTanks->itemData(i)});
        if (tank->noMatch())
            return;
        txtID->setText(db::nzText(tank->value(QStringLiteral("USER ID"))));
        txtCity->setText(db::nzText(tank->value(QStringLiteral("CITY"))));
        txtState->setText(db::nzText(tank->value(QStringLiteral("STATE"))));
        txtCompany->setText(db::nzText(tank->value(QStringLiteral("COMPANY"))));
        txtTankType->setText(db::nzText(tank->value(QStringLiteral("TANK_TYPE"))));
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTankRep."), e);
    }
}

void Frmtankrep::cmdSelect_Click()
{
    for (int i = 0; i < lstTanks->listCount(); ++i) {
        if (!lstTanks->selected(i))
            continue;
        const qlonglong key = lstTanks->itemData(i);
        bool chosen = false;
        for (int j = 0; j < lstChosenTanks->listCount() && !chosen; ++j)
            chosen = lstChosenTanks->itemData(j) == key;
        if (!chosen)
            lstChosenTanks->insertSorted(lstTanks->list(i), key);
    }
    updateRunReport();
}

void Frmtankrep::cmdSelectAll_Click()
{
    env.window().setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing"), true);
    lstChosenTanks->clear();
    for (int i = 0; i < lstTanks->listCount(); ++i)
        lstChosenTanks->insertSorted(lstTanks->list(i), lstTanks->itemData(i));
    updateRunReport();
    env.window().setBusyPointer(false);
    ox::StatusMessage(QString(), false);
}

void Frmtankrep::cmdRemove_Click()
{
    int i = 0;
    while (i < lstChosenTanks->listCount()) {
        if (lstChosenTanks->selected(i))
            lstChosenTanks->removeItem(i);
        else
            ++i;
    }
    updateRunReport();
}

void Frmtankrep::cmdRemoveAll_Click()
{
    lstChosenTanks->clear();
    updateRunReport();
}

void Frmtankrep::updateRunReport() { cmdRunReport->setEnabled(lstChosenTanks->listCount() > 0); }

void Frmtankrep::cmdRunReport_Click()
{
    QStringList ids;
    std::vector<long> keys;
    for (int i = 0; i < lstChosenTanks->listCount(); ++i) {
        ids << lstChosenTanks->list(i);
        keys.push_back(long(lstChosenTanks->itemData(i)));
    }
    request.setTanks(ids, keys);
    runReportAndShowOutput(request, env, owner());
}

void Frmtankrep::cmdClose_Click() { unload(); }
void Frmtankrep::cmdHelp_Click() { ui::pressF1(this); }

// -- report type dialog --------------------------------------------------------------------------

Frmreptyp::Frmreptyp(QWidget *parent, const ReportRequest &request, const ReportEnv &env)
    : ui::Form(parent, QStringLiteral("Frmreptyp")), request(request), env(env)
{
    setCaption(QStringLiteral("Report Type"));
    auto *top = new QVBoxLayout(this);
    fraRepType = new ui::Frame(this, QStringLiteral("fraRepType"), QStringLiteral("Report Type"));
    cboRepType = new ui::ComboBox(fraRepType, QStringLiteral("cboRepType"), ui::ComboBox::DropDownList);
    (new QVBoxLayout(fraRepType))->addWidget(cboRepType);
    for (const char *t : {"Brief", "Summary", "Detail"})
        cboRepType->addItem(QString::fromLatin1(t));
    fraTimeBasis = new ui::Frame(this, QStringLiteral("fraTimeBasis"), QStringLiteral("Time Basis"));
    cboRepTime = new ui::ComboBox(fraTimeBasis, QStringLiteral("cboRepTime"), ui::ComboBox::DropDownList);
    (new QVBoxLayout(fraTimeBasis))->addWidget(cboRepTime);
    for (const char *t : {"Annual", "Monthly"})
        cboRepTime->addItem(QString::fromLatin1(t));
    fraMonths = new ui::Frame(this, QStringLiteral("fraMonths"), QStringLiteral("Months"));
    auto *grid = new QGridLayout(fraMonths);
    for (int i = 0; i < 12; ++i) {
        months.chk[size_t(i)] = new ui::CheckBox(fraMonths, QString::fromLatin1(kMonthBoxes[i]), QString::fromLatin1(kMonthCaptions[i]));
        months.chk[size_t(i)]->Click = [this] { chk_Click(); };
        grid->addWidget(months.chk[size_t(i)], i % 6, i / 6, Qt::AlignLeft);
    }
    cmdAll = new ui::CommandButton(fraMonths, QStringLiteral("cmdAll"), QStringLiteral("&All"));
    grid->addWidget(cmdAll, 6, 1, Qt::AlignRight);
    top->addWidget(fraRepType);
    top->addWidget(fraTimeBasis);
    top->addWidget(fraMonths);
    auto *nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("pivNav"));
    auto *row = new QHBoxLayout(nav);
    cmdOK = new ui::CommandButton(nav, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cmdCancel = new ui::CommandButton(nav, QStringLiteral("cmdCancel"), QStringLiteral("Close"));
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    top->addWidget(nav);

    fraMonths->setEnabled(false);
    cmdOK->setEnabled(false);
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);
    cboRepType->Click = [this] { cboRepType_Click(); };
    cboRepTime->Click = [this] { cboRepTime_Click(); };
    cmdAll->Click = [this] { cmdAll_Click(); };
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    adjustSize();
    centerOnScreen();
    cboRepType->setFocus();
}

void Frmreptyp::okRule()
{
    if (cboRepType->text().isEmpty() || cboRepTime->text().isEmpty())
        cmdOK->setEnabled(false);
    else if (cboRepTime->text() == QStringLiteral("Monthly"))
        cmdOK->setEnabled(months.anyTicked());
    else
        cmdOK->setEnabled(true);
}

void Frmreptyp::cboRepType_Click() { okRule(); }

void Frmreptyp::cboRepTime_Click()
{
    fraMonths->setEnabled(cboRepTime->text() == QStringLiteral("Monthly"));
    okRule();
}

void Frmreptyp::chk_Click() { okRule(); }
void Frmreptyp::cmdAll_Click() { months.tickAll(); }

void Frmreptyp::cmdOK_Click()
{
    request.period = cboRepTime->text();
    request.kind = cboRepType->text();
    request.months = months.flags();
    runReportAndShowOutput(request, env, owner());
}

void Frmreptyp::cmdCancel_Click() { unload(); }

} // namespace report
