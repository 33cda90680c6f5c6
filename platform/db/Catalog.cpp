// What a database file holds: its tables in declared order with their aliases, and each table's
// fields and the program's index names, read from the file's own registry tables.
#include "DbInternal.h"
#include "JetSql.h"
#include "Schema.h"

#include <algorithm>

namespace db::detail {

const IndexInfo *TableInfo::index(const QString &name) const
{
    for (const IndexInfo &i : indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

namespace {

bool hasTableRaw(Conn &conn, const QString &alias, const QString &name)
{
    Query q(conn, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?").arg(quoteId(alias)));
    q.bind(0, name);
    return q.next();
}

FieldType typeFromDecl(const QString &decl, int *size)
{
    const QString d = decl.toUpper();
    *size = 0;
    const int open = int(d.indexOf(QLatin1Char('(')));
    if (open >= 0)
        *size = d.mid(open + 1, d.indexOf(QLatin1Char(')')) - open - 1).trimmed().toInt();
    if (d.contains(QLatin1String("COUNTER")))
        return FieldType::Counter;
    if (d.contains(QLatin1String("YESNO")) || d.contains(QLatin1String("BOOL")) || d.contains(QLatin1String("BIT")))
        return FieldType::YesNo;
    if (d.contains(QLatin1String("INT")) || d.contains(QLatin1String("LONG")))
        return FieldType::Long;
    if (d.contains(QLatin1String("MEMO")))
        return FieldType::Memo;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB")))
        return FieldType::Text;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return FieldType::DateTime;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")) ||
        d.contains(QLatin1String("NUM")) || d.contains(QLatin1String("DEC")))
        return FieldType::Double;
    return FieldType::Text;
}

} // namespace

void loadTables(Conn &conn, DbState &st)
{
    if (st.tablesLoaded)
        return;
    st.invalidate();
    const QString schema = quoteId(st.alias);
    QStringList natural;
    {
        Query q(conn, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                     "'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE '\\_ox\\_%' ESCAPE '\\' ORDER BY rowid")
                          .arg(schema));
        while (q.next())
            natural << q.value(0).toString();
    }
    QStringList ordered;
    if (hasTableRaw(conn, st.alias, QStringLiteral("_ox_tables"))) {
        Query q(conn, QStringLiteral("SELECT name, aliases FROM %1._ox_tables ORDER BY ordinal").arg(schema));
        while (q.next()) {
            const QString name = q.value(0).toString();
            const auto it = std::find_if(natural.begin(), natural.end(), [&](const QString &n) {
                return n.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == natural.end())
                continue;
            ordered << *it;
            for (const QString &a : q.value(1).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                st.aliasToTable.insert(a.toLower(), *it);
            natural.erase(it);
        }
    }
    st.tables = ordered + natural;
    st.tablesLoaded = true;
}

QString resolveTable(Conn &conn, DbState &st, const QString &name)
{
    loadTables(conn, st);
    for (const QString &t : st.tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    const QString viaAlias = st.aliasToTable.value(name.toLower());
    if (!viaAlias.isEmpty())
        return viaAlias;
    // Spellings the program uses for a table of its schema.
    if (const TableSchema *ts = findTableSchema(name)) {
        QStringList names = ts->aliases;
        names.prepend(ts->name);
        for (const QString &n : names)
            for (const QString &t : st.tables)
                if (t.compare(n, Qt::CaseInsensitive) == 0)
                    return t;
    }
    return QString();
}

std::shared_ptr<TableInfo> tableInfo(Conn &conn, DbState &st, const QString &realName)
{
    const QString lower = realName.toLower();
    if (auto it = st.info.find(lower); it != st.info.end())
        return *it;
    auto info = std::make_shared<TableInfo>();
    info->name = realName;
    info->keyCol = QStringLiteral("rowid");
    const QString schema = quoteId(st.alias);

    struct Raw {
        ColumnInfo c;
        int cid;
        QString dflt;
    };
    std::vector<Raw> raw;
    {
        Query q(conn, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, quoteId(realName)));
        while (q.next()) {
            const QString name = q.value(1).toString();
            if (name.compare(QLatin1String("_rowkey"), Qt::CaseInsensitive) == 0 && q.value(5).toInt() == 1) {
                info->keyCol = name;
                continue;
            }
            Raw r;
            r.cid = q.value(0).toInt();
            r.c.name = name;
            r.c.type = typeFromDecl(q.value(2).toString(), &r.c.size);
            r.c.ordinal = r.cid;
            r.dflt = q.value(4).toString();
            raw.push_back(r);
        }
    }
    if (raw.empty() && info->keyCol == QLatin1String("rowid"))
        raise(ErrObjectNotFound, QStringLiteral("The table '%1' was not found.").arg(realName));

    const bool registry = hasTableRaw(conn, st.alias, QStringLiteral("_ox_fields"));
    if (registry) {
        Query q(conn, QStringLiteral("SELECT name, ordinal, type, size FROM %1._ox_fields WHERE tbl = ?").arg(schema));
        q.bind(0, realName);
        while (q.next()) {
            for (Raw &r : raw) {
                if (r.c.name.compare(q.value(0).toString(), Qt::CaseInsensitive) != 0)
                    continue;
                bool ok = false;
                const FieldType t = typeFromName(q.value(2).toString(), &ok);
                if (ok)
                    r.c.type = t;
                r.c.size = q.value(3).toInt();
                r.c.ordinal = q.value(1).toInt();
            }
        }
    }
    std::stable_sort(raw.begin(), raw.end(), [](const Raw &a, const Raw &b) { return a.c.ordinal < b.c.ordinal; });
    for (Raw &r : raw) {
        if (!r.dflt.isEmpty()) {
            Query q(conn, QStringLiteral("SELECT ") + r.dflt);
            if (q.next()) {
                r.c.defaultValue = q.value(0);
                r.c.hasDefault = true;
            }
        }
        info->colByName.insert(r.c.name.toLower(), int(info->cols.size()));
        info->cols.push_back(r.c);
    }

    if (registry && hasTableRaw(conn, st.alias, QStringLiteral("_ox_indexes"))) {
        Query q(conn, QStringLiteral("SELECT name, sqlname, columns, uniq, isprimary FROM %1._ox_indexes WHERE tbl = ? "
                                     "ORDER BY rowid").arg(schema));
        q.bind(0, realName);
        while (q.next()) {
            IndexInfo ix;
            ix.name = q.value(0).toString();
            ix.sqlName = q.value(1).toString();
            ix.columns = q.value(2).toString().split(QLatin1Char('\n'));
            ix.unique = q.value(3).toLongLong() != 0;
            ix.primary = q.value(4).toLongLong() != 0;
            info->indexes.push_back(ix);
        }
    }
    if (info->indexes.empty()) { // a table made without our registry: its SQLite indexes by their names
        QStringList names;
        {
            Query q(conn, QStringLiteral("PRAGMA %1.index_list(%2)").arg(schema, quoteId(realName)));
            while (q.next()) {
                names << q.value(1).toString();
            }
        }
        for (const QString &n : names) {
            IndexInfo ix;
            ix.name = ix.sqlName = n;
            Query q(conn, QStringLiteral("PRAGMA %1.index_info(%2)").arg(schema, quoteId(n)));
            while (q.next())
                ix.columns << q.value(2).toString();
            if (!ix.columns.isEmpty() && !ix.columns.contains(QString()))
                info->indexes.push_back(ix);
        }
    }
    st.info.insert(lower, info);
    return info;
}

TranslatedSql translateFor(Conn &conn, DbState &st, const QString &jetSql, bool wantKey)
{
    const Stamp now{conn.generation, conn.rollbacks, 0};
    if (!(st.translationsStamp == now)) {
        st.translations[0].clear();
        st.translations[1].clear();
        st.translationsStamp = now;
    }
    QHash<QString, TranslatedSql> &cache = st.translations[wantKey ? 1 : 0];
    const auto hit = cache.constFind(jetSql);
    if (hit != cache.cend())
        return *hit;
    const TableResolver resolve = [&](const QString &written) -> std::optional<SqlTable> {
        SqlTable t;
        t.schema = st.alias;
        t.name = resolveTable(conn, st, written);
        if (!t.name.isEmpty()) {
            const auto info = tableInfo(conn, st, t.name);
            for (const ColumnInfo &col : info->cols)
                t.columns << col.name;
            t.keyCol = info->keyCol;
        }
        return t;
    };
    TranslatedSql out = translateJetSql(jetSql, resolve, wantKey);
    if (!out.isDdl) {
        if (cache.size() >= 256) // texts built from varying criteria must not grow it forever
            cache.clear();
        cache.insert(jetSql, out);
    }
    return out;
}

} // namespace db::detail
