// The deferred validation of the physical tab: leaving a field records its name; entering the
// next field (or clicking a tab) checks the recorded field, then writes the tank row.
#include "PhysicalChecks.h"
#include "PhysicalTab.h"

#include "tankform/frmTank.h"
#include "tankform/rules/PhysicalRules.h"

#include "platform/core/Reporting.h"
#include "platform/ui/LineSelection.h"
#include "platform/db/DbError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Handled.h"

namespace tankform {

using rules::CheckKind;
using rules::Entering;
using rules::Work;
using ui::handled;

// Reads t.form, so PhysicalTab has to initialise its form before it constructs its checks.
PhysicalChecks::PhysicalChecks(PhysicalTab &t) : tab(t), form(t.form) {}

ui::TextBox *PhysicalChecks::box(const QString &name) const { return tab.box(name); }

// The name must be that of a text box on the tab: the result of the lookup is dereferenced without
// a test.
double PhysicalChecks::value(const char *name) const { return rules::fieldValue(box(name)->text()); }

// Wires the handlers from the rules table, so a field listed there needs no code here. A name that
// is neither a text box nor a combo of the tab is skipped, and combos get no KeyPress handler.
// Each lambda holds its own copy of the name because it outlives the loop.
void PhysicalChecks::connectFields()
{
    int count = 0;
    const rules::PhysicalField *fields = rules::physicalFields(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(fields[i].control);
        if (ui::TextBox *b = tab.box(name)) {
            b->GotFocus = [this, name] { field_GotFocus(name); };
            b->LostFocus = [this, name] { field_LostFocus(name); };
            b->KeyPress = [this](int &k) { field_KeyPress(k); };
        } else if (ui::ComboBox *c = tab.combo(name)) {
            c->GotFocus = [this, name] { field_GotFocus(name); };
            c->LostFocus = [this, name] { field_LostFocus(name); };
        }
    }
    box("txtRoofHeightVT")->Change = [this] { coneSlopeInput_Change(); };
    box("txtShellDiamVT")->Change = [this] { coneSlopeInput_Change(); };
}

// The table row decides in two steps: `entering` says whether the check and the selection are all
// there is, and `work` picks the handler for fields that have their own. A name without a row does
// nothing.
void PhysicalChecks::field_GotFocus(const QString &name)
{
    const rules::PhysicalField *f = rules::physicalFieldOf(name);
    if (!f)
        return;
    switch (f->entering) {
    case Entering::CheckOnly:
        CheckLostFocus();
        return;
    case Entering::OwnOnly:
        txtConeSlopeVT_GotFocus();
        return;
    case Entering::CheckThenSelectAll:
        CheckLostFocus();
        handled(QStringLiteral("frmTank.%1_GotFocus").arg(name), [&] { ui::selectWholeText(box(name)); });
        return;
    case Entering::CheckThenOwn:
        break;
    }
    // Only CheckThenOwn gets this far, and no check has run yet on this path.
    switch (f->work) {
    case Work::Operation:
        operation_GotFocus(name);
        return;
    case Work::ShellDiameterVT:
        txtShellDiamVT_GotFocus();
        return;
    case Work::MaxLiquidHeightVT:
        txtMaxLiqHgtVT_GotFocus();
        return;
    case Work::DomeRadiusVT:
        txtDomeRadiusVT_GotFocus();
        return;
    default:
        break;
    }
    // The column count and the deck seam length are handled there, and both handlers call
    // CheckLostFocus themselves; going on would check and write twice.
    if (tab.floating.enteringWork(f->work))
        return;
    // The internal floating roof's diameter: the check, the name recorded, the text selected.
    CheckLostFocus();
    // Recorded only after the check above, which still needs the name of the field left before.
    if (f->work == Work::DiameterIT)
        form.mstrLastFocus = name;
    handled(QStringLiteral("frmTank.%1_GotFocus").arg(name), [&] { ui::selectWholeText(box(name)); });
}

void PhysicalChecks::field_LostFocus(const QString &name)
{
    const rules::PhysicalField *f = rules::physicalFieldOf(name);
    if (!f)
        return;
    handled(QStringLiteral("frmTank.%1_LostFocus").arg(name), [&] {
        // A text that is not a number becomes "0" silently and the focus goes on: the field
        // reads as "not entered" when it is checked.
        if (f->numeric) {
            ui::TextBox *b = box(name);
            if (!ui::isNumericText(b->text()))
                b->setText(QStringLiteral("0"));
        }
        // Runs after the text was made numeric, so a rebuild of the typical fittings reads "0" and
        // not the rejected text. When the fittings cannot be written, the box goes back to the
        // value of the shown row.
        tab.floating.leavingWork(f->work);
        // The table's recordedName, not the control's own name, is the key CheckLostFocus looks
        // up.
        form.mstrLastFocus = QString::fromLatin1(f->recordedName);
    });
}

void PhysicalChecks::field_KeyPress(int &keyAscii)
{
    // Enter (13) is replaced by the bell character (7); other keys pass unchanged.
    if (keyAscii == 13)
        keyAscii = 7;
}

void PhysicalChecks::CheckLostFocus()
{
    // The form is hidden while a record is loaded into it (the reload after a save among them):
    // focus and tab changes made by the load check nothing. The recorded field is checked when
    // the user next enters a field.
    if (!form.isVisible())
        return;
    const QString recorded = form.mstrLastFocus;
    try {
        // A name without a deferred check, such as the empty one at the start, skips the switch
        // but still reaches the write below.
        if (const rules::DeferredCheck *check = rules::deferredCheckOf(recorded)) {
            switch (check->kind) {
            case CheckKind::ShellDiameterVT:
                shellDiameterCase();
                break;
            case CheckKind::MaxLiquidHeightVT:
                maxLiquidHeightCase();
                break;
            case CheckKind::Volume:
            case CheckKind::Turnovers:
            case CheckKind::Throughput:
                operationCase(*check);
                break;
            case CheckKind::Vacuum:
                vacuumCase(check->name);
                break;
            case CheckKind::Pressure:
                pressureCase(check->name);
                break;
            case CheckKind::ShellHeightVT:
            case CheckKind::ShellLengthHT:
            case CheckKind::ShellDiameterHT:
                shellRangeCase(check->name);
                break;
            case CheckKind::AverageLiquidHeightVT:
                averageHeightCase();
                break;
            case CheckKind::DiameterIT:
                // Asks its questions only while txtDiamIT holds an unsaved edit, so it has to come
                // before UpdateTank.
                tab.floating.diameterCase();
                break;
            case CheckKind::None:
                break;
            }
        }
    } catch (const db::DbError &e) {
        // A missing current record does not stop the sequence: control goes on to UpdateTank. Any
        // other failure is reported and leaves the row unwritten.
        if (e.number() != db::ErrNoCurrentRecord) {
            ox::ReportError(QStringLiteral("frmTank.CheckLostFocus"), e);
            return;
        }
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.CheckLostFocus"), e);
        return;
    }
    // The result is not used: the large numbers are formatted even when the write was refused,
    // which UpdateTank has reported by then.
    form.UpdateTank();
    form.FormatLarge();
}

// False means that the choice is not one of those handled here. In FloatingRoof::afterChoice false
// means something else, namely that a rebuild of the fittings failed.
bool PhysicalChecks::afterChoice(const rules::PhysicalField &field)
{
    switch (field.work) {
    case Work::RoofTypeVT:
        cboRoofTypeVT_Click();
        return true;
    case Work::Heated:
        cboHeated_Click(QString::fromLatin1(field.control));
        return true;
    case Work::UnderHT:
        cboUnderHT_Click();
        return true;
    case Work::TankConstructionET:
        cboTankConstructET_Click();
        return true;
    default:
        return false;
    }
}
} // namespace tankform
