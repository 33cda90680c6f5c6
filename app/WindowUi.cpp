#include "WindowUi.h"

#include "General.h"

#include "tankform/TankRecords.h"
#include "tankform/frmTank.h"

namespace app {

void WindowUi::setTankFormLoading(bool loading)
{
    if (tankform::frmTank *f = tankform::currentForm())
        f->mbLoading = loading;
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
