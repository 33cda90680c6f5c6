#pragma once
// A tiny dBASE III writer for tests: enough to write the earlier version's tables with good and
// bad rows (blank fields, deleted records), so that fixture files are made by our own code.
#include <QString>
#include <QVariant>
#include <vector>

namespace oxtest {

struct DbfColumn {
    QString name;
    char type = 'C'; // C, N, L, D
    int length = 20;
    int decimals = 0;
};

struct DbfTable {
    std::vector<DbfColumn> columns;
    // One entry per record, values in column order; an invalid QVariant writes blanks.
    std::vector<std::vector<QVariant>> rows;
    std::vector<int> deletedRows; // indexes of rows written with the deletion mark

    // Adds a row given as name/value pairs (names as in `columns`, others are an error).
    void add(const std::vector<std::pair<QString, QVariant>> &values);
};

// The table as the bytes of a .dbf file (code page 1252 text).
QByteArray dbfBytes(const DbfTable &table);
void writeDbf(const QString &path, const DbfTable &table);

} // namespace oxtest
