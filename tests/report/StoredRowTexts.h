#pragma once
// A table's rows as the file stores them, for comparing two runs' files row for row.
#include "platform/db/Database.h"

#include <QStringList>

namespace reporttest {

// Every row of `table` in stored order, one text each: the cells joined by '|', Null as "<null>".
inline QStringList storedRows(db::Database &database, const QString &table)
{
    QStringList rows;
    database.readRows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table), {}, [](const QStringList &) {},
                      [&rows](const QVariantList &values) {
                          QStringList cells;
                          for (const QVariant &v : values)
                              cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                          rows << cells.join(QLatin1Char('|'));
                      });
    return rows;
}

} // namespace reporttest
