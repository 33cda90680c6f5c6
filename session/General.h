#pragma once
// Small helpers shared by the whole program: file-name pieces of a path. Both '\' and '/' count as folder separators, so paths from either platform work.
#include <QString>

namespace session {

// The file title of a path: no folder, no extension (text before the first dot of the name).
QString FileBaseName(const QString &path);
// The folder part of a path, without the closing separator; empty when there is none.
QString FolderOfPath(const QString &path);
// The text after the first dot of a name; also written back into `name` when it holds a dot.
QString AfterFirstDot(QString &name);

// True when two paths name one file (letter case counts, as it does on this file system; links
// and "." or ".." steps are followed for files that exist).
bool samePath(const QString &a, const QString &b);

} // namespace session
