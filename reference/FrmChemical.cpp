#include "FrmChemical.h"

#include "rules/ChemicalRules.h"
#include "rules/EditorRules.h"

#include "platform/core/Reporting.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/MessageBox.h"

#include <QLabel>

namespace reference {

namespace {
struct NumberField {
    const char *box, *column, *caption;
    int row, col;
};
// The property boxes, then the four vapour-pressure options.
const NumberField kNumbers[] = {
    {"txtLMW", "MOLWT", "Liq. Mol. Weight:", 1, 0},
    {"txtLDens", "L_DENS", "Liquid Density (lb/gal @ 60F):", 2, 0},
    {"txtVMW", "VP_MOLWT", "Vapor Molecular Weight:", 3, 0},
    {"txt40F", "VP_40", "40F:", 6, 0},
    {"txt50F", "VP_50", "50F:", 7, 0},
    {"txt60F", "VP_60", "60F:", 8, 0},
    {"txt70F", "VP_70", "70F:", 9, 0},
    {"txt80F", "VP_80", "80F:", 10, 0},
    {"txt90F", "VP_90", "90F:", 11, 0},
    {"txt100F", "VP_100", "100F:", 12, 0},
    {"txtCAntoineA", "VP_COEF_A", "A:", 6, 1},
    {"txtCAntoineB", "VP_COEF_B", "B:", 7, 1},
    {"txtCAntoineC", "VP_COEF_C", "C:", 8, 1},
    {"txtKAntoineA", "VP_2_A", "A:", 10, 1},
    {"txtKAntoineB", "VP_2_B", "B:", 11, 1},
    {"txtReid", "REID", "Option 4: Reid Vapor Pressure (psia): (Distillates, Crude Oil)", 13, 0},
    {"txtASTM", "ASTM_SLOPE", "ASTM Slope: (Distillates Only)", 13, 1},
};
} // namespace

frmchemical::frmchemical(QWidget *parent, const RefDb &refDb)
    : EditorFrame(parent, refDb,
                  {QStringLiteral("frmchemical"), QStringLiteral("Chemical"), QStringLiteral("frmChemical."),
                   QStringLiteral("chemical"), QStringLiteral("Counter"), QStringLiteral("USER_DEF"), 44, QStringLiteral("NAME")})
{
    fraKey->setObjectName(QStringLiteral("fraName"));
    picFields->setObjectName(QStringLiteral("picChem"));
    datChemName = listControl(QStringLiteral("datChemName"),
                              QStringLiteral("SELECT DISTINCTROW chemical.NAME FROM chemical WHERE ((chemical.NAME Is Not "
                                             "Null)) ORDER BY chemical.NAME;"));
    datCAS = listControl(QStringLiteral("datCAS"),
                         QStringLiteral("SELECT DISTINCTROW chemical.CAS FROM chemical GROUP BY chemical.CAS HAVING "
                                        "((chemical.CAS Is Not Null)) ORDER BY chemical.CAS;"));
    dbcboChemName = keyPicker(QStringLiteral("dbcboChemName"), QStringLiteral("Chemical Name:"), datChemName,
                              QStringLiteral("NAME"), 0);
    dbcboCAS = keyPicker(QStringLiteral("dbcboCAS"), QStringLiteral("CAS Number:"), datCAS, QStringLiteral("CAS"), 1);
    txtChemName = hiddenBox(QStringLiteral("txtChemName"), QStringLiteral("NAME"));
    txtCAS = hiddenBox(QStringLiteral("txtCAS"), QStringLiteral("CAS"));
    txtCategory = hiddenBox(QStringLiteral("txtCategory"), QStringLiteral("CATEGORY"));

    cboCategory = new ui::ComboBox(picFields, QStringLiteral("cboCategory"));
    for (const QString &c : chemicalCategories())
        cboCategory->addItem(c);
    cboCategory->setAccessibleName(QStringLiteral("Category:"));
    auto *lblCategory = new ui::Label(picFields, QStringLiteral("lblCategory"), QStringLiteral("Category:"));
    lblCategory->setBuddy(cboCategory);
    fieldGrid()->addWidget(lblCategory, 0, 0);
    fieldGrid()->addWidget(cboCategory, 0, 1);
    fieldLabel(QStringLiteral("lblVaporInfo"),
               QStringLiteral("Vapor Pressure Information (fill in one or more options completely)"), 4, 0, 4);
    fieldLabel(QStringLiteral("lblOption1"), QStringLiteral("Option 1: Enter Vapor Pressure (psia) for each temperature:"), 5, 0);
    ui::Label *option2 =
        fieldLabel(QStringLiteral("lblOption2"), QStringLiteral("Option 2: Constants for Antoine's Equation (using C)"), 5, 1);
    ui::Label *option3 =
        fieldLabel(QStringLiteral("lblOption3"), QStringLiteral("Option 3: Constants for Antoine's Equation (using K)"), 9, 1);
    for (const NumberField &f : kNumbers) {
        const QString name = QString::fromLatin1(f.box);
        numbers[name] = fieldBox(name, QString::fromLatin1(f.column), QString::fromLatin1(f.caption), f.row, f.col);
    }
    // Two options have an "A:" and a "B:": each constant reads its option's heading, then its letter.
    for (const auto &[name, box] : numbers)
        if (name.contains(QLatin1String("Antoine")))
            ui::setCaptions(box, {name.startsWith(QLatin1String("txtC")) ? option2 : option3,
                                  picFields->findChild<QLabel *>(QStringLiteral("lbl") + name.mid(3))});

    cboCategory->Click = [this] { cboCategory_Click(); };
    dbcboChemName->Click = [this](int) { dbcboChemName_Click(); };
    dbcboCAS->Click = [this](int) { dbcboCAS_Click(); };
    copyTyping(dbcboCAS, txtCAS, false);
    copyTyping(dbcboChemName, txtChemName, true, false);
    dbcboChemName->LostFocus = [this] {
        if (txtUserDef->text() != QStringLiteral("0"))
            txtChemName->setText(dbcboChemName->text());
    };
}

void frmchemical::Form_Load()
{
    mbFormLoading = true;
    ox::StatusMessage(QStringLiteral("Loading"), true);
    try {
        centerOnScreen();
        datTable->refresh();
        datChemName->refresh();
        datCAS->refresh();
        mbNewRecord = false;
        mbSaveClicked = false;
        showRecord();
    } catch (const std::exception &e) {
        handle(e);
    }
    ready();
    mbFormLoading = false;
}

void frmchemical::setPickersFromRow()
{
    setPickerText(dbcboChemName, txtChemName->text());
    setPickerText(dbcboCAS, txtCAS->text());
}

void frmchemical::showCategory()
{
    cboCategory->setListIndex(-1);
    for (int i = 0; i < cboCategory->listCount(); ++i)
        if (cboCategory->list(i) == txtCategory->text()) {
            cboCategory->setListIndex(i);
            break;
        }
}

void frmchemical::showRecord()
{
    setPickersFromRow();
    showCategory();
    applyOwnership();
}

void frmchemical::requeryLists()
{
    datCAS->refresh();
    datChemName->refresh();
}

void frmchemical::addNewOwnStep()
{
    setPickerText(dbcboCAS, QString());
    setPickerText(dbcboChemName, QString());
    cboCategory->setListIndex(-1);
}

void frmchemical::cboCategory_Click()
{
    if (cboCategory->listIndex() >= 0)
        txtCategory->setText(cboCategory->text());
}

void frmchemical::dbcboChemName_Click()
{
    if (mbFormLoading || !visible() || mbSettingPickers)
        return;
    const QString picked = dbcboChemName->text();
    pick(picked, QStringLiteral("chemname"), txtChemName->text() != picked || txtChemName->dataChanged(),
         [this] { setPickersFromRow(); });
    dbcboChemName->setSelStart(int(dbcboChemName->text().size()));
}

void frmchemical::dbcboCAS_Click()
{
    if (mbFormLoading || !visible() || mbSettingPickers)
        return;
    // Choosing a CAS number from the list looks it up; only a typed one renames the shown row's.
    const QString picked = dbcboCAS->text();
    pick(picked, QStringLiteral("zCAS"), txtCAS->dataChanged(), [this] { setPickersFromRow(); });
    dbcboCAS->setSelStart(int(dbcboCAS->text().size()));
}

bool frmchemical::SaveChemical()
{
    return runSave([&] {
        const QString name = txtChemName->text();
        const long counter = shownCounter();
        ChemicalBoxes c;
        c.category = cboCategory->text();
        c.name = name;
        c.liquidDensity = box("txtLDens");
        c.liquidMolWeight = box("txtLMW");
        c.vapourMolWeight = box("txtVMW");
        const char *vp[] = {"txt40F", "txt50F", "txt60F", "txt70F", "txt80F", "txt90F", "txt100F"};
        for (int i = 0; i < 7; ++i)
            c.vp[size_t(i)] = box(vp[i]);
        c.antoineCA = box("txtCAntoineA");
        c.antoineCB = box("txtCAntoineB");
        c.antoineCC = box("txtCAntoineC");
        c.antoineKA = box("txtKAntoineA");
        c.antoineKB = box("txtKAntoineB");
        c.reid = box("txtReid");
        c.astmSlope = box("txtASTM");
        if (!chemicalComplete(c))
            return refuseSave(kChemicalIncomplete);
        // Another row with this name: nothing is stored, the edits stay in the boxes.
        if (countOthers([&](db::Recordset &rs) { return fieldEquals(rs, QStringLiteral("NAME"), name); }) > 0) {
            return refuseSave(kChemicalDuplicate);
        }
        return finishSave(counter);
    });
}

} // namespace reference
