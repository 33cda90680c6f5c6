#include "TempFiles.h"

#include "AppState.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace app {
namespace {

QString canonical(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

// Every path the program has a database at now: such a file is never a leftover.
QStringList databasesInUse()
{
    QStringList out;
    const AppState &s = state();
    for (const QString &p : {s.strTankDataPath, s.strClientPath})
        if (!p.isEmpty())
            out << p;
    for (db::Database *d : engine().openDatabases())
        if (d)
            out << d->path();
    return out;
}

int openFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    QStringList out;
    if (path.isEmpty())
        return out;
    const QFileInfo fi(path);
    const QDir dir = fi.absoluteDir();
    if (!dir.exists())
        return out;
    QStringList kept{canonical(path)};
    for (const QString &k : keep)
        kept << canonical(k);

    // Backup, restore and new-database copies: ".<name>.<8 hex>.tmp", and the engine's own
    // ".<that name>.<32 hex>.tmp" inside it; each may have a journal.
    const QRegularExpression copyName(QStringLiteral("^\\.+%1(\\.[0-9a-f]{8}\\.tmp|\\.[0-9a-f]{32}\\.tmp)+(-journal)?$")
                                          .arg(QRegularExpression::escape(fi.fileName())));
    const QString compactName = QFileInfo(compactTempPath(path)).fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        const bool ours = copyName.match(name).hasMatch() || name == compactName
                          || name == compactName + QStringLiteral("-journal");
        if (!ours)
            continue;
        const QString file = dir.filePath(name);
        if (kept.contains(canonical(file)))
            continue;
        out << file;
    }
    return out;
}

TempFolderGuard::TempFolderGuard(const QString &path, const QStringList &keep)
{
    m_fd = openFolder(path);
    if (m_fd < 0)
        return; // a folder we cannot open we cannot clean either; the operation reports its own errors
    // Only when no other operation (of this or another process) works in the folder.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        for (const QString &file : leftoverTempFiles(path, keep + databasesInUse()))
            QFile::remove(file);
    }
    ::flock(m_fd, LOCK_SH);
}

TempFolderGuard::~TempFolderGuard()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

void removeLeftoverTempFiles(const QStringList &databasePaths)
{
    for (const QString &p : databasePaths)
        TempFolderGuard guard(p, databasePaths);
}

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        throw db::DbError(db::ErrGeneral, QStringLiteral("Could not write '%1' to the disk: %2").arg(path, reason));
    }
    ::close(fd);
}

void syncFolderOf(const QString &path)
{
    const int fd = openFolder(path);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace app
