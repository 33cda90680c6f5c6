#include "ExportHook.h"

#include "Hooks.h"

#include "exchange/frmrepselect.h"
#include "report/forms/ReportForms.h"

namespace app {

void installExportHook(QWidget *owner)
{
    if (hooks().exportReference)
        return;
    hooks().exportReference = [owner](const QString &printWhat) {
        report::installReportHooks(); // the open databases the chooser and the list read
        exchange::showRecordChooser(printWhat, owner);
    };
}

} // namespace app
