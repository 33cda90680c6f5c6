#include "FrmDeckSeam.h"

#include "rules/DeckSeamRules.h"
#include "rules/EditorRules.h"

#include "platform/ui/MessageBox.h"

namespace reference {

frmDeckSeam::frmDeckSeam(QWidget *parent, const RefDb &refDb)
    : EditorFrame(parent, refDb,
                  {QStringLiteral("frmDeckSeam"), QStringLiteral("Deck Seam"), QStringLiteral("frmDeckSeam."),
                   QStringLiteral("deckseam"), QStringLiteral("Counter"), QStringLiteral("USER_DEF"), 20, QStringLiteral("Name")})
{
    fraKey->setObjectName(QStringLiteral("fraName"));
    picFields->setObjectName(QStringLiteral("picDeckSeam"));
    datName = listControl(QStringLiteral("datName"), QStringLiteral("SELECT DISTINCTROW deckseam.NAME FROM deckseam WHERE "
                                                                    "((deckseam.NAME Is Not Null)) ORDER BY deckseam.NAME;"));
    dbcboName = keyPicker(QStringLiteral("dbcboName"), QStringLiteral("Name:"), datName, QStringLiteral("Name"), 0);
    txtName = hiddenBox(QStringLiteral("txtName"), QStringLiteral("Name"));
    txtConstruct = hiddenBox(QStringLiteral("txtConstruct"), QStringLiteral("CONSTRUC"));

    cboConstruct = new ui::ComboBox(picFields, QStringLiteral("cboConstruct"));
    cboConstruct->addItem(QStringLiteral("Panel"));
    cboConstruct->addItem(QStringLiteral("Sheet"));
    cboConstruct->setAccessibleName(QStringLiteral("Construction:"));
    auto *lbl = new ui::Label(picFields, QStringLiteral("lblContruct"), QStringLiteral("Construction:"));
    lbl->setBuddy(cboConstruct);
    fieldGrid()->addWidget(lbl, 0, 0);
    fieldGrid()->addWidget(cboConstruct, 0, 1);
    txtSheetWidth = fieldBox(QStringLiteral("txtSheetWidth"), QStringLiteral("SWIDTH"), QStringLiteral("Sheet Width (ft):"), 1);
    txtPanelWidth = fieldBox(QStringLiteral("txtPanelWidth"), QStringLiteral("PWIDTH"), QStringLiteral("Panel Width (ft):"), 2);
    txtPanelLength =
        fieldBox(QStringLiteral("txtPanelLength"), QStringLiteral("PLENGTH"), QStringLiteral("Panel Length (ft): "), 3);
    txtKD = fieldBox(QStringLiteral("txtKD"), QStringLiteral("KD"), QStringLiteral("KD (lb-mole/ft-yr):"), 4);
    txtLossFactor = fieldBox(QStringLiteral("txtLossFactor"), QStringLiteral("SD"), QStringLiteral("Default SD (ft/ft^2): "), 5);
    txtAPICert = fieldBox(QStringLiteral("txtAPICert"), QStringLiteral("APICERT"),
                          QStringLiteral("API Certification Number:"), 6, 0, false);

    cboConstruct->Click = [this] { cboConstruct_Click(); };
    dbcboName->Click = [this](int) { dbcboName_Click(); };
    // The name follows every key in the dimension and API boxes; leaving a dimension also
    // derives the default factor.
    for (ui::TextBox *b : {txtSheetWidth, txtPanelWidth, txtPanelLength, txtAPICert}) {
        b->KeyDown = [this](int &, int) { refreshName(); };
        b->KeyPress = [this](int &) { refreshName(); };
        b->KeyUp = [this](int &, int) { refreshName(); };
    }
    txtSheetWidth->LostFocus = [this] { dimensionLeft(false); };
    txtPanelWidth->LostFocus = [this] { dimensionLeft(true); };
    txtPanelLength->LostFocus = [this] { dimensionLeft(true); };
}

void frmDeckSeam::Form_Load()
{
    try {
        centerOnScreen();
        datTable->refresh();
        datName->refresh();
        showRecord();
        cmdAddNew->setEnabled(true);
        mbNewRecord = false;
    } catch (const std::exception &e) {
        handle(e);
    }
}

DeckSeamBoxes frmDeckSeam::boxes() const
{
    return {cboConstruct->text(), txtSheetWidth->text(), txtPanelWidth->text(), txtPanelLength->text(), txtAPICert->text()};
}

void frmDeckSeam::refreshName()
{
    if (txtUserDef->text() != QStringLiteral("-1"))
        return;
    txtName->setText(buildDeckSeamName(boxes()));
    setPickerText(dbcboName, txtName->text());
}

void frmDeckSeam::dimensionLeft(bool panel)
{
    // A text that was not a number has just been reset to "0" and the focus goes back to the
    // box: neither the factor nor the name follows that pass.
    for (ui::TextBox *b : {txtSheetWidth, txtPanelWidth, txtPanelLength})
        if (b->resetToZero())
            return;
    const DeckSeamBoxes d = boxes();
    if ((panel && d.construction == QStringLiteral("Panel")) || (!panel && d.construction == QStringLiteral("Sheet")))
        if (const auto sd = calcDefaultSD(d))
            txtLossFactor->setText(*sd);
    refreshName();
}

void frmDeckSeam::showConstruction()
{
    const QString c = txtConstruct->text();
    cboConstruct->setListIndex(c == QStringLiteral("Panel") ? 0 : c == QStringLiteral("Sheet") ? 1 : -1);
}

void frmDeckSeam::cboConstruct_Click()
{
    const QString c = cboConstruct->text();
    const bool user = txtUserDef->text() == QStringLiteral("-1");
    if (c == QStringLiteral("Sheet")) {
        // The dimensions of the other construction hold 0 (a shipped row is only shown, not changed).
        if (user) {
            txtPanelWidth->setText(QStringLiteral("0"));
            txtPanelLength->setText(QStringLiteral("0"));
        }
        txtPanelWidth->setEnabled(false);
        txtPanelLength->setEnabled(false);
        txtSheetWidth->setEnabled(true);
    } else if (c == QStringLiteral("Panel")) {
        if (user)
            txtSheetWidth->setText(QStringLiteral("0"));
        txtPanelWidth->setEnabled(true);
        txtPanelLength->setEnabled(true);
        txtSheetWidth->setEnabled(false);
    }
    if (user) {
        if (txtConstruct->text() != c)
            txtConstruct->setText(c);
        refreshName();
    }
}

void frmDeckSeam::showRecord()
{
    setPickerText(dbcboName, txtName->text());
    showConstruction();
    applyOwnership();
}

void frmDeckSeam::requeryLists() { datName->refresh(); }

void frmDeckSeam::addNewOwnStep()
{
    setPickerText(dbcboName, QString());
    cboConstruct->setListIndex(-1);
    fraKey->setEnabled(false);
}

void frmDeckSeam::dbcboName_Click()
{
    if (!visible() || mbSettingPickers)
        return;
    const QString picked = dbcboName->text();
    pick(picked, QStringLiteral("name"), txtName->dataChanged() || txtName->text() != picked, [this] {
        setPickerText(dbcboName, txtName->text());
        showConstruction();
    });
    dbcboName->setSelStart(int(dbcboName->text().size()));
}

bool frmDeckSeam::SaveDeckSeam()
{
    return runSave([&] {
        const long counter = shownCounter();
        if (!deckSeamComplete(boxes()))
            return refuseSave(kDeckSeamIncomplete);
        if (boxNumber(txtLossFactor->text()) == 0)
            if (const auto sd = calcDefaultSD(boxes()))
                txtLossFactor->setText(*sd);
        const QString name = buildDeckSeamName(boxes());
        if (txtName->text() != name)
            txtName->setText(name);
        if (countOthers([&](db::Recordset &rs) {
                const QVariant v = rs.value(QStringLiteral("Name"));
                return !db::isNull(v) && db::toText(v).toUpper() == name.toUpper();
            }) > 0) {
            return refuseSave(kDeckSeamDuplicate);
        }
        return finishSave(counter);
    });
}

} // namespace reference
