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

ProfileCopy copyProfile(db::Database &tankData, long specId)
{
    ProfileCopy copy;
    auto header = tankData.openDynaset(QStringLiteral("SELECT * FROM [profile names] WHERE [Spec ID] = ?"),
                                       {qlonglong(specId)});
    if (header->bof() && header->eof())
        return copy;
    header->moveFirst();
    copy.header = rowValues(*header);
    copy.components = componentRows(tankData, specId);
    copy.specId = specId;
    return copy;
}

bool restoreProfile(db::Database &tankData, const ProfileCopy &copy, long specId)
{
    if (!copy.valid() || copy.specId != specId)
        return false;
    db::Transaction t(tankData.engine());
    auto header = tankData.openTable(kNames);
    header->setIndex(QStringLiteral("Spec ID"));
    header->seek(QStringLiteral("="), {qlonglong(specId)});
    if (header->noMatch())
        return false; // the profile is gone: nothing to write the copy over
    header->edit();
    for (int i = 1; i < copy.header.size(); ++i)
        header->setValue(i, copy.header[i]);
    header->update();
    deleteComponents(tankData, specId);
    auto comps = tankData.openTable(kComponents);
    for (const QVariantList &row : copy.components) {
        comps->addNew();
        for (int i = 0; i < row.size(); ++i)
            comps->setValue(i, row[i]);
        comps->update();
    }
    t.commit();
    return true;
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
