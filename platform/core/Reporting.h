#pragma once
// The common error reporter and status text. Calculations and other non-window code call these;
// the application installs handlers that show a message box and write the status bar, and tests
// install handlers that record what would have been shown.
#include <QString>
#include <functional>

namespace ox {

struct ReportedError {
    int number = 0;
    QString description;
    QString where; // "object.procedure"
};

using ErrorHandler = std::function<void(const ReportedError &)>;
using StatusHandler = std::function<void(const QString &text, bool busy)>;

// Reports an unexpected error: "The following Error occurred:" ... " in " + where.
void ReportError(const QString &where, int number, const QString &description);
// Shows an error through the installed handler at once, without counting it (ErrorBatch uses it).
void showError(const ReportedError &e);
// Convenience for a caught exception: a NumberedError (database, number conversion) shows its
// own number, any other exception 3000.
void ReportError(const QString &where, const std::exception &e);
// How many errors have been reported since the program started: a long operation compares it
// before and after to learn that something it called failed and was reported on the spot.
int reportedErrorCount();
// Writes the status text: empty shows "Ready"; busy appends ", please wait...".
void StatusMessage(const QString &text, bool busy = false);

// While a capture is set on a thread, the errors and status texts reported on that thread go to
// it instead of to the handlers (and are not counted): a worker thread records them, and the
// thread that owns the window reports them in their turn.
struct ThreadCapture {
    std::function<void(const ReportedError &)> error;
    std::function<void(const QString &text, bool busy)> status;
};
// Sets this thread's capture (null ends it); returns the previous one.
ThreadCapture *setThreadCapture(ThreadCapture *capture);

// Installs handlers; returns the previous one so tests can restore it.
ErrorHandler setErrorHandler(ErrorHandler h);
StatusHandler setStatusHandler(StatusHandler h);

// The text the reporter's message box shows for an error.
QString errorBoxText(const ReportedError &e);
// The text StatusMessage puts in the status panel.
QString statusText(const QString &text, bool busy);

} // namespace ox
