#include "ColumnCheck.h"

#include <QDir>

namespace db {

namespace {

const TableSchema *schemaTable(DatabaseKind kind, const QString &name)
{
    for (const TableSchema &t : schemaFor(kind)) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
        for (const QString &alias : t.aliases)
            if (alias.compare(name, Qt::CaseInsensitive) == 0)
                return &t;
    }
    return nullptr;
}

} // namespace

bool isAddedLaterColumn(const QString &table, const QString &column)
{
    return table.compare(QLatin1String("emission"), Qt::CaseInsensitive) == 0
           && column.compare(QLatin1String("CAS"), Qt::CaseInsensitive) == 0;
}

std::vector<MissingColumn> missingColumns(Database &database, DatabaseKind kind)
{
    std::vector<MissingColumn> out;
    for (const QString &name : requiredTables(kind)) {
        const TableSchema *table = schemaTable(kind, name);
        if (!table)
            continue;
        QStringList present;
        for (const FieldInfo &f : database.fields(name))
            present << f.name;
        for (const ColumnSchema &c : table->columns)
            if (!present.contains(c.name, Qt::CaseInsensitive))
                out.push_back({table->name, c.name});
    }
    return out;
}

void checkColumns(Database &database, DatabaseKind kind)
{
    for (const MissingColumn &m : missingColumns(database, kind)) {
        if (isAddedLaterColumn(m.table, m.column))
            continue;
        throw DbError(ErrItemNotFound, QStringLiteral("The table '%1' of '%2' has no column '%3'.")
                                           .arg(m.table, QDir::toNativeSeparators(database.path()), m.column));
    }
}

} // namespace db
