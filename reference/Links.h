#pragma once
// What the reference editors take from the application: the main window's Data menu opens them
// through its hooks. The program installs them at start-up.

namespace reference {

void installHooks();

} // namespace reference
