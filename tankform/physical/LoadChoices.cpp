// The load's step for the physical choices: each type's lists, in the order the load selects
// them, with the rule that turns the stored value into a selection.
#include "PhysicalTab.h"

#include "tankform/frmTank.h"
#include "tankform/rules/Choices.h"

namespace tankform {

namespace {
enum class Rule {
    Listed,        // exact match, else the default entry for the default's stored value
    YesNo,         // -1 Yes, 0 No, anything else (empty included) leaves the selection
    SelfSupport,   // Yes/No, then the stored column diameter shown whatever the answer
    IfBolted,      // exact match, only while the deck type reads "Bolted"
    SealIT1, SealIT2, SealET1, SealET2 // list filled first, then exact match
};
struct Step {
    const char *combo;
    const char *box;
    Rule rule;
};

const std::vector<Step> &stepsOf(const QString &type)
{
    static const std::vector<Step> vertical = {
        {"cboHeatedVT", "txtHeated", Rule::YesNo},          {"cboShellColorVT", "txtShellColor", Rule::Listed},
        {"cboShellCondVT", "txtShellCond", Rule::Listed},   {"cboRoofColorVT", "txtRoofColor", Rule::Listed},
        {"cboRoofCondVT", "txtRoofCond", Rule::Listed},     {"cboRoofTypeVT", "txtRoofType", Rule::Listed}};
    static const std::vector<Step> horizontal = {
        {"cboHeatedHT", "txtHeated", Rule::YesNo},          {"cboUnderHT", "txtUnder", Rule::YesNo},
        {"cboShellColorHT", "txtShellColor", Rule::Listed}, {"cboShellCondHT", "txtShellCond", Rule::Listed}};
    static const std::vector<Step> internal = {
        {"cboSelfSupRoofIT", "txtSelfSupRoof", Rule::SelfSupport},
        {"cboIntShlCondIT", "txtIntShellCond", Rule::Listed}, {"cboShlColorIT", "txtShellColor", Rule::Listed},
        {"cboExtShlCondIT", "txtShellCond", Rule::Listed},    {"cboRoofColorIT", "txtRoofColor", Rule::Listed},
        {"cboRoofCondIT", "txtRoofCond", Rule::Listed},       {"cboFitCatIT", "txtFitCat", Rule::Listed},
        {"cboDeckTypeIT", "txtDeckType", Rule::Listed},       {"cboConstructIT", "txtDeckConstruct", Rule::IfBolted},
        {"cboDeckSeamIT", "txtDeckSeam", Rule::IfBolted},     {"cboPrimSealIT", "txtPrimSeal", Rule::SealIT1},
        {"cboSecSealIT", "txtSecSeal", Rule::SealIT2}};
    static const std::vector<Step> external = {
        {"cboIntShlCondET", "txtIntShellCond", Rule::Listed}, {"cboExtShlCondET", "txtShellCond", Rule::Listed},
        {"cboShlColorET", "txtShellColor", Rule::Listed},     {"cboRfTypET", "txtRoofType", Rule::Listed},
        {"cboFitCatET", "txtFitCat", Rule::Listed},           {"cboTankConstructET", "txtTankConstruct", Rule::Listed},
        {"cboPrimSealET", "txtPrimSeal", Rule::SealET1},      {"cboSecSealET", "txtSecSeal", Rule::SealET2}};
    static const std::vector<Step> none;
    if (type == QLatin1String("Vertical Fixed Roof Tank"))
        return vertical;
    if (type == QLatin1String("Horizontal Tank"))
        return horizontal;
    if (type == QLatin1String("Internal Floating Roof Tank"))
        return internal;
    if (type == QLatin1String("External Floating Roof Tank") || type == QLatin1String("Domed External Floating Roof Tank"))
        return external;
    return none;
}

QStringList entriesOf(const ui::ComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->listCount(); ++i)
        l << c->list(i);
    return l;
}

void selectIfFound(ui::ComboBox *c, int index)
{
    if (index >= 0)
        c->setListIndex(index);
}

// A combo's step, in whichever type's frame it is.
const Step *stepOf(const QString &comboName)
{
    for (const QString &type : {QStringLiteral("Vertical Fixed Roof Tank"), QStringLiteral("Horizontal Tank"),
                                QStringLiteral("Internal Floating Roof Tank"), QStringLiteral("External Floating Roof Tank")})
        for (const Step &step : stepsOf(type))
            if (comboName == QLatin1String(step.combo))
                return &step;
    return nullptr;
}
} // namespace

int PhysicalTab::entryOfStored(const QString &comboName, const QString &stored) const
{
    const ui::ComboBox *c = combo(comboName);
    const Step *step = stepOf(comboName);
    if (!c || !step)
        return -1;
    switch (step->rule) {
    case Rule::Listed:
        return rules::entryIndexForStored(entriesOf(c), stored);
    case Rule::YesNo:
    case Rule::SelfSupport:
        return rules::yesNoIndexForStored(stored);
    case Rule::SealIT2:
    case Rule::SealET2:
        return int(entriesOf(c).lastIndexOf(stored)); // as the list's refill selects it
    default:
        return int(entriesOf(c).indexOf(stored));
    }
}

void PhysicalTab::loadChoices(const QString &tankType)
{
    floating.loadChoices([&] { selectStored(tankType); });
}

void PhysicalTab::selectStored(const QString &tankType)
{
    for (const Step &step : stepsOf(tankType)) {
        ui::ComboBox *c = combo(QString::fromLatin1(step.combo));
        const QString stored = form.findChild<ui::TextBox *>(QString::fromLatin1(step.box))->text();
        switch (step.rule) {
        case Rule::Listed:
            selectIfFound(c, rules::entryIndexForStored(entriesOf(c), stored));
            break;
        case Rule::YesNo:
            selectIfFound(c, rules::yesNoIndexForStored(stored));
            break;
        case Rule::SelfSupport:
            selectIfFound(c, rules::yesNoIndexForStored(stored));
            // Leaving the column-diameter box stores what it shows: it must show the stored
            // diameter, also while the answer is empty, never the "0" the form starts with.
            combo(QStringLiteral("cboColDiamIT"))->setText(form.txtColDiam->text());
            break;
        case Rule::IfBolted:
            if (combo(QStringLiteral("cboDeckTypeIT"))->text() == QLatin1String("Bolted"))
                selectIfFound(c, entriesOf(c).indexOf(stored));
            break;
        case Rule::SealIT1:
            cboPrimSealIT_DropDown();
            break;
        case Rule::SealIT2:
            cboSecSealIT_DropDown();
            break;
        case Rule::SealET1:
            cboPrimSealET_DropDown();
            break;
        case Rule::SealET2:
            cboSecSealET_DropDown();
            break;
        }
    }
}

} // namespace tankform
