#pragma once
// The report run's and writers' window layer: pages open in the user's browser, boxes and the
// pointer go through the platform's seams. The application derives from it for what only it can
// reach (the tank form's loading flag, its fittings editor).
#include "report/ReportRequest.h"

namespace report {

class WindowReportUi : public ReportUi {
public:
    void openPage(const QString &path) override;
    void messageBox(const QString &text) override;
    void setBusyPointer(bool busy) override;
    void reportKindChosen(const QString &kind) override { m_lastKind = kind; }

    // strReportType: the kind of the last report run; empty before the first.
    const QString &lastReportKind() const { return m_lastKind; }

private:
    QString m_lastKind;
};

} // namespace report
