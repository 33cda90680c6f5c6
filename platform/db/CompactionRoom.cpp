#include "CompactionRoom.h"

#include "DbInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace db::detail {

QString sqliteTempFolder()
{
    QList<QByteArray> candidates;
    if (sqlite3_temp_directory)
        candidates << QByteArray(sqlite3_temp_directory);
    candidates << qgetenv("SQLITE_TMPDIR") << qgetenv("TMPDIR") << "/var/tmp" << "/usr/tmp" << "/tmp" << ".";
    for (const QByteArray &dir : candidates) {
        struct stat st = {};
        if (!dir.isEmpty() && ::stat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode)
            && ::access(dir.constData(), W_OK | X_OK) == 0)
            return QFileInfo(QFile::decodeName(dir)).absoluteFilePath();
    }
    return QString();
}

namespace {

struct Disk {
    bool known = false;
    dev_t device = 0;
    qint64 free = 0; // bytes an ordinary user may still write
};

Disk diskOf(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st = {};
    struct statvfs vfs = {};
    if (::stat(name.constData(), &st) != 0 || ::statvfs(name.constData(), &vfs) != 0)
        return {};
    return {true, st.st_dev, qint64(vfs.f_bavail) * qint64(vfs.f_frsize)};
}

// "512 KB", "1.3 MB": rounded up, so that the room named is never less than the room needed.
QString sizeText(qint64 bytes)
{
    const qint64 kb = (bytes + 1023) / 1024;
    if (kb < 1024)
        return QStringLiteral("%1 KB").arg(kb);
    const qint64 tenthsOfMb = (bytes * 10 + (1 << 20) - 1) >> 20;
    return QStringLiteral("%1.%2 MB").arg(tenthsOfMb / 10).arg(tenthsOfMb % 10);
}

struct Need {
    QString folder;
    Disk disk;
    qint64 bytes;
    QString what;
};

} // namespace

void checkCompactionRoom(const QString &path, qint64 compactedBytes, qint64 pageSize)
{
    // The journal holds each replaced page with its number and checksum, after a header sector.
    const qint64 journal = compactedBytes + compactedBytes / pageSize * 8 + 2 * pageSize;
    const qint64 copy = compactedBytes + 2 * pageSize;
    const QString beside = QFileInfo(path).absolutePath();
    std::vector<Need> needs{{beside, diskOf(beside), journal, QStringLiteral("its journal, beside the file")}};
    const QString temp = sqliteTempFolder();
    const Disk tempDisk = temp.isEmpty() ? Disk() : diskOf(temp);
    if (tempDisk.known && needs[0].disk.known && tempDisk.device == needs[0].disk.device) {
        needs[0].bytes += copy;
        needs[0].what = QStringLiteral("its temporary copy in '%1' and its journal, beside the file")
                            .arg(QDir::toNativeSeparators(temp));
    } else if (tempDisk.known) {
        needs.push_back({temp, tempDisk, copy, QStringLiteral("its temporary copy")});
    }
    QStringList lacking;
    for (const Need &n : needs)
        if (n.disk.known && n.disk.free < n.bytes)
            lacking << QStringLiteral("The folder '%1' lacks %2 of free space: the compaction writes %3 there (%4) and %5 "
                                      "are free.")
                           .arg(QDir::toNativeSeparators(n.folder), sizeText(n.bytes - n.disk.free), sizeText(n.bytes),
                                n.what, sizeText(n.disk.free));
    if (!lacking.isEmpty())
        raise(ErrGeneral, QStringLiteral("Could not compact '%1'. %2 The file was left as it is.")
                              .arg(QDir::toNativeSeparators(path), lacking.join(QLatin1Char(' '))));
}

} // namespace db::detail
