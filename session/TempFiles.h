#pragma once
// The temporary files that a backup and a new database write beside their target before
// renaming them over it, and the prepared copy of the chosen file that a restore writes beside
// the database before writing it into the database's file. (Compaction writes none: it works
// inside the file; the copies "<name minus last char>N" that the earlier program's compaction
// wrote are still leftovers.) A process killed part-way leaves them behind; the next run of an
// operation in that folder, and the next start of the program, remove them, so that an
// interrupted run never blocks the later ones. A file another process is still writing is left
// alone: every operation holds a shared lock on its folder while it writes there. The journal of
// a database itself is never one: the next program to open the database rolls it back.
#include "platform/core/TempFolder.h"

#include <QString>
#include <QStringList>

namespace session {
class Session;
}

namespace session {

// The name of the earlier program's compaction copy: `path` with its last character replaced by
// 'N' ("client1.mdb" -> "client1.mdN"). Empty for an empty path.
QString compactTempPath(const QString &path);

// The leftover temporary files of ours beside `path` (its compaction copy and the
// ".<name>.<hex>.tmp" copies, each with its journal), never `path` itself nor a file in `keep`.
QStringList leftoverTempFiles(const QString &path, const QStringList &keep = {});

// Held while an operation writes temporary files beside `path`. On creation it removes the
// leftovers of earlier runs, unless another operation is working in that folder now.
// The files of the session's databases are kept, whatever their names.
class TempFolderGuard : public ox::TempFolderGuard {
public:
    TempFolderGuard(const Session &session, const QString &path, const QStringList &keep = {});
};

// Removes the leftovers beside each database path of the program (at start-up); the paths
// themselves and every path given are kept.
void removeLeftoverTempFiles(const Session &session, const QStringList &databasePaths);

// Flushes a file's data to the disk; raises DbError on failure.
void syncFile(const QString &path);
// Flushes a folder's entries (a rename in it) to the disk; failures are ignored, as some file
// systems cannot.
void syncFolderOf(const QString &path);

} // namespace session
