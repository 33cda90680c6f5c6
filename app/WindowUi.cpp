#include "WindowUi.h"

#include "General.h"

namespace app {

void WindowUi::setTankFormLoading(bool /*loading*/)
{
    // The tank form sets its mbLoading flag here once it is built.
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
