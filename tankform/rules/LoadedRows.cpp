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

std::unique_ptr<db::RowSetWatch> mixtureSet(db::Database &client, long tankId, long mixId)
{
    return std::make_unique<db::RowSetWatch>(client, QStringLiteral("components"),
                                             QStringList{QStringLiteral("ID"), QStringLiteral("MIX ID")},
                                             QVariantList{qlonglong(tankId), qlonglong(mixId)});
}
} // namespace

LoadedRows::LoadedRows(db::Database &client, long tankId)
    : m_months(std::make_unique<db::RowSetWatch>(client, QStringLiteral("mixtures"), QStringLiteral("ID"),
                                                 qlonglong(tankId), monthColumns())),
      m_mixtures(tankSet(client, "mixtures", tankId)),
      m_components(tankSet(client, "components", tankId)),
      m_fittings(tankSet(client, "fittings", tankId))
{
    auto numbers = client.openDynaset(QStringLiteral("SELECT [MIX ID] FROM mixtures WHERE ID = ?"), {qlonglong(tankId)});
    for (; !numbers->eof(); numbers->moveNext()) {
        const QVariant mixId = numbers->value(0);
        if (!db::isNull(mixId))
            m_mixtureComponents[db::toLong(mixId)] = mixtureSet(client, tankId, db::toLong(mixId));
    }
}

bool LoadedRows::monthsUnchanged() { return unchanged(m_months); }
bool LoadedRows::mixturesUnchanged() { return unchanged(m_mixtures); }
bool LoadedRows::componentsUnchanged() { return unchanged(m_components); }
bool LoadedRows::fittingsUnchanged() { return unchanged(m_fittings); }

bool LoadedRows::mixtureComponentsUnchanged(long mixId)
{
    const auto set = m_mixtureComponents.find(mixId);
    return set != m_mixtureComponents.end() ? unchanged(set->second) : unchanged(m_components);
}

void LoadedRows::fittingsShown(db::Database &client, long tankId)
{
    if (m_fittings)
        m_fittings = tankSet(client, "fittings", tankId);
}

void LoadedRows::componentsShown(db::Database &client, long tankId, long mixId)
{
    if (m_components)
        m_mixtureComponents[mixId] = mixtureSet(client, tankId, mixId);
}

} // namespace tankform::rules
