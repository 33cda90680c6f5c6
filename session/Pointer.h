#pragma once
// The mouse pointer during long operations.
namespace session {
void busyPointer();
void normalPointer();
} // namespace session
