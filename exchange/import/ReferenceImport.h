#pragma once
// The one reference importer of the four kinds (chemicals, meteorological stations, fitting
// types, rim seals), used by the Data menu's imports and by the earlier-version tank import. Each
// source row runs its kind's tests in order; every failed test logs a row, a row that passes
// them all is appended as the user's own record and logs its success.
#include "ImportLog.h"

#include "platform/db/Database.h"

#include <QString>

namespace import {

enum class ReferenceKind { Chemical, Met, Fit, Rim };

struct ReferenceSettings {
    QString dialogTitle;   // "Locate chemical.dbf"
    QString fileName;      // "chemical.dbf"
    QString table;         // target table of the tank reference database
    QString menuProcedure; // name given to the error reporter by the menu import
    QString tankProcedure; // the same, inside the tank import
};
const ReferenceSettings &settingsOf(ReferenceKind kind);

struct ReferenceResult {
    int appended = 0;
    long nextRow = 1; // the number after the last source row
};

// Imports the dBASE file at `path` into the kind's table, numbering source rows from
// `firstRow` in the log. Runs inside the caller's transaction and raises on any error
// (unreadable file, missing field, a value the table refuses); the caller rolls back.
ReferenceResult importReferenceFile(ReferenceKind kind, const QString &path, db::Database &tankData, ImportLog &log,
                                    long firstRow = 1);

// The closing message of a menu import.
QString appendedMessage(int appended);

} // namespace import
