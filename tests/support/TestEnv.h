#pragma once
// Helpers every test uses: a temporary folder of its own, the source and program folders, and a
// recorder for reported errors and status texts.
#include "platform/core/Reporting.h"

#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace oxtest {

// The repository root (for fixtures and data files) and the built program folder.
QString sourceDir();
QString programDir();
QString fixturePath(const QString &name); // tests/fixtures/<name>

// Records what ReportError and StatusMessage were given while it lives.
class ReportRecorder {
public:
    ReportRecorder();
    ~ReportRecorder();
    std::vector<ox::ReportedError> errors;
    std::vector<QString> statuses; // as the status panel would show them

private:
    ox::ErrorHandler m_oldError;
    ox::StatusHandler m_oldStatus;
};

} // namespace oxtest
