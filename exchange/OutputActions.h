#pragma once
// What the output dialog does with a reference list, the import log and any subject sent to a
// file; kept apart from the dialog so that it stays a short switch over the destinations.
#include "exchange/rules/ChooserRules.h"
#include "platform/db/Database.h"

#include <QString>

class QWidget;

namespace exchange {

struct OutputContext {
    QString printWhat;               // strPrintWhat
    QString selection;               // strSelCriteria: condition written by the program
    rules::RecordSelection listSource; // the chooser's source and open type, for the data list
    QString reportType;              // the text of the data list's records
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
    QString programFolder;           // empty: the executable's folder
};

// Lists the subject's records in the browser: "Import" the whole import log, the reference
// subjects the chooser's source. Throws on failure; an empty source lists nothing.
void listInBrowser(const OutputContext &c);

// Exports the subject's table or selection to a file the user picks (reports its own errors).
// Returns false for a subject that has nothing to export.
bool exportToFile(const OutputContext &c, QWidget *owner);

} // namespace exchange
