#include "TankForms.h"

#include "AppState.h"
#include "Hooks.h"
#include "MDIForm1.h"
#include "WindowUi.h"

#include "tankform/TankRecords.h"

namespace app {

tankform::TankFormEnv tankFormEnv()
{
    AppState &s = state();
    return {s.dbClient, s.dbTankData, MDIForm1::instance(), &windowUi(), &s.gbTankDataOnly};
}

void installTankFormHooks()
{
    ShellHooks &h = hooks();
    h.newTank = [](const QString &type) { tankform::newTank(type, tankFormEnv()); };
    h.editRecord = [](long id, const QString &type, bool takeSnapshot) {
        tankform::editRecord(id, type, takeSnapshot, tankFormEnv());
    };
    h.discardTankEdits = [] { tankform::discardTankEdits(); };
}

} // namespace app
