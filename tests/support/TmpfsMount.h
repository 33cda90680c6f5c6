#pragma once
// A small file system of a folder's own, for checks of a full disk or a read-only one as the
// system reports them. Only root may mount one: for other users it does nothing, and the check
// uses its stand-in (a file size limit, a folder without write permission).
#include <QString>
#include <QtGlobal>

namespace oxtest {

class TmpfsMount {
public:
    // Makes the folder and, as root, mounts a tmpfs of `bytes` on it.
    TmpfsMount(const QString &folder, qint64 bytes);
    ~TmpfsMount(); // unmounts (lazily: a file still open does not keep it)
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return m_mounted; }
    // Mounted: what it holds can no longer be changed. True when that worked.
    bool makeReadOnly();

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace oxtest
