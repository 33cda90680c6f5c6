// The chemical look-ups of a single-chemical mixture: by name and by CAS number.
#include "ContentsTab.h"

#include "tankform/frmTank.h"
#include "tankform/rules/Components.h"
#include "tankform/rules/Contents.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/ui/MessageBox.h"

namespace tankform {

void ContentsTab::connectLookups()
{
    // Look-up boxes: a pick, or a name or number typed whole, looks the chemical up; a text that
    // is no chemical is put back when the box is left, so the mixture never holds a name with
    // another chemical's number and weights.
    dbcboChemName->Click = [this](int area) { dbcboChemName_Click(area); };
    dbcboCAS->Click = [this](int area) { dbcboCAS_Click(area); };
    dbcboChemName->NotInList = [](const QString &typed) { ui::msgOk(rules::untakenNameMessage(typed)); };
    dbcboCAS->NotInList = [](const QString &typed) { ui::msgOk(rules::untakenCasMessage(typed)); };
}

void ContentsTab::dbcboChemName_Click(int) { fillSingleChemical(QStringLiteral("frmTank.dbcboChemName_Click"), true); }

void ContentsTab::dbcboCAS_Click(int) { fillSingleChemical(QStringLiteral("frmTank.dbcboCAS_Click"), false); }

void ContentsTab::fillSingleChemical(const QString &where, bool byName)
{
    // Picks made by code while the form is set up or loaded, or while code writes the other
    // box, are not acted on.
    db::Database *tankData = form.session().dbTankData;
    if (!form.isVisible() || form.mbSettingChem || !tankData)
        return;
    try {
        ui::DataCombo *own = byName ? dbcboChemName : dbcboCAS;
        ui::DataCombo *other = byName ? dbcboCAS : dbcboChemName;
        const std::optional<rules::ChemicalFacts> chem =
            byName ? rules::chemicalByName(*tankData, own->text()) : rules::chemicalByCas(*tankData, own->text());
        if (!chem)
            return; // the mixture keeps its chemical, name and values together
        (byName ? form.txtMixName : form.txtCAS)->setText(own->text());
        form.mbSettingChem = true;
        other->setText(byName ? chem->cas : chem->name);
        form.mbSettingChem = false;
        (byName ? form.txtCAS : form.txtMixName)->setText(other->text());
        // Stored values as plain text; a missing one is reported and stops before the recalculation.
        txtLMWSingle->setText(rules::plainValue(chem->molwt));
        txtVMWSingle->setText(rules::plainValue(chem->vpMolwt));
        txtLDensSingle->setText(rules::plainValue(chem->lDens));
        cmdCalcProp_Click();
    } catch (const std::exception &e) {
        form.mbSettingChem = false;
        ox::ReportError(where, e);
    }
}

} // namespace tankform
