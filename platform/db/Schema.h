#pragma once
// The one description of every table, column and index of both databases. It creates new
// databases, drives the start-up table check and the table copy, and is what tests compare with.
#include "Database.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

struct ColumnSchema {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;            // text size (0: unlimited / not text)
    QVariant defaultValue;   // Null when none
    bool required = false;
};

struct IndexSchema {
    QString name;            // the program's index name ("ID", "idmix", "COMPID", ...)
    QStringList columns;
    bool unique = false;
    bool primary = false;
};

struct TableSchema {
    QString name;            // as the defining code spells it
    QStringList aliases;     // other spellings used by the program (matched ignoring case)
    std::vector<ColumnSchema> columns; // declared order; code reads fields by position
    std::vector<IndexSchema> indexes;
};

enum class DatabaseKind { Client, TankData };

const std::vector<TableSchema> &clientSchema();
const std::vector<TableSchema> &tankDataSchema();
const std::vector<TableSchema> &schemaFor(DatabaseKind kind);
// The table of either schema with that name or alias (ignoring case); nullptr when none.
const TableSchema *findTableSchema(const QString &name);

// Tables each start-up check opens, in that order.
QStringList requiredTables(DatabaseKind kind);

} // namespace db
