// The name look-ups of a speciated mixture (Full and Partial frames): the name is free text; a
// name of a reference chemical brings its molecular weights and density.
#include "ContentsTab.h"

#include "tankform/frmTank.h"

#include "app/AppState.h"
#include "platform/core/Reporting.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/MessageBox.h"

namespace tankform {

namespace {
const QString kOrganicWarning = QStringLiteral("Are you sure you want to speciate this organic liquid?  This option is "
                                               "for crude oils, petroleum distillates and other mixtures.");

QString plain(const QVariant &v) { return db::isNull(v) ? QString() : ox::format::generalText(db::toDouble(v)); }

void copyValues(const rules::ChemicalFacts &chem, ui::TextBox *lmw, ui::TextBox *vmw, ui::TextBox *dens)
{
    lmw->setText(plain(chem.molwt));
    vmw->setText(plain(chem.vpMolwt));
    dens->setText(plain(chem.lDens));
}
} // namespace

void ContentsTab::connectSpeciatedLookups()
{
    auto fullKeys = [this] {
        try {
            if (auto chem = lookUpMixtureName(dbcboMixNameFull))
                copyValues(*chem, txtLMWFull, txtVMWFull, txtLDensFull);
        } catch (const std::exception &e) {
            ox::ReportError(QStringLiteral("frmTank.dbcboMixNameFull_KeyUp"), e);
        }
    };
    auto partialKeys = [this] {
        try {
            auto chem = lookUpMixtureName(dbcboMixNamePartial);
            if (chem)
                copyValues(*chem, txtLMWPartial, txtVMWPartial, txtLDensPartial);
            setPartialPropertiesEnabled(!chem);
        } catch (const std::exception &e) {
            ox::ReportError(QStringLiteral("frmTank.dbcboMixNamePartial_KeyUp"), e);
        }
    };
    for (auto [combo, keys] : {std::pair{dbcboMixNameFull, std::function<void()>(fullKeys)},
                               std::pair{dbcboMixNamePartial, std::function<void()>(partialKeys)}}) {
        combo->KeyDown = [keys](int &, int) { keys(); };
        combo->KeyPress = [keys](int &) { keys(); };
        combo->KeyUp = [keys](int &, int) { keys(); };
        combo->LostFocus = keys;
    }
    dbcboMixNameFull->Click = [this](int area) { dbcboMixNameFull_Click(area); };
    dbcboMixNamePartial->Click = [this](int area) { dbcboMixNamePartial_Click(area); };
}

std::optional<rules::ChemicalFacts> ContentsTab::lookUpMixtureName(ui::DataCombo *combo)
{
    form.txtMixName->setText(combo->text());
    db::Database *tankData = app::state().dbTankData;
    return tankData ? rules::chemicalByName(*tankData, combo->text()) : std::nullopt;
}

namespace {
// A shipped chemical picked as an organic liquid's speciated mixture: a reminder, no choice.
void warnOrganic(const QString &category, const rules::ChemicalFacts &chem)
{
    if (category == QLatin1String("Organic Liquids") && !db::isNull(chem.userDefined) && !db::toBool(chem.userDefined))
        ui::msgOk(kOrganicWarning);
}
} // namespace

void ContentsTab::dbcboMixNameFull_Click(int area)
{
    if (!form.isVisible() || form.mbSettingChem || area == ui::DataCombo::AreaButton)
        return;
    try {
        if (auto chem = lookUpMixtureName(dbcboMixNameFull))
            warnOrganic(cboChemCat->text(), *chem);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.dbcboMixNameFull_Click"), e);
    }
}

void ContentsTab::dbcboMixNamePartial_Click(int area)
{
    if (!form.isVisible() || form.mbSettingChem || area == ui::DataCombo::AreaButton)
        return;
    try {
        const auto chem = lookUpMixtureName(dbcboMixNamePartial);
        if (!chem) {
            setPartialPropertiesEnabled(true);
            return;
        }
        warnOrganic(cboChemCat->text(), *chem);
        copyValues(*chem, txtLMWPartial, txtVMWPartial, txtLDensPartial);
        cmdCalcProp_Click();
        setPartialPropertiesEnabled(false);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.dbcboMixNamePartial_Click"), e);
    }
}

void ContentsTab::setPartialPropertiesEnabled(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{lblLMW, lblVMW, form.Label[125], txtLMWPartial, txtVMWPartial,
                                                       txtLDensPartial, form.Label[54], form.Label[55], form.Label[56],
                                                       txtVPPartial, txtVPXPartial, txtVPMPartial})
        if (w)
            w->setEnabled(enabled);
}

} // namespace tankform
