#include "ExportHook.h"

#include "session/AppState.h"
#include "session/Hooks.h"
#include "session/WindowUi.h"

#include "exchange/frmrepselect.h"

namespace app {

void installExportHook(QWidget *owner)
{
    if (hooks().exportReference)
        return;
    hooks().exportReference = [owner](const QString &printWhat) {
        // The list's records carry the kind of the last report run (none before the first).
        const exchange::ChooserEnv env{{state().dbClient, state().dbTankData, programDir()}, windowUi().lastReportKind()};
        exchange::showRecordChooser(printWhat, env, owner);
    };
}

} // namespace app
