#include "TankRows.h"

#include "TankRecordRules.h"

#include "emission/properties/OwnColumns.h"

#include <map>

namespace tankform::rules {

namespace {
const QString kTank = QStringLiteral("tank");
const QString kMixtures = QStringLiteral("mixtures");
const QString kFittings = QStringLiteral("fittings");
const QString kComponents = QStringLiteral("components");

QVariant valueOf(const QVariantMap &row, const QString &column)
{
    for (auto it = row.begin(); it != row.end(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// The columns every copy's load and Save work out anew: another copy's plain Save is no change of
// the user's for the undo. A mixture's depend on its composition and on whether the tank is heated.
QStringList ownColumnsOf(const QString &table, const QVariantMap &row, const QVariantMap &tank)
{
    if (table.compare(kMixtures, Qt::CaseInsensitive) != 0)
        return emission::ownColumns(table);
    const QVariant heated = valueOf(tank, QStringLiteral("HEATED"));
    return emission::ownMixtureColumns(!db::isNull(heated) && db::toLong(heated) != 0,
                                       db::nzText(valueOf(row, QStringLiteral("COMPONENT"))),
                                       db::nzText(valueOf(row, QStringLiteral("SPEC_OPT"))));
}

// "Mixture M2": the kind of record and the name the user knows it by.
QString recordName(const db::RowJournal::Row &row)
{
    if (row.table == kTank)
        return row.named(QStringLiteral("Tank"), QStringLiteral("USER ID"));
    if (row.table == kMixtures)
        return row.named(QStringLiteral("Mixture"), QStringLiteral("MIX NAME"));
    if (row.table == kComponents) {
        // A chemical may be in several mixtures: its mixture tells which.
        const QString component = row.named(QStringLiteral("Component"), QStringLiteral("NAME"));
        if (row.parent.isEmpty())
            return component;
        db::RowJournal::Row mixture;
        mixture.values = row.parent;
        return component + QStringLiteral(" of ") + mixture.named(QStringLiteral("Mixture"), QStringLiteral("MIX NAME"));
    }
    // Two fittings may be of one type: the number the user saw it under tells them apart.
    const auto valueOf = [&row](const QString &column) {
        for (auto it = row.values.begin(); it != row.values.end(); ++it)
            if (it.key().compare(column, Qt::CaseInsensitive) == 0)
                return it.value().toString().trimmed();
        return QString();
    };
    const QString number = valueOf(QStringLiteral("FIT ID")), type = valueOf(QStringLiteral("FIT_TYPE"));
    QString fitting = QStringLiteral("Fitting");
    if (!number.isEmpty())
        fitting += QLatin1Char(' ') + number;
    return type.isEmpty() ? fitting : QStringLiteral("%1 (%2)").arg(fitting, type);
}

// The set a table's rows belong to, as the user knows it.
QString setName(const QString &table)
{
    return table == kFittings ? QStringLiteral("the tank's fittings") : QStringLiteral("the tank's mixtures");
}

// One sentence per row; more than a few of one set are counted, not listed.
QStringList notPutBackSentences(const std::vector<db::RowJournal::NotPutBack> &rows)
{
    constexpr int kListed = 10;
    QStringList out;
    std::map<QString, int> counted, beyond;
    for (const db::RowJournal::NotPutBack &row : rows) {
        const QString set = setName(row.table);
        if (++counted[set] > kListed) {
            ++beyond[set];
            continue;
        }
        const QString done = row.what == db::RowJournal::NotPutBack::Deleted ? QStringLiteral("was deleted here and is not put back")
                             : row.what == db::RowJournal::NotPutBack::Added ? QStringLiteral("was added here and is not taken away")
                                                                             : QStringLiteral("was changed here and is not put back");
        out << QStringLiteral("%1 %2: another program changed %3.").arg(recordName(row), done, set);
    }
    for (const auto &[set, n] : beyond)
        out << QStringLiteral("%1 more changes made here are not put back: another program changed %2.").arg(n).arg(set);
    return out;
}

} // namespace

QString UndoOutcome::message() const
{
    QStringList lines = notPutBack;
    if (!left.isEmpty())
        lines << db::notUndoneMessage(left);
    return lines.join(QLatin1Char('\n'));
}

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
    s.client = &client;
    using Numbered = db::RowJournal::NumberedTable;
    const std::vector<db::RowJournal::NumberedSet> sets{
        {Numbered{kMixtures, QStringLiteral("MIX ID"), {}}, Numbered{kComponents, QStringLiteral("COMP ID"), QStringLiteral("MIX ID")}},
        {Numbered{kFittings, QStringLiteral("FIT ID"), {}}}};
    s.writes = std::make_shared<db::RowJournal>(client, QStringList{kTank, kMixtures, kComponents, kFittings},
                                                QStringLiteral("ID"), qlonglong(tankId), sets, ownColumnsOf);
    return s;
}

UndoOutcome restoreSnapshot(const TankSnapshot &snapshot, long tankId)
{
    UndoOutcome outcome;
    if (snapshot.tankId == 0 || snapshot.tankId != tankId || !snapshot.writes)
        return outcome;
    const auto undone = snapshot.writes->undo();
    if (!undone)
        return outcome; // a tank deleted meanwhile gets no orphan rows
    for (const db::RowJournal::LeftRow &row : undone->left)
        outcome.left << recordName(row);
    outcome.notPutBack = notPutBackSentences(undone->notPutBack);
    for (const db::RowJournal::Row &row : undone->gone)
        outcome.notPutBack << db::addedAndGoneMessage(recordName(row));
    outcome.undone = true;
    return outcome;
}

QString notUndoneText(const QString &userId)
{
    const QString tank = userId.isEmpty() ? QStringLiteral("the tank") : QStringLiteral("tank ") + userId;
    return QStringLiteral("The changes made to %1 since it was opened or last saved could not be undone: they are still "
                          "in the file. The tank stays open: close it again and answer No to undo them, or Yes to "
                          "keep them.")
        .arg(tank);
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
