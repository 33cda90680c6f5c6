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

// A row other than the one shown is about to be shown in `window` (a data control moves): the
// control holding the focus there is left for the row it was used on. Its LostFocus runs now
// (when `runLeave`, and unless one of its own events made the move, such as a pick in a key
// list); afterwards it raises no LostFocus until the user works in it again, so that no leave
// of the row shown before reaches the row shown next.
void leaveFocusedControlForMove(const QWidget *window, bool runLeave);

// The focus goes back to a control that was left and whose leave ran (a close that stopped):
// it holds the focus again without GotFocus, and raises no LostFocus until the user works in it
// again, as after a move.
void returnFocusAfterLeave(QWidget *control);

// The user events running now, so that a move can tell the control whose own event made it.
class UserEventScope {
public:
    explicit UserEventScope(const QObject *source);
    ~UserEventScope();
    UserEventScope(const UserEventScope &) = delete;
    UserEventScope &operator=(const UserEventScope &) = delete;
    static bool running(const QObject *source);
};

template <typename Fn>
void userEvent(const QObject *source, const char *event, Fn &&fn)
{
    const UserEventScope scope(source);
    try {
        fn();
    } catch (const std::exception &e) {
        ox::ReportError(eventName(source, event), e);
    } catch (...) {
        ox::ReportError(eventName(source, event), db::ErrGeneral, QStringLiteral("Unexpected error"));
    }
}

} // namespace ui::detail
