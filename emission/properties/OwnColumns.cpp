/*
 * Tells which columns of a stored row belong to the program, by table name or, for a mixture, by
 * the row's own settings.
 */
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

QStringList ownMixtureColumns(bool heated, const QString &composition, const QString &option)
{
    QStringList columns;
    if (!heated)
        columns << QStringLiteral("ALS_TEMP") << QStringLiteral("MLS_TEMP") << QStringLiteral("XLS_TEMP")
                << QStringLiteral("BULK_TEMP");
    // Independent of the test above: an unheated single chemical gets all ten columns, a heated
    // mixture with partial speciation none.
    if (composition == QLatin1String("Single") || option == QLatin1String("Full Speciation"))
        columns << QStringLiteral("MOLWT") << QStringLiteral("VP_MOLWT") << QStringLiteral("L_DENS")
                << QStringLiteral("VP") << QStringLiteral("VP_MIN") << QStringLiteral("VP_MAX");
    return columns;
}

} // namespace emission
