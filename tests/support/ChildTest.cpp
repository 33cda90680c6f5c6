#include "ChildTest.h"

#include <QCoreApplication>
#include <cstdio>

namespace oxtest {

namespace {

QProcessEnvironment childTestEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_FILTER",
                             "GTEST_REPEAT", "GTEST_OUTPUT"})
        env.remove(QString::fromLatin1(name));
    return env;
}

} // namespace

void runChildTest(QProcess &child, const QString &test, const QProcessEnvironment &extra)
{
    QProcessEnvironment env = childTestEnvironment();
    env.insert(extra);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
}

bool startChildTest(QProcess &child, const QString &test, const QProcessEnvironment &extra)
{
    runChildTest(child, test, extra);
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
