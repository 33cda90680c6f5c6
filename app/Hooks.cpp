#include "Hooks.h"
#include "ReferenceHooks.h"

#include "platform/ui/MessageBox.h"

namespace app {

ShellHooks &hooks()
{
    static ShellHooks h = [] {
        ShellHooks s;
        installReferenceEditors(s);
        return s;
    }();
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
