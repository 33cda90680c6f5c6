#pragma once
// The Data menu's reference imports (Chemical, Meteorological, Fittings and Rim Seals > Import)
// and the showing of the import log: what the user sees around the importer.
#include "exchange/OutputActions.h"
#include "exchange/import/ReferenceImport.h"

#include <QString>

class QWidget;

namespace import {

// Asks for the file, imports it in one transaction with a fresh log, tells how many rows were
// appended and shows the log in the output dialog. Cancelling the file dialog changes nothing
// and says nothing; any error undoes the whole run and is reported.
// The import writes into places.tankData; the log goes to the output dialog with all of places.
void ImportReference(ReferenceKind kind, const exchange::OutputPlaces &places, QWidget *owner);

// Shows the import log in the output dialog (subject "Import"), which lists it in the browser
// from places.tankData into places.programFolder, or exports it to a file.
void showImportLog(const exchange::OutputPlaces &places, QWidget *owner);

// The folder the file dialogs start in: the earlier version's folder when it exists, else the
// user's home folder.
QString earlierVersionFolder();

} // namespace import
