// The vertical fixed roof tank's dimensions and roof and the horizontal tank's shell: the roof
// field shown by the roof type, the cone slope and dome radius offers, the liquid height and
// diameter filled in from the volume, the volume reconciled with the dimensions, range checks.
#include "PhysicalChecks.h"
#include "PhysicalTab.h"

#include "tankform/frmTank.h"
#include "tankform/rules/DimensionRules.h"

#include "platform/core/Reporting.h"
#include "platform/ui/LineSelection.h"
#include "platform/db/DbError.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Handled.h"
#include "platform/ui/MessageBox.h"

namespace tankform {

using ui::handled;

namespace {
bool askRecalculate(const QString &prompt, const QString &title)
{
    return ui::msgBox(prompt, ui::MsgButtons::YesNo, ui::MsgIcon::Exclamation, title) == ui::MsgResult::Yes;
}
} // namespace

void PhysicalChecks::cboRoofTypeVT_Click()
{
    handled("frmTank.cboRoofTypeVT_Click", [&] {
        const rules::RoofField shown = rules::roofFieldFor(tab.combo(QStringLiteral("cboRoofTypeVT"))->text());
        if (shown != rules::RoofField::Unchanged) {
            const bool cone = shown == rules::RoofField::ConeSlope;
            for (const char *name : {"txtConeSlopeVT", "txtDomeRadiusVT"}) {
                const bool visible = cone == (QLatin1String(name) == QLatin1String("txtConeSlopeVT"));
                box(name)->setVisible(visible);
                tab.labelOf(QString::fromLatin1(name))->setVisible(visible);
            }
        }
        if (!form.mbLoading)
            form.mbConeSlopeAsked = false;
    });
}

void PhysicalChecks::coneSlopeInput_Change()
{
    if (!form.mbLoading)
        form.mbConeSlopeAsked = false;
}

void PhysicalChecks::txtConeSlopeVT_GotFocus()
{
    handled("frmTank.txtConeSlopeVT_GotFocus", [&] {
        if (form.mbConeSlopeAsked)
            return;
        form.mbConeSlopeAsked = true;
        ui::TextBox *slope = box("txtConeSlopeVT");
        const double hr = value("txtRoofHeightVT"), d = value("txtShellDiamVT");
        const rules::SlopeQuestion q = rules::coneSlopeOffer(value("txtConeSlopeVT"), hr, d);
        if (q != rules::SlopeQuestion::None) {
            const double sc = q == rules::SlopeQuestion::Calculated ? rules::coneSlope(hr, d) : 0;
            if (askRecalculate(rules::coneSlopeOfferPrompt(q, sc), rules::kRecalculateTitle))
                slope->setText(q == rules::SlopeQuestion::Calculated ? rules::plainText(sc)
                                                                     : rules::kDefaultConeSlopeText);
        }
        form.UpdateTank();
        ui::selectWholeText(slope);
    });
}

void PhysicalChecks::txtDomeRadiusVT_GotFocus()
{
    CheckLostFocus();
    handled("frmTank.txtDomeRadiusVT_GotFocus", [&] {
        ui::TextBox *radius = box("txtDomeRadiusVT");
        const QString diameter = box("txtShellDiamVT")->text();
        if (rules::domeRadiusOffer(value("txtDomeRadiusVT"), radius->text(), diameter)
            && askRecalculate(rules::domeRadiusOfferPrompt(diameter), rules::kRecalculateTitle))
            radius->setText(diameter);
        ui::selectWholeText(radius);
    });
}

void PhysicalChecks::txtMaxLiqHgtVT_GotFocus()
{
    CheckLostFocus();
    handled("frmTank.txtMaxLiqHgtVT_GotFocus", [&] {
        ui::TextBox *height = box("txtMaxLiqHgtVT");
        if (const auto h = rules::maxLiquidHeightFill(value("txtShellDiamVT"), value("txtMaxLiqHgtVT"), value("txtVolumeVT")))
            height->setText(rules::quantityText(*h));
        ui::selectWholeText(height);
    });
}

void PhysicalChecks::txtShellDiamVT_GotFocus()
{
    CheckLostFocus();
    handled("frmTank.txtShellDiamVT_GotFocus", [&] {
        ui::TextBox *diameter = box("txtShellDiamVT");
        if (const auto d = rules::shellDiameterFill(value("txtShellDiamVT"), value("txtMaxLiqHgtVT"), value("txtVolumeVT")))
            diameter->setText(rules::quantityText(*d));
        ui::selectWholeText(diameter);
    });
}

void PhysicalChecks::shellDiameterCase()
{
    ui::TextBox *diameter = box("txtShellDiamVT");
    if (diameter->dataChanged()) {
        const QString roof = tab.combo(QStringLiteral("cboRoofTypeVT"))->text();
        const double d = value("txtShellDiamVT");
        if (roof == QLatin1String("Cone")) {
            const double hr = value("txtRoofHeightVT");
            const rules::SlopeQuestion q = rules::coneSlopeFollowUp(value("txtConeSlopeVT"), hr, d);
            if (q != rules::SlopeQuestion::None) {
                const double sc = q == rules::SlopeQuestion::Calculated ? rules::coneSlope(hr, d) : 0;
                if (askRecalculate(rules::coneSlopeFollowUpPrompt(q, sc), rules::kConeSlopeTitle))
                    box("txtConeSlopeVT")
                        ->setText(q == rules::SlopeQuestion::Calculated ? rules::plainText(sc)
                                                                        : rules::kDefaultConeSlopeText);
            }
        } else if (roof == QLatin1String("Dome")) {
            ui::TextBox *radius = box("txtDomeRadiusVT");
            if (rules::domeRadiusFollowUp(value("txtDomeRadiusVT"), radius->text(), diameter->text())
                && askRecalculate(rules::domeRadiusFollowUpPrompt(diameter->text()), rules::kDomeRadiusTitle))
                radius->setText(diameter->text());
        }
    }
    offerVolume(true);
}

void PhysicalChecks::maxLiquidHeightCase() { offerVolume(false); }

void PhysicalChecks::offerVolume(bool leftDiameter)
{
    const rules::VolumeOffer offer =
        rules::reconcileVolume(leftDiameter ? rules::LeftDimension::Diameter : rules::LeftDimension::MaxLiquidHeight,
                               value("txtShellDiamVT"), value("txtMaxLiqHgtVT"), value("txtVolumeVT"),
                               form.mbCheckArmed);
    form.mbCheckArmed = rules::applyGuard(offer.guard, form.mbCheckArmed);
    if (!offer.volume || !askRecalculate(rules::volumeOfferPrompt(*offer.volume), rules::kRecalculateTitle))
        return;
    box("txtVolumeVT")->setText(rules::plainText(*offer.volume));
    // The turnovers stay; the throughput follows the new volume.
    if (const auto q = rules::throughputFollowingVolume(value("txtVolumeVT"), value("txtTurnoversVT"), value("txtThruVT"))) {
        box("txtThruVT")->setText(rules::plainText(*q));
        UpdateMonthlyThroughput(value("txtThruVT"));
    }
}

void PhysicalChecks::shellRangeCase(const char *boxName)
{
    const QString name = QString::fromLatin1(boxName);
    const rules::ShellRange &range = name == QLatin1String("txtShellHeightVT") ? rules::shellHeightRangeVT()
                                     : name == QLatin1String("txtShellLengthHT") ? rules::shellLengthRangeHT()
                                                                                  : rules::shellDiameterRangeHT();
    if (rules::outsideShellRange(value(boxName), range) && form.mbCheckArmed) {
        ui::msgOk(range.message);
        form.mbCheckArmed = false;
        box(boxName)->setFocus();
    } else {
        form.mbCheckArmed = true;
    }
}

void PhysicalChecks::averageHeightCase()
{
    ui::TextBox *maximum = box("txtMaxLiqHgtVT");
    ui::TextBox *average = box("txtAvgLiqHgtVT");
    if (rules::averageAboveMaximum(ox::format::leadingNumber(maximum->text()), ox::format::leadingNumber(average->text()))
        && form.mbCheckArmed) {
        form.mbCheckArmed = false;
        ui::msgOk(rules::kAverageAboveMaximum);
        average->setText(maximum->text());
    } else {
        form.mbCheckArmed = true;
    }
}
} // namespace tankform
