#include "ExportHook.h"

#include "AppState.h"
#include "Hooks.h"

#include "exchange/frmrepselect.h"

namespace app {

void installExportHook(QWidget *owner)
{
    if (hooks().exportReference)
        return;
    hooks().exportReference = [owner](const QString &printWhat) {
        // No report kind is kept between runs (a run's request is its own), so list records
        // carry no report kind.
        exchange::showRecordChooser(printWhat, {state().dbTankData, state().dbClient, programDir(), QString()}, owner);
    };
}

} // namespace app
