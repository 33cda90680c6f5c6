/*
 * Fills the shell's import hooks with closures that gather the open databases and run the matching
 * import with the main window as parent.
 */
#include "session/AppState.h"
#include "session/Hooks.h"
#include "MDIForm1.h"

#include "exchange/import/forms/ImportCommands.h"
#include "exchange/import/forms/frmImport.h"

namespace app {

void installImportHooks()
{
    // Each call overwrites the hooks already set.
    ShellHooks &h = hooks();
    // Read when the command runs: the databases may have been replaced since start-up.
    auto places = [] { return exchange::OutputPlaces(state().dbClient, state().dbTankData, programDir()); };
    // Builds one hook per kind; everything is captured by value because the hooks outlive this
    // function.
    auto reference = [places](import::ReferenceKind kind) {
        return [kind, places] { import::ImportReference(kind, places(), MDIForm1::instance()); };
    };
    h.importChemical = reference(import::ReferenceKind::Chemical);
    h.importMet = reference(import::ReferenceKind::Met);
    h.importFit = reference(import::ReferenceKind::Fit);
    h.importRim = reference(import::ReferenceKind::Rim);
    h.importTank = [places] { import::ImportTanks(places(), MDIForm1::instance()); };
}

} // namespace app
