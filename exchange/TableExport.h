#pragma once
// The table export: the user picks a format, a file and, for a database file or a workbook, a
// table or sheet name; then the subject's rows are written there.
#include "platform/db/Database.h"

#include <QString>

class QWidget;

namespace exchange {

struct ExportRequest {
    QString tableName;        // the source table ("chemical", ..., "emission"), or "profiles"
    db::Database *source = nullptr;
    QString selection;        // condition written by the program; empty for the whole table
    QString printWhat;        // the output subject ("Profile" reads the profiles with components)
    QString programFolder;    // where the file dialog starts
};

// Runs the three dialogs and the export; reports its own errors ("mDatabase.Export").
void Export(const ExportRequest &request, QWidget *owner = nullptr);

} // namespace exchange
