// Volume, turnovers and net throughput: the value offered when a zero box is entered, the
// reconciliation when one is left, and the monthly throughputs kept in step with the year's.
#include "PhysicalChecks.h"
#include "PhysicalTab.h"

#include "tankform/frmTank.h"
#include "tankform/rules/MonthlyRules.h"
#include "tankform/rules/VolumeRules.h"
#include "tankform/schedule/ScheduleTab.h"

#include "platform/ui/LineSelection.h"
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace tankform {

using rules::Family;
using rules::OperationField;

// Entering a volume, turnovers or throughput box settles the field left before it, then offers a
// value, then selects the text. The name must be one that operationBoxOf knows, because its result
// is used directly.
void PhysicalChecks::operation_GotFocus(const QString &name)
{
    // Runs before the boxes are read: the pending check can itself rewrite turnovers or
    // throughput, and the offer below must start from those new values.
    CheckLostFocus();
    try {
        const rules::OperationBox which = *rules::operationBoxOf(name);
        const rules::OperationBoxes &boxes = rules::operationBoxes(which.family);
        ui::TextBox *own = box(name);
        const rules::Operation op{value(boxes.volume), value(boxes.turnovers), value(boxes.throughput)};
        if (const std::optional<double> v = rules::suggestedValue(which.field, op))
            own->setText(rules::quantityText(*v));
        // The boxes are read afresh here, so a volume offered just above is already what
        // volumeFromDimensions receives; a result from the dimensions replaces it.
        if (name == QLatin1String("txtVolumeVT")) {
            const std::optional<double> v =
                rules::volumeFromDimensions(value("txtShellDiamVT"), value("txtMaxLiqHgtVT"), value("txtVolumeVT"));
            if (v)
                own->setText(rules::quantityText(*v));
        }
        if (which.field == OperationField::Throughput) {
            // The row write must not hide an offered throughput from the check that runs when
            // the box is left: that check spreads a changed throughput over the months.
            const bool edited = own->dataChanged();
            tab.writeTankRow();
            own->setDataChanged(edited);
        } else if (name == QLatin1String("txtTurnoversIT")) {
            tab.writeTankRow();
            form.FormatLarge();
        }
        // Done after the last setText, so that the selection covers the text finally shown and
        // typing replaces it.
        ui::selectWholeText(own);
    } catch (const db::DbError &e) {
        // Having no current record is passed over in silence; other database errors are reported.
        if (e.number() != db::ErrNoCurrentRecord)
            ox::ReportError(QStringLiteral("frmTank.%1_GotFocus").arg(name), e);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.%1_GotFocus").arg(name), e);
    }
}

// The rule functions only decide; their result is applied here, in an order that matters: guard,
// boxes, months, then the warning.
void PhysicalChecks::operationCase(const rules::DeferredCheck &check)
{
    const rules::OperationBoxes &boxes = rules::operationBoxes(check.family);
    const rules::Operation op{value(boxes.volume), value(boxes.turnovers), value(boxes.throughput)};
    ui::TextBox *throughput = box(boxes.throughput);
    rules::OperationCheck r;
    switch (check.kind) {
    case rules::CheckKind::Volume:
        r = rules::volumeCheck(check.family, op);
        break;
    case rules::CheckKind::Turnovers:
        r = rules::turnoversCheck(check.family, op, form.mbCheckArmed,
                                  ox::format::leadingNumber(box(boxes.turnovers)->text()));
        break;
    // Every kind other than Volume and Turnovers lands here, so a new kind of operation check
    // needs its own case.
    default:
        r = rules::throughputCheck(check.family, op, form.mbCheckArmed, throughput->dataChanged());
        break;
    }
    // The flag is kept in the form, so what one check leaves in it can steer a later turnovers or
    // throughput check.
    form.mbCheckArmed = rules::applyGuard(r.guard, form.mbCheckArmed);
    if (r.newThroughput)
        throughput->setText(rules::plainText(*r.newThroughput));
    if (r.newTurnovers)
        box(boxes.turnovers)->setText(rules::plainText(*r.newTurnovers));
    // Reads the box again instead of using op, which still holds the throughput from before
    // newThroughput was written.
    if (r.updateMonths)
        UpdateMonthlyThroughput(value(boxes.throughput));
    if (r.warnTurnovers)
        ui::msgOk(rules::kManyTurnovers);
}

// Nothing changes when the months already agree with the annual figure or the answer is not Yes.
void PhysicalChecks::UpdateMonthlyThroughput(double annual)
{
    ScheduleTab &months = *form.schedule;
    rules::MonthThroughputs now{};
    for (int m = 0; m < 12; ++m)
        now[size_t(m)] = {months.chk[size_t(m)]->value() == 1, rules::fieldValue(months.txtThru[size_t(m)]->text())};
    if (!rules::monthsOutOfStep(annual, now))
        return;
    if (ui::msgBox(rules::kUpdateMonthsQuestion, ui::MsgButtons::YesNo, ui::MsgIcon::Question,
                   rules::kUpdateMonthsTitle) != ui::MsgResult::Yes)
        return;
    // Worked out from the snapshot taken before any ticking, so the check box handlers cannot
    // influence the shares.
    const rules::MonthThroughputs spread = rules::spreadAnnual(annual, now);
    // Ticking a month runs its check box's handler, which opens its throughput box.
    for (int m = 0; m < 12; ++m)
        if (spread[size_t(m)].ticked && !now[size_t(m)].ticked)
            months.tickForAnnualUpdate(m);
    // A separate pass, so every newly ticked month's handler has run before throughputs are
    // written; months left unticked keep their text.
    for (int m = 0; m < 12; ++m)
        if (spread[size_t(m)].ticked)
            months.txtThru[size_t(m)]->setText(rules::quantityText(spread[size_t(m)].throughput));
    months.refreshTotal();
}

} // namespace tankform
