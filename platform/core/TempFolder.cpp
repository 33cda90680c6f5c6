#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ox {

namespace {

int openFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

QString tempFileBeside(const QString &path)
{
    const QFileInfo fi(path);
    return fi.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(fi.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
}

QString canonicalPath(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

QString replacedFile(const QString &path)
{
    const QFileInfo link(path);
    const QString target = link.isSymLink() ? link.canonicalFilePath() : QString();
    return target.isEmpty() ? path : target;
}

QStringList leftoverCopies(const QString &path, const QStringList &keep)
{
    QStringList out;
    if (path.isEmpty())
        return out;
    const QFileInfo fi(path);
    const QDir dir = fi.absoluteDir();
    if (!dir.exists())
        return out;
    QStringList kept{canonicalPath(path)};
    for (const QString &k : keep)
        kept << canonicalPath(k);
    // ".<name>.<8 hex>.tmp", and a copy's own ".<that name>.<32 hex>.tmp" inside it.
    const QRegularExpression copyName(QStringLiteral("^\\.+%1(\\.[0-9a-f]{8}\\.tmp|\\.[0-9a-f]{32}\\.tmp)+(-journal)?$")
                                          .arg(QRegularExpression::escape(fi.fileName())));
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        if (!copyName.match(name).hasMatch())
            continue;
        const QString file = dir.filePath(name);
        if (!kept.contains(canonicalPath(file)))
            out << file;
    }
    return out;
}

TempFolderGuard::TempFolderGuard(const QString &path, const std::function<QStringList()> &leftovers)
{
    m_fd = openFolder(path);
    if (m_fd < 0)
        return; // a folder we cannot open we cannot clean either; the operation reports its own errors
    // Only when no other operation (of this or another process) works in the folder.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        for (const QString &file : leftovers())
            QFile::remove(file);
    }
    ::flock(m_fd, LOCK_SH);
}

TempFolderGuard::TempFolderGuard(const QString &path) : TempFolderGuard(path, [&path] { return leftoverCopies(path); }) {}

TempFolderGuard::~TempFolderGuard()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

} // namespace ox
