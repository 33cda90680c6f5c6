#include "Pointer.h"

#include "platform/ui/Shell.h"

namespace app {
void busyPointer() { ui::setPointer(ui::Pointer::Hourglass); }
void normalPointer() { ui::setPointer(ui::Pointer::Normal); }
} // namespace app
