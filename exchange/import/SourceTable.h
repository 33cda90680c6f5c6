#pragma once
// An earlier-version dBASE table, its records in file order (deleted ones left out). The file's
// bytes are held once and a field is converted when it is asked for, so a table costs about its
// file's size in memory. Fields are found by name ignoring letter case; a field the file lacks
// fails (3265) only when a record's value is asked for, so a missing field ends the import where
// it is read, and a value that does not read fails where it is used.
#include "platform/db/Database.h"
#include "platform/dbase/DbfReader.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace import {

class SourceTable {
public:
    explicit SourceTable(const QString &path);

    int size() const { return int(m_records.size()); }
    // The value of a field of record `row` (0-based, file order).
    QVariant value(int row, const char *field) const;
    QString fileName() const { return m_fileName; }

    // Why some field of record `row` does not read (the reader's text names the field and the
    // record), or nothing when every field reads.
    std::optional<db::DbError> unreadable(int row) const;
    // A value that reads but cannot be used, named as the reader names one that does not read:
    // "Field F of record N in 'file' holds 'value', " followed by `why`.
    db::DbError unusable(int row, const char *field, const QString &why) const;

    // Records whose `IDX_ID`, as text, equals `key` exactly, in file order. Records with a Null
    // key belong to no tank.
    const std::vector<int> &recordsOf(const QString &key) const;

private:
    QString m_fileName;
    dbase::DbfReader m_reader;
    std::vector<int> m_records; // the reader's record number of each row
    mutable QHash<QByteArray, int> m_fieldCache;
    mutable QHash<QString, std::vector<int>> m_byKey;
    mutable bool m_grouped = false;
    int field(const char *name) const;
};

// The text of a key field: Null as the empty text, numbers as their text, nothing trimmed.
QString keyText(const QVariant &v);
// A field that is Null or the empty text.
bool blank(const QVariant &v);
// A key of two texts for the sets of stored keys (a separator no text of the files holds).
QString pairKey(const QString &a, const QString &b);
// A Yes/No field of the earlier files: they leave it empty for No, and the program reads these
// fields as Booleans.
QVariant yesNoOf(const QVariant &v);

} // namespace import
