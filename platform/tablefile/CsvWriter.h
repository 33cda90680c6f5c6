#pragma once
// Writes a table as comma-separated text: a header row of the column names, then one line per
// row. Texts (and the names) are in double quotes with inner quotes doubled; numbers are plain,
// with a point, in the shortest form of the value rounded to 15 significant digits (what a
// spreadsheet keeps: a computed 17.399999999999999 is written 17.4); Yes/No values are True or False; Null is
// an empty field. UTF-8 without byte-order mark, lines ended by CR LF.
// The file is written beside its path and renamed over it only when complete.
#include "platform/core/SafeFile.h"
#include "platform/format/Cell.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <span>
#include <stdexcept>
#include <vector>

namespace tablefile {

class TableFileError : public std::runtime_error {
public:
    explicit TableFileError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The kind of a column's values, for the writers of this folder.
enum class ValueKind { Text, Integer, Number, Boolean };

struct TableColumn {
    QString name;
    ValueKind kind = ValueKind::Text;
};

class CsvWriter {
public:
    // Throws TableFileError. Without commit() the earlier file stays as it was.
    CsvWriter(const QString &path, const std::vector<TableColumn> &columns);
    void addRow(const QVariantList &values);
    void addRow(std::span<const ox::format::Cell> cells); // the same bytes as the values they hold
    void commit(); // throws TableFileError

private:
    void flush();
    ox::SafeFile m_file;
    std::vector<TableColumn> m_columns;
    QByteArray m_buffer;
};

// One field as the writer puts it (exposed for tests).
void appendCsvField(QByteArray &out, const QVariant &value, ValueKind kind);
void appendCsvField(QByteArray &out, const ox::format::Cell &cell, ValueKind kind);

} // namespace tablefile
