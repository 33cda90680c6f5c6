#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace oxtest {

SmallDisk::SmallDisk(qint64 room, qint64 size)
    : m_path(m_dir.filePath(QStringLiteral("disk"))), m_mount(m_path, size), m_room(room),
      cause(QString::fromLocal8Bit(std::strerror(m_mount.mounted() ? ENOSPC : EFBIG)))
{
}

QString SmallDisk::path(const QString &name) const { return QDir(m_path).filePath(name); }

void SmallDisk::whenFull(const std::function<void()> &write)
{
    if (mounted()) {
        const QString filler = path(QStringLiteral("filler"));
        QFile f(filler);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(64 << 10, 'f');
        while (f.write(block) == block.size()) {
        }
        f.close();
        QFile::resize(filler, QFileInfo(filler).size() - m_room);
        write();
        QFile::remove(filler);
        return;
    }
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = rlim_t(m_room);
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    write();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
}

} // namespace oxtest
