// The chemical look-ups of a single-chemical mixture: by name and by CAS number.
#include "ContentsTab.h"

#include "tankform/frmTank.h"
#include "tankform/rules/Contents.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"

namespace tankform {

void ContentsTab::connectLookups()
{
    // Keys keep the mixture's name (or CAS) in step with the box; only a pick or leaving looks up.
    auto copyName = [this] { form.txtMixName->setText(dbcboChemName->text()); };
    auto copyCas = [this] { form.txtCAS->setText(dbcboCAS->text()); };
    dbcboChemName->KeyDown = [copyName](int &, int) { copyName(); };
    dbcboChemName->KeyPress = [copyName](int &) { copyName(); };
    dbcboChemName->KeyUp = [copyName](int &, int) { copyName(); };
    dbcboChemName->LostFocus = [this, copyName] {
        copyName();
        dbcboChemName_Click(ui::DataCombo::AreaButton);
    };
    dbcboChemName->Click = [this](int area) { dbcboChemName_Click(area); };
    dbcboCAS->KeyDown = [copyCas](int &, int) { copyCas(); };
    dbcboCAS->KeyPress = [copyCas](int &) { copyCas(); };
    dbcboCAS->KeyUp = [copyCas](int &, int) { copyCas(); };
    dbcboCAS->LostFocus = [this, copyCas] {
        copyCas();
        dbcboCAS_Click(ui::DataCombo::AreaButton);
    };
    dbcboCAS->Click = [this](int area) { dbcboCAS_Click(area); };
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
        (byName ? form.txtMixName : form.txtCAS)->setText(own->text());
        const std::optional<rules::ChemicalFacts> chem =
            byName ? rules::chemicalByName(*tankData, own->text()) : rules::chemicalByCas(*tankData, own->text());
        if (!chem)
            return;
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
