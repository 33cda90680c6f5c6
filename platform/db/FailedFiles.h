#pragma once
// Which file SQLite could not write or lock. SQLite says SQLITE_FULL or SQLITE_BUSY for a
// connection, not for a file: its database files, their journals and its temporary files may
// lie on other disks, and only one of two attached files may be locked by another program. A
// thin layer over SQLite's own file layer notes, per thread, the file whose write or lock failed,
// so that the words name it.
#include <QString>

namespace db::detail {

// Puts the layer under every SQLite connection opened from now on (once; before the first open).
void watchFileFailures();

// The last file whose write or resize failed for want of room on this thread, since the last take.
struct FullFile {
    enum Kind { None, Database, Temporary };
    Kind kind = None;
    QString database; // Database: the database file written (for its journal too)
};
FullFile takeFullFile();

// The database file whose lock another program held when this thread last gave up waiting for
// it, since the last take (empty when none).
QString takeBusyFile();

} // namespace db::detail
