// Table-type cursor: walks a table in index order or stored (key) order without loading it.
// The current row's order values are kept; the next or previous row is found by an indexed
// query that starts after them, so every move and seek is a short index lookup. A forward
// positioning leaves its query stepping: while nothing was written, the next row is its next one.
#include "DbInternal.h"

#include <algorithm>
#include <limits>

namespace db::detail {

namespace {

class TableCursor final : public Recordset::Impl {
public:
    TableCursor(std::shared_ptr<Conn> c, std::shared_ptr<DbState> s, std::shared_ptr<TableInfo> t)
        : Impl(std::move(c), std::move(s))
    {
        base = std::move(t);
        std::vector<Field> f;
        f.reserve(base->cols.size());
        for (int i = 0; i < int(base->cols.size()); ++i)
            f.push_back(Field{base->cols[i].name, base->cols[i].type, i, true});
        if (base->cursorFieldByName) {
            setFields(std::move(f), *base->cursorFieldByName);
        } else {
            setFields(std::move(f));
            base->cursorFieldByName = fieldByName;
        }
        const size_t n = base->cols.size();
        if (base->wanted.size() != n)
            base->wanted.assign(n, 0);
        m_have.assign(n, 0);
        curValues.resize(int(n));
        useOrder(nullptr);
        moveFirst();
    }

    ~TableCursor() override { endWalk(); }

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
            found = seekEqual(vals);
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
        if (!fetch(std::string(), {}, true))
            setOff(true, true);
    }

    void moveLast() override
    {
        noMatchFlag = false;
        if (!fetch(std::string(), {}, false))
            setOff(true, true);
    }

    void moveNext() override
    {
        if (pos == Pos::Off) { // before the first row
            if (!fetch(std::string(), {}, true))
                setOff(false, true);
            return;
        }
        if (replayNext())
            return;
        const std::shared_ptr<SeekRange> recording = rangeWalkedFromHere();
        int from = int(m_curOrder.size()) - 1;
        switch (stepWalk()) {
        case Step::Row:
            if (recording)
                recording->rows.push_back(snapshot());
            return;
        case Step::RangeEnd:
            // The rows after the current one that share its first m_walkEq values were all
            // stepped over: look beyond them.
            from = m_walkEq - 1;
            if (recording) {
                recording->complete = true;
                moveBeyond(*recording);
                return;
            }
            break;
        case Step::NoWalk:
            refreshOrder();
            break;
        }
        if (!find(m_curOrder, true, false, false, from))
            setOff(false, true);
    }

    void movePrevious() override
    {
        if (pos == Pos::Off) { // after the last row
            if (!fetch(std::string(), {}, false))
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
        refreshSql();
        qint64 total = 0;
        const int m = int(m_curOrder.size());
        for (int j = m - 1; j >= 0; --j) {
            if (isNull(m_curOrder[j]))
                continue;
            std::string shape;
            QVariantList binds;
            prefix(m_curOrder, j, shape, binds);
            for (const char tail : {'<', 'N'}) {
                QVariantList b = binds;
                if (tail == '<')
                    b << m_curOrder[j];
                Query q(*conn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_from, whereFor(shape + tail)));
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
        if (!fetch("K", {key}, true))
            raise(ErrNotABookmark, QStringLiteral("Not a valid bookmark."));
    }

    bool reload() override
    {
        return fetch("K", {curKey}, true);
    }

    // Positioning reads the order and the columns the program usually reads; the others are
    // read by key when first asked for.
    void loadValues(int ordinal) override
    {
        refreshSql();
        const int n = int(base->cols.size());
        if (ordinal >= 0 && m_have[ordinal])
            return;
        if (ordinal >= 0 && !base->wanted[ordinal]) {
            base->wanted[ordinal] = 1;
            ++base->wantedVersion;
        }
        std::string mask(n, '0');
        std::vector<int> cols;
        for (int i = 0; i < n; ++i) {
            if (!m_have[i] && (ordinal < 0 || i == ordinal || base->wanted[i])) {
                mask[i] = '1';
                cols.push_back(i);
            }
        }
        auto &stmts = base->cursorSlots(conn->generation);
        mask.insert(0, 1, 'L');
        auto it = stmts.find(mask);
        if (it == stmts.end()) {
            QStringList names;
            for (int i : cols)
                names << quoteId(base->cols[i].name);
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                    .arg(names.join(QStringLiteral(", ")), m_from, quoteId(base->keyCol));
            it = stmts.emplace(std::move(mask), StmtSlot{sql, nullptr}).first;
        }
        Query q(*conn, it->second);
        q.bind(0, curKey);
        if (!q.next()) { // deleted behind the connection's back
            pos = Pos::Gone;
            raise(ErrNoCurrentRecord, QStringLiteral("No current record."));
        }
        for (int k = 0; k < int(cols.size()); ++k) {
            curValues[cols[k]] = readColumn(q.stmt(), k, base->cols[cols[k]].type);
            m_have[cols[k]] = 1;
        }
        valuesPending = std::find(m_have.begin(), m_have.end(), 0) != m_have.end();
        rememberLoaded();
    }

    // A remembered row gets the values just read, so that the next seek to it does not read
    // them again (a calculation reads the same station row for every month).
    void rememberLoaded()
    {
        if (m_ranges.empty())
            return;
        const Stamp now = stamp();
        for (const auto &range : m_ranges) {
            if (!(range->stamp == now))
                continue;
            for (RowSnapshot &row : range->rows)
                if (row.key == curKey)
                    row = snapshot();
            if (range->after && *range->after && (*range->after)->key == curKey)
                **range->after = snapshot();
        }
    }

    // Writes to other tables leave this one's rows as they are.
    Stamp stamp() override
    {
        if (m_writesGen != conn->generation) { // the schema alias may have changed
            m_writesGen = conn->generation;
            m_writes = conn->writesOf(st->alias, base->name);
        }
        return conn->tableStamp(m_writes);
    }

    void afterAdd(qint64) override {}                   // the current row stays where it was
    void afterEdit(qint64 key) override { gotoKey(key); } // follows the row to its new place
    void afterDelete() override { pos = Pos::Gone; }
    void requery() override { moveFirst(); }

private:
    const sqlite3_int64 *m_writes = nullptr; // the table's counter in conn->tableWrites
    quint64 m_writesGen = 0;
    QString m_index;
    std::vector<int> m_order; // columns of the order (positions in base->cols); -1 is the key
    QVariantList m_curOrder;  // the current row's values of those columns, as stored

    // Generated SQL, built once per order: a where clause has a shape (see fetch) and each shape
    // and direction has its statement.
    quint64 m_sqlGen = 0; // the connection generation the texts were built for (aliases may change)
    QString m_from, m_selectOrder, m_orderAsc, m_orderDesc;
    QStringList m_orderCols;
    std::string m_orderKey;     // the order's part of the keys of base->cursorSql
    int m_wantVersion = -1;     // of base->wanted when m_fetchCols were taken
    std::vector<int> m_fetchCols; // the columns positioning reads along
    std::vector<char> m_have;   // which of curValues hold the current row's values

    QString from() const { return quoteId(st->alias) + QLatin1Char('.') + quoteId(base->name); }
    QString orderCol(int j) const
    {
        return quoteId(m_order[j] < 0 ? base->keyCol : base->cols[m_order[j]].name);
    }

    void useOrder(const IndexInfo *ix)
    {
        endWalk();
        m_ranges.clear();
        m_order.clear();
        m_index.clear();
        if (ix) {
            m_index = ix->name;
            for (const QString &c : ix->columns)
                m_order.push_back(base->col(c));
        }
        m_order.push_back(-1);
        m_orderCols.clear();
        QStringList asc, desc;
        for (int j = 0; j < int(m_order.size()); ++j) {
            m_orderCols << orderCol(j);
            asc << m_orderCols.back();
            desc << m_orderCols.back() + QStringLiteral(" DESC");
        }
        m_orderAsc = asc.join(QStringLiteral(", "));
        m_orderDesc = desc.join(QStringLiteral(", "));
        m_selectOrder = quoteId(base->keyCol) + QStringLiteral(", ") + m_orderCols.join(QStringLiteral(", "));
        m_orderKey = 'F' + m_index.toStdString() + '\x01';
        m_sqlGen = 0;
        refreshSql();
    }

    void refreshSql()
    {
        if (m_sqlGen == conn->generation)
            return;
        m_sqlGen = conn->generation;
        m_from = from();
        m_wantVersion = -1;
    }

    // The statement of a where shape: one letter per order column from the first, 'E' for
    // "= ?", 'N' for "IS NULL", 'n' for "IS NOT NULL", '>' for "> ?", '<' for "< ?"; "K" alone
    // is the key equal to a value.
    QString whereFor(const std::string &shape) const
    {
        QStringList conds;
        if (shape == "K") {
            conds << quoteId(base->keyCol) + QStringLiteral(" = ?");
        } else {
            for (size_t i = 0; i < shape.size(); ++i) {
                const QString &col = m_orderCols[int(i)];
                switch (shape[i]) {
                case 'E': conds << col + QStringLiteral(" = ?"); break;
                case 'N': conds << col + QStringLiteral(" IS NULL"); break;
                case 'n': conds << col + QStringLiteral(" IS NOT NULL"); break;
                case '>': conds << col + QStringLiteral(" > ?"); break;
                case '<': conds << col + QStringLiteral(" < ?"); break;
                default: break;
                }
            }
        }
        return conds.join(QStringLiteral(" AND "));
    }

    QString sqlFor(const std::string &shape, bool forward) const
    {
        QString sql = QStringLiteral("SELECT ") + m_selectOrder;
        for (int c : m_fetchCols)
            sql += QStringLiteral(", ") + quoteId(base->cols[c].name);
        sql += QStringLiteral(" FROM ") + m_from;
        if (!shape.empty())
            sql += QStringLiteral(" WHERE ") + whereFor(shape);
        sql += QStringLiteral(" ORDER BY ") + (forward ? m_orderAsc : m_orderDesc);
        if (!walks(shape, forward))
            sql += QStringLiteral(" LIMIT 1");
        return sql;
    }

    // -- equality seeks remembered
    // A calculation seeks the same rows again and again (each month of a tank its tank, station,
    // mixture and component rows) while other tables are written: the rows a seek found, and
    // those walked after it within its keys, are kept while this table is unchanged.
    struct RowSnapshot {
        qint64 key = 0;
        QVariantList order, values;
        std::vector<char> have;
        bool pending = false;
    };
    struct SeekRange {
        QVariantList keys;
        Stamp stamp;                   // the table's, when found
        std::vector<RowSnapshot> rows; // in order: the first row and those walked after it
        bool complete = false;         // rows holds every row with these keys
        // Once moved to: the row after them (a walk reads it to see that the keys changed).
        std::optional<std::optional<RowSnapshot>> after;
    };
    static constexpr size_t kRanges = 16;
    static constexpr size_t kRangeRows = 64; // a long walk is not kept whole
    std::vector<std::shared_ptr<SeekRange>> m_ranges; // of the current order, oldest first

    RowSnapshot snapshot() const { return RowSnapshot{curKey, m_curOrder, curValues, m_have, valuesPending}; }

    void restore(const RowSnapshot &r)
    {
        endWalk();
        curKey = r.key;
        m_curOrder = r.order;
        curValues = r.values;
        m_have = r.have;
        valuesPending = r.pending;
        setOn();
    }

    bool seekEqual(const QVariantList &vals)
    {
        const Stamp now = stamp();
        for (const auto &range : m_ranges) {
            if (range->stamp == now && range->keys == vals) {
                if (range->rows.empty())
                    return false;
                restore(range->rows.front());
                return true;
            }
        }
        const bool found = find(vals, true, true, true);
        std::erase_if(m_ranges, [&now](const auto &r) { return !(r->stamp == now); });
        if (m_ranges.size() >= kRanges)
            m_ranges.erase(m_ranges.begin());
        auto range = std::make_shared<SeekRange>(SeekRange{vals, now, {}, !found, std::nullopt});
        if (found)
            range->rows.push_back(snapshot());
        m_ranges.push_back(std::move(range));
        return found;
    }

    // The remembered range whose last row so far is the current one, when the walk in progress
    // steps through the rows of its keys (its where shape holds as many order values equal).
    std::shared_ptr<SeekRange> rangeWalkedFromHere()
    {
        if (pos != Pos::Row || m_ranges.empty() || !m_walk || m_walk->walker != this)
            return nullptr;
        const Stamp now = stamp();
        for (const auto &range : m_ranges)
            if (range->stamp == now && !range->complete && int(range->keys.size()) == m_walkEq
                && !range->rows.empty() && range->rows.size() < kRangeRows && range->rows.back().key == curKey)
                return range;
        return nullptr;
    }

    // Moves to the next row from a remembered range; false when no range knows it.
    bool replayNext()
    {
        if (pos != Pos::Row || m_ranges.empty())
            return false;
        const Stamp now = stamp();
        for (const auto &range : m_ranges) {
            if (!(range->stamp == now))
                continue;
            const auto &rows = range->rows;
            for (size_t i = 0; i + 1 < rows.size(); ++i) {
                if (rows[i].key == curKey) {
                    restore(rows[i + 1]);
                    return true;
                }
            }
            if (range->complete && !rows.empty() && rows.back().key == curKey) {
                moveBeyond(*range);
                return true;
            }
        }
        return false;
    }

    // From the last row of a complete range to the next row, beyond its keys.
    void moveBeyond(SeekRange &range)
    {
        if (!range.after) {
            endWalk();
            if (find(m_curOrder, true, false, false, int(range.keys.size()) - 1))
                range.after = snapshot();
            else
                range.after = std::optional<RowSnapshot>();
        }
        if (*range.after)
            restore(**range.after);
        else
            setOff(false, true);
    }

    // Forward positionings are left stepping; a key is unique.
    static bool walks(const std::string &shape, bool forward) { return forward && shape != "K"; }

    // The statement of the last forward positioning, left stepping (see Conn::walks), and the
    // number of leading order columns its where shape holds equal.
    std::shared_ptr<Conn::Cached> m_walk;
    int m_walkEq = 0;

    void endWalk()
    {
        if (m_walk && m_walk->walker == this)
            conn->endWalk(*m_walk);
        m_walk.reset();
    }

    enum class Step { Row, RangeEnd, NoWalk };
    // Moves to the walk's next row. RangeEnd: no row follows the current one within the walk's
    // shape. NoWalk: the walk ended or may be stale (a write, other columns wanted).
    Step stepWalk()
    {
        if (!m_walk || m_walk->walker != this || pos != Pos::Row || !(curStamp == stamp())
            || m_wantVersion != base->wantedVersion || conn->ended()) {
            endWalk();
            return Step::NoWalk;
        }
        sqlite3_stmt *stmt = m_walk->stmt;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            readRow(stmt);
            return Step::Row;
        }
        endWalk();
        if (rc != SQLITE_DONE)
            return Step::NoWalk;
        return Step::RangeEnd;
    }

    static int equalPrefix(const std::string &shape)
    {
        int n = 0;
        while (n < int(shape.size()) && (shape[size_t(n)] == 'E' || shape[size_t(n)] == 'N'))
            ++n;
        return n;
    }

    // Makes the statement's row current: key, order values and the columns read along.
    void readRow(sqlite3_stmt *stmt)
    {
        curKey = sqlite3_column_int64(stmt, 0);
        const int m = int(m_order.size());
        m_curOrder.resize(m);
        for (int j = 0; j < m; ++j)
            m_curOrder[j] = columnValue(stmt, j + 1);
        std::fill(m_have.begin(), m_have.end(), 0);
        for (int k = 0; k < int(m_fetchCols.size()); ++k) {
            const int c = m_fetchCols[k];
            curValues[c] = readColumn(stmt, 1 + m + k, base->cols[c].type);
            m_have[c] = 1;
        }
        valuesPending = m_fetchCols.size() < m_have.size();
        setOn();
    }

    // Positions on the first row (in `forward` order) matching the where `shape`; false when none.
    bool fetch(const std::string &shape, const QVariantList &binds, bool forward)
    {
        endWalk();
        refreshSql();
        if (m_wantVersion != base->wantedVersion) {
            m_wantVersion = base->wantedVersion;
            m_fetchCols.clear();
            for (int i = 0; i < int(base->wanted.size()); ++i)
                if (base->wanted[i])
                    m_fetchCols.push_back(i);
        }
        std::string key = m_orderKey;
        key += shape;
        key += forward ? '+' : '-';
        auto &stmts = base->cursorSlots(conn->generation);
        auto it = stmts.find(key);
        if (it == stmts.end())
            it = stmts.emplace(std::move(key), StmtSlot{sqlFor(shape, forward), nullptr}).first;
        Query q(*conn, it->second);
        q.bindAll(binds);
        if (!q.next())
            return false;
        readRow(q.stmt());
        if (walks(shape, forward)) {
            m_walk = q.keepStepping(this);
            m_walkEq = equalPrefix(shape);
        }
        return true;
    }

    // The where shape and binds of an equality on the first `j` values.
    static void prefix(const QVariantList &vals, int j, std::string &shape, QVariantList &binds)
    {
        for (int i = 0; i < j; ++i) {
            if (isNull(vals[i])) {
                shape += 'N';
            } else {
                shape += 'E';
                binds << vals[i];
            }
        }
    }

    // From the order values `vals` (a prefix of the order columns), finds the nearest row forward
    // or backward; `inclusive` accepts rows equal on the prefix, `equalOnly` accepts nothing else.
    // Each try is an equality prefix and one range on the next column, which the index serves.
    // Nulls sort first, as in the engine the program was written for.
    // Ranges past column `from` are not tried (the caller knows them empty).
    bool find(const QVariantList &vals, bool forward, bool inclusive, bool equalOnly,
              int from = std::numeric_limits<int>::max())
    {
        const int m = int(vals.size());
        if (inclusive) {
            std::string shape;
            QVariantList binds;
            prefix(vals, m, shape, binds);
            if (fetch(shape, binds, forward))
                return true;
            if (equalOnly)
                return false;
        }
        for (int j = std::min(from, m - 1); j >= 0; --j) {
            std::string shape;
            QVariantList binds;
            prefix(vals, j, shape, binds);
            if (forward) {
                if (isNull(vals[j])) {
                    shape += 'n';
                } else {
                    shape += '>';
                    binds << vals[j];
                }
                if (fetch(shape, binds, true))
                    return true;
            } else {
                if (isNull(vals[j]))
                    continue;
                if (fetch(shape + '<', binds + QVariantList{vals[j]}, false))
                    return true;
                if (m_order[j] >= 0 && fetch(shape + 'N', binds, false))
                    return true;
            }
        }
        return false;
    }
    // The current row may have been changed by another cursor: walk on from where it is now.
    void refreshOrder()
    {
        if (pos == Pos::Row && !(curStamp == stamp()))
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
