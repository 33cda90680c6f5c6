#pragma once
// What the output dialog does with a reference list, the import log and any subject sent to a
// file; kept apart from the dialog so that it stays a short switch over the destinations.
#include "exchange/rules/ChooserRules.h"

#include <QString>

class QWidget;

namespace exchange {

// The chooser's record selection (source and open type) for the data list; the criteria also
// stand in report::strSelCriteria for the export.
rules::RecordSelection &exportSelection();

// Lists the subject's records in the browser: "Import" the whole import log, the reference
// subjects the chooser's selection. Throws on failure; an empty source lists nothing.
void listInBrowser(const QString &printWhat, const QString &reportType);

// Exports the subject's table or selection to a file the user picks (reports its own errors).
// Returns false for a subject that has nothing to export.
bool exportToFile(const QString &printWhat, const QString &selection, QWidget *owner);

} // namespace exchange
