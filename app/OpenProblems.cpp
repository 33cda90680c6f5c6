#include "OpenProblems.h"

#include "platform/db/DbError.h"

#include <QDir>

namespace app {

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
    return QStringLiteral("The database %1 is in use by another program.").arg(QDir::toNativeSeparators(path));
}

QString locateReason(const std::exception &e)
{
    const db::DbError *d = asDbError(e);
    if (d && d->number() == db::ErrItemNotFound)
        return d->description() + QStringLiteral("  Please locate another file.");
    return QString();
}

} // namespace app
