/*
 * Keeps the program's one table of hooks in a function-local static, built on first use, and
 * guards the call of an empty hook.
 */
#include "Hooks.h"

#include "platform/ui/MessageBox.h"

namespace app {

ShellHooks &hooks()
{
    static ShellHooks h;
    return h;
}

void notAvailable()
{
    ui::msgOk(QStringLiteral("This part of the program is not available yet."));
}

void runHook(const std::function<void()> &hook)
{
    if (hook)
        hook();
    else
        notAvailable();
}

} // namespace app
