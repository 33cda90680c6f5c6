#pragma once
// Helpers every test uses: a temporary folder of its own, the source and program folders, and a
// recorder for reported errors and status texts.
#include "platform/core/Reporting.h"

#include <QString>
#include <QtGlobal>
#include <QTemporaryDir>
#include <vector>

namespace oxtest {

// The repository root (for fixtures and data files) and the built program folder.
QString sourceDir();
QString programDir();
QString fixturePath(const QString &name); // tests/fixtures/<name>

// True in the CI run (CI=true), where a check may not skip: what it needs was installed.
bool inCI();
// A tool a check needs is missing: the check is skipped on a developer's machine and fails in CI.
#define OX_SKIP_OUTSIDE_CI(why)                                                                    \
    if (oxtest::inCI())                                                                            \
        FAIL() << why << " (required when CI=true)";                                               \
    else                                                                                           \
        GTEST_SKIP() << why

// The seed of a test's random choices: OX_TEST_SEED when set (to replay a failure), else a new
// one. Printed either way, so that a failing run can be run again as it was.
quint64 testSeed(const char *testName);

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
