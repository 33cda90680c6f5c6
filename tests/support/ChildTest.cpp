#include "ChildTest.h"

#include <QCoreApplication>
#include <cstdio>

namespace oxtest {

bool startChildTest(QProcess &child, const QString &test, const QProcessEnvironment &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    if (!child.waitForStarted(30000))
        return false;
    // No time limit of its own beyond the test's: a loaded machine may take long to start it.
    while (child.waitForReadyRead(-1))
        while (child.canReadLine())
            if (child.readLine().startsWith("ready"))
                return true;
    return false;
}

void readyLine()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

} // namespace oxtest
