#pragma once
// The mouse pointer during long operations.
namespace app {
void busyPointer();
void normalPointer();
} // namespace app
