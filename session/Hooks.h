#pragma once
// Entry points of forms that other parts of the program provide (tank records, reference
// editors, imports, exports). The main window calls them; a part fills its hooks when it is
// linked in. An empty hook tells the user that the feature is not available yet.
#include <QString>
#include <functional>

namespace app {

struct ShellHooks {
    // Tank records: create one of a type ("Horizontal Tank", ...) and open it in the tank form.
    std::function<void(const QString &tankType)> newTank;
    std::function<void(long id, const QString &tankType, bool takeSnapshot)> editRecord;
    std::function<void()> editTank;   // tank chooser
    std::function<void()> deleteTank; // tank delete dialog
    std::function<void()> importTank; // earlier-version tank import dialog

    // Reference editors.
    std::function<void()> editChemical, editMet, editProfile, editFitting, editRimSeal, editDeckSeam;
    // Reference imports.
    std::function<void()> importChemical, importMet, importFit, importRim;
    // Reference lists and exports: the subject ("Chemical", "Met", ...) then the record chooser.
    std::function<void(const QString &printWhat)> exportReference;

    // Closers used by calculations and the tank form.
    std::function<void()> closeFittingsForm;
    std::function<void()> discardTankEdits;
};

ShellHooks &hooks();

// Tells the user that a part of the program is not available yet.
void notAvailable();
// Runs a hook, or tells the user that the feature is not available yet.
void runHook(const std::function<void()> &hook);

// Fills the import hooks (the four reference imports and the earlier-version tank import).
void installImportHooks();

} // namespace app
