#include "ProfileStore.h"

namespace reference {

namespace {
const QString kNames = QStringLiteral("profile names");
const QString kComponents = QStringLiteral("profile components");

QVariantList rowValues(db::Recordset &rs)
{
    QVariantList row;
    for (int i = 0; i < rs.fieldCount(); ++i)
        row << rs.value(i);
    return row;
}

bool profileStored(db::Database &tankData, long specId)
{
    auto header = tankData.openDynaset(QStringLiteral("SELECT [Spec ID] FROM [profile names] WHERE [Spec ID] = ?"),
                                       {qlonglong(specId)});
    return !(header->bof() && header->eof());
}

// "Component Benzene": the kind of record and the name this program wrote there.
QString recordName(const db::RowJournal::Row &row)
{
    return row.table == kNames ? row.named(QStringLiteral("Profile"), QStringLiteral("Profile Name"))
                               : row.named(QStringLiteral("Component"), QStringLiteral("Name"));
}

void deleteComponents(db::Database &tankData, long specId)
{
    tankData.execute(QStringLiteral("DELETE * FROM [profile components] WHERE [spec id] = ?"), {qlonglong(specId)});
}
} // namespace

std::vector<QVariantList> componentRows(db::Database &tankData, long specId)
{
    std::vector<QVariantList> out;
    auto rs = tankData.openDynaset(QStringLiteral("SELECT * FROM [profile components] WHERE [spec id] = ?"),
                                   {qlonglong(specId)});
    if (rs->bof() && rs->eof())
        return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out.push_back(rowValues(*rs));
    return out;
}

ProfileWrites recordProfileWrites(db::Database &tankData, long specId)
{
    ProfileWrites w;
    if (!profileStored(tankData, specId))
        return w;
    w.specId = specId;
    // The key column is "Spec ID" in the header and "spec id" in the components: one name to the
    // journal, which compares names as the database does.
    w.journal = std::make_unique<db::RowJournal>(tankData, QStringList{kNames, kComponents}, QStringLiteral("Spec ID"),
                                                 qlonglong(specId));
    return w;
}

ProfileUndo undoProfileWrites(const ProfileWrites &writes, long specId)
{
    ProfileUndo outcome;
    if (writes.specId < 0 || writes.specId != specId || !writes.journal)
        return outcome;
    const auto undone = writes.journal->undo();
    if (!undone) {
        outcome.profileGone = true; // a profile deleted meanwhile gets no orphan rows
        return outcome;
    }
    for (const db::RowJournal::LeftRow &row : undone->left)
        outcome.left << recordName(row);
    for (const db::RowJournal::Row &row : undone->gone)
        outcome.gone << recordName(row);
    outcome.undone = true;
    return outcome;
}

QString ProfileUndo::message() const
{
    QStringList lines;
    for (const QString &record : gone)
        lines << db::addedAndGoneMessage(record);
    if (!left.isEmpty())
        lines << db::notUndoneMessage(left);
    return lines.join(QLatin1Char('\n'));
}

void deleteProfile(db::Database &tankData, long specId)
{
    db::Transaction t(tankData.engine());
    tankData.execute(QStringLiteral("DELETE * FROM [profile names] WHERE [Spec ID] = ?"), {qlonglong(specId)});
    deleteComponents(tankData, specId);
    t.commit();
}

void zeroComponentColumns(db::Database &tankData, long specId, const QStringList &columns)
{
    db::Transaction t(tankData.engine());
    for (const QString &c : columns)
        tankData.execute(QStringLiteral("UPDATE [profile components] SET %1 = 0 WHERE [spec id] = ?").arg(db::quoteName(c)),
                         {qlonglong(specId)});
    t.commit();
}

} // namespace reference
