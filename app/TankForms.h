#pragma once
// The tank form as the main window opens it: its environment from the application state, and
// the tank record hooks of the menus, the toolbar and the welcome menu.
#include "tankform/TankFormEnv.h"

namespace app {

// The open databases, the main window and the window layer, as the tank form needs them now.
tankform::TankFormEnv tankFormEnv();
// Connects the hooks newTank, editRecord and discardTankEdits to the tank form.
void installTankFormHooks();

} // namespace app
