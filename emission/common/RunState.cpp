#include "RunState.h"

namespace emission {

bool bTankErrors = false;

UiHooks &uiHooks()
{
    static UiHooks hooks;
    return hooks;
}

} // namespace emission
