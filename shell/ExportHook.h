#pragma once
// Fills the main window's "Export/Print" hook with the reference record chooser.
class QWidget;

namespace app {
void installExportHook(QWidget *owner);
}
