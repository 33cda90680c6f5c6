#include "LoadedRows.h"

#include "Schedule.h"

namespace tankform::rules {

namespace {
QStringList monthColumns()
{
    return monthNames() + throughputFields();
}

std::unique_ptr<db::RowSetWatch> tankSet(db::Database &client, const char *table, long tankId)
{
    return std::make_unique<db::RowSetWatch>(client, QLatin1String(table), QStringLiteral("ID"), qlonglong(tankId));
}

bool unchanged(const std::unique_ptr<db::RowSetWatch> &set) { return !set || set->unchanged(); }
} // namespace

LoadedRows::LoadedRows(db::Database &client, long tankId)
    : m_months(std::make_unique<db::RowSetWatch>(client, QStringLiteral("mixtures"), QStringLiteral("ID"),
                                                 qlonglong(tankId), monthColumns())),
      m_mixtures(tankSet(client, "mixtures", tankId)),
      m_components(tankSet(client, "components", tankId)),
      m_fittings(tankSet(client, "fittings", tankId))
{
}

bool LoadedRows::monthsUnchanged() { return unchanged(m_months); }
bool LoadedRows::mixturesUnchanged() { return unchanged(m_mixtures); }
bool LoadedRows::componentsUnchanged() { return unchanged(m_components); }
bool LoadedRows::fittingsUnchanged() { return unchanged(m_fittings); }

void LoadedRows::fittingsShown(db::Database &client, long tankId)
{
    if (m_fittings)
        m_fittings = tankSet(client, "fittings", tankId);
}

} // namespace tankform::rules
