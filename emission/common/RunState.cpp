#include "RunState.h"

namespace emission {

bool bTankErrors = false;

UiHooks &uiHooks()
{
    static UiHooks hooks;
    return hooks;
}

void setTankFormLoading(bool loading)
{
    if (uiHooks().setTankFormLoading)
        uiHooks().setTankFormLoading(loading);
}

void setBusyPointer(bool busy)
{
    if (uiHooks().setBusyPointer)
        uiHooks().setBusyPointer(busy);
}

} // namespace emission
