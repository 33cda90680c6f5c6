#pragma once
// The room a compaction in place needs on the disks it writes to, checked before it starts.
#include <QString>
#include <QtGlobal>

namespace db::detail {

// The folder SQLite writes its temporary files to, found as SQLite finds it: the temporary
// directory set on SQLite, then SQLITE_TMPDIR, TMPDIR, /var/tmp, /usr/tmp, /tmp and the
// current folder, the first that is a folder the program may write in. Empty when none is.
QString sqliteTempFolder();

// SQLite's VACUUM of the file `path` writes the compacted content (`compactedBytes`, in pages
// of `pageSize`) twice: as a temporary copy in sqliteTempFolder(), and again into the file, the
// pages it replaces saved first in a journal beside it. Raises ErrGeneral naming each folder that
// lacks the room, and how much, before anything is written.
void checkCompactionRoom(const QString &path, qint64 compactedBytes, qint64 pageSize);

} // namespace db::detail
