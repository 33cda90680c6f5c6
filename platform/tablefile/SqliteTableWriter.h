#pragma once
// Writes a table into a database file of the program's own format (SQLite), new or existing.
// The file is written beside its path (a copy of the existing database with the new table) and
// renamed over it only when complete: a failure or a kill leaves the file at the path exactly as
// it was, with no journal beside it; the next write in the folder removes a killed run's copy.
// A symbolic link at the path is kept: the file it names is replaced.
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
    // Opens the database at `path` to read it, or prepares a new one when there is no file.
    // Throws TableFileError when the file is not a database or the user may not change it.
    explicit SqliteTableWriter(const QString &path);
    ~SqliteTableWriter(); // without commit(): the new file is removed, the path untouched
    SqliteTableWriter(const SqliteTableWriter &) = delete;
    SqliteTableWriter &operator=(const SqliteTableWriter &) = delete;

    bool hasTable(const QString &name) const; // ignoring letter case, as table names compare
    // Starts the new file; drops an existing table of that name when `replace`.
    void beginTable(const QString &name, const std::vector<TableColumn> &columns, bool replace);
    void addRow(const QVariantList &values);
    void addRow(std::span<const ox::format::Cell> cells); // the same row as the values they hold
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tablefile
