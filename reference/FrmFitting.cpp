#include "FrmFitting.h"

#include "rules/EditorRules.h"

#include "platform/ui/MessageBox.h"

namespace reference {

namespace {
const QString kFittingIncomplete = QStringLiteral("Record cannot be saved. The fitting type must be filled in.");
const QString kFittingDuplicate = QStringLiteral("Duplicate fitting type/status combination.");
} // namespace

frmFitting::frmFitting(QWidget *parent, const RefDb &refDb)
    : EditorFrame(parent, refDb,
                  {QStringLiteral("frmFitting"), QStringLiteral("Fitting Factor"), QStringLiteral("frmFitting."),
                   QStringLiteral("fitting"), QStringLiteral("Counter"), QStringLiteral("USER_DEF"), 20, QStringLiteral("FIT_TYPE")})
{
    fraKey->setObjectName(QStringLiteral("fraFitName"));
    picFields->setObjectName(QStringLiteral("picFit"));
    datType = listControl(QStringLiteral("datType"), QStringLiteral("SELECT DISTINCTROW fitting.FIT_TYPE FROM fitting "
                                                                    "GROUP BY fitting.FIT_TYPE ORDER BY fitting.FIT_TYPE;"));
    dbcboFitType = keyPicker(QStringLiteral("dbcboFitType"), QStringLiteral("Fitting Type:"), datType,
                             QStringLiteral("FIT_TYPE"), 0);
    cboStatus = new ui::ComboBox(fraKey, QStringLiteral("cboStatus"), ui::ComboBox::DropDownCombo);
    cboStatus->setAccessibleName(QStringLiteral("Status:"));
    auto *lblStatus = new ui::Label(fraKey, QStringLiteral("lblStatus"), QStringLiteral("Status:"));
    lblStatus->setBuddy(cboStatus);
    keyGrid()->addWidget(lblStatus, 1, 0);
    keyGrid()->addWidget(cboStatus, 1, 1);
    txtFitType = hiddenBox(QStringLiteral("txtFitType"), QStringLiteral("FIT_TYPE"));
    txtStatus = hiddenBox(QStringLiteral("txtStatus"), QStringLiteral("COVR_TYPE"));

    fieldLabel(QStringLiteral("lblLossFactors"), QStringLiteral("Loss Factors:"), 0);
    txtKFA = fieldBox(QStringLiteral("txtKFA"), QStringLiteral("K_FA"), QStringLiteral("K-fa (lb-mole/yr):"), 1);
    txtKFB = fieldBox(QStringLiteral("txtKFB"), QStringLiteral("K_FB"), QStringLiteral("K-fb (lb-mole/(mph)^M-yr):"), 2);
    txtM = fieldBox(QStringLiteral("txtM"), QStringLiteral("K_M"), QStringLiteral("M (dimensionless):"), 3);
    txtQuantity = fieldBox(QStringLiteral("txtQuantity"), QStringLiteral("QUANTITY"), QStringLiteral("Default Quantity:"), 4);
    txtAPICert = fieldBox(QStringLiteral("txtAPICert"), QStringLiteral("API_CERT"),
                          QStringLiteral("API Certification Number:"), 5, 0, false);

    dbcboFitType->Click = [this](int) { dbcboFitType_Click(); };
    cboStatus->Click = [this] { cboStatus_Click(); };
    copyTyping(dbcboFitType, txtFitType);
    copyTyping(cboStatus, txtStatus);
}

void frmFitting::Form_Load()
{
    try {
        centerOnScreen();
        datTable->refresh();
        datType->refresh();
        fillStatusList(txtFitType->text());
        showRecord();
        cmdAddNew->setEnabled(true);
        mbNewRecord = false;
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmFitting::fillStatusList(const QString &type)
{
    cboStatus->clear();
    auto rs = datTable->database()->openTable(QStringLiteral("fitting"));
    if (rs->bof() && rs->eof())
        return;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        if (fieldEquals(*rs, QStringLiteral("FIT_TYPE"), type) && !db::isNull(rs->value(QStringLiteral("COVR_TYPE"))))
            cboStatus->addItem(db::toText(rs->value(QStringLiteral("COVR_TYPE"))));
}

void frmFitting::showRecord()
{
    restorePickers();
    applyOwnership();
}

void frmFitting::restorePickers()
{
    setPickerText(dbcboFitType, txtFitType->text());
    cboStatus->setText(txtStatus->text());
}

void frmFitting::requeryLists()
{
    datType->refresh();
    fillStatusList(txtFitType->text());
}

void frmFitting::addNewOwnStep()
{
    setPickerText(dbcboFitType, QString());
    cboStatus->clear();
    cboStatus->setText(QString());
}

void frmFitting::seekTypeAndStatus(const QString &type, const QString &status)
{
    datTable->setIndex(QStringLiteral("TYPE"));
    datTable->seek(QStringLiteral("="), {type, status});
    db::Recordset *rs = datTable->recordset();
    if (rs->noMatch() && cboStatus->listCount() > 0)
        datTable->seek(QStringLiteral("="), {type, cboStatus->list(0)});
    if (rs->noMatch())
        datTable->seek(QStringLiteral("="), {type});
    if (rs->noMatch())
        datTable->moveFirst();
}

void frmFitting::dbcboFitType_Click()
{
    if (!visible() || mbSettingPickers)
        return;
    busy();
    try {
        const QString type = dbcboFitType->text(), status = cboStatus->text();
        if (!mbNewRecord) {
            if (userRow() && (txtFitType->dataChanged() || txtFitType->text() != type || datTable->hasPendingChanges()) &&
                !SaveFitting()) {
                restorePickers();
            } else {
                fillStatusList(type);
                seekTypeAndStatus(type, status);
                showRecord();
                dbcboFitType->setSelStart(int(dbcboFitType->text().size()));
            }
        }
    } catch (const std::exception &e) {
        handle(e);
    }
    ready();
}

void frmFitting::cboStatus_Click()
{
    if (!visible())
        return;
    busy();
    try {
        const QString type = dbcboFitType->text(), status = cboStatus->text();
        if (mbNewRecord) {
            // A status chosen from the list for a new row is the row's status.
            if (txtUserDef->text() == QStringLiteral("-1"))
                txtStatus->setText(status);
        } else if (userRow() && (txtStatus->dataChanged() || datTable->hasPendingChanges()) && !SaveFitting()) {
            restorePickers();
        } else {
            seekTypeAndStatus(type, status);
            showRecord();
        }
    } catch (const std::exception &e) {
        handle(e);
    }
    ready();
}

bool frmFitting::SaveFitting()
{
    return runSave([&] {
        const QString type = txtFitType->text(), status = txtStatus->text();
        const long counter = shownCounter();
        if (type.isEmpty())
            return refuseSave(kFittingIncomplete);
        // An empty status is stored as Null, which never makes a duplicate.
        if (!status.isEmpty() && countOthers([&](db::Recordset &rs) {
                return fieldEquals(rs, QStringLiteral("FIT_TYPE"), type) && fieldEquals(rs, QStringLiteral("COVR_TYPE"), status);
            }) > 0) {
            return refuseSave(kFittingDuplicate);
        }
        return finishSave(counter);
    });
}

} // namespace reference
