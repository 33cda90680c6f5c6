#include "ReportSettings.h"

#include "ReportFolder.h"

#include "platform/core/Reporting.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace report {

const QStringList &monthNames()
{
    static const QStringList m = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                                  QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
                                  QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
                                  QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return m;
}

QString strReportType;
QString strReportPeriod;
std::array<bool, 12> bMonthSelected{};
QStringList gvReportTankIDs;
std::vector<long> gvReportTankKeys;
QString strPrintWhat;
QString strSelCriteria;
QString strReportUnit;
QString strCurLocation;
QString strCurTankName;

namespace {
QString g_folder;
QStringList g_keyedIds; // the texts the keys were given with
}

void setReportTanks(const QStringList &ids, const std::vector<long> &keys)
{
    gvReportTankIDs = ids;
    gvReportTankKeys = keys;
    g_keyedIds = ids;
}

bool reportTankKeysValid()
{
    return !gvReportTankKeys.empty() && gvReportTankKeys.size() == size_t(gvReportTankIDs.size()) &&
           g_keyedIds == gvReportTankIDs;
}

QString reportFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return defaultReportFolder();
}

void setReportFolder(const QString &folder) { g_folder = folder; }

Databases &databases()
{
    static Databases d;
    return d;
}

Hooks &hooks()
{
    static Hooks h;
    return h;
}

void openPage(const QString &path)
{
    if (hooks().openPage)
        hooks().openPage(path);
    // Files that are not where the user looks for them (the program folder) are named; a
    // folder set on purpose (tests, the benchmark) is not.
    const QString notice = g_folder.isEmpty() ? reportFolderNotice(QFileInfo(path).absolutePath()) : QString();
    if (!notice.isEmpty())
        ox::StatusMessage(notice, false);
}

void messageBox(const QString &text)
{
    if (hooks().messageBox)
        hooks().messageBox(text);
}

void showOutputDialog()
{
    if (hooks().showOutputDialog)
        hooks().showOutputDialog();
}

void busyPointer(bool busy)
{
    if (hooks().setBusyPointer)
        hooks().setBusyPointer(busy);
}

} // namespace report
