#include "TankRecordRules.h"
#include "TankRows.h"

#include "platform/db/DbError.h"

namespace tankform::rules {

namespace {
const QString kTankFields = QStringLiteral("SELECT ID, [USER ID], CITY, STATE, COMPANY, TANK_TYPE FROM tank");

std::vector<TankEntry> entries(db::Database &client, const QString &sql, const QVariantList &params)
{
    auto rs = client.openDynaset(sql, params);
    std::vector<TankEntry> out;
    for (; !rs->eof(); rs->moveNext())
        out.push_back({db::toLong(rs->value(0)), db::nzText(rs->value(1)), db::nzText(rs->value(2)),
                       db::nzText(rs->value(3)), db::nzText(rs->value(4)), db::nzText(rs->value(5))});
    return out;
}
} // namespace

std::vector<TankEntry> tanksWithIdentification(db::Database &client)
{
    return entries(client, kTankFields + QStringLiteral(" WHERE [USER ID] IS NOT NULL ORDER BY [USER ID], ID"), {});
}

std::optional<TankEntry> tankById(db::Database &client, long id)
{
    auto found = entries(client, kTankFields + QStringLiteral(" WHERE ID = ?"), {qlonglong(id)});
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<TankEntry> copySources(db::Database &client, long targetId, const QString &tankType)
{
    return entries(client, kTankFields + QStringLiteral(" WHERE ID <> ? AND TANK_TYPE = ? ORDER BY [USER ID], ID"),
                   {qlonglong(targetId), tankType});
}

void copyTankData(db::Database &client, long sourceId, long targetId, CopyChoice choice,
                  const std::function<void(const CopyReplaces &)> &beforeWrite)
{
    const QString tank = QStringLiteral("tank");
    db::Transaction tx(client.engine());
    const auto sourceTank = rowsOf(client, tank, QString(), sourceId);
    if (sourceTank.empty())
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("The tank to copy from no longer exists."));
    const auto fittings = rowsOf(client, QStringLiteral("fittings"), QStringLiteral(" ORDER BY [FIT ID]"), sourceId);
    const auto mixtures = rowsOf(client, QStringLiteral("mixtures"), QStringLiteral(" ORDER BY [MIX ID]"), sourceId);
    const auto components =
        rowsOf(client, QStringLiteral("components"), QStringLiteral(" ORDER BY [MIX ID], [COMP ID]"), sourceId);

    if (beforeWrite) {
        CopyReplaces replaces;
        replaces.tankRow = choice != CopyChoice::LiquidData;
        replaces.fittings = replaces.tankRow && !fittings.empty();
        replaces.liquid = choice != CopyChoice::TankData;
        beforeWrite(replaces);
    }
    if (choice != CopyChoice::LiquidData) {
        auto rs = client.openTable(tank);
        rs->setIndex(QStringLiteral("ID"));
        rs->seek(QStringLiteral("="), {qlonglong(targetId)});
        if (rs->noMatch())
            throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("The tank to copy into no longer exists."));
        const QVariantList &row = sourceTank.front();
        rs->edit();
        for (int i = 2; i < row.size(); ++i) // key and identification stay the target's
            rs->setValue(i, row[i]);
        rs->update();
        if (!fittings.empty())
            replaceRows(client, QStringLiteral("fittings"), targetId, fittings);
    }
    if (choice != CopyChoice::TankData) {
        replaceRows(client, QStringLiteral("mixtures"), targetId, mixtures);
        replaceRows(client, QStringLiteral("components"), targetId, components);
    }
    tx.commit();
}

void deleteTanks(db::Database &client, const std::vector<long> &ids)
{
    db::Transaction tx(client.engine());
    for (long id : ids)
        for (const char *table : {"emission", "tank", "fittings", "mixtures", "components"})
            client.execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(QLatin1String(table)), {qlonglong(id)});
    tx.commit();
}

} // namespace tankform::rules
