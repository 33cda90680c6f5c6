#pragma once
// Temporary files written beside their target and renamed over it when complete. A process
// killed part-way leaves them behind; the next operation that writes in that folder removes
// them, so an interrupted run never blocks or clutters the later ones. A file another process
// is still writing is left alone: every such operation holds a shared lock on its folder while
// it writes there, and leftovers are removed only under an exclusive one.
#include <QString>
#include <QStringList>
#include <functional>

namespace ox {

// A new name ".<name>.<32 hex>.tmp" beside `path`, for writing a replacement of it.
QString tempFileBeside(const QString &path);

// The temporary copies beside `path` that writers of ours leave when killed:
// ".<name>.<hex>.tmp" (8 or 32 hex digits, nested), each with its journal; never `path` itself
// nor a file in `keep`.
QStringList leftoverCopies(const QString &path, const QStringList &keep = {});

// `path` made absolute, without symbolic links where they can be resolved.
QString canonicalPath(const QString &path);

// The file that a write replacing `path` puts its new file in place of: the file named by a
// symbolic link at `path` (the link is kept), else `path` itself.
QString replacedFile(const QString &path);

// Held while an operation writes temporary files beside `path`. On creation it removes the
// files `leftovers` lists, unless another operation is working in that folder now.
class TempFolderGuard {
public:
    TempFolderGuard(const QString &path, const std::function<QStringList()> &leftovers);
    explicit TempFolderGuard(const QString &path); // removes leftoverCopies(path)
    ~TempFolderGuard();
    TempFolderGuard(const TempFolderGuard &) = delete;
    TempFolderGuard &operator=(const TempFolderGuard &) = delete;

private:
    int m_fd = -1;
};

} // namespace ox
