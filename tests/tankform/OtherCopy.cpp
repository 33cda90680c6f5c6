/*
 * Runs a registered step in a child process of this same test program and waits for it in an event
 * loop. The parent passes the step's name, folder and tank key through environment variables; the
 * disabled test in the child reads them back, looks the step up and runs it on a fixture over that
 * folder.
 */
#include "OtherCopy.h"
#include "tests/support/ChildTest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace tanktest {

namespace {

constexpr char kStep[] = "OX_OTHER_COPY_STEP";
constexpr char kFolder[] = "OX_OTHER_COPY_FOLDER";
constexpr char kTankKey[] = "OX_OTHER_COPY_TANK";

// Built on first call, so static initialisers in other source files can register steps whatever
// order they run in.
std::map<QString, OtherCopyStep> &steps()
{
    static std::map<QString, OtherCopyStep> registered;
    return registered;
}

} // namespace

bool registerOtherCopyStep(const QString &name, OtherCopyStep step)
{
    // A name registered twice keeps the later step.
    steps()[name] = std::move(step);
    return true;
}

// The other copy: one step through its own windows on the files in the folder, then it ends.
TEST(OtherCopy, DISABLED_Step)
{
    const QString name = qEnvironmentVariable(kStep);
    const QString folder = qEnvironmentVariable(kFolder);
    ASSERT_FALSE(folder.isEmpty());
    const auto step = steps().find(name);
    ASSERT_NE(step, steps().end()) << "no such step: " << name.toStdString();
    Fixture fx(folder);
    // An unset or non-numeric key reads as 0.
    step->second(fx, qEnvironmentVariable(kTankKey).toLong());
}

void waitForUser()
{
    QEventLoop waiting;
    QTimer::singleShot(20, &waiting, &QEventLoop::quit);
    waiting.exec();
}

void otherCopy(const QString &name, const QString &folder, long tank)
{
    QProcess child;
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kStep), name);
    env.insert(QString::fromLatin1(kFolder), folder);
    env.insert(QString::fromLatin1(kTankKey), QString::number(tank));
    child.setProcessChannelMode(QProcess::MergedChannels);
    // This copy waits for its user meanwhile, in its event loop, as a program does.
    QEventLoop waiting;
    QObject::connect(&child, &QProcess::finished, &waiting, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &waiting, &QEventLoop::quit);
    // After 120000 ms, two minutes, the wait ends with the child still running, and the state
    // check below fails.
    QTimer::singleShot(120000, &waiting, &QEventLoop::quit);
    oxtest::runChildTest(child, QStringLiteral("OtherCopy.DISABLED_Step"), env);
    waiting.exec();
    ASSERT_EQ(child.state(), QProcess::NotRunning) << name.toStdString();
    const QByteArray out = child.readAll();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    ASSERT_EQ(child.exitCode(), 0) << name.toStdString() << "\n" << out.toStdString();
}

// Errors of other kinds are left out, so callers compare the recorder's full count too.
QStringList toldOfOtherPrograms(const oxtest::ReportRecorder &reported)
{
    QStringList told;
    for (const ox::ReportedError &e : reported.errors)
        if (ox::isToldPlainly(e.number))
            told << ox::errorBoxText(e);
    return told;
}

} // namespace tanktest
