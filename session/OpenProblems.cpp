/*
 * Turns the failure of opening a database into words for the user, and tests beforehand whether a
 * file can be written. Errors come in as std::exception and are cast to DbError; one of another
 * type is never "in use" and is described by its what() text.
 */
#include "OpenProblems.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace session {

namespace {
const db::DbError *asDbError(const std::exception &e) { return dynamic_cast<const db::DbError *>(&e); }
} // namespace

bool isInUse(const std::exception &e)
{
    const db::DbError *d = asDbError(e);
    return d && d->number() == db::ErrFileInUse;
}

QString inUseMessage(const QString &path)
{
    return db::inUseText(QDir::toNativeSeparators(path));
}

QString locateReason(const std::exception &e)
{
    const db::DbError *d = asDbError(e);
    if (d && d->number() == db::ErrFileNotFound)
        return QString();
    const QString why = d ? d->description() : QString::fromLocal8Bit(e.what());
    return why + QStringLiteral("  Please locate another file.");
}

void checkWritable(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return; // the opening names what is wrong
    const QByteArray file = QFile::encodeName(fi.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(fi.absolutePath());
    // SQLite-style journals need a new file beside the database, so the folder must allow writing
    // (W_OK) and reaching its entries (X_OK).
    if (::access(file.constData(), W_OK) == 0 && ::access(folder.constData(), W_OK | X_OK) == 0)
        return;
    // errno belongs to the access() call that failed, as the && stops there. Read it before any
    // other call can change it.
    const QString why = errno == EROFS ? QStringLiteral("it is on a read-only file system")
                                       : QStringLiteral("you may not change it or its folder");
    throw db::DbError(kErrReadOnly, QStringLiteral("The database '%1' is read-only (%2): changes to it cannot be saved.")
                                        .arg(QDir::toNativeSeparators(path), why));
}

} // namespace session
