#pragma once
// Operations on the database files: the start-up table check, the CAS column of emission,
// compaction, table copy, backup, a new client database, restore and the 4.03 profile update.
// Every change to a file happens inside a transaction (compaction and the restore's writing of
// the backup into the database are SQLite's own, under the file's exclusive lock), or is written
// to a temporary file beside the target and renamed over it only when complete (a backup, a new
// database), so a failure part-way loses nothing. A database file that another copy of the
// program may have open is never replaced by another file: its content changes inside it.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QString>
#include <functional>

namespace session {

class Session;

// Opens every table the start-up check needs, in order, and checks their columns; raises the
// layer's error (3011 missing table, 3265 naming a missing column the program cannot add).
void checkTables(db::Database &database, db::DatabaseKind kind);
// Opens the file on a private connection and checks its tables, as the file is found: nothing in
// it is changed (a file in write-ahead-log mode stays in it, a file of an earlier build keeps its
// triggers), so that a file refused here stays byte for byte as it was.
void checkDatabaseFile(const QString &path, db::DatabaseKind kind);

// Checks the tables of an open database as checkTables does, then gives a file of an earlier
// version what the program adds to it (the CAS column of emission, the import log's text key),
// so that every file the program works on has the shape it writes. Raises the layer's error,
// naming the file, when a table or column is missing or the file cannot be changed.
void prepareTables(db::Database &database, db::DatabaseKind kind);
// Checks the file as it is found (checkDatabaseFile), then opens it in `engine` (which puts it in
// the program's journal mode) and prepares its tables; on failure the file is closed again and
// the error raised. Every path by which the program comes to work on a file opens it through here
// (a restore prepares its copy before the copy's content takes the database's place), so that a
// file of the wrong kind is refused before anything in it is changed.
db::Database *openPrepared(db::Engine &engine, const QString &path, db::DatabaseKind kind);

// Makes the file at `path` the program's tank or client database: opens and prepares it, puts
// it in place of the one open now (which is closed), sets its path (signalled) and saves the
// setting. Start-up, the locate dialogs and the change of locations all open through here. On
// failure the new file is closed again, nothing else changes, and the error is raised.
void openProgramDatabase(Session &session, db::DatabaseKind kind, const QString &path);
// The two halves of openProgramDatabase, for a caller that asks something in between (the change
// of locations asks about a backup only once the new file has passed every check):
// openProgramFile checks that the file can be written and opens it prepared, beside the one in
// use (raising, with nothing left open, when it cannot); useProgramDatabase then puts it in place.
db::Database *openProgramFile(Session &session, db::DatabaseKind kind, const QString &path);
void useProgramDatabase(Session &session, db::DatabaseKind kind, const QString &path, db::Database *opened);

// Adds the text(10) column CAS to the client table emission when it lacks one.
void AddCASField(db::Database &client);

// Compacts a database file that this program has closed, in place, under the file's exclusive
// lock (db::Engine::compactInPlace): another copy of the program that has the file open works on
// the compacted file after it, and its next save lands there. While another program uses the
// file, it waits up to the busy timeout and then leaves the file as it is, saying so in a box
// that names the file (inUseNotCompacted). Any other failure leaves the file as it was and is
// reported (a disk without the room it needs is named, see db::Engine::compactInPlace). A file
// with too little free space to give back is left as it is, which is no failure. `path`
// receives "<path minus last char>N", the name through which the compaction of the earlier
// program went (callers pass a copy). Returns false when the compaction failed or was refused.
bool Compact(const Session &session, QString &path);
// "The database <path> is in use by another program. It was not compacted; nothing in it was
// changed."
QString inUseNotCompacted(const QString &path);
// "The database <path> is in use by another program. It was not copied to <target>; nothing was
// changed."
QString inUseNotCopied(const QString &path, const QString &target);

// Creates the definition of a table of `source` in `target` (fields in order, known indexes).
bool CopyStruct(db::Database &source, db::Database &target, const QString &sourceTable,
                const QString &targetTable);
// Appends every row of a source table to the target table, committing every 1000 rows.
bool CopyData(db::Database &source, db::Database &target, const QString &sourceTable,
              const QString &targetTable);

// A file name beside `path` that does not exist yet, for writing a replacement of `path`.
QString tempPathBeside(const QString &path);
// Renames `from` over `to`, replacing it in one step. Raises DbError on failure.
void replaceFile(const QString &from, const QString &to);
// True when `path` names the file of a database open in the session's engine.
bool isOpenDatabaseFile(const Session &session, const QString &path);

// Writes a copy of every table of `source` (but "MSys..." ones) to a new database at `target`,
// through a temporary file that replaces `target` only when complete. Reports its own errors
// under `where` (the copy procedures report theirs); a source that another program is writing
// is named in a box (inUseNotCopied), `target` left as it was. Returns true on success.
bool writeBackup(const Session &session, db::Database &source, const QString &target, const QString &where);
// Creates an empty database at `target` with the structure of every table of `source`.
bool writeEmptyCopy(const Session &session, db::Database &source, const QString &target, const QString &where);

enum class RestoreResult { Restored, SamePath, BadStructure, Cancelled, InUse, Failed };
// Writes the content of `chosen` into the file of the open database `kind` and reopens it. The
// content is first copied beside the database and prepared there (the chosen file is never
// changed); then it is written into the database's own file through SQLite, under the file's
// exclusive lock (db::Engine::copyDatabase), so that another copy of the program that has the
// file open works on the restored rows after it, and its later saves land there. Each table goes
// on above the highest key both the backup and the database ever gave, so that a row added
// afterwards never takes the key of a row either held. `mayReplace`,
// when given, runs once the copy is ready, just before the database is closed: false leaves
// everything as it was (Cancelled). While another program uses the file the restore waits up to
// the busy timeout, then leaves the file as it was and reopens it (InUse). A failure is reported
// naming the chosen file, never the hidden copy.
RestoreResult restoreDatabase(Session &session, db::DatabaseKind kind, const QString &chosen,
                              const std::function<bool()> &mayReplace = {});

// The 4.03 correction of the 'Jet Kerosene' profile, number 6.
enum class ProfileFix {
    Corrected,      // its Hexane (-n) and Benzene rows hold 0.005 and 0.004
    RowsNotFound,   // it has neither row: nothing changed
    NotJetKerosene, // profile 6 is another profile, or there is none: nothing changed
};
ProfileFix fixJetKeroseneProfile(db::Database &tankData);

// The file dialogs' filter of database files.
namespace msg {
inline const QString kAccessFilter = QStringLiteral("Access (*.mdb) |*.mdb|");
}

} // namespace session
