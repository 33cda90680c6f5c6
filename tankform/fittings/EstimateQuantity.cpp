// "Estimate Quantity": the typical number of the fitting on screen for the tank's diameter and
// roof or deck type, proposed to the user.
#include "EditorSupport.h"
#include "frmrecfit.h"

#include "platform/ui/MessageBox.h"
#include "tankform/frmTank.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/FittingEstimate.h"
#include "tankform/rules/FittingRows.h"
#include "tankform/rules/PhysicalRules.h"

namespace tankform {

using fittings::handled;

void frmrecfit::cmdQuantity_Click()
{
    handled([this] {
        const QString type = dbcboFitType->text();
        const std::optional<rules::ReferenceFitting> ref =
            cboStatus->listCount() == 0
                ? rules::findReferenceFitting(tankData(), type, std::nullopt, QStringLiteral("FIT_TYPE"))
                : rules::findReferenceFitting(tankData(), type, cboStatus->text());
        if (!ref) {
            ui::msgOk(rules::kFittingNotFound);
            return;
        }
        PhysicalTab &tab = *tankForm.physical;
        rules::FittingEstimateInput in;
        in.tankType = tankForm.tankType();
        in.fitType = ref->type;
        in.coverType = ref->status;
        in.defaultQuantity = ref->quantity;
        // An empty diameter is 0, as everywhere on the form; a text that is no number is an error.
        if (in.tankType == QLatin1String("Internal Floating Roof Tank")) {
            in.diameter = rules::fieldValue(tab.box(QStringLiteral("txtDiamIT"))->text());
            in.roofOrDeckType = tab.combo(QStringLiteral("cboDeckTypeIT"))->text();
        } else if (in.tankType.endsWith(QLatin1String("External Floating Roof Tank"))) {
            in.diameter = rules::fieldValue(tab.box(QStringLiteral("txtDiamET"))->text());
            in.roofOrDeckType = tab.combo(QStringLiteral("cboRfTypET"))->text();
        }
        const long n = rules::estimateFittingQuantity(in);
        if (ui::msgBox(rules::estimateQuestion(n), ui::MsgButtons::OKCancel, ui::MsgIcon::None, rules::kEstimateTitle)
            == ui::MsgResult::OK)
            txtQuantity->setText(QString::number(n));
    });
}

} // namespace tankform
