#include "TankRows.h"

#include "TankRecordRules.h"

namespace tankform::rules {

namespace {
const QString kTank = QStringLiteral("tank");
const QString kMixtures = QStringLiteral("mixtures");
const QString kFittings = QStringLiteral("fittings");
const QString kComponents = QStringLiteral("components");

// "Mixture M2": the kind of record and the name the user knows it by.
QString recordName(const db::RowJournal::LeftRow &row)
{
    if (row.table == kTank)
        return row.named(QStringLiteral("Tank"), QStringLiteral("USER ID"));
    if (row.table == kMixtures)
        return row.named(QStringLiteral("Mixture"), QStringLiteral("MIX NAME"));
    if (row.table == kComponents)
        return row.named(QStringLiteral("Component"), QStringLiteral("NAME"));
    return row.named(QStringLiteral("Fitting"), QStringLiteral("FIT_TYPE"));
}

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
    if (!tankById(client, tankId))
        return s;
    s.tankId = tankId;
    s.writes = std::make_shared<db::RowJournal>(client, QStringList{kTank, kMixtures, kComponents, kFittings},
                                                QStringLiteral("ID"), qlonglong(tankId));
    return s;
}

UndoOutcome restoreSnapshot(const TankSnapshot &snapshot, long tankId)
{
    UndoOutcome outcome;
    if (snapshot.tankId == 0 || snapshot.tankId != tankId || !snapshot.writes)
        return outcome;
    const auto left = snapshot.writes->undo();
    if (!left)
        return outcome; // a tank deleted meanwhile gets no orphan rows
    for (const db::RowJournal::LeftRow &row : *left)
        outcome.left << recordName(row);
    outcome.undone = true;
    return outcome;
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
