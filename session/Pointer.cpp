/*
 * Each call sets the shape outright; nested calls are not counted here.
 */
#include "Pointer.h"

#include "platform/ui/Shell.h"

namespace session {
void busyPointer() { ui::setPointer(ui::Pointer::Hourglass); }
void normalPointer() { ui::setPointer(ui::Pointer::Normal); }
} // namespace session
