// The name look-ups of a speciated mixture (Full and Partial frames): the name is free text; a
// name of a reference chemical brings its molecular weights and density.
#include "ContentsTab.h"

#include "tankform/frmTank.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/MessageBox.h"

#include <QScopeGuard>
#include <algorithm>

namespace tankform {

namespace {
const QString kOrganicWarning = QStringLiteral("Are you sure you want to speciate this organic liquid?  This option is "
                                               "for crude oils, petroleum distillates and other mixtures.");

// A value the chemical lacks is reported by the caller; the boxes before it keep the new values.
void copyValues(const rules::ChemicalFacts &chem, ui::TextBox *lmw, ui::TextBox *vmw, ui::TextBox *dens)
{
    lmw->setText(rules::plainValue(chem.molwt));
    vmw->setText(rules::plainValue(chem.vpMolwt));
    dens->setText(rules::plainValue(chem.lDens));
}
} // namespace

void ContentsTab::connectSpeciatedLookups()
{
    // Every key and leaving the box: the look-up, reported under the event's own name.
    auto fullKeys = [this](const char *event) {
        try {
            if (auto chem = lookUpMixtureName(dbcboMixNameFull))
                copyValues(*chem, txtLMWFull, txtVMWFull, txtLDensFull);
        } catch (const std::exception &e) {
            ox::ReportError(QStringLiteral("frmTank.dbcboMixNameFull_") + QLatin1String(event), e);
        }
    };
    auto partialKeys = [this](const char *event) {
        try {
            auto chem = lookUpMixtureName(dbcboMixNamePartial);
            if (chem) {
                fillFromChemical([&] { copyValues(*chem, txtLMWPartial, txtVMWPartial, txtLDensPartial); });
                setPartialPropertiesEnabled(false);
            } else {
                openPartialProperties();
            }
        } catch (const std::exception &e) {
            ox::ReportError(QStringLiteral("frmTank.dbcboMixNamePartial_") + QLatin1String(event), e);
        }
    };
    using Keys = std::function<void(const char *)>;
    for (auto [combo, keys] : {std::pair{dbcboMixNameFull, Keys(fullKeys)}, std::pair{dbcboMixNamePartial, Keys(partialKeys)}}) {
        combo->KeyDown = [keys](int &, int) { keys("KeyDown"); };
        combo->KeyPress = [keys](int &) { keys("KeyPress"); };
        combo->KeyUp = [keys](int &, int) { keys("KeyUp"); };
        combo->LostFocus = [keys] { keys("LostFocus"); };
    }
    dbcboMixNameFull->Click = [this](int area) { dbcboMixNameFull_Click(area); };
    dbcboMixNamePartial->Click = [this](int area) { dbcboMixNamePartial_Click(area); };
}

std::optional<rules::ChemicalFacts> ContentsTab::lookUpMixtureName(ui::DataCombo *combo)
{
    form.txtMixName->setText(combo->text());
    db::Database *tankData = form.session().dbTankData;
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
            openPartialProperties();
            return;
        }
        warnOrganic(cboChemCat->text(), *chem);
        fillFromChemical([&] {
            copyValues(*chem, txtLMWPartial, txtVMWPartial, txtLDensPartial);
            cmdCalcProp_Click();
        });
        setPartialPropertiesEnabled(false);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.dbcboMixNamePartial_Click"), e);
    }
}

void ContentsTab::fillFromChemical(const std::function<void()> &fill)
{
    std::vector<std::pair<ui::TextBox *, QString>> shown;
    for (ui::TextBox *box : {txtLMWPartial, txtVMWPartial, txtLDensPartial, txtVPPartial, txtVPXPartial, txtVPMPartial})
        shown.emplace_back(box, box->text());
    // Also when a value of the chemical is missing: the boxes filled before it count.
    const auto remember = qScopeGuard([&] {
        for (const auto &[box, text] : shown) {
            const bool known = std::any_of(m_beforeChemical.begin(), m_beforeChemical.end(),
                                           [box = box](const auto &kept) { return kept.first == box; });
            if (box->text() != text && !known)
                m_beforeChemical.emplace_back(box, text);
        }
    });
    fill();
}

void ContentsTab::openPartialProperties()
{
    // The chemical's values are not this mixture's: each box a look-up filled gets back what it
    // held before (what the user typed); the others keep their values.
    for (const auto &[box, text] : m_beforeChemical)
        box->setText(text);
    m_beforeChemical.clear();
    setPartialPropertiesEnabled(true);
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
