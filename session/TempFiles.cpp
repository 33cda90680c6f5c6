/*
 * Finds and removes temporary files left beside the databases, and flushes files and folders to
 * the disk. A guard is made for a path; its base class is given a function that lists the
 * leftovers, minus the databases in use. The two sync functions stand apart and serve code that
 * writes or renames files.
 */
#include "TempFiles.h"

#include "Session.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace session {
namespace {

// Every path the program has a database at now: such a file is never a leftover.
QStringList databasesInUse(const Session &s)
{
    // Both sources are needed: a stored path may have no open handle yet, and an open database may
    // lie at neither stored path.
    QStringList out;
    for (const QString &p : {s.strTankDataPath, s.strClientPath})
        if (!p.isEmpty())
            out << p;
    for (db::Database *d : s.dbEngine().openDatabases())
        if (d)
            out << d->path();
    return out;
}

} // namespace

QString compactTempPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QString temp = path;
    temp[temp.size() - 1] = QLatin1Char('N');
    return temp;
}

QStringList leftoverTempFiles(const QString &path, const QStringList &keep)
{
    QStringList out = ox::leftoverCopies(path, keep);
    if (path.isEmpty())
        return out;
    // The compaction's copy and its journal.
    QStringList kept{ox::canonicalPath(path)};
    for (const QString &k : keep)
        kept << ox::canonicalPath(k);
    // Compared in canonical form, so another spelling or a link still matches. `path` itself is in
    // the list because the name can map to itself: "client1.mdN" gives "client1.mdN".
    const QString compact = compactTempPath(path);
    for (const QString &file : {compact, compact + QStringLiteral("-journal")})
        if (QFileInfo(file).isFile() && !kept.contains(ox::canonicalPath(file)))
            out << file;
    return out;
}

// The base gets a function, not a ready list, so the folder and the open databases are looked at
// when it calls.
TempFolderGuard::TempFolderGuard(const Session &session, const QString &path, const QStringList &keep)
    : ox::TempFolderGuard(path, [&] { return leftoverTempFiles(path, keep + databasesInUse(session)); })
{
}

// Each guard lives for one pass of the loop. All the paths are kept in every pass, so one database
// is not taken for the leftover of another.
void removeLeftoverTempFiles(const Session &session, const QStringList &databasePaths)
{
    for (const QString &p : databasePaths)
        TempFolderGuard guard(session, p, databasePaths);
}

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // The reason is taken before close(), which may overwrite errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        throw db::DbError(db::ErrGeneral, QStringLiteral("Could not write '%1' to the disk: %2").arg(path, reason));
    }
    ::close(fd);
}

void syncFolderOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace session
