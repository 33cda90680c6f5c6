#pragma once
// The window layer as the calculations, the report run and the writers see it (their CalcUi /
// ReportUi interfaces). The main window passes windowUi() in when it starts such work.
#include "report/forms/WindowReportUi.h"

namespace app {

class WindowUi : public report::WindowReportUi {
public:
    // The tank form's loading flag (mbLoading) while a calculation seeks the tank table.
    void setTankFormLoading(bool loading) override;
    // Closes the tank fittings editor when it is open.
    void closeFittingsForm() override;
};

WindowUi &windowUi();

} // namespace app
