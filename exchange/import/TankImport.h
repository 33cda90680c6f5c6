#pragma once
// The earlier-version tank import run: the reference files first (each undone alone when it
// fails), then every record of the tank file is checked against the reference data and the
// client database and, when it passes, written with its mixtures, fittings and components.
// Every outcome is a row of the import log.
//
// The whole run is one transaction over both databases, and each tank is written inside a
// savepoint of its own: a tank refused or failing part-way leaves nothing behind, the tanks
// around it stay, and a run that fails in its set-up (or a process that dies) leaves both
// databases as they were.
#include "ReferenceImport.h"

#include "platform/db/Database.h"

#include <QString>
#include <functional>

namespace import {

struct TankImportPaths {
    QString tank, mixture, fittings, storage;  // required
    QString chemical, met, fit, rim;           // optional: empty skips that reference import
};

struct TankImportResult {
    int imported = 0;
    int refused = 0;
    int corrupted = 0;
};

// Raised when the run cannot start (a tank file that does not open, a table missing); nothing of
// the run remains. Carries the underlying error.
class TankImportSetupError : public db::DbError {
public:
    using db::DbError::DbError;
};

// Raised when the run stops part-way: a row refused for want of room (a table's keys used up, the
// disk full), or the run's transaction ended by the database engine. Its text says why, where the
// run stopped and what of it is stored: the files hold what the last whole step left.
class TankImportStopped : public db::DbError {
public:
    using db::DbError::DbError;
};

struct TankImportHooks {
    // A reference import failed and was undone: (procedure name, error). The run goes on.
    std::function<void(const QString &, const std::exception &)> referenceFailed;
    // Called with the number of tank records done so far and their total.
    std::function<void(int done, int total)> progress;
};

// Runs the import. The required paths must not be empty (the dialog checks them). Raises
// TankImportSetupError when the set-up fails; the transaction is then rolled back. Raises
// TankImportStopped when it stops part-way.
TankImportResult runTankImport(const TankImportPaths &paths, db::Database &tankData, db::Database &client,
                               const TankImportHooks &hooks = {});

} // namespace import
