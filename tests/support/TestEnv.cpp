#include "TestEnv.h"

#include <QDir>
#include <QRandomGenerator>
#include <cstdio>

namespace oxtest {

QString sourceDir() { return qEnvironmentVariable("OX_SOURCE_DIR", QStringLiteral(".")); }
QString programDir() { return qEnvironmentVariable("OX_PROGRAM_DIR", QStringLiteral(".")); }
QString fixturePath(const QString &name) { return QDir(sourceDir()).filePath(QStringLiteral("tests/fixtures/") + name); }

bool inCI() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

quint64 testSeed(const char *testName)
{
    bool given = false;
    quint64 seed = qEnvironmentVariable("OX_TEST_SEED").toULongLong(&given);
    if (!given)
        seed = QRandomGenerator::system()->generate64();
    std::printf("SEED %s: %llu (replay with OX_TEST_SEED=%llu)\n", testName, static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    return seed;
}

ReportRecorder::ReportRecorder()
{
    m_oldError = ox::setErrorHandler([this](const ox::ReportedError &e) { errors.push_back(e); });
    m_oldStatus = ox::setStatusHandler([this](const QString &t, bool busy) { statuses.push_back(ox::statusText(t, busy)); });
}

ReportRecorder::~ReportRecorder()
{
    ox::setErrorHandler(m_oldError);
    ox::setStatusHandler(m_oldStatus);
}

} // namespace oxtest
