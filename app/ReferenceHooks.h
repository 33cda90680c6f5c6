#pragma once
// Fills the main window's hooks of the reference editors (Data menu > ... > Edit Database).
#include "Hooks.h"

namespace app {

void installReferenceEditors(ShellHooks &h);

} // namespace app
