#include "Reporting.h"

#include "ErrorBatch.h"
#include "NumberedError.h"

#include <QDebug>

namespace ox {
namespace {
ErrorHandler &errorHandler()
{
    static ErrorHandler h = [](const ReportedError &e) { qWarning().noquote() << errorBoxText(e); };
    return h;
}
StatusHandler &statusHandler()
{
    static StatusHandler h = [](const QString &, bool) {};
    return h;
}
} // namespace

namespace {
int g_reportedErrors = 0;
thread_local ThreadCapture *t_capture = nullptr;
} // namespace

ThreadCapture *setThreadCapture(ThreadCapture *capture)
{
    ThreadCapture *old = t_capture;
    t_capture = capture;
    return old;
}

int reportedErrorCount() { return g_reportedErrors; }

void ReportError(const QString &where, int number, const QString &description)
{
    if (t_capture) {
        t_capture->error({number, description, where});
        return;
    }
    ++g_reportedErrors;
    ReportedError e{number, description, where};
    if (detail::collectInBatch(e))
        return; // shown once when the batch ends (ErrorBatch.h)
    showError(e);
}

void showError(const ReportedError &e)
{
    if (errorHandler())
        errorHandler()(e);
    StatusMessage(QString(), false);
}

void ReportError(const QString &where, const std::exception &e)
{
    if (auto *numbered = dynamic_cast<const NumberedError *>(&e))
        ReportError(where, numbered->number(), numbered->description());
    else
        ReportError(where, ErrGeneralNumber, QString::fromUtf8(e.what()));
}

void StatusMessage(const QString &text, bool busy)
{
    if (t_capture) {
        t_capture->status(text, busy);
        return;
    }
    if (statusHandler())
        statusHandler()(text, busy);
}

ErrorHandler setErrorHandler(ErrorHandler h)
{
    ErrorHandler old = errorHandler();
    errorHandler() = std::move(h);
    return old;
}

StatusHandler setStatusHandler(StatusHandler h)
{
    StatusHandler old = statusHandler();
    statusHandler() = std::move(h);
    return old;
}

QString errorBoxText(const ReportedError &e)
{
    if (isToldPlainly(e.number))
        return e.description;
    return QStringLiteral("The following Error occurred:\n\n%1\nNumber: %2\n in %3")
        .arg(e.description)
        .arg(e.number)
        .arg(e.where);
}

QString statusText(const QString &text, bool busy)
{
    if (text.isEmpty())
        return QStringLiteral("Ready");
    return busy ? text + QStringLiteral(", please wait...") : text;
}

} // namespace ox
