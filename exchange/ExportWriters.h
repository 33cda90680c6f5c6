#pragma once
// Writes an export's rows in one of the five formats. Each format writes beside its file and
// replaces it only when complete, so a failure or a kill leaves the earlier file whole; a
// failure names its cause ("No space left on device").
#include "exchange/ExportSource.h"
#include "exchange/rules/ExportRules.h"

#include <QString>

namespace exchange {

struct ExportDestination {
    rules::ExportFormat format = rules::ExportFormat::None;
    QString file;
    QString name;         // table or first sheet (database file and workbook)
    bool replace = false; // database file: drop the table of that name first
};

// Writes every row of the source. Returns what the user should know about changed values
// (texts cut, characters the file's code page lacks), empty when nothing changed. Throws on
// failure (dbase::DbfError, excel::ExcelError, tablefile::TableFileError, db::DbError).
QString writeExport(ExportSource &source, const ExportDestination &to);

} // namespace exchange
