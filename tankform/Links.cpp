#include "Links.h"

#include "TankRecords.h"
#include "frmTank.h"

#include "app/AppState.h"
#include "app/Hooks.h"
#include "app/MDIForm1.h"
#include "emission/common/RunState.h"
#include "emission/properties/CalcProp.h"
#include "report/ReportSettings.h"
#include "report/forms/ReportForms.h"

namespace tankform {

QWidget *appMainWindow() { return app::MDIForm1::instance(); }

void recalculateProperties(long tankId)
{
    app::AppState &s = app::state();
    if (s.dbClient && s.dbTankData)
        emission::CalcProp(*s.dbClient, *s.dbTankData, tankId);
}

void runReportForTank(QWidget *owner, long tankId, const QString &userId)
{
    report::installReportHooks();
    report::setReportTanks({userId}, {tankId});
    report::Frmreptyp dlg(owner);
    dlg.showModal(owner);
}

void installCalculationHooks()
{
    emission::UiHooks &h = emission::uiHooks();
    h.tankFormLoading = [] { return currentForm() && currentForm()->mbLoading; };
    h.setTankFormLoading = [](bool loading) {
        if (frmTank *f = currentForm())
            f->mbLoading = loading;
    };
}

void installHooks()
{
    app::ShellHooks &h = app::hooks();
    h.newTank = [](const QString &type) { newTank(type); };
    h.editRecord = [](long id, const QString &type, bool takeCopy) { editRecord(id, type, takeCopy); };
    h.discardTankEdits = [] { discardTankEdits(); };
    installCalculationHooks();
}

} // namespace tankform
