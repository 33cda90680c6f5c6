// Breather vents, the heated and underground choices, and the external floating roof's
// construction choice.
#include "PhysicalChecks.h"
#include "PhysicalTab.h"

#include "tankform/contents/ContentsTab.h"
#include "tankform/frmTank.h"
#include "tankform/rules/VentRules.h"

#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Handled.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QPalette>

namespace tankform {

using ui::handled;

namespace {

// The label indexes of the temperature captions of the three mixture frames.
constexpr int kTemperatureLabels[] = {67, 68, 69, 70, 58, 59, 60, 61, 50, 51, 52, 53};

void drawLabel(ui::Label *label, bool normal)
{
    if (!label)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText,
               QApplication::palette().color(normal ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    label->setPalette(p);
}
} // namespace

void PhysicalChecks::vacuumCase(const char *boxName)
{
    ui::TextBox *vent = box(boxName);
    const rules::VentCheck r = rules::vacuumCheck(value(boxName), form.mbCheckArmed);
    if (r.rewrite)
        vent->setText(*r.rewrite);
    form.mbCheckArmed = r.armed;
    if (r.outOfRange) {
        ui::msgOk(rules::kVacuumRange);
        vent->setText(QStringLiteral("0"));
        vent->setFocus();
    }
}

void PhysicalChecks::pressureCase(const char *boxName)
{
    ui::TextBox *vent = box(boxName);
    const rules::VentCheck r = rules::pressureCheck(value(boxName), form.mbCheckArmed);
    if (r.rewrite)
        vent->setText(*r.rewrite);
    form.mbCheckArmed = r.armed;
    if (r.outOfRange) {
        ui::msgOk(rules::kPressureRange);
        vent->setText(QStringLiteral("0"));
        vent->setFocus();
    }
}

void PhysicalChecks::showTemperatureFields(bool open)
{
    ContentsTab &c = *form.contents;
    for (ui::TextBox *t : {c.txtALSTSingle, c.txtMLSTSingle, c.txtXLSTSingle, c.txtBulkSingle, c.txtALSTFull,
                           c.txtMLSTFull, c.txtXLSTFull, c.txtBulkFull, c.txtALSTPartial, c.txtMLSTPartial,
                           c.txtXLSTPartial, c.txtBulkPartial})
        t->setEnabled(open);
    for (int index : kTemperatureLabels)
        drawLabel(form.Label[size_t(index)], open);
}

void PhysicalChecks::cboHeated_Click(const QString &comboName)
{
    handled(QStringLiteral("frmTank.%1_Click").arg(comboName), [&] {
        const bool horizontal = comboName == QLatin1String("cboHeatedHT");
        const double code = rules::fieldValue(form.txtHeated->text());
        const bool heated = horizontal ? tab.combo(comboName)->text() == QLatin1String("Yes") : code == -1;
        showTemperatureFields(heated);
        const char *vacuum = horizontal ? "txtVacuumHT" : "txtVacuumVT";
        const char *pressure = horizontal ? "txtPressureHT" : "txtPressureVT";
        // The form is shown only once a tank is loaded: the load's own selection asks nothing.
        if (rules::offerZeroVents(form.isVisible(), code, value(vacuum), value(pressure))
            && ui::askYesNo(rules::kHeatedVents)) {
            box(vacuum)->setText(QStringLiteral("0"));
            box(pressure)->setText(QStringLiteral("0"));
        }
    });
}

void PhysicalChecks::cboUnderHT_Click()
{
    handled(QStringLiteral("frmTank.cboUnderHT_Click"), [&] {
        const QString choice = tab.combo(QStringLiteral("cboUnderHT"))->text();
        if (choice != QLatin1String("Yes") && choice != QLatin1String("No"))
            return;
        // An underground shell is not painted: its paint choices close, keeping their values.
        const bool open = choice == QLatin1String("No");
        for (const char *name : {"cboShellColorHT", "cboShellCondHT"}) {
            tab.combo(QString::fromLatin1(name))->setEnabled(open);
            tab.labelOf(QString::fromLatin1(name))->setEnabled(open);
        }
    });
}

void PhysicalChecks::cboTankConstructET_Click()
{
    handled(QStringLiteral("frmTank.cboTankConstructET_Click"), [&] {
        // The seals listed depend on the construction: a new construction clears both choices
        // (their stored values stay until the user picks other seals).
        tab.combo(QStringLiteral("cboPrimSealET"))->setListIndex(-1);
        tab.combo(QStringLiteral("cboSecSealET"))->setListIndex(-1);
        if (!form.mbLoading && form.isVisible())
            form.UpdateTank();
    });
}
} // namespace tankform
