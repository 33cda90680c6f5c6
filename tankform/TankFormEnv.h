#pragma once
// What the tank form needs from the program around it, passed in by its opener (the main
// window): the open databases, the owner window, the window layer that the calculations and the
// report run use, and the copy dialog's flag.
#include "report/ReportRequest.h"

class QWidget;

namespace tankform {

struct TankFormEnv {
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
    QWidget *owner = nullptr;          // the main window; the form stays above it
    report::ReportUi *ui = nullptr;    // pointer, pages and boxes of the calculations and reports
    bool *tankDataOnly = nullptr;      // set by the copy dialog when it copied the tank's own data alone
};

} // namespace tankform
