#include "session/Hooks.h"
#include "MDIForm1.h"

#include "platform/ui/Shell.h"
#include "reference/Links.h"
#include "tankform/TankRecords.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ox40"));
    ui::installErrorBox();
    tankform::installHooks();
    reference::installHooks();
    app::installImportHooks();
    app::MDIForm1 window;
    window.MDIForm_Load();
    if (window.endRequested())
        return 0;
    return application.exec();
}
