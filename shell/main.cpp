#include "MDIForm1.h"

#include "platform/ui/Shell.h"
#include "session/Session.h"
#include "tankform/Links.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ox40"));
    ui::installErrorBox();
    session::Session session(std::make_unique<tankform::TankFormUi>());
    shell::MDIForm1 window(session);
    window.MDIForm_Load();
    if (window.endRequested())
        return 0;
    return application.exec();
}
