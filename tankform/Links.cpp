#include "Links.h"

#include "TankRecords.h"
#include "frmTank.h"
#include "fittings/frmrecfit.h"

#include "emission/properties/CalcProp.h"
#include "report/forms/ReportForms.h"
#include "session/Session.h"

namespace tankform {

void recalculateProperties(session::Session &session, long tankId)
{
    if (session.dbClient && session.dbTankData)
        emission::CalcProp(*session.dbClient, *session.dbTankData, tankId);
}

std::exception_ptr recalculatePropertiesUnreported(session::Session &session, long tankId)
{
    if (!session.dbClient || !session.dbTankData)
        return {};
    try {
        emission::CalcContext ctx(*session.dbClient, *session.dbTankData);
        return emission::CalcPropUnreported(ctx, tankId);
    } catch (const std::exception &) {
        return std::current_exception();
    }
}

void reportPropertiesFailure(const std::exception_ptr &failure) { emission::ReportCalcPropFailure(failure); }

void runReportForTank(session::Session &session, QWidget *owner, long tankId, const QString &userId)
{
    report::ReportRequest request;
    request.setTanks({userId}, {tankId});
    const report::ReportEnv env{session.dbClient, session.dbTankData, &session.windowUi()};
    report::Frmreptyp dlg(owner, request, env);
    dlg.showModal(owner);
}

void TankFormUi::setTankFormLoading(bool loading)
{
    if (frmTank *f = currentForm())
        f->mbLoading = loading;
}

void TankFormUi::closeFittingsForm()
{
    try {
        closeFittingsEditor();
    } catch (...) {
        // an editor that cannot close is passed over
    }
}

} // namespace tankform
