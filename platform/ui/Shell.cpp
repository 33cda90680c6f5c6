#include "Shell.h"

#include "MessageBox.h"
#include "platform/core/Reporting.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace ui {
namespace {
Pointer g_pointer = Pointer::Normal;
}

void setPointer(Pointer p)
{
    if (p == g_pointer)
        return;
    g_pointer = p;
    if (p == Pointer::Hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

Pointer pointer() { return g_pointer; }

void installStatusPanel(QLabel *panel)
{
    QPointer<QLabel> guard(panel);
    ox::setStatusHandler([guard](const QString &text, bool busy) {
        if (!guard)
            return;
        guard->setText(ox::statusText(text, busy));
        // Painted now: a long run keeps the event loop waiting, and its status text is how the
        // user sees that the program is still working.
        guard->repaint();
    });
    if (panel)
        panel->setText(ox::statusText(QString(), false));
}

void installErrorBox()
{
    ox::setErrorHandler([](const ox::ReportedError &e) {
        setPointer(Pointer::Normal);
        QApplication::beep();
        msgBox(ox::errorBoxText(e), MsgButtons::OK, MsgIcon::None);
    });
}

} // namespace ui
