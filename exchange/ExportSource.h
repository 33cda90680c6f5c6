#pragma once
// The rows an export copies: the source statement, each column with its type (from the tables'
// definitions) and, for texts, the widest value (to size dBASE fields). The rows themselves are
// read once, in order, while they are written (db::Database::readRows).
#include "platform/db/Database.h"

#include <QString>
#include <memory>
#include <vector>

namespace exchange {

struct ExportColumn {
    QString name;
    db::FieldType type = db::FieldType::Text;
    int textWidth = 0; // the longest text of the column, in characters
};

struct ExportSource {
    db::Database *database = nullptr;
    QString statement;
    std::vector<ExportColumn> columns;
    qint64 rowCount = 0;
};

// Opens the source of an export: `tableName` (or the profiles) with the program's selection.
ExportSource openExportSource(db::Database &source, const QString &tableName, const QString &selection, bool profile);

} // namespace exchange
