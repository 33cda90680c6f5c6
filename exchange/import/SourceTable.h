#pragma once
// An earlier-version dBASE table read whole into memory, its records in file order (deleted ones
// left out). Fields are found by name ignoring letter case; a field the file lacks fails (3265)
// only when a record's value is asked for, so a missing field ends the import where it is read.
#include "platform/db/Database.h"
#include "platform/dbase/DbfReader.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

namespace import {

class SourceTable {
public:
    explicit SourceTable(const QString &path);

    int size() const { return int(m_rows.size()); }
    // The value of a field of record `row` (0-based, file order).
    QVariant value(int row, const char *field) const;
    QString fileName() const { return m_fileName; }

    // Records whose `IDX_ID`, as text, equals `key` exactly, in file order. Records with a Null
    // key belong to no tank.
    const std::vector<int> &recordsOf(const QString &key) const;

private:
    QString m_fileName;
    std::vector<dbase::DbfField> m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    mutable QHash<QByteArray, int> m_fieldCache;
    mutable QHash<QString, std::vector<int>> m_byKey;
    mutable bool m_grouped = false;
    QHash<qint64, db::DbError> m_badValues; // (record, field) -> why its value does not read
    static qint64 cell(int row, int field) { return qint64(row) << 16 | field; }
    int field(const char *name) const;
};

// The text of a key field: Null as the empty text, numbers as their text, nothing trimmed.
QString keyText(const QVariant &v);

} // namespace import
