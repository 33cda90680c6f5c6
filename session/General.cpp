/*
 * Cuts paths and names apart as plain text, without touching the disk; samePath alone asks the
 * file system.
 */
#include "General.h"

#include "platform/core/Reporting.h"

#include <QDir>
#include <QFileInfo>

namespace session {
namespace {
qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}
} // namespace

QString FileBaseName(const QString &path)
{
    // With no separator the index is -1, so mid(0) keeps the whole text. "C:\data\tank.old.mdb"
    // gives the name "tank.old.mdb" and then "tank", as the first dot counts, not the last.
    const QString name = path.mid(lastSeparator(path) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString FolderOfPath(const QString &path)
{
    const qsizetype sep = lastSeparator(path);
    return sep < 0 ? QString() : path.left(sep);
}

QString AfterFirstDot(QString &name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    return name;
}

bool samePath(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QFileInfo fa(a), fb(b);
    // A missing file has an empty canonical path, so without this test two different missing files
    // would compare as equal.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace session
