// "View/Add Fittings" on the internal and the external frame: the fittings editor over the
// tank shown, a fresh editor for each opening.
#include "frmrecfit.h"

#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "tankform/frmTank.h"
#include "tankform/physical/PhysicalTab.h"

#include <memory>

namespace tankform {

namespace {
void openEditor(frmTank &form, const QString &where)
{
    try {
        // Released once the event loop runs again, after the editor's own handlers returned.
        std::unique_ptr<frmrecfit, void (*)(QObject *)> editor(new frmrecfit(form),
                                                               [](QObject *o) { o->deleteLater(); });
        editor->openFor(form.tankId());
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            ox::ReportError(where, e);
    } catch (const std::exception &e) {
        ox::ReportError(where, e);
    }
}
} // namespace

void PhysicalTab::cmdSpecFitIT_Click() { openEditor(form, QStringLiteral("frmTank.cmdSpecFitIT_Click")); }
void PhysicalTab::cmdSpecFitET_Click() { openEditor(form, QStringLiteral("frmTank.cmdSpecFitET_Click")); }

} // namespace tankform
