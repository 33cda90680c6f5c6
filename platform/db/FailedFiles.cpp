/*
 * Stands in as SQLite's default file layer and hands each call on to the layer that was the
 * default before. watchFileFailures finds that layer, keeps it in g_real and has to run before a
 * connection opens, since xOpen and the rest go through g_real. xOpen ties a file to the name of
 * its database; from then on noteFull and noteLock look at the results of the calls that write,
 * grow or lock it. What they find lands in t_noted, one per thread, and stays until takeFullFile
 * or takeBusyFile, called on that same thread, reads and empties it.
 */
#include "FailedFiles.h"

#include <cstring>
#include <sqlite3.h>
#include <string>

namespace db::detail {

namespace {

struct Noted {
    FullFile::Kind full = FullFile::None;
    std::string fullDatabase;
    std::string busy;
};
thread_local Noted t_noted;

// Set once in watchFileFailures before the layer is registered, and read without a lock
// afterwards.
sqlite3_vfs *g_real = nullptr;

// A file of the layer: SQLite's own file follows it in the same block.
struct File {
    // Must stay the first member: SQLite holds a sqlite3_file pointer, and of() casts that same
    // address back to File.
    sqlite3_file base;
    int flags;
    std::string database; // the database file it belongs to; empty for a temporary file
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};
File *of(sqlite3_file *f) { return reinterpret_cast<File *>(f); }

constexpr int kTemporaryKinds =
    SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL;

// Hands rc back unchanged, so a call can be wrapped in place. The low byte is the primary code,
// which extended codes keep. A later success does not erase the note.
int noteFull(File *f, int rc)
{
    if ((rc & 0xff) == SQLITE_FULL) {
        const bool temporary = f->database.empty() || (f->flags & kTemporaryKinds);
        t_noted.full = temporary ? FullFile::Temporary : FullFile::Database;
        t_noted.fullDatabase = temporary ? std::string() : f->database;
    }
    return rc;
}

// SQLite waits on one file at a time: a lock taken after a refused one ends that wait, and a
// "busy" no lock was refused for (a commit with statements still reading) names no file.
int noteLock(File *f, int rc)
{
    // Errors other than busy leave the note as it was.
    if ((rc & 0xff) == SQLITE_BUSY)
        t_noted.busy = f->database;
    else if (rc == SQLITE_OK)
        t_noted.busy.clear();
    return rc;
}

// SQLite owns the block and knows nothing of the std::string inside it, so the destructor is run
// by hand, after the real file behind it has been closed.
int xClose(sqlite3_file *f)
{
    sqlite3_file *r = of(f)->real();
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    of(f)->~File();
    return rc;
}
int xRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 at)
{
    return of(f)->real()->pMethods->xRead(of(f)->real(), buf, n, at);
}
int xWrite(sqlite3_file *f, const void *buf, int n, sqlite3_int64 at)
{
    return noteFull(of(f), of(f)->real()->pMethods->xWrite(of(f)->real(), buf, n, at));
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    return noteFull(of(f), of(f)->real()->pMethods->xTruncate(of(f)->real(), size));
}
// Room may run out only when cached data reach the disk, so a sync is checked like a write.
int xSync(sqlite3_file *f, int flags) { return noteFull(of(f), of(f)->real()->pMethods->xSync(of(f)->real(), flags)); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return of(f)->real()->pMethods->xFileSize(of(f)->real(), size); }
int xLock(sqlite3_file *f, int level) { return noteLock(of(f), of(f)->real()->pMethods->xLock(of(f)->real(), level)); }
// Not passed through noteLock: giving a lock back leaves a noted busy file in place.
int xUnlock(sqlite3_file *f, int level) { return of(f)->real()->pMethods->xUnlock(of(f)->real(), level); }
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), out);
}
// Some controls, such as the size hint, make the file grow and can therefore run out of room.
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return noteFull(of(f), of(f)->real()->pMethods->xFileControl(of(f)->real(), op, arg));
}
int xSectorSize(sqlite3_file *f) { return of(f)->real()->pMethods->xSectorSize(of(f)->real()); }
int xDeviceCharacteristics(sqlite3_file *f)
{
    return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
}
// With extend set this may enlarge the shared-memory file; a failure is noted under the database
// it serves.
int xShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return noteFull(of(f), of(f)->real()->pMethods->xShmMap(of(f)->real(), region, size, extend, out));
}
// In WAL mode readers and writers lock through here, not only through xLock.
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return noteLock(of(f), of(f)->real()->pMethods->xShmLock(of(f)->real(), offset, n, flags));
}
void xShmBarrier(sqlite3_file *f) { of(f)->real()->pMethods->xShmBarrier(of(f)->real()); }
int xShmUnmap(sqlite3_file *f, int deleteFlag) { return of(f)->real()->pMethods->xShmUnmap(of(f)->real(), deleteFlag); }
int xFetch(sqlite3_file *f, sqlite3_int64 at, int n, void **out)
{
    return of(f)->real()->pMethods->xFetch(of(f)->real(), at, n, out);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 at, void *p) { return of(f)->real()->pMethods->xUnfetch(of(f)->real(), at, p); }

// One table per version of the methods SQLite's own file offers: the layer offers no more.
const sqlite3_io_methods kMethods[3] = {
    {1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
     xSectorSize, xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {2, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
     xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, nullptr, nullptr},
    {3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
     xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch},
};

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    // SQLite hands over raw memory of szOsFile bytes, so the File is constructed in place.
    File *file = new (f) File{};
    file->flags = flags;
    if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)))
        file->database = sqlite3_filename_database(name);
    else if (name && !(flags & kTemporaryKinds))
        file->database = name;
    sqlite3_file *real = file->real();
    // Zeroed so that a null pMethods after the call shows that the real layer opened nothing.
    std::memset(real, 0, size_t(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, real, flags, outFlags);
    // With null methods SQLite does not call xClose, so the File has to be destroyed here. If the
    // real layer did set its methods, even on an error, xClose follows and does that.
    if (!real->pMethods) {
        file->~File();
        f->pMethods = nullptr;
        return rc;
    }
    const int version = real->pMethods->iVersion;
    // Version 1 takes table 0, version 2 table 1, version 3 and above table 2.
    f->pMethods = &kMethods[version >= 3 ? 2 : version >= 2 ? 1 : 0];
    return rc;
}

// These calls pass g_real instead of the layer's own pointer, because a VFS may read its private
// data from that argument.
int xDelete(sqlite3_vfs *, const char *name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int xAccess(sqlite3_vfs *, const char *name, int flags, int *out) { return g_real->xAccess(g_real, name, flags, out); }
int xFullPathname(sqlite3_vfs *, const char *name, int n, char *out) { return g_real->xFullPathname(g_real, name, n, out); }
void *xDlOpen(sqlite3_vfs *, const char *name) { return g_real->xDlOpen(g_real, name); }
void xDlError(sqlite3_vfs *, int n, char *out) { g_real->xDlError(g_real, n, out); }
void (*xDlSym(sqlite3_vfs *, void *h, const char *sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void xDlClose(sqlite3_vfs *, void *h) { g_real->xDlClose(g_real, h); }
int xRandomness(sqlite3_vfs *, int n, char *out) { return g_real->xRandomness(g_real, n, out); }
int xSleep(sqlite3_vfs *, int us) { return g_real->xSleep(g_real, us); }
int xCurrentTime(sqlite3_vfs *, double *out) { return g_real->xCurrentTime(g_real, out); }
int xGetLastError(sqlite3_vfs *, int n, char *out) { return g_real->xGetLastError(g_real, n, out); }
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out) { return g_real->xCurrentTimeInt64(g_real, out); }
int xSetSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr p)
{
    return g_real->xSetSystemCall(g_real, name, p);
}
sqlite3_syscall_ptr xGetSystemCall(sqlite3_vfs *, const char *name) { return g_real->xGetSystemCall(g_real, name); }
const char *xNextSystemCall(sqlite3_vfs *, const char *name) { return g_real->xNextSystemCall(g_real, name); }

} // namespace

void watchFileFailures()
{
    // The initializer of a local static runs once, even when several threads arrive together.
    static const bool once = [] {
        g_real = sqlite3_vfs_find(nullptr);
        // The layer declares version 3 and forwards the system-call methods that came with it.
        // Over an older layer nothing is registered, and the notes stay empty.
        if (!g_real || g_real->iVersion < 3)
            return false;
        // Static because SQLite keeps the pointer and links the struct into its list. The file
        // size covers both parts of the block: File first, the real file behind it.
        static sqlite3_vfs layer = {
            3, int(sizeof(File)) + g_real->szOsFile, g_real->mxPathname, nullptr, "failed-files", nullptr,
            xOpen, xDelete, xAccess, xFullPathname, xDlOpen, xDlError, xDlSym, xDlClose, xRandomness, xSleep,
            xCurrentTime, xGetLastError, xCurrentTimeInt64, xSetSystemCall, xGetSystemCall, xNextSystemCall};
        return sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
    }();
    (void)once;
}

// Reading resets the note, so a second call without a new failure gives None.
FullFile takeFullFile()
{
    FullFile out;
    out.kind = t_noted.full;
    out.database = QString::fromStdString(t_noted.fullDatabase);
    t_noted.full = FullFile::None;
    t_noted.fullDatabase.clear();
    return out;
}

QString takeBusyFile()
{
    const QString out = QString::fromStdString(t_noted.busy);
    t_noted.busy.clear();
    return out;
}

} // namespace db::detail
