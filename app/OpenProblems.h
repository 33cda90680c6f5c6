#pragma once
// What start-up tells the user when a saved database location cannot be used, before (or
// instead of) the locate dialog.
#include <QString>
#include <exception>

namespace app {

// True when another program holds a lock on the file past the busy timeout: the file itself is
// fine, so the user is not asked for another one.
bool isInUse(const std::exception &e);
// "The database <path> is in use by another program."
QString inUseMessage(const QString &path);
// The message shown before the locate dialog when the dialog alone would not say what is wrong
// (a table lacking a column, named); empty for a missing or malformed file.
QString locateReason(const std::exception &e);

} // namespace app
