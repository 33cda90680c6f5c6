#include "frmrecfit.h"

#include "app/AppState.h"
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Twips.h"
#include "tankform/frmTank.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/FittingEstimate.h"
#include "tankform/rules/FittingRows.h"

#include <QPointer>
#include <iterator>

namespace tankform {

namespace {
const QString kTypeList = QStringLiteral(
    "SELECT DISTINCTROW fitting.FIT_TYPE FROM fitting GROUP BY fitting.FIT_TYPE ORDER BY fitting.FIT_TYPE;");

QPointer<frmrecfit> g_open;

// The editor's handlers report under the form's name alone; a missing current row is passed over.
template <class F>
void handled(F &&body)
{
    try {
        body();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            ox::ReportError(QStringLiteral("frmRecFit."), e);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmRecFit."), e);
    }
}

db::Database &client() { return *app::state().dbClient; }
db::Database &tankData() { return *app::state().dbTankData; }
} // namespace

frmrecfit::frmrecfit(frmTank &tank) : ui::Form(&tank, QStringLiteral("frmrecfit")), tankForm(tank)
{
    setCaption(QStringLiteral("Specify Fittings"));
    setClientSizeTwips(6600, 3240);

    datTankFit = new ui::DataControl(this, QStringLiteral("datTankFit"));
    datTankFit->setRecordSource(QStringLiteral("fittings"));
    datTankFit->Error = [](int, int &response) { response = ui::DataControl::DataErrContinue; };
    datType = new ui::DataControl(this, QStringLiteral("datType"));
    datType->setRecordSource(kTypeList);
    datType->setReadOnly(true);
    datType->Error = [](int err, int &response) {
        if (err == ui::DataControl::ErrCannotOpen)
            response = ui::DataControl::DataErrContinue;
    };

    auto label = [this](const char *name, const char *caption, int left, int top, int width) {
        auto *l = new ui::Label(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        ui::place(l, left, top, width, 285);
        return l;
    };
    auto button = [this](const char *name, const char *caption, int left, int top, int width) {
        auto *b = new ui::CommandButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        ui::place(b, left, top, width, 375);
        return b;
    };
    auto caption = [](ui::Label *l, QWidget *control) {
        l->setBuddy(control);
        control->setAccessibleName(l->text().remove(QLatin1Char('&')));
    };

    // -- upper panel: type, status, quantity
    lblFitType = label("lblFitType", "Fittting Type:", 120, 240, 1500);
    // The box shows the row's stored type even when the list no longer has it; a type changes
    // only by a pick from the list, never by typing.
    dbcboFitType = new ui::DataCombo(this, QStringLiteral("dbcboFitType"));
    dbcboFitType->lineEdit()->setReadOnly(true);
    dbcboFitType->setRowSource(datType);
    dbcboFitType->setListField(QStringLiteral("FIT_TYPE"));
    ui::place(dbcboFitType, 1680, 200, 4800, 315);
    caption(lblFitType, dbcboFitType);
    lblStatus = label("lblStatus", "Status:", 120, 660, 1500);
    cboStatus = new ui::ComboBox(this, QStringLiteral("cboStatus"), ui::ComboBox::DropDownList);
    ui::place(cboStatus, 1680, 620, 4800, 315);
    cboStatus->setHelpContextID(123);
    caption(lblStatus, cboStatus);
    lblQuantity = label("lblQuantity", "Quantity:", 120, 1080, 1500);
    txtQuantity = new ui::TextBox(this, QStringLiteral("txtQuantity"));
    txtQuantity->setAlignment(Qt::AlignRight);
    txtQuantity->setMaxLength(10);
    txtQuantity->setNumericEntry(ui::TextBox::Numeric::Checked);
    txtQuantity->setHelpContextID(30);
    ui::place(txtQuantity, 1680, 1040, 1200, 315);
    caption(lblQuantity, txtQuantity);
    cmdQuantity = button("cmdQuantity", "Estimate Quantity", 3120, 1010, 1920);

    // -- row buttons, the position under Previous and Next, then Close and Help
    cmdDeleteAll = button("cmdDeleteAll", "De&lete All", 120, 1620, 1215);
    cmdDelete = button("cmdDelete", "&Delete", 1395, 1620, 1215);
    cmdAdd = button("cmdAdd", "&Add", 2670, 1620, 1215);
    cmdPrevious = button("cmdPrevious", "<<&Previous", 3990, 1620, 1215);
    cmdNext = button("cmdNext", "&Next>>", 5265, 1620, 1215);
    lblRecord = label("lblRecord", "Record 1 of 1", 3990, 2070, 2490);
    lblRecord->setAlignment(Qt::AlignCenter);
    cmdClose = button("cmdClose", "Close", 3990, 2640, 1215);
    cmdHelp = button("cmdHelp", "&Help", 5265, 2640, 1215);
    cmdHelp->setHelpContextID(119);
    cmdPrevious->setEnabled(false);
    cmdNext->setEnabled(false);
    setCancelButton(cmdClose);
    // Delete comes first, so it holds the focus when the editor opens.
    QWidget *order[] = {cmdDelete, cmdPrevious, cmdNext, cmdClose, cmdHelp, dbcboFitType,
                        cboStatus, txtQuantity, cmdQuantity, cmdDeleteAll, cmdAdd};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // -- the row's fields the user does not see
    m_hidden = new ui::Panel(this, QStringLiteral("picHidden"));
    m_hidden->setVisible(false);
    auto hidden = [this](const char *name, const char *field) {
        auto *b = new ui::TextBox(m_hidden, QString::fromLatin1(name));
        b->setDataSource(datTankFit, QString::fromLatin1(field));
        return b;
    };
    txtID = hidden("txtID", "ID");
    txtFitID = hidden("txtFitID", "FIT ID");
    txtFitType = hidden("txtFitType", "FIT_TYPE");
    txtStatus = hidden("txtStatus", "COVR_TYPE");
    txtKFA = hidden("txtKFA", "K_FA");
    txtKFB = hidden("txtKFB", "K_FB");
    txtM = hidden("txtM", "K_M");
    txtQuantity->setDataSource(datTankFit, QStringLiteral("QUANTITY"));

    dbcboFitType->Click = [this](int area) {
        if (area == ui::DataCombo::AreaList)
            dbcboFitType_Click();
    };
    // A type reached with the arrow keys is taken when the box is left.
    dbcboFitType->LostFocus = [this] { takeTypeReachedByKeys(); };
    cboStatus->Click = [this] { cboStatus_Click(); };
    cboStatus->DropDown = [this] { cboStatus_DropDown(); };
    cmdQuantity->Click = [this] { cmdQuantity_Click(); };
    cmdAdd->Click = [this] { cmdAdd_Click(); };
    cmdNext->Click = [this] { cmdNext_Click(); };
    cmdPrevious->Click = [this] { cmdPrevious_Click(); };
    cmdDelete->Click = [this] { cmdDelete_Click(); };
    cmdDeleteAll->Click = [this] { cmdDeleteAll_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdHelp->Click = [this] { ui::pressF1(this); };
    // The close box runs the same row check as Close: an incomplete row left behind would stop
    // the next report on its missing factors. Closing by code (Close once checked, Delete of the
    // only row, the calculations) checks nothing more.
    QueryUnload = [this](int &cancel, int unloadMode) {
        if (unloadMode == FormControlMenu && !rowAccepted())
            cancel = 1;
    };

    Form_Load();
}

frmrecfit::~frmrecfit()
{
    if (g_open == this)
        g_open = nullptr;
}

frmrecfit *frmrecfit::openEditor() { return g_open; }

void frmrecfit::Form_Load()
{
    handled([this] {
        centerOnScreen();
        datTankFit->setDatabase(app::state().dbClient);
        datType->setDatabase(app::state().dbTankData);
        datTankFit->refresh();
        datType->refresh();
        mbSettingType = false;
    });
}

void frmrecfit::openFor(long tankId)
{
    m_tankId = tankId;
    if (!datTankFit->recordset())
        throw db::DbError(db::ErrObjectNotFound, QStringLiteral("The client table fittings could not be opened."));
    {
        ui::HourglassGuard hourglass;
        ox::StatusMessage(QStringLiteral("Processing"), true);
        int count = 0;
        datTankFit->setIndex(QStringLiteral("fitid"));
        datTankFit->seek(QStringLiteral("="), {qlonglong(tankId)});
        if (datTankFit->recordset()->noMatch()) {
            rules::addFittingRow(client(), tankId, 1);
            seekRow(1);
            lblRecord->setText(QStringLiteral("Record 1 of 1"));
        } else {
            count = int(rules::tankFittingRows(client(), tankId).size());
            showRow();
            lblRecord->setText(QStringLiteral("Record 1 of %1").arg(count));
        }
        cmdPrevious->setEnabled(false);
        showType(txtFitType->text());
        ox::StatusMessage(QString());
        if (count > 1)
            cmdNext->setEnabled(true);
    }
    cmdDelete->setFocus();
    g_open = this;
    showModal(&tankForm);
    g_open = nullptr;
}

// ---------------------------------------------------------------- type and status

void frmrecfit::cboStatus_DropDown()
{
    const QStringList statuses = rules::fittingStatuses(tankData(), dbcboFitType->text());
    cboStatus->clear();
    for (const QString &s : statuses)
        cboStatus->addItem(s);
}

void frmrecfit::dbcboFitType_Click()
{
    if (!visible() || mbSettingType)
        return;
    handled([this] {
        const QString type = dbcboFitType->text();
        txtFitType->setText(type);
        std::optional<rules::ReferenceFitting> ref;
        if (cboStatus->listIndex() >= 0)
            ref = rules::findReferenceFitting(tankData(), type, cboStatus->text());
        // The status shown belongs to the type left behind: the new type's own list is wanted,
        // never the old status with the old type's factors.
        if (!ref)
            ref = rules::findReferenceFitting(tankData(), type, std::nullopt);
        if (ref) {
            takeReference(ref->quantity, ref->kfa, ref->kfb, ref->km);
            cboStatus_DropDown();
        }
        switchCategory(txtFitType);
    });
}

void frmrecfit::cboStatus_Click()
{
    handled([this] {
        txtStatus->setText(cboStatus->text());
        if (auto ref = rules::findReferenceFitting(tankData(), dbcboFitType->text(), cboStatus->text()))
            takeReference(ref->quantity, ref->kfa, ref->kfb, ref->km);
        switchCategory(txtStatus);
    });
}

void frmrecfit::takeReference(const QVariant &quantity, const QVariant &kfa, const QVariant &kfb, const QVariant &km)
{
    if (rules::fittingQuantity(txtQuantity->text()) == 0)
        txtQuantity->setText(ui::fieldText(quantity));
    txtKFA->setText(ui::fieldText(kfa));
    txtKFB->setText(ui::fieldText(kfb));
    txtM->setText(ui::fieldText(km));
}

void frmrecfit::switchCategory(const ui::TextBox *changed)
{
    ui::ComboBox *internal = tankForm.physical->combo(QStringLiteral("cboFitCatIT"));
    ui::ComboBox *external = tankForm.physical->combo(QStringLiteral("cboFitCatET"));
    if (!rules::switchesToDetail(internal->text(), external->text(), changed->dataChanged()))
        return;
    internal->setListIndex(1);
    external->setListIndex(1);
}

// ---------------------------------------------------------------- moving between rows

long frmrecfit::shownFitId() const { return long(ox::format::toNumber(txtFitID->text()).value_or(0)); }

void frmrecfit::takeTypeReachedByKeys()
{
    if (dbcboFitType->matchedWithList() && dbcboFitType->text() != txtFitType->text())
        dbcboFitType_Click();
}

bool frmrecfit::rowAccepted()
{
    takeTypeReachedByKeys(); // Escape and the close box leave the box without a focus move
    const QString problem = rules::fittingRowProblem(dbcboFitType->text(), cboStatus->listIndex() >= 0,
                                                     cboStatus->listCount(), txtQuantity->text());
    if (problem.isEmpty())
        return true;
    ui::msgOk(problem);
    return false;
}

std::optional<int> frmrecfit::duplicateScan()
{
    const auto rows = rules::tankFittingRows(client(), m_tankId);
    if (rules::isDuplicateFitting(rows, txtFitType->text(), txtStatus->text(), shownFitId())) {
        ui::msgOk(rules::kDuplicateFitting);
        return std::nullopt;
    }
    return int(rows.size());
}

bool frmrecfit::seekRow(long fitId)
{
    datTankFit->setIndex(QStringLiteral("fitid"));
    datTankFit->seek(QStringLiteral("="), {qlonglong(m_tankId), qlonglong(fitId)});
    return !datTankFit->recordset()->noMatch();
}

bool frmrecfit::goToRow(long fitId)
{
    db::Recordset *rs = datTankFit->recordset();
    const bool had = rs->hasCurrent();
    const db::Bookmark here = had ? rs->bookmark() : 0;
    if (seekRow(fitId))
        return true;
    if (had)
        datTankFit->setBookmark(here); // nothing found: the shown row stays current
    return false;
}

void frmrecfit::showType(const QString &type)
{
    mbSettingType = true;
    dbcboFitType->setText(type);
    mbSettingType = false;
}

void frmrecfit::showRow()
{
    showType(txtFitType->text());
    cboStatus_DropDown();
    const QString stored = txtStatus->text();
    for (int i = 0; i < cboStatus->listCount(); ++i)
        if (cboStatus->list(i) == stored) {
            cboStatus->setListIndex(i);
            break;
        }
}

void frmrecfit::showPosition(int count)
{
    const rules::FittingPosition p = rules::fittingPosition(txtFitID->text(), count);
    cmdPrevious->setEnabled(p.previousEnabled);
    cmdNext->setEnabled(p.nextEnabled);
    lblRecord->setText(p.label);
}

void frmrecfit::LockColumnWellFitting()
{
    const std::optional<bool> locked =
        rules::columnWellLock(tankForm.physical->combo(QStringLiteral("cboFitCatIT"))->text(), dbcboFitType->text());
    if (!locked)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{dbcboFitType, cboStatus, txtQuantity, cmdDelete, cmdQuantity})
        w->setEnabled(!*locked);
}

void frmrecfit::cmdAdd_Click()
{
    handled([this] {
        if (!rowAccepted())
            return;
        std::optional<int> n = duplicateScan();
        if (!n)
            return;
        datTankFit->updateRecord();
        if (goToRow(*n + 1)) {
            showRow(); // the numbering had a gap: that row is shown instead
        } else {
            rules::addFittingRow(client(), m_tankId, *n + 1);
            seekRow(*n + 1);
            showType(QString());
            cboStatus->clear();
            ++*n;
        }
        LockColumnWellFitting();
        showPosition(*n);
    });
}

void frmrecfit::move(int step)
{
    handled([this, step] {
        if (!rowAccepted())
            return;
        // Written before the duplicate test: a duplicate row is stored when the message shows.
        datTankFit->updateRecord();
        std::optional<int> n = duplicateScan();
        if (!n)
            return;
        if (goToRow(shownFitId() + step))
            showRow();
        LockColumnWellFitting();
        showPosition(*n);
    });
}

void frmrecfit::cmdNext_Click() { move(1); }
void frmrecfit::cmdPrevious_Click() { move(-1); }

void frmrecfit::cmdDelete_Click()
{
    handled([this] {
        const long shown = shownFitId();
        const long after = shown == 1 ? 1 : shown - 1;
        datTankFit->updateControls(); // the row's edits go with it
        const db::Bookmark row = datTankFit->recordset()->bookmark();
        const int n = rules::deleteFittingRow(client(), m_tankId, row);
        if (n == 0) {
            // The tank's only row: the editor closes with it, leaving the tank without fittings.
            datTankFit->refresh();
            unload();
            return;
        }
        if (seekRow(after)) // the row shown before is gone: nothing to stay on
            showRow();
        showPosition(n);
        showType(txtFitType->text());
    });
}

void frmrecfit::cmdDeleteAll_Click()
{
    handled([this] {
        rules::deleteAllFittingRows(client(), m_tankId);
        showType(QString());
        cboStatus->clear();
        datTankFit->refresh();
        seekRow(1);
        showPosition(1);
    });
}

void frmrecfit::cmdClose_Click()
{
    handled([this] {
        if (rowAccepted())
            unload();
    });
}

// ---------------------------------------------------------------- the quantity estimate

void frmrecfit::cmdQuantity_Click()
{
    handled([this] {
        const QString type = dbcboFitType->text();
        const std::optional<rules::ReferenceFitting> ref =
            cboStatus->listCount() == 0
                ? rules::findReferenceFitting(tankData(), type, std::nullopt, QStringLiteral("FIT_TYPE"))
                : rules::findReferenceFitting(tankData(), type, cboStatus->text());
        if (!ref) {
            ui::msgOk(rules::kFittingNotFound);
            return;
        }
        PhysicalTab &tab = *tankForm.physical;
        rules::FittingEstimateInput in;
        in.tankType = tankForm.tankType();
        in.fitType = ref->type;
        in.coverType = ref->status;
        in.defaultQuantity = ref->quantity;
        if (in.tankType == QLatin1String("Internal Floating Roof Tank")) {
            in.diameter = ox::format::toDouble(tab.box(QStringLiteral("txtDiamIT"))->text());
            in.roofOrDeckType = tab.combo(QStringLiteral("cboDeckTypeIT"))->text();
        } else if (in.tankType.endsWith(QLatin1String("External Floating Roof Tank"))) {
            in.diameter = ox::format::toDouble(tab.box(QStringLiteral("txtDiamET"))->text());
            in.roofOrDeckType = tab.combo(QStringLiteral("cboRfTypET"))->text();
        }
        const long n = rules::estimateFittingQuantity(in);
        if (ui::msgBox(rules::estimateQuestion(n), ui::MsgButtons::OKCancel, ui::MsgIcon::None, rules::kEstimateTitle)
            == ui::MsgResult::OK)
            txtQuantity->setText(QString::number(n));
    });
}

// ---------------------------------------------------------------- closing from outside

void closeFittingsEditor()
{
    if (frmrecfit *editor = frmrecfit::openEditor())
        editor->unload();
}

} // namespace tankform
