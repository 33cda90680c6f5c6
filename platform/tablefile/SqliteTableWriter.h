#pragma once
// Writes a table into a database file of the program's own format (SQLite), new or existing.
// The table's rows go in one transaction: a failure leaves the file as it was, also a table that
// was to be replaced. A new file is built beside its path and renamed when complete.
// Names are quoted as identifiers (never pasted into SQL as they are); values are bound.
#include "CsvWriter.h" // TableColumn, ValueKind, TableFileError

#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

namespace tablefile {

// An SQL identifier in SQLite's quoting: "name" with inner quotes doubled.
QString sqliteIdentifier(const QString &name);

class SqliteTableWriter {
public:
    // Opens the database at `path`, or prepares a new one when there is no file. Throws
    // TableFileError when the file is not a database.
    explicit SqliteTableWriter(const QString &path);
    ~SqliteTableWriter(); // without commit(): rolled back, a new file removed
    SqliteTableWriter(const SqliteTableWriter &) = delete;
    SqliteTableWriter &operator=(const SqliteTableWriter &) = delete;

    bool hasTable(const QString &name) const; // ignoring letter case, as table names compare
    // Begins the transaction; drops an existing table of that name when `replace`.
    void beginTable(const QString &name, const std::vector<TableColumn> &columns, bool replace);
    void addRow(const QVariantList &values);
    void addRow(std::span<const ox::format::Cell> cells); // the same row as the values they hold
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tablefile
