#pragma once
// The Data menu's reference imports (Chemical, Meteorological, Fittings and Rim Seals > Import)
// and the showing of the import log: what the user sees around the importer.
#include "exchange/import/ReferenceImport.h"

#include <QString>

class QWidget;

namespace import {

// Asks for the file, imports it in one transaction with a fresh log, tells how many rows were
// appended and shows the log in the output dialog. Cancelling the file dialog changes nothing
// and says nothing; any error undoes the whole run and is reported.
void ImportReference(ReferenceKind kind, db::Database *tankData, QWidget *owner);

// Shows the import log in the output dialog (subject "Import").
void showImportLog(QWidget *owner);

// The folder the file dialogs start in: the earlier version's folder when it exists, else the
// user's home folder.
QString earlierVersionFolder();

} // namespace import
