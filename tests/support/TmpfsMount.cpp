#include "TmpfsMount.h"

#include <QDir>
#include <QFile>
#include <sys/mount.h>
#include <unistd.h>

namespace oxtest {

TmpfsMount::TmpfsMount(const QString &folder, qint64 bytes) : m_folder(folder)
{
    QDir().mkpath(folder);
    if (::geteuid() != 0)
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

TmpfsMount::~TmpfsMount()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool TmpfsMount::makeReadOnly()
{
    return m_mounted &&
           ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace oxtest
