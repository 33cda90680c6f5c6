#include "OwnColumns.h"

namespace emission {

QStringList ownColumns(const QString &table)
{
    QStringList columns;
    if (table.compare(QLatin1String("components"), Qt::CaseInsensitive) == 0)
        for (const char *name : kOwnComponentColumns)
            columns << QString::fromLatin1(name);
    return columns;
}

} // namespace emission
