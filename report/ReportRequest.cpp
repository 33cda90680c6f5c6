#include "ReportRequest.h"
#include "platform/core/Months.h"

#include "ReportFolder.h"

#include <QCoreApplication>

namespace report {

const QStringList &monthNames() { return ox::monthNames(); }

void ReportRequest::setTanks(const QStringList &ids, const std::vector<long> &keys)
{
    tankIds = ids;
    tankKeys = keys;
    m_keyedIds = ids;
}

bool ReportRequest::tankKeysValid() const
{
    return !tankKeys.empty() && tankKeys.size() == size_t(tankIds.size()) &&
           (m_keyedIds.isEmpty() || m_keyedIds == tankIds);
}

QString ReportRequest::periodText() const
{
    if (period != QStringLiteral("Monthly"))
        return QStringLiteral("Annual");
    QStringList chosen;
    for (int m = 0; m < 12; ++m)
        if (months[size_t(m)])
            chosen << monthNames()[m];
    return chosen.join(QStringLiteral(", "));
}

ReportUi &ReportEnv::window() const
{
    static ReportUi noWindow; // does nothing
    return ui ? *ui : noWindow;
}

namespace {
QString g_folder;
}

QString reportFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return defaultReportFolder();
}

void setReportFolder(const QString &folder) { g_folder = folder; }

} // namespace report
