#pragma once
// The window layer as the calculations, the report run and the writers see it (their CalcUi /
// ReportUi interfaces). The main window passes windowUi() in when it starts such work.
#include "report/forms/WindowReportUi.h"

namespace app {

// What the tank form offers the calculations: its loading flag. The form installs itself here
// (it sits above the main window's layer, so the window layer cannot call it directly).
class TankFormLink {
public:
    virtual ~TankFormLink() = default;
    virtual void setLoading(bool loading) = 0;
};
void setTankFormLink(TankFormLink *link);

class WindowUi : public report::WindowReportUi {
public:
    // The tank form's loading flag (mbLoading) while a calculation seeks the tank table.
    void setTankFormLoading(bool loading) override;
    // Closes the tank fittings editor when it is open.
    void closeFittingsForm() override;
};

WindowUi &windowUi();

} // namespace app
