#pragma once
// What the output dialog does with a reference list, the import log and any subject sent to a
// file; kept apart from the dialog so that it stays a short switch over the destinations.
#include "exchange/rules/ChooserRules.h"
#include "platform/db/Database.h"

#include <QString>

class QWidget;

namespace exchange {

// The databases and the folder the output dialog reads and writes. Every opener names all
// three; a database it does not have is passed as null and reported when a subject needs it.
struct OutputPlaces {
    OutputPlaces(db::Database *client, db::Database *tankData, const QString &programFolder)
        : client(client), tankData(tankData), programFolder(programFolder) {}
    db::Database *client;
    db::Database *tankData;
    QString programFolder; // where the data list goes and the export's file dialog starts
};

// Everything the output dialog sends: given whole when the dialog is made.
struct OutputContext {
    OutputContext(const QString &printWhat, const rules::RecordSelection &selection, const QString &reportType,
                  const OutputPlaces &places)
        : printWhat(printWhat), selection(selection), reportType(reportType), places(places) {}
    QString printWhat;                // strPrintWhat
    rules::RecordSelection selection; // criteria: strSelCriteria; source and open type: the data list's
    QString reportType;               // the report kind last chosen; the text of the data list's records
    OutputPlaces places;
};

// Lists the subject's records in the browser: "Import" the whole import log, the reference
// subjects the chooser's source. Throws on failure, a missing database or source included; an
// empty source lists nothing.
void listInBrowser(const OutputContext &c);

// Exports the subject's table or selection to a file the user picks (the export reports its own
// errors). Throws when the subject's database is missing; returns false for a subject that has
// nothing to export.
bool exportToFile(const OutputContext &c, QWidget *owner);

} // namespace exchange
