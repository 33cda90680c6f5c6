#include "ReferenceHooks.h"

#include "AppState.h"
#include "MDIForm1.h"

#include "reference/Editors.h"

namespace app {

namespace {
// The editors open the tank reference database in use when the menu item is chosen.
reference::RefDb referenceDb() { return {&engine(), state().strTankDataPath}; }

std::function<void()> editor(void (*open)(QWidget *, const reference::RefDb &))
{
    return [open] { open(MDIForm1::instance(), referenceDb()); };
}
} // namespace

void installReferenceEditors(ShellHooks &h)
{
    h.editChemical = editor(&reference::editChemical);
    h.editMet = editor(&reference::editMet);
    h.editFitting = editor(&reference::editFitting);
    h.editDeckSeam = editor(&reference::editDeckSeam);
    h.editRimSeal = editor(&reference::editRimSeal);
    h.editProfile = editor(&reference::editProfile);
}

} // namespace app
