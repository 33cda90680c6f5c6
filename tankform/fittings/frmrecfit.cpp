// The fittings editor: its controls, its opening on a tank, the type and status choices.
// The row actions are in RowActions.cpp, the estimate in EstimateQuantity.cpp.
#include "frmrecfit.h"

#include "session/Session.h"

#include "EditorSupport.h"

#include "platform/ui/HiddenFields.h"
#include "platform/ui/Help.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Twips.h"
#include "tankform/contents/ShownTank.h"
#include "tankform/frmTank.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/FittingRows.h"

#include <QPointer>
#include <QScopeGuard>
#include <iterator>

namespace tankform {

using fittings::handled;

namespace {
const QString kTypeList = QStringLiteral(
    "SELECT DISTINCTROW fitting.FIT_TYPE FROM fitting GROUP BY fitting.FIT_TYPE ORDER BY fitting.FIT_TYPE;");

QPointer<frmrecfit> g_open;

} // namespace

db::Database &frmrecfit::client() const { return *tankForm.session().dbClient; }
db::Database &frmrecfit::tankData() const { return *tankForm.session().dbTankData; }

frmrecfit::frmrecfit(frmTank &tank) : ui::Form(&tank, QStringLiteral("frmrecfit")), tankForm(tank)
{
    setCaption(QStringLiteral("Specify Fittings"));
    setClientSizeTwips(6600, 3240);

    datTankFit = new ui::DataControl(this, QStringLiteral("datTankFit"));
    datTankFit->setRecordSource(QStringLiteral("fittings"));
    datTankFit->setRecordName(QStringLiteral("Fitting"), QStringLiteral("FIT_TYPE"));
    datTankFit->Error = [](int, int &response) { response = ui::DataControl::DataErrContinue; };
    // An edit of the fitting shown is written only into the tank shown, as the user saw it.
    datTankFit->setWriteCheck([this] { checkShownTank(tankForm, QStringLiteral("your changes were not saved")); });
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
    ui::HiddenFields fields(this);
    auto hidden = [&](const char *name, const char *field) { return fields.box(name, datTankFit, field); };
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
        datTankFit->setDatabase(tankForm.session().dbClient);
        datType->setDatabase(tankForm.session().dbTankData);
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
        const auto clearStatus = qScopeGuard([] { ox::StatusMessage(QString()); });
        // A tank without fittings is given its first row, found in the file with the tank shown
        // in one transaction: another copy may have deleted the tank, and its fittings with it.
        int count = 0;
        {
            db::Transaction tx(client().engine());
            count = int(rules::tankFittingRows(client(), tankId).size());
            tankForm.fittingsShown();
            if (count == 0) {
                checkShownTank(tankForm, QStringLiteral("the fittings editor was not opened"));
                rules::addFittingRow(client(), tankId, 1);
            }
            tx.commit();
        }
        if (count == 0) {
            seekRow(1);
            lblRecord->setText(QStringLiteral("Record 1 of 1"));
        } else {
            datTankFit->setIndex(QStringLiteral("fitid"));
            datTankFit->seek(QStringLiteral("="), {qlonglong(tankId)});
            showRow();
            lblRecord->setText(QStringLiteral("Record 1 of %1").arg(count));
        }
        cmdPrevious->setEnabled(false);
        showType(txtFitType->text());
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
            // A type without statuses takes none: the status of the type left behind would be
            // printed with it and compared by the duplicate scan.
            if (cboStatus->listCount() == 0)
                txtStatus->setText(QString());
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

// ---------------------------------------------------------------- closing from outside

void closeFittingsEditor()
{
    if (frmrecfit *editor = frmrecfit::openEditor())
        editor->unload();
}

} // namespace tankform
