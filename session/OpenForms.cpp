/*
 * Lists the windows first, then closes them one by one and stops at the first that stays visible;
 * those already closed are not reopened.
 */
#include "OpenForms.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace session {

bool closeOtherForms(const QWidget *keep)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Menus, pop-up lists and tool tips are no forms.
        const Qt::WindowType type = w->windowType();
        if (w != keep && type != Qt::Popup && type != Qt::ToolTip)
            windows << w;
    }
    // Closing a window may delete it or another in the list, so the guarded pointer is tested
    // before and after close().
    for (const QPointer<QWidget> &w : windows)
        if (w && !w->close() && w && w->isVisible())
            return false;
    return true;
}

} // namespace session
