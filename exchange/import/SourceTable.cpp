#include "SourceTable.h"

#include <QFileInfo>

namespace import {

QString keyText(const QVariant &v) { return db::isNull(v) ? QString() : db::toText(v); }
bool blank(const QVariant &v) { return db::isNull(v) || db::toText(v).isEmpty(); }
QString pairKey(const QString &a, const QString &b) { return a + QChar(0x1F) + b; }
QVariant yesNoOf(const QVariant &v) { return db::yesNo(!db::isNull(v) && db::toBool(v)); }

SourceTable::SourceTable(const QString &path) : m_fileName(QFileInfo(path).fileName()), m_reader(path)
{
    m_records.reserve(size_t(m_reader.recordCount()));
    for (int i = 0; i < m_reader.recordCount(); ++i)
        if (!m_reader.isDeleted(i))
            m_records.push_back(i);
}

int SourceTable::field(const char *name) const
{
    const QByteArray key(name);
    auto it = m_fieldCache.constFind(key);
    if (it != m_fieldCache.constEnd())
        return it.value();
    const QString wanted = QString::fromLatin1(name);
    const std::vector<dbase::DbfField> &fields = m_reader.fields();
    for (int i = 0; i < int(fields.size()); ++i)
        if (fields[i].name.compare(wanted, Qt::CaseInsensitive) == 0) {
            m_fieldCache.insert(key, i);
            return i;
        }
    throw db::DbError(db::ErrItemNotFound,
                      QStringLiteral("Item not found in this collection: the field '%1' is missing from '%2'.")
                          .arg(wanted, m_fileName));
}

QVariant SourceTable::value(int row, const char *name) const
{
    return m_reader.valueAt(m_records.at(size_t(row)), field(name));
}

std::optional<db::DbError> SourceTable::unreadable(int row) const
{
    for (int f = 0; f < int(m_reader.fields().size()); ++f) {
        try {
            m_reader.valueAt(m_records.at(size_t(row)), f);
        } catch (const db::DbError &e) {
            return e;
        }
    }
    return std::nullopt;
}

db::DbError SourceTable::unusable(int row, const char *name, const QString &why) const
{
    const int f = field(name);
    return db::DbError(db::ErrTypeMismatch, QStringLiteral("Field %1 of record %2 in '%3' holds '%4', %5")
                                                .arg(m_reader.fields()[size_t(f)].name)
                                                .arg(m_records.at(size_t(row)) + 1)
                                                .arg(m_fileName, keyText(value(row, name)).trimmed(), why));
}

const std::vector<int> &SourceTable::recordsOf(const QString &key) const
{
    if (!m_grouped) {
        for (int r = 0; r < size(); ++r) {
            const QVariant v = value(r, "IDX_ID");
            if (!db::isNull(v))
                m_byKey[db::toText(v)].push_back(r);
        }
        m_grouped = true;
    }
    static const std::vector<int> none;
    auto it = m_byKey.constFind(key);
    return it == m_byKey.constEnd() ? none : it.value();
}

} // namespace import
