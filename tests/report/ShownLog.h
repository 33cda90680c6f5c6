#pragma once
// Everything the user would see of a report command, in one order: the window's calls, the error
// boxes and the status texts.
#include "platform/core/Reporting.h"
#include "report/ReportRequest.h"

#include <QFileInfo>
#include <QStringList>

namespace reporttest {

struct LoggedUi : report::ReportUi {
    QStringList log;
    void setBusyPointer(bool busy) override { log << (busy ? QStringLiteral("busy") : QStringLiteral("idle")); }
    void messageBox(const QString &text) override { log << QStringLiteral("box ") + text; }
    void openPage(const QString &path) override { log << QStringLiteral("open ") + QFileInfo(path).fileName(); }
};

// While it lives, the errors and status texts reported go to `log`.
class LogHandlers {
public:
    explicit LogHandlers(QStringList &log)
    {
        m_error = ox::setErrorHandler([&log](const ox::ReportedError &e) {
            log << QStringLiteral("error %1 %2 %3").arg(e.where).arg(e.number).arg(e.description);
        });
        m_status = ox::setStatusHandler([&log](const QString &text, bool busy) {
            log << QStringLiteral("status ") + ox::statusText(text, busy);
        });
    }
    ~LogHandlers()
    {
        ox::setErrorHandler(m_error);
        ox::setStatusHandler(m_status);
    }
    LogHandlers(const LogHandlers &) = delete;
    LogHandlers &operator=(const LogHandlers &) = delete;

private:
    ox::ErrorHandler m_error;
    ox::StatusHandler m_status;
};

} // namespace reporttest
