#pragma once
// Reads a dBASE table (dBASE III/IV, FoxPro) as the earlier version wrote them: character,
// numeric, float, date and logical fields, text in code page 1252. The file is read only.
//
// Values are QVariant as the database layer uses them: a blank field is Null; character fields
// lose their trailing padding and keep leading blanks; numbers are qlonglong (no decimals) or
// double; dates are QDate; logicals are bool. A number field holding text, or a number that is
// not finite ("nan", "inf"), fails when it is read, naming the field and the record. Field names match ignoring letter case, and a field
// the file lacks fails only when it is read (error 3265), as the imports expect.
//
// Any file is safe to open: a truncated, corrupt or hostile file raises db::DbError with a clear
// text (3274 "not in the expected format"), never a crash, a hang or a huge allocation. A file
// larger than the memory the machine has free is refused before it is read.
//
// The reader holds the file's bytes and nothing more: values are converted when they are asked
// for, so a reader costs about the file's size in memory.
#include "platform/db/DbError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace dbase {

// The number the program shows for a file that is not a readable dBASE table.
constexpr int ErrNotDbaseTable = 3274;
// The number for a file larger than the memory free to read it ("Out of memory").
constexpr int ErrOutOfMemory = 7;

struct DbfField {
    QString name;   // as stored (upper case in files the earlier version wrote)
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0; // within the record, after the deletion flag
};

class DbfReader {
public:
    // Opens and checks the file; raises 3024 for a missing file, 3274 for a bad one.
    explicit DbfReader(const QString &path);
    // Reads a table held in memory; `name` stands for the file in error texts.
    DbfReader(const QByteArray &bytes, const QString &name);

    const QString &path() const { return m_path; }
    const std::vector<DbfField> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // -1 when absent (letter case ignored)
    // The field's index; raises 3265 naming the field and the file when absent.
    int requireField(const QString &name) const;

    // Walk over the records that are not deleted, in file order: rewind() then next() until false.
    void rewind() { m_next = 0; m_current = -1; }
    bool next();
    bool atRecord() const { return m_current >= 0; }

    // The current record's values (3021 without one).
    QVariant value(int field) const;
    QVariant value(const QString &name) const { return value(requireField(name)); }

    // Any record by its place in the file (0-based, deleted ones counted), without walking.
    bool isDeleted(int record) const;
    QVariant valueAt(int record, int field) const;

    // Records the header announces, deleted ones included.
    int recordCount() const { return m_recordCount; }

private:
    QString m_path;
    QByteArray m_data;
    std::vector<DbfField> m_fields;
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_recordCount = 0;
    int m_next = 0;
    int m_current = -1;

    void checkRecord(int record) const;

    [[noreturn]] void corrupt(const QString &why) const;
    void parse();
    const char *record(int i) const { return m_data.constData() + m_headerLength + qsizetype(i) * m_recordLength; }
};

} // namespace dbase
