#include "Links.h"

#include "TankRecords.h"
#include "frmTank.h"
#include "fittings/frmrecfit.h"
#include "records/frmeditrec.h"
#include "records/frmrecdelete.h"

#include "session/AppState.h"
#include "session/Hooks.h"
#include "shell/MDIForm1.h"
#include "session/WindowUi.h"
#include "emission/properties/CalcProp.h"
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
    app::AppState &s = app::state();
    report::ReportRequest request;
    request.setTanks({userId}, {tankId});
    const report::ReportEnv env{s.dbClient, s.dbTankData, &app::windowUi()};
    report::Frmreptyp dlg(owner, request, env);
    dlg.showModal(owner);
}

namespace {
// The calculations set the form's loading flag around their own moves of the tank table.
class FormLoadingLink : public app::TankFormLink {
public:
    void setLoading(bool loading) override
    {
        if (frmTank *f = currentForm())
            f->mbLoading = loading;
    }
};
} // namespace

void installCalculationHooks()
{
    static FormLoadingLink link;
    app::setTankFormLink(&link);
}

void installHooks()
{
    app::ShellHooks &h = app::hooks();
    h.newTank = [](const QString &type) { newTank(type); };
    h.editRecord = [](long id, const QString &type, bool takeCopy) { editRecord(id, type, takeCopy); };
    h.discardTankEdits = [] { discardTankEdits(); };
    h.editTank = [] { showTankChooser(); };
    h.deleteTank = [] { showDeleteDialog(); };
    h.closeFittingsForm = [] { closeFittingsEditor(); };
    installCalculationHooks();
}

} // namespace tankform
