#include "SafeFile.h"

#include "TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ox {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

} // namespace

SafeFile::SafeFile(const QString &path) : m_path(path), m_written(path) {}

SafeFile::~SafeFile() { discard(); }

bool SafeFile::fail(int error)
{
    m_error = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

void SafeFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.isEmpty())
        ::unlink(native(m_tempPath).constData());
    m_tempPath.clear();
    m_folder.reset();
}

bool SafeFile::open()
{
    discard();
    m_error.clear();
    m_written = replacedFile(m_path);
    m_folder = std::make_unique<TempFolderGuard>(m_written);
    const QByteArray folder = native(QFileInfo(m_written).absolutePath());
    m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    m_unnamed = m_fd >= 0;
    if (!m_unnamed) {
        m_tempPath = tempFileBeside(m_written);
        m_fd = ::open(native(m_tempPath).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            const int error = errno;
            m_tempPath.clear();
            return fail(error);
        }
    }
    // A replaced file keeps its permissions.
    struct stat st;
    if (::stat(native(m_written).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(m_fd, st.st_mode & 07777);
    return true;
}

bool SafeFile::write(const char *data, qint64 size) { return put(data, size, -1); }

bool SafeFile::writeAt(qint64 offset, const char *data, qint64 size) { return put(data, size, offset); }

bool SafeFile::put(const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(m_fd, data, size_t(size)) : ::pwrite(m_fd, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += n;
        size -= n;
        if (offset >= 0)
            offset += n;
    }
    return true;
}

bool SafeFile::commit()
{
    if (m_fd < 0)
        return fail(EBADF);
    if (::fsync(m_fd) != 0)
        return fail(errno);
    if (m_unnamed) {
        // The complete file gets a temporary name, then takes the target's in one step.
        m_tempPath = tempFileBeside(m_written);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, native(m_tempPath).constData(), AT_SYMLINK_FOLLOW) != 0) {
            const int error = errno;
            m_tempPath.clear();
            return fail(error);
        }
    }
    if (::close(m_fd) != 0) {
        m_fd = -1;
        return fail(errno);
    }
    m_fd = -1;
    if (::rename(native(m_tempPath).constData(), native(m_written).constData()) != 0)
        return fail(errno);
    m_tempPath.clear();
    m_folder.reset();
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(native(QFileInfo(m_written).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace ox
