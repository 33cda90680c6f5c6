// Table-type cursor: walks a table in index order or stored (key) order without loading it.
// The current row's order values are kept; the next or previous row is found by an indexed
// query that starts after them, so every move and seek is a short index lookup.
#include "DbInternal.h"

namespace db::detail {

namespace {

class TableCursor final : public Recordset::Impl {
public:
    TableCursor(std::shared_ptr<Conn> c, std::shared_ptr<DbState> s, std::shared_ptr<TableInfo> t)
        : Impl(std::move(c), std::move(s))
    {
        base = std::move(t);
        std::vector<Field> f;
        for (int i = 0; i < int(base->cols.size()); ++i)
            f.push_back(Field{base->cols[i].name, base->cols[i].type, i, true});
        setFields(std::move(f));
        QStringList cols{quoteId(base->keyCol)};
        for (const ColumnInfo &c : base->cols)
            cols << quoteId(c.name);
        m_selectCols = cols.join(QStringLiteral(", "));
        useOrder(nullptr);
        moveFirst();
    }

    void setIndex(const QString &name) override
    {
        if (name.isEmpty()) {
            useOrder(nullptr);
        } else {
            const IndexInfo *ix = base->index(name);
            if (!ix)
                raise(ErrItemNotFound, QStringLiteral("'%1' is not an index in table '%2'.").arg(name, base->name));
            for (const QString &c : ix->columns)
                if (base->col(c) < 0)
                    raise(ErrItemNotFound, QStringLiteral("Index '%1' names a missing field '%2'.").arg(name, c));
            useOrder(ix);
        }
        moveFirst(); // a new index makes the first row in its order current
    }

    QString index() const override { return m_index; }

    void seek(const QString &op, const QVariantList &keys) override
    {
        if (m_index.isEmpty())
            raise(3019, QStringLiteral("Operation invalid without a current index."));
        const int n = int(m_order.size()) - 1; // the key column is not the program's
        if (keys.isEmpty() || keys.size() > n)
            raise(ErrGeneral, QStringLiteral("Seek on index '%1' takes 1 to %2 key values.").arg(m_index).arg(n));
        QVariantList vals;
        for (int i = 0; i < keys.size(); ++i)
            vals << (isNull(keys[i]) ? QVariant() : coerce(keys[i], base->cols[m_order[i]].type, base->cols[m_order[i]].name));
        const QString o = op.trimmed();
        bool found = false;
        if (o == QLatin1String("="))
            found = find(vals, true, true, true);
        else if (o == QLatin1String(">="))
            found = find(vals, true, true, false);
        else if (o == QLatin1String(">"))
            found = find(vals, true, false, false);
        else if (o == QLatin1String("<="))
            found = find(vals, false, true, false);
        else if (o == QLatin1String("<"))
            found = find(vals, false, false, false);
        else
            raise(ErrGeneral, QStringLiteral("Invalid Seek comparison '%1'.").arg(op));
        noMatchFlag = !found;
        if (!found)
            setOff(false, true);
    }

    void moveFirst() override
    {
        noMatchFlag = false;
        if (!fetch(QString(), {}, true))
            setOff(true, true);
    }

    void moveLast() override
    {
        noMatchFlag = false;
        if (!fetch(QString(), {}, false))
            setOff(true, true);
    }

    void moveNext() override
    {
        if (pos == Pos::Off) { // before the first row
            if (!fetch(QString(), {}, true))
                setOff(false, true);
            return;
        }
        refreshOrder();
        if (!find(m_curOrder, true, false, false))
            setOff(false, true);
    }

    void movePrevious() override
    {
        if (pos == Pos::Off) { // after the last row
            if (!fetch(QString(), {}, false))
                setOff(true, false);
            return;
        }
        refreshOrder();
        if (!find(m_curOrder, false, false, false))
            setOff(true, false);
    }

    int recordCount() override
    {
        Query q(*conn, QStringLiteral("SELECT COUNT(*) FROM ") + from());
        q.next();
        return q.value(0).toInt();
    }

    int absolutePosition() override
    {
        // Rows before the current one in the current order.
        qint64 total = 0;
        const int m = int(m_curOrder.size());
        for (int j = m - 1; j >= 0; --j) {
            if (isNull(m_curOrder[j]))
                continue;
            QStringList conds;
            QVariantList binds;
            prefix(m_curOrder, j, conds, binds);
            for (const QString &tail : {QStringLiteral(" < ?"), QStringLiteral(" IS NULL")}) {
                QStringList c = conds;
                QVariantList b = binds;
                c << orderCol(j) + tail;
                if (tail == QLatin1String(" < ?"))
                    b << m_curOrder[j];
                Query q(*conn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(from(), c.join(QStringLiteral(" AND "))));
                q.bindAll(b);
                q.next();
                total += q.value(0).toLongLong();
                if (j == m - 1)
                    break; // the key is never Null
            }
        }
        return int(total);
    }

    void gotoKey(qint64 key) override
    {
        if (!fetch(quoteId(base->keyCol) + QStringLiteral(" = ?"), {key}, true))
            raise(3159, QStringLiteral("Not a valid bookmark."));
    }

    bool reload() override
    {
        return fetch(quoteId(base->keyCol) + QStringLiteral(" = ?"), {curKey}, true);
    }

    void afterAdd(qint64) override {}                   // the current row stays where it was
    void afterEdit(qint64 key) override { gotoKey(key); } // follows the row to its new place
    void afterDelete() override { pos = Pos::Gone; }
    void requery() override { moveFirst(); }

private:
    QString m_index;
    QString m_selectCols;
    std::vector<int> m_order; // columns of the order (positions in base->cols); -1 is the key
    QVariantList m_curOrder;  // the current row's values of those columns, as stored

    QString from() const { return quoteId(st->alias) + QLatin1Char('.') + quoteId(base->name); }
    QString orderCol(int j) const
    {
        return quoteId(m_order[j] < 0 ? base->keyCol : base->cols[m_order[j]].name);
    }

    void useOrder(const IndexInfo *ix)
    {
        m_order.clear();
        m_index.clear();
        if (ix) {
            m_index = ix->name;
            for (const QString &c : ix->columns)
                m_order.push_back(base->col(c));
        }
        m_order.push_back(-1);
        m_orderAsc.clear();
        m_orderDesc.clear();
        for (int j = 0; j < int(m_order.size()); ++j) {
            m_orderAsc << orderCol(j);
            m_orderDesc << orderCol(j) + QStringLiteral(" DESC");
        }
    }
    QStringList m_orderAsc, m_orderDesc;

    // Positions on the first row (in `forward` order) matching `where`; false when none.
    bool fetch(const QString &where, const QVariantList &binds, bool forward)
    {
        QString sql = QStringLiteral("SELECT ") + m_selectCols + QStringLiteral(" FROM ") + from();
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        sql += QStringLiteral(" ORDER BY ") + (forward ? m_orderAsc : m_orderDesc).join(QStringLiteral(", ")) +
               QStringLiteral(" LIMIT 1");
        Query q(*conn, sql);
        q.bindAll(binds);
        if (!q.next())
            return false;
        curKey = q.value(0).toLongLong();
        curValues.clear();
        for (int i = 0; i < int(base->cols.size()); ++i)
            curValues << readAs(q.value(i + 1), base->cols[i].type);
        m_curOrder.clear();
        for (int j = 0; j < int(m_order.size()); ++j)
            m_curOrder << (m_order[j] < 0 ? q.value(0) : q.value(m_order[j] + 1));
        setOn();
        return true;
    }

    void prefix(const QVariantList &vals, int j, QStringList &conds, QVariantList &binds) const
    {
        for (int i = 0; i < j; ++i) {
            if (isNull(vals[i])) {
                conds << orderCol(i) + QStringLiteral(" IS NULL");
            } else {
                conds << orderCol(i) + QStringLiteral(" = ?");
                binds << vals[i];
            }
        }
    }

    // From the order values `vals` (a prefix of the order columns), finds the nearest row forward
    // or backward; `inclusive` accepts rows equal on the prefix, `equalOnly` accepts nothing else.
    // Each try is an equality prefix and one range on the next column, which the index serves.
    // Nulls sort first, as in the engine the program was written for.
    bool find(const QVariantList &vals, bool forward, bool inclusive, bool equalOnly)
    {
        const int m = int(vals.size());
        if (inclusive) {
            QStringList conds;
            QVariantList binds;
            prefix(vals, m, conds, binds);
            if (fetch(conds.join(QStringLiteral(" AND ")), binds, forward))
                return true;
            if (equalOnly)
                return false;
        }
        for (int j = m - 1; j >= 0; --j) {
            QStringList conds;
            QVariantList binds;
            prefix(vals, j, conds, binds);
            const QString col = orderCol(j);
            if (forward) {
                if (isNull(vals[j])) {
                    conds << col + QStringLiteral(" IS NOT NULL");
                } else {
                    conds << col + QStringLiteral(" > ?");
                    binds << vals[j];
                }
                if (fetch(conds.join(QStringLiteral(" AND ")), binds, true))
                    return true;
            } else {
                if (isNull(vals[j]))
                    continue;
                QStringList lower = conds;
                QVariantList lowerBinds = binds;
                lower << col + QStringLiteral(" < ?");
                lowerBinds << vals[j];
                if (fetch(lower.join(QStringLiteral(" AND ")), lowerBinds, false))
                    return true;
                if (m_order[j] >= 0) {
                    conds << col + QStringLiteral(" IS NULL");
                    if (fetch(conds.join(QStringLiteral(" AND ")), binds, false))
                        return true;
                }
            }
        }
        return false;
    }

    // The current row may have been changed by another cursor: walk on from where it is now.
    void refreshOrder()
    {
        if (pos == Pos::Row && !(curStamp == conn->stamp()))
            reload();
    }
};

} // namespace

std::unique_ptr<Recordset::Impl> makeTableCursor(std::shared_ptr<Conn> conn, std::shared_ptr<DbState> st,
                                                 std::shared_ptr<TableInfo> table)
{
    return std::make_unique<TableCursor>(std::move(conn), std::move(st), std::move(table));
}

} // namespace db::detail
