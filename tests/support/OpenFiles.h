#pragma once
// The files a process has open in a folder, as /proc lists them: a file being written without
// a name yet shows as "<folder>/#<inode> (deleted)". What a check waits for when it must know
// that a file is being written, instead of waiting for a time.
#include <QDir>
#include <QFile>
#include <QStringList>

namespace oxtest {

inline QStringList openFilesIn(qint64 pid, const QString &folder)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    QStringList out;
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString link = QFile::symLinkTarget(fds.filePath(fd));
        if (link.startsWith(folder + QLatin1Char('/')))
            out << link;
    }
    return out;
}

} // namespace oxtest
