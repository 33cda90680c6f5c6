#pragma once
// Disks with little room for a compaction: SQLite's temporary folder pointed elsewhere, a folder
// filled up to a given free room, and the amount a refusal names read back.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/statvfs.h>

namespace dbtest {

// SQLite writes its temporary files into `folder` for the life of the object.
class SqliteTempFolder {
public:
    explicit SqliteTempFolder(const QString &folder) : m_old(sqlite3_temp_directory)
    {
        sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(folder).constData());
    }
    ~SqliteTempFolder()
    {
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = m_old;
    }
    SqliteTempFolder(const SqliteTempFolder &) = delete;
    SqliteTempFolder &operator=(const SqliteTempFolder &) = delete;

private:
    char *m_old;
};

inline qint64 freeBytes(const QString &folder)
{
    struct statvfs vfs = {};
    return ::statvfs(QFile::encodeName(folder).constData(), &vfs) == 0 ? qint64(vfs.f_bavail) * qint64(vfs.f_frsize) : -1;
}

// Writes the file "filler" into `folder` until about `room` bytes of its disk stay free.
inline void leaveFree(const QString &folder, qint64 room)
{
    QFile f(QDir(folder).filePath(QStringLiteral("filler")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    const QByteArray block(4096, 'f');
    while (freeBytes(folder) - block.size() >= room)
        ASSERT_EQ(f.write(block), block.size());
    f.flush();
}

// Gives the disk of `folder` back `bytes` of what leaveFree took (whole blocks of the disk).
inline void giveBack(const QString &folder, qint64 bytes)
{
    const QString filler = QDir(folder).filePath(QStringLiteral("filler"));
    const qint64 block = 4096;
    ASSERT_TRUE(QFile::resize(filler, std::max<qint64>(0, QFileInfo(filler).size() - (bytes + block - 1) / block * block)));
}

// The folder a refused compaction names as lacking room, and the amount it names (in bytes).
struct Lacking {
    QString folder;
    qint64 bytes = 0;
};
inline std::vector<Lacking> lackingRoom(const QString &message)
{
    std::vector<Lacking> out;
    static const QRegularExpression named(QStringLiteral("The folder '([^']+)' lacks ([0-9.]+) (KB|MB) of free space"));
    for (auto it = named.globalMatch(message); it.hasNext();) {
        const auto m = it.next();
        const double unit = m.captured(3) == QLatin1String("KB") ? 1024.0 : 1048576.0;
        out.push_back({m.captured(1), qint64(m.captured(2).toDouble() * unit + 0.5)});
    }
    return out;
}

} // namespace dbtest
