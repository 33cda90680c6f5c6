#include "StopInsideWrite.h"

#include "platform/db/DbInternal.h"

#include <QFileInfo>
#include <QProcess>
#include <sqlite3.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace oxtest {

void stopHere(int fd)
{
    std::fflush(stdout); // the word on a line of its own, after anything printed before
    static const char said[] = "\nstopped\n";
    size_t written = 0;
    while (written < sizeof said - 1) {
        const ssize_t n = ::write(fd, said + written, sizeof said - 1 - written);
        if (n > 0)
            written += size_t(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    for (;;)
        ::pause(); // killed by the parent
}

StopAtRow::StopAtRow(db::Engine &engine, long k, int fd)
    : m_engine(engine)
{
    m_engine.impl()->conn->afterRowWritten = [k, fd, rows = 0L]() mutable {
        if (++rows == k)
            stopHere(fd);
    };
}

StopAtRow::~StopAtRow() { m_engine.impl()->conn->afterRowWritten = nullptr; }

namespace {

QByteArray g_file;   // the database file's absolute path
QByteArray g_folder; // set: every file in this folder (its path, with '/') counts
long g_stopAt = 0;
long g_writes = 0;
std::function<void()> g_atWrite;
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;

struct File {
    sqlite3_file base;
    sqlite3_file *real;
    bool counted;
};

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }

int xClose(sqlite3_file *f)
{
    const int rc = real(f)->pMethods->xClose(real(f));
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    if (reinterpret_cast<File *>(f)->counted && ++g_writes == g_stopAt)
        g_atWrite();
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file *f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file *f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file *f, int pg, int sz, int extend, void volatile **p)
{
    return real(f)->pMethods->xShmMap(real(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file *f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

const sqlite3_io_methods g_methods = {3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                      xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                                      xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};

int xOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = reinterpret_cast<File *>(f);
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    file->counted = name && (g_folder.isEmpty() ? (flags & SQLITE_OPEN_MAIN_DB) && g_file == name
                                                : QByteArray(name).startsWith(g_folder));
    f->pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (file->real->pMethods)
        f->pMethods = &g_methods;
    return rc;
}

} // namespace

void stopAtFileWrite(const QString &file, long k, bool anyFileOfItsFolder, std::function<void()> atWrite, int fd)
{
    g_file = QFileInfo(file).absoluteFilePath().toUtf8();
    if (anyFileOfItsFolder)
        g_folder = QFileInfo(file).absolutePath().toUtf8() + '/';
    g_stopAt = k;
    g_atWrite = atWrite ? std::move(atWrite) : std::function<void()>([fd] { stopHere(fd); });
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.zName = "ox-stop-at-write";
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = xOpen;
    g_vfs.pNext = nullptr;
    sqlite3_vfs_register(&g_vfs, 1);
}

long fileWritesCounted() { return g_writes; }

bool waitUntilStopped(QProcess &child, QByteArray *said)
{
    bool stopped = false;
    // No time limit of its own beyond the test's: a loaded machine may take long to get there.
    while (!stopped && (child.canReadLine() || child.waitForReadyRead(-1))) {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine();
            if (said)
                *said += line;
            if (line == "stopped\n") {
                stopped = true;
                break;
            }
        }
    }
    return stopped;
}

bool killWhenStopped(QProcess &child, QByteArray *said)
{
    const bool stopped = waitUntilStopped(child, said);
    if (stopped)
        child.kill();
    child.waitForFinished(-1);
    if (said)
        *said += child.readAll();
    return stopped;
}

bool waitUntilStopped(int readEnd)
{
    QByteArray heard;
    char buf[64];
    while (!heard.contains("stopped\n")) {
        const ssize_t n = ::read(readEnd, buf, sizeof buf);
        if (n > 0)
            heard.append(buf, n);
        else if (n == 0 || errno != EINTR)
            break; // the child ended (every writing end closed)
    }
    return heard.contains("stopped\n");
}

bool killWhenStopped(pid_t pid, int readEnd)
{
    const bool stopped = waitUntilStopped(readEnd);
    if (stopped)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return stopped;
}

} // namespace oxtest
