#include "Links.h"

#include "emission/properties/CalcProp.h"
#include "report/forms/ReportForms.h"

namespace tankform {

void recalculateProperties(const TankFormEnv &env, long tankId)
{
    if (env.client && env.tankData)
        emission::CalcProp(*env.client, *env.tankData, tankId);
}

void runReportForTank(const TankFormEnv &env, QWidget *owner, long tankId, const QString &userId)
{
    report::ReportRequest request;
    request.setTanks({userId}, {tankId});
    report::Frmreptyp dlg(owner, request, report::ReportEnv{env.client, env.tankData, env.ui});
    dlg.showModal(owner);
}

} // namespace tankform
