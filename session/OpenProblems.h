#pragma once
// What start-up tells the user when a saved database location cannot be used, before (or
// instead of) the locate dialog.
#include "platform/db/DbError.h"

#include <QString>
#include <exception>

namespace session {

// True when another program holds a lock on the file past the busy timeout: the file itself is
// fine, so the user is not asked for another one.
bool isInUse(const std::exception &e);
// "The database <path> is in use by another program."
QString inUseMessage(const QString &path);
// The message shown before the locate dialog: what is wrong with the file, named (not a
// database, cut short, read-only, a table or a column missing, ...); empty for a missing file,
// which the dialog itself asks for.
QString locateReason(const std::exception &e);

// The program writes to its databases: a file the user cannot change (or in a folder where its
// journal cannot be made) is refused with this error number and a text naming the file.
constexpr int kErrReadOnly = db::ErrReadOnly;
// Raises db::DbError(kErrReadOnly) when `path` is a file the user cannot change.
void checkWritable(const QString &path);

} // namespace session
