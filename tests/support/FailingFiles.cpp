#include "FailingFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace oxtest {

namespace {

// SQLite's own file layer lets the system calls it makes be replaced: its writes go through
// whichever of these its build uses.
const char *const kWriteCalls[] = {"write", "pwrite", "pwrite64"};
using WriteCall = ssize_t (*)(int, const void *, size_t);
using PwriteCall = ssize_t (*)(int, const void *, size_t, off_t);

struct Armed {
    std::string path;
    bool prefix = false;
    long k = 0;
    int error = 0;
    long writes = 0;
    bool failed = false;
    sqlite3_syscall_ptr real[3] = {};
};
Armed *g_armed = nullptr;

// Counts a write into the file; true when it is the one to fail (errno is then set).
bool failsNow(int fd)
{
    char link[40];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target);
    if (n <= 0 || n == ssize_t(sizeof target))
        return false;
    const std::string_view path(target, size_t(n));
    if (g_armed->prefix ? !path.starts_with(g_armed->path) : path != g_armed->path)
        return false;
    if (++g_armed->writes != g_armed->k)
        return false;
    g_armed->failed = true;
    errno = g_armed->error;
    return true;
}

ssize_t failingWrite(int fd, const void *buf, size_t n)
{
    return failsNow(fd) ? -1 : reinterpret_cast<WriteCall>(g_armed->real[0])(fd, buf, n);
}
ssize_t failingPwrite(int fd, const void *buf, size_t n, off_t at)
{
    return failsNow(fd) ? -1 : reinterpret_cast<PwriteCall>(g_armed->real[1])(fd, buf, n, at);
}
ssize_t failingPwrite64(int fd, const void *buf, size_t n, off_t at)
{
    return failsNow(fd) ? -1 : reinterpret_cast<PwriteCall>(g_armed->real[2])(fd, buf, n, at);
}
const sqlite3_syscall_ptr kReplacements[] = {reinterpret_cast<sqlite3_syscall_ptr>(&failingWrite),
                                             reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite),
                                             reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite64)};

// The path as the system names an open file: the folder's links resolved.
std::string systemPath(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? file.absolutePath() : folder).filePath(file.fileName()).toStdString();
}

sqlite3_vfs *systemLayer() { return sqlite3_vfs_find("unix"); }

} // namespace

FailingFiles::FailingFiles(const QString &path, long k, int error, Match match)
{
    sqlite3_vfs *vfs = systemLayer();
    if (!vfs || g_armed) {
        ADD_FAILURE() << (vfs ? "one failing file at a time" : "SQLite's file layer of the system is not there");
        return;
    }
    g_armed = new Armed{systemPath(path), match == Match::PathStartsWith, k, error};
    m_armed = true;
    int replaced = 0;
    for (int i = 0; i < 3; ++i) {
        g_armed->real[i] = vfs->xGetSystemCall(vfs, kWriteCalls[i]);
        if (g_armed->real[i] && vfs->xSetSystemCall(vfs, kWriteCalls[i], kReplacements[i]) == SQLITE_OK)
            ++replaced;
    }
    EXPECT_GT(replaced, 0) << "SQLite's writes cannot be replaced";
}

FailingFiles::~FailingFiles()
{
    sqlite3_vfs *vfs = systemLayer();
    if (!m_armed)
        return;
    for (int i = 0; i < 3; ++i)
        if (g_armed->real[i])
            vfs->xSetSystemCall(vfs, kWriteCalls[i], g_armed->real[i]);
    delete g_armed;
    g_armed = nullptr;
}

long FailingFiles::writes() const { return m_armed ? g_armed->writes : 0; }
bool FailingFiles::failed() const { return m_armed && g_armed->failed; }

} // namespace oxtest
