#pragma once
// Runs a form's handler for an event that comes from the user (or from Qt), not from the form's
// own code. An error escaping the handler cannot go back into Qt's event dispatch: it is
// reported through the common error reporter under "form.control_Event" and the program goes on.
// Handlers that code runs by itself (a Click raised by setListIndex) are called directly, so
// their errors reach the calling code's handler.
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"

#include <QWidget>
#include <exception>

namespace ui::detail {

inline QString eventName(const QObject *o, const char *event)
{
    QString form;
    if (auto *w = qobject_cast<const QWidget *>(o); w && w->window() && w->window() != w)
        form = w->window()->objectName();
    else if (o && o->parent() && !qobject_cast<const QWidget *>(o))
        form = o->parent()->objectName();
    const QString control = o ? o->objectName() : QString();
    if (form.isEmpty())
        return control + QLatin1Char('_') + QLatin1String(event);
    return form + QLatin1Char('.') + control + QLatin1Char('_') + QLatin1String(event);
}

// Forgets which control of a window last had GotFocus (the window unloaded): when it is shown
// again, its first control gets GotFocus as on a fresh load.
void forgetActiveControl(const QWidget *window);

template <typename Fn>
void userEvent(const QObject *source, const char *event, Fn &&fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        ox::ReportError(eventName(source, event), e);
    } catch (...) {
        ox::ReportError(eventName(source, event), db::ErrGeneral, QStringLiteral("Unexpected error"));
    }
}

} // namespace ui::detail
