#include "WindowReportUi.h"

#include "platform/ui/Browser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

namespace report {

void WindowReportUi::openPage(const QString &path) { ui::openInBrowser(path); }
void WindowReportUi::messageBox(const QString &text) { ui::msgOk(text); }
void WindowReportUi::setBusyPointer(bool busy) { ui::setPointer(busy ? ui::Pointer::Hourglass : ui::Pointer::Normal); }

} // namespace report
