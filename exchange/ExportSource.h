#pragma once
// The rows an export copies: the source statement, each column with its type (from the tables'
// definitions) and, for texts when asked, the widest value (to size dBASE fields). The rows
// themselves are read once, in order, while they are written (db::readCells).
#include "platform/db/Database.h"

#include <QString>
#include <memory>
#include <vector>

namespace exchange {

struct ExportColumn {
    QString name;
    db::FieldType type = db::FieldType::Text;
    QString expression; // the column in the statement's SQL
    int textWidth = 0;  // the longest text of the column, in characters (see measureTextWidths)
};

struct ExportSource {
    db::Database *database = nullptr;
    QString statement;
    QString from; // the statement from FROM on
    std::vector<ExportColumn> columns;
    qint64 rowCount = 0;
};

// Opens the source of an export: `tableName` (or the profiles) with the program's selection.
ExportSource openExportSource(db::Database &source, const QString &tableName, const QString &selection, bool profile);
// Sets the widest text of each text column: one more pass over the rows, for the formats that
// size their fields before writing.
void measureTextWidths(ExportSource &source);

} // namespace exchange
