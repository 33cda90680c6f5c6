#include "Links.h"

#include "Editors.h"

#include "session/AppState.h"
#include "session/Hooks.h"
#include "shell/MDIForm1.h"

namespace reference {

namespace {
// The editors open the tank reference database in use when the menu item is chosen.
RefDb referenceDb() { return {&app::engine(), app::state().strTankDataPath}; }

std::function<void()> editor(void (*open)(QWidget *, const RefDb &))
{
    return [open] { open(app::MDIForm1::instance(), referenceDb()); };
}
} // namespace

void installHooks()
{
    app::ShellHooks &h = app::hooks();
    h.editChemical = editor(&editChemical);
    h.editMet = editor(&editMet);
    h.editFitting = editor(&editFitting);
    h.editDeckSeam = editor(&editDeckSeam);
    h.editRimSeal = editor(&editRimSeal);
    h.editProfile = editor(&editProfile);
}

} // namespace reference
