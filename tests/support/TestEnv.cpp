#include "TestEnv.h"

#include <QDir>

namespace oxtest {

QString sourceDir() { return qEnvironmentVariable("OX_SOURCE_DIR", QStringLiteral(".")); }
QString programDir() { return qEnvironmentVariable("OX_PROGRAM_DIR", QStringLiteral(".")); }
QString fixturePath(const QString &name) { return QDir(sourceDir()).filePath(QStringLiteral("tests/fixtures/") + name); }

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
