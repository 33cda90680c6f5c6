#include "ReportFolder.h"

#include "ReportRequest.h"

#include "platform/core/Reporting.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace report {

namespace {
QString g_programFolder;
}

QString programFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void setProgramFolder(const QString &folder) { g_programFolder = folder; }

bool canWriteIn(const QString &folder)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open(); // removed again when the probe goes
}

QString userDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder;
}

QString defaultReportFolder()
{
    const QString program = programFolder();
    return canWriteIn(program) ? program : userDataFolder();
}

QString reportFolderNotice(const QString &folder)
{
    if (QDir(folder).absolutePath() == QDir(programFolder()).absolutePath())
        return QString();
    return QStringLiteral("Report files are in ") + QDir::toNativeSeparators(folder);
}

void noteReportFolder(const QString &pagePath)
{
    const QString folder = QFileInfo(pagePath).absolutePath();
    if (QDir(reportFolder()).absolutePath() != QDir(defaultReportFolder()).absolutePath())
        return;
    const QString notice = reportFolderNotice(folder);
    if (!notice.isEmpty())
        ox::StatusMessage(notice, false);
}

} // namespace report
