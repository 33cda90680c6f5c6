/*
 * Passes the tank form's loading flag through a pointer that may be null; the call then does
 * nothing. The link is not owned here.
 */
#include "WindowUi.h"

#include "General.h"

namespace app {

namespace {
TankFormLink *g_tankFormLink = nullptr;
}

void setTankFormLink(TankFormLink *link) { g_tankFormLink = link; }

void WindowUi::setTankFormLoading(bool loading)
{
    if (g_tankFormLink)
        g_tankFormLink->setLoading(loading);
}

void WindowUi::closeFittingsForm()
{
    CloseFittingsForm();
}

WindowUi &windowUi()
{
    static WindowUi ui;
    return ui;
}

} // namespace app
