#include "AppState.h"
#include "Hooks.h"
#include "MDIForm1.h"

#include "exchange/import/forms/ImportCommands.h"
#include "exchange/import/forms/frmImport.h"

namespace app {

void installImportHooks()
{
    ShellHooks &h = hooks();
    auto reference = [](import::ReferenceKind kind) {
        return [kind] { import::ImportReference(kind, state().dbTankData, MDIForm1::instance()); };
    };
    h.importChemical = reference(import::ReferenceKind::Chemical);
    h.importMet = reference(import::ReferenceKind::Met);
    h.importFit = reference(import::ReferenceKind::Fit);
    h.importRim = reference(import::ReferenceKind::Rim);
    h.importTank = [] { import::ImportTanks(state().dbTankData, state().dbClient, MDIForm1::instance()); };
}

} // namespace app
