#pragma once
// The reference data list: the chosen reference records (or the import log) written as
// data_export.xml in the folder the reports use, and its page data_display.htm made beside it
// from the shipped stylesheet data_display.xsl.
#include "exchange/rules/ChooserRules.h"
#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>

namespace exchange {

struct DataListRequest {
    QString printWhat;                // "Chemical", ..., "Profile", "Import"
    QString reportType;               // the text of every record element (may be empty)
    rules::RecordSelection selection; // source and open type
    QString folder;                   // where the files go
    QString stylesheetFolder;         // where data_display.xsl is: the files' folder when empty
};

// The document as it is saved; empty when the source has no rows.
QByteArray dataListDocument(db::Database &tankData, const DataListRequest &request);

// Writes data_export.xml and data_display.htm (each replaced only when written whole) and
// returns the page's path; returns an empty text and writes nothing when the source has no rows.
// Throws on failure (db::DbError, std::runtime_error).
QString WriteDataExport(db::Database &tankData, const DataListRequest &request);

} // namespace exchange
