#pragma once
// A folder whose disk fills up on demand. As root: a small tmpfs of its own. Else the process's
// file size limit stands in for the full disk ("File too large").
#include "TmpfsMount.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace oxtest {

class SmallDisk {
public:
    // `room`: the bytes still free while whenFull() runs.
    explicit SmallDisk(qint64 room, qint64 size = 4 << 20);
    QString path(const QString &name) const;
    QString folder() const { return m_path; }
    bool mounted() const { return m_mount.mounted(); }

    // Runs `write` with the disk full but for the room given.
    void whenFull(const std::function<void()> &write);

private:
    QTemporaryDir m_dir;
    QString m_path;
    TmpfsMount m_mount;
    qint64 m_room = 0;

public:
    const QString cause; // what a failure must name: the system's words for a full disk
};

} // namespace oxtest
