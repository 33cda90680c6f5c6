#pragma once
// The window layer as the calculations, the report run and the writers see it (their CalcUi /
// ReportUi interfaces): pages in the user's browser, boxes, the busy pointer, and the kind of the
// last report run. The session owns one; the tank form's part (its loading flag, its fittings
// editor) is added by the window above that knows the form, which passes its own WindowUi in.
#include "report/forms/WindowReportUi.h"

namespace session {

class WindowUi : public report::WindowReportUi {};

} // namespace session
