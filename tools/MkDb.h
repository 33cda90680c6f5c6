#pragma once
// Builds the program folder's databases from the schema: the reference database with the rows of
// the text files under data/refdata, and an empty client database.
//
// Reference rows are tab-separated text, one file per table named "<table>.tsv" (UTF-8). The first
// line names the columns; every further non-empty line is one row in stored order. An empty field
// is Null. Inside a field "\t", "\n", "\r" and "\\" stand for a tab, a line feed, a carriage return
// and a backslash; any other backslash sequence is an error. Yes/No fields are written True or
// False (also -1/0, Yes/No); numbers use '.' as the decimal point.
#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <stdexcept>
#include <vector>

namespace mkdb {

// Any fault in the input: the message names the file and line.
class BuildError : public std::runtime_error {
public:
    explicit BuildError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct TsvTable {
    QString table;                    // from the file name
    QStringList columns;              // as the header spells them
    std::vector<QStringList> fields;  // raw unescaped texts; a null QString is Null
};

// Reads one file; raises BuildError for a bad escape, a row whose field count differs from the
// header, an empty or repeated column name, or an unreadable file.
TsvTable readTsv(const QString &path);

// Converts a table's rows to values of the schema's column types; raises BuildError for a table or
// column the schema lacks and for a value its column cannot hold.
std::vector<QVariantList> convertRows(const TsvTable &tsv, const db::TableSchema &table,
                                      const QString &sourceName);

// Writes a new database file at `out` (replacing an earlier one only once the new one is complete).
// For the reference database every "*.tsv" file in `refdataDir` is loaded, all in one transaction;
// the stations of "met.tsv" must pass the state check of StationStates.h first.
void buildTankData(const QString &out, const QString &refdataDir);
void buildClient(const QString &out);

} // namespace mkdb
