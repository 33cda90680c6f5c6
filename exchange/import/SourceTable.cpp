#include "SourceTable.h"

#include <QFileInfo>

namespace import {

QString keyText(const QVariant &v) { return db::isNull(v) ? QString() : db::toText(v); }

SourceTable::SourceTable(const QString &path) : m_fileName(QFileInfo(path).fileName())
{
    dbase::DbfReader reader(path);
    m_fields = reader.fields();
    const int n = int(m_fields.size());
    while (reader.next()) {
        std::vector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = reader.value(i);
        m_rows.push_back(std::move(row));
    }
}

int SourceTable::field(const char *name) const
{
    const QByteArray key(name);
    auto it = m_fieldCache.constFind(key);
    if (it != m_fieldCache.constEnd())
        return it.value();
    const QString wanted = QString::fromLatin1(name);
    for (int i = 0; i < int(m_fields.size()); ++i)
        if (m_fields[i].name.compare(wanted, Qt::CaseInsensitive) == 0) {
            m_fieldCache.insert(key, i);
            return i;
        }
    throw db::DbError(db::ErrItemNotFound,
                      QStringLiteral("Item not found in this collection: the field '%1' is missing from '%2'.")
                          .arg(wanted, m_fileName));
}

QVariant SourceTable::value(int row, const char *name) const { return m_rows[size_t(row)][size_t(field(name))]; }

const std::vector<int> &SourceTable::recordsOf(const QString &key) const
{
    if (!m_grouped) {
        const int f = field("IDX_ID");
        for (int r = 0; r < size(); ++r) {
            const QVariant &v = m_rows[size_t(r)][size_t(f)];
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
