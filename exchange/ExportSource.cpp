#include "ExportSource.h"

#include "exchange/rules/ExportRules.h"

#include <QHash>

namespace exchange {

namespace {

// Column types of the tables a statement reads, by lower-case column name (the first table
// that has a column of that name wins, which is how the profile statement names them).
QHash<QString, db::FieldType> columnTypes(db::Database &source, const QStringList &tables)
{
    QHash<QString, db::FieldType> types;
    for (const QString &t : tables) {
        if (!source.hasTable(t))
            continue;
        for (const db::FieldInfo &f : source.fields(t)) {
            const QString key = f.name.toLower();
            if (!types.contains(key))
                types.insert(key, f.type);
        }
    }
    return types;
}

bool isText(db::FieldType t) { return t == db::FieldType::Text || t == db::FieldType::Memo; }

} // namespace

ExportSource openExportSource(db::Database &source, const QString &tableName, const QString &selection, bool profile)
{
    ExportSource s;
    const rules::ExportStatement st = rules::exportStatement(tableName, selection, profile);
    s.statement = st.text();
    const bool joined = profile && !selection.isEmpty();
    const QStringList tables = joined ? QStringList{QStringLiteral("profile names"), QStringLiteral("profile components")}
                                      : QStringList{tableName};
    const QHash<QString, db::FieldType> types = columnTypes(source, tables);
    s.rows = source.openDynaset(s.statement);
    const int n = s.rows->fieldCount();
    // One pass in the database for the row count and the widest text of each text column.
    QStringList measures{QStringLiteral("count(*)")};
    std::vector<int> measured;
    for (int i = 0; i < n; ++i) {
        ExportColumn c;
        c.name = s.rows->fieldName(i);
        c.type = types.value(c.name.toLower(), db::FieldType::Text);
        s.columns.push_back(c);
        if (isText(c.type)) {
            const QString column = joined ? st.columns.value(i) : db::quoteName(c.name);
            measures.append(QStringLiteral("max(length(") + column + QStringLiteral("))"));
            measured.push_back(i);
        }
    }
    auto m = source.openDynaset(QStringLiteral("SELECT ") + measures.join(QStringLiteral(", ")) + st.from);
    if (!(m->bof() && m->eof())) {
        m->moveFirst();
        s.rowCount = qint64(db::nzDouble(m->value(0)));
        for (size_t k = 0; k < measured.size(); ++k)
            s.columns[size_t(measured[k])].textWidth = int(db::nzDouble(m->value(int(k) + 1)));
    }
    return s;
}

} // namespace exchange
