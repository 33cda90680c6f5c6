#include "LoadedRows.h"

#include "Schedule.h"

#include "emission/properties/OwnColumns.h"

namespace tankform::rules {

namespace {
QStringList monthColumns()
{
    return monthNames() + throughputFields();
}

// The rows of `table` whose `columns` hold `values`, watched for what a user wrote in them.
std::unique_ptr<db::RowSetWatch> userSet(db::Database &client, const QString &table, const QStringList &columns,
                                         const QVariantList &values)
{
    return std::make_unique<db::RowSetWatch>(client, table, columns, values,
                                             db::RowSetWatch::Ignoring{emission::ownColumns(table)});
}

std::unique_ptr<db::RowSetWatch> tankSet(db::Database &client, const char *table, long tankId)
{
    return userSet(client, QLatin1String(table), {QStringLiteral("ID")}, {qlonglong(tankId)});
}

bool unchanged(const std::unique_ptr<db::RowSetWatch> &set) { return !set || set->unchanged(); }

std::unique_ptr<db::RowSetWatch> mixtureSet(db::Database &client, long tankId, long mixId)
{
    return userSet(client, QStringLiteral("components"), {QStringLiteral("ID"), QStringLiteral("MIX ID")},
                   {qlonglong(tankId), qlonglong(mixId)});
}
} // namespace

LoadedRows::LoadedRows(db::Database &client, long tankId)
    : m_tankId(tankId),
      m_months(std::make_unique<db::RowSetWatch>(client, QStringLiteral("mixtures"), QStringLiteral("ID"),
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

LoadedRows::LoadedRows(db::Database &client, long tankId, LoadedRows &&earlier) : LoadedRows(client, tankId)
{
    if (earlier.m_tankId != tankId || !earlier.m_components)
        return;
    // The watches follow this program's writes: what the first load knew stays known through the
    // loads since, with each mixture the form added meanwhile.
    m_componentsBeforeReload = earlier.m_componentsBeforeReload ? std::move(earlier.m_componentsBeforeReload)
                                                                : std::move(earlier.m_components);
    m_mixtureComponentsBeforeReload = std::move(earlier.m_mixtureComponentsBeforeReload);
    for (auto &[mixId, set] : earlier.m_mixtureComponents)
        m_mixtureComponentsBeforeReload.try_emplace(mixId, std::move(set));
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

bool LoadedRows::componentsAsBeforeReload(long mixId)
{
    const auto set = m_mixtureComponentsBeforeReload.find(mixId);
    return set != m_mixtureComponentsBeforeReload.end() ? unchanged(set->second) : unchanged(m_componentsBeforeReload);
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
