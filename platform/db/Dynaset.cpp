// Dynaset: the rows of a query, read when it opens. A query over one table also keeps each row's
// key, so its rows can be edited, deleted and added to, and a row changed elsewhere is re-read
// from the table when it is visited.
#include "DbInternal.h"
#include "JetSql.h"

namespace db::detail {

void bindParams(Query &q, const TranslatedSql &sql, const QVariantList &params)
{
    if (params.size() != sql.paramCount)
        raise(3061, QStringLiteral("Too few parameters. Expected %1.").arg(sql.paramCount));
    for (int i = 0; i < params.size(); ++i) {
        if (sql.likeParam[i] && !isNull(params[i]))
            q.bind(i, jetLikeToSql(toText(params[i])));
        else
            q.bind(i, params[i]);
    }
}

namespace {

class Dynaset final : public Recordset::Impl {
public:
    Dynaset(std::shared_ptr<Conn> c, std::shared_ptr<DbState> s, const QString &jetSql, const QVariantList &params)
        : Impl(std::move(c), std::move(s)), m_jet(jetSql), m_params(params)
    {
        load();
        moveFirst();
    }

    void moveFirst() override
    {
        if (!step(-1, +1))
            setOff(true, true);
    }

    void moveLast() override
    {
        if (!step(int(m_rows->size()), -1))
            setOff(true, true);
    }

    void moveNext() override
    {
        const int from = pos == Pos::Off ? -1 : m_cur;
        if (!step(from, +1)) {
            m_cur = int(m_rows->size());
            setOff(false, true);
        }
    }

    void movePrevious() override
    {
        const int from = pos == Pos::Off ? int(m_rows->size()) : m_cur;
        if (!step(from, -1)) {
            m_cur = -1;
            setOff(true, false);
        }
    }

    int recordCount() override
    {
        int n = 0;
        for (char del : m_deleted)
            n += del ? 0 : 1;
        return n;
    }

    int absolutePosition() override
    {
        int n = 0;
        for (int i = 0; i < m_cur; ++i)
            n += m_deleted[i] ? 0 : 1;
        return n;
    }

    void gotoKey(qint64 key) override
    {
        for (int i = 0; i < int(m_rows->size()); ++i) {
            if (!m_deleted[i] && rowKey(i) == key && visit(i))
                return;
        }
        raise(ErrNotABookmark, QStringLiteral("Not a valid bookmark."));
    }

    bool reload() override
    {
        if (!m_keyed || m_cur < 0 || m_cur >= int(m_rows->size()) || m_deleted[m_cur]) {
            curStamp = conn->stamp();
            return pos == Pos::Row;
        }
        bool found = false;
        const QVariantList fresh = readBaseRow(m_keys[m_cur], &found);
        if (!found) {
            m_deleted[m_cur] = 1;
            return false;
        }
        QVariantList &row = rowsToWrite()[size_t(m_cur)];
        for (int i = 0; i < int(fields.size()); ++i)
            if (fields[i].baseCol >= 0)
                row[i] = fresh[i];
        curValues = row;
        curStamp = conn->stamp();
        return true;
    }

    void afterAdd(qint64 key) override
    {
        // A row added through a dynaset joins it at the end; the current row stays.
        bool found = false;
        QVariantList values = readBaseRow(key, &found);
        m_keys.push_back(key);
        rowsToWrite().push_back(values);
        m_deleted.push_back(found ? 0 : 1);
    }

    void afterEdit(qint64) override
    {
        if (pos == Pos::Row && !reload())
            pos = Pos::Gone;
    }

    void afterDelete() override
    {
        m_deleted[m_cur] = 1;
        pos = Pos::Gone;
    }

    void requery() override
    {
        load();
        moveFirst();
    }

    bool rowsAsRead(RowsAsRead &read) override
    {
        // A write of this connection, a rollback or a noticed commit of another program moves the
        // stamp; a row is re-read, added or marked deleted only after such a move.
        if (!m_keyed || !(m_loaded == conn->stamp()))
            return false;
        read.keys = &m_keys;
        read.rows = m_rows;
        return true;
    }

private:
    QString m_jet;
    TranslatedSql m_sql;
    QVariantList m_params;
    bool m_keyed = false;
    std::vector<qint64> m_keys;
    // Shared with a reader of the rows as read (rowsAsRead); a change goes to a copy of its own.
    using Rows = std::vector<QVariantList>;
    std::shared_ptr<Rows> m_rows = std::make_shared<Rows>();
    std::vector<char> m_deleted;
    int m_cur = -1;
    Stamp m_loaded;

    qint64 rowKey(int i) const { return m_keyed ? m_keys[i] : qint64(i); }
    Rows &rowsToWrite()
    {
        if (m_rows.use_count() > 1)
            m_rows = std::make_shared<Rows>(*m_rows);
        return *m_rows;
    }

    void load()
    {
        m_keys.clear();
        m_rows = std::make_shared<Rows>();
        m_deleted.clear();
        m_cur = -1;
        m_sql = translateFor(*conn, *st, m_jet, true); // again on requery: the schema alias may have changed
        Query q(*conn, m_sql.sql);
        bindParams(q, m_sql, m_params);
        const int first = m_sql.keyed ? 1 : 0;
        m_keyed = m_sql.keyed;
        std::shared_ptr<TableInfo> table;
        if (m_keyed) {
            table = tableInfo(*conn, *st, m_sql.keyTable);
            base = table;
        } else {
            base.reset();
        }
        std::vector<Field> f;
        for (int c = first; c < q.columnCount(); ++c) {
            Field fd;
            fd.name = q.columnName(c);
            const char *origin = sqlite3_column_origin_name(q.stmt(), c);
            const char *originTable = sqlite3_column_table_name(q.stmt(), c);
            const char *originDb = sqlite3_column_database_name(q.stmt(), c);
            int baseCol = -1;
            int anyCol = -1;
            if (origin && originTable && originDb) {
                const QString dbName = QString::fromUtf8(originDb);
                const QString tbl = QString::fromUtf8(originTable);
                if (dbName == st->alias && tbl.compare(m_sql.keyTable, Qt::CaseInsensitive) == 0 && table)
                    baseCol = table->col(QString::fromUtf8(origin));
                if (baseCol < 0) { // a column of another table: its declared type still holds
                    if (dbName == st->alias) {
                        try {
                            const auto other = tableInfo(*conn, *st, tbl);
                            anyCol = other->col(QString::fromUtf8(origin));
                            if (anyCol >= 0)
                                fd.type = other->cols[anyCol].type;
                        } catch (const DbError &) {
                        }
                    }
                }
            }
            fd.baseCol = baseCol;
            if (baseCol >= 0) {
                fd.type = table->cols[baseCol].type;
                fd.fromDecl = true;
            } else if (anyCol >= 0) {
                fd.fromDecl = true;
            } else {
                fd.fromDecl = false;
            }
            f.push_back(fd);
        }
        setFields(std::move(f));
        const int columns = q.columnCount();
        while (q.next()) {
            QVariantList row;
            row.reserve(columns - first);
            for (int c = first; c < columns; ++c) {
                const Field &fd = fields[c - first];
                row.append(fd.fromDecl ? readColumn(q.stmt(), c, fd.type) : columnValue(q.stmt(), c));
            }
            if (m_keyed)
                m_keys.push_back(sqlite3_column_int64(q.stmt(), 0));
            m_rows->push_back(std::move(row));
            m_deleted.push_back(0);
        }
        m_loaded = conn->stamp();
    }

    bool visit(int i)
    {
        m_cur = i;
        curKey = rowKey(i);
        curValues = (*m_rows)[size_t(i)];
        setOn();
        curStamp = m_loaded; // re-read a keyed row changed since the dynaset was read
        if (m_keyed && !(curStamp == conn->stamp()))
            return reload();
        curStamp = conn->stamp();
        return true;
    }

    // Moves from row `from` in direction `dir` to the next row that still exists.
    bool step(int from, int dir)
    {
        for (int i = from + dir; i >= 0 && i < int(m_rows->size()); i += dir) {
            if (!m_deleted[i] && visit(i))
                return true;
        }
        return false;
    }
};

} // namespace

std::unique_ptr<Recordset::Impl> makeDynaset(std::shared_ptr<Conn> conn, std::shared_ptr<DbState> st,
                                             const QString &jetSql, const QVariantList &params)
{
    return std::make_unique<Dynaset>(std::move(conn), std::move(st), jetSql, params);
}

} // namespace db::detail
