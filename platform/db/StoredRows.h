#pragma once
// Rows taken exactly as a database stores them (each value's storage class and bytes), to be
// written again on another connection, possibly on another thread, and come out the same: no
// conversion through the program's value types on the way.
#include "Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {

struct StoredValue {
    int type = 0; // SQLite's storage class: SQLITE_INTEGER, _FLOAT, _TEXT, _BLOB or _NULL
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // of a text (UTF-8) or a blob
    // The same storage class and the same bytes.
    bool operator==(const StoredValue &o) const;
};

struct StoredRow {
    qint64 rowid = 0;
    std::vector<StoredValue> values; // by the column order of the rows they were read with
    // Read with their differences marked, a row after the first: the positions of the values that
    // differ from the row before (the others share its bytes).
    std::vector<int> differs;
};

struct StoredRows {
    QStringList columns; // the table's columns, in its order
    std::vector<StoredRow> rows; // by row id
    bool differencesMarked = false;
};

// Reads the rows of one table, again and again, with one statement.
class StoredRowsReader {
public:
    // The rows whose `keyColumn` holds a key, or every row when `keyColumn` is empty.
    StoredRowsReader(Database &db, const QString &table, const QString &keyColumn = QString());
    ~StoredRowsReader();
    StoredRowsReader(const StoredRowsReader &) = delete;
    StoredRowsReader &operator=(const StoredRowsReader &) = delete;
    StoredRows read(qint64 key = 0);
    // The same with each row's differences from the row before marked: rows written with one
    // statement then rebind only those values, and the values a row repeats are not copied.
    StoredRows readMarkingDifferences(qint64 key = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Adds rows to one table, again and again, with one statement: under their own row ids, or
// (`keepRowIds` false) under the ids the table gives them, in their order.
class StoredRowsWriter {
public:
    StoredRowsWriter(Database &db, const QString &table, bool keepRowIds);
    ~StoredRowsWriter();
    StoredRowsWriter(const StoredRowsWriter &) = delete;
    StoredRowsWriter &operator=(const StoredRowsWriter &) = delete;
    // The rows must have been read from a table of the same columns.
    void insert(const StoredRows &rows);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Whether a row of one table was written since a mark. SQLite counts the rows as they are
// written, so asking costs nothing; a change it does not count row by row (a DELETE of every row
// of any table, a rollback) counts as a write.
class TableWrites {
public:
    TableWrites(Database &db, const QString &table);
    ~TableWrites();
    TableWrites(const TableWrites &) = delete;
    TableWrites &operator=(const TableWrites &) = delete;
    void mark();
    bool sinceMark() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The same, once.
StoredRows readStoredRows(Database &db, const QString &table, const QString &keyColumn = QString(), qint64 key = 0);
void insertStoredRows(Database &db, const QString &table, const StoredRows &rows, bool keepRowIds);

// Writes, in the row of `table` with `row`'s row id, `row`'s values of the columns at `changed`
// (positions in `columns`).
void updateStoredRow(Database &db, const QString &table, const QStringList &columns, const StoredRow &row,
                     const std::vector<int> &changed);

// Adds every row of `sourceTable` in `source` to `targetTable` in `target` (a database of the same
// connection), with the values of the columns both have, under the rows' own keys: a copy
// numbers its rows as the original does, and goes on above the highest key the original's table
// ever gave (where both give each key once only), so that it never gives a key of a row gone.
void copyRows(Database &source, const QString &sourceTable, Database &target, const QString &targetTable);

// Deletes every row of `table`.
void clearTable(Database &db, const QString &table);

// What makes a database's tables, indexes and triggers, and the rows of the program's own registry
// tables (names, aliases, counters), to build an empty database of the same shape.
struct DatabaseShape {
    QStringList definitions; // in the order the database made them
    std::vector<std::pair<QString, StoredRows>> registryRows;
};
DatabaseShape shapeOf(Database &db);

} // namespace db
