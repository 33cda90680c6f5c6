#include "TankRows.h"

namespace tankform::rules {

namespace {
const QString kTank = QStringLiteral("tank");
const QString kMixtures = QStringLiteral("mixtures");
const QString kFittings = QStringLiteral("fittings");
const QString kComponents = QStringLiteral("components");

} // namespace

std::vector<QVariantList> rowsOf(db::Database &client, const QString &table, const QString &order, long tankId)
{
    auto rs = client.openDynaset(QStringLiteral("SELECT %1.* FROM %1 WHERE ID = ?%2").arg(table, order),
                                 {qlonglong(tankId)});
    std::vector<QVariantList> rows;
    const int n = rs->fieldCount();
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.push_back(rs->value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

void replaceRows(db::Database &client, const QString &table, long tankId, const std::vector<QVariantList> &rows)
{
    client.execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {qlonglong(tankId)});
    if (rows.empty())
        return;
    auto rs = client.openTable(table);
    for (const QVariantList &row : rows) {
        rs->addNew();
        rs->setValue(0, qlonglong(tankId));
        for (int i = 1; i < row.size(); ++i)
            rs->setValue(i, row[i]);
        rs->update();
    }
}

long addNewTank(db::Database &client, const QString &tankType)
{
    db::Transaction tx(client.engine());
    auto tank = client.openTable(kTank);
    tank->addNew();
    tank->setValue(QStringLiteral("TANK_TYPE"), tankType);
    // Not heated until the user says so: the floating-roof frames never ask, and the report's
    // validation and the property calculation need the answer.
    tank->setValue(QStringLiteral("HEATED"), db::yesNo(false));
    tank->update();
    tank->setBookmark(tank->lastModified());
    const long id = db::toLong(tank->value(QStringLiteral("ID")));
    auto mix = client.openTable(kMixtures);
    mix->addNew();
    mix->setValue(QStringLiteral("ID"), qlonglong(id));
    mix->setValue(QStringLiteral("MIX ID"), 1);
    mix->update();
    tx.commit();
    return id;
}

TankSnapshot takeSnapshot(db::Database &client, long tankId)
{
    TankSnapshot s;
    s.tank = rowsOf(client, kTank, QString(), tankId);
    if (s.tank.empty())
        return s;
    s.tankId = tankId;
    s.mixtures = rowsOf(client, kMixtures, QStringLiteral(" ORDER BY [MIX ID]"), tankId);
    s.fittings = rowsOf(client, kFittings, QStringLiteral(" ORDER BY [FIT ID]"), tankId);
    s.components = rowsOf(client, kComponents, QStringLiteral(" ORDER BY [MIX ID], [COMP ID]"), tankId);
    return s;
}

bool restoreSnapshot(db::Database &client, const TankSnapshot &snapshot, long tankId)
{
    if (snapshot.tankId == 0 || snapshot.tankId != tankId || snapshot.tank.empty())
        return false;
    db::Transaction tx(client.engine());
    auto tank = client.openTable(kTank);
    tank->setIndex(QStringLiteral("ID"));
    tank->seek(QStringLiteral("="), {qlonglong(tankId)});
    if (tank->noMatch())
        return false; // a tank deleted meanwhile gets no orphan rows
    const QVariantList &row = snapshot.tank.front();
    tank->edit();
    for (int i = 1; i < row.size(); ++i) // the key stays
        tank->setValue(i, row[i]);
    tank->update();
    replaceRows(client, kFittings, tankId, snapshot.fittings);
    replaceRows(client, kMixtures, tankId, snapshot.mixtures);
    replaceRows(client, kComponents, tankId, snapshot.components);
    tx.commit();
    return true;
}

void deleteTank(db::Database &client, long tankId)
{
    db::Transaction tx(client.engine());
    for (const QString &table : {kTank, kMixtures, kComponents, kFittings})
        client.execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {qlonglong(tankId)});
    tx.commit();
}

bool identificationUnique(db::Database &client, long tankId, const QString &userId)
{
    // The column compares ignoring case.
    auto rs = client.openDynaset(QStringLiteral("SELECT ID FROM tank WHERE [USER ID] = ? AND ID <> ?"),
                                 {userId, qlonglong(tankId)});
    return rs->eof();
}

} // namespace tankform::rules
