#include "ImportLog.h"

namespace import {

ImportLog::ImportLog(db::Database &tankData) : m_db(tankData), m_rs(tankData.openTable(QStringLiteral("import errors"))) {}

void ImportLog::clear() { m_db.execute(QStringLiteral("DELETE * FROM [import errors]")); }

void ImportLog::add(const QString &idx, const QVariant &id, const QString &error)
{
    m_rs->addNew();
    m_rs->setValue(0, idx);
    m_rs->setValue(1, id);
    m_rs->setValue(2, error);
    m_rs->update();
}

QVariant joinOrNull(std::initializer_list<QVariant> parts)
{
    QString out;
    for (const QVariant &p : parts) {
        if (db::isNull(p))
            return QVariant();
        out += db::toText(p);
    }
    return out;
}

QVariant cut100(const QVariant &key)
{
    if (db::isNull(key))
        return key;
    return db::toText(key).left(100);
}

} // namespace import

#include "platform/db/Schema.h"

#include <climits>

namespace import {

void ensureTextLogKey(db::Database &tankData)
{
    const QString table = QStringLiteral("import errors");
    bool numeric = false;
    for (const db::FieldInfo &f : tankData.fields(table))
        if (f.name.compare(QLatin1String("IDX_ID"), Qt::CaseInsensitive) == 0)
            numeric = f.type != db::FieldType::Text && f.type != db::FieldType::Memo;
    if (!numeric)
        return;
    db::Transaction t(tankData.engine());
    std::vector<QVariantList> rows;
    {
        auto rs = tankData.openTable(table);
        if (!(rs->bof() && rs->eof())) {
            rs->moveFirst();
            rows = rs->getRows(INT_MAX);
        }
    }
    tankData.dropTable(table);
    tankData.createTable(*db::findTableSchema(table));
    ImportLog log(tankData);
    for (const QVariantList &row : rows)
        log.add(db::isNull(row.value(0)) ? QString() : db::toText(row.value(0)), row.value(1), db::nzText(row.value(2)));
    t.commit();
}

} // namespace import
