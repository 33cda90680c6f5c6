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
        for (int i = 0; i < n; ++i) {
            // A value that does not read (a number field holding text) fails where it is used,
            // so it takes down only the record that needs it.
            try {
                row[i] = reader.value(i);
            } catch (const db::DbError &e) {
                m_badValues.insert(cell(int(m_rows.size()), i), e);
            }
        }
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

QVariant SourceTable::value(int row, const char *name) const
{
    const int f = field(name);
    if (!m_badValues.isEmpty()) {
        auto bad = m_badValues.constFind(cell(row, f));
        if (bad != m_badValues.constEnd())
            throw bad.value();
    }
    return m_rows[size_t(row)][size_t(f)];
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
