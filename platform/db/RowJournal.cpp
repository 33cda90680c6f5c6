// The journal hangs on the pre-update hook the row watches use (RowWatch.cpp): SQLite hands over
// each row's values before and after every write of this connection, including the writes of
// triggers, and the journal keeps per row the first "before" and the last "after".
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "RowJournal.h"

#include "DbInternal.h"
#include "NumberedSets.h"
#include "StoredRows.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <strings.h>

namespace db {
namespace detail {

using Values = std::optional<std::vector<StoredValue>>; // nullopt: there is no such row

struct JournalState {
    std::shared_ptr<DbState> st; // its alias follows a rebuilt connection
    struct Table {
        QString given;
        QString name;      // the real name
        std::string utf8;  // the same, as the hook compares it
        QString rowKey;    // "_rowkey", or rowid
        QStringList columns;
        int keyColumn = -1; // position of the record's key column among the values
        int rowKeyAt = -1;  // position of the row key among them, if it is a column
        int set = -1;        // the numbered set it belongs to, if any
        SetTableShape shape; // where it keeps its numbers, in a set
    };
    std::vector<Table> tables;
    StoredValue key; // the record's key, an integer
    std::vector<std::vector<int>> sets; // the tables of each numbered set, parents first
    std::vector<RowImage> start;        // per table: the record's rows when recording began (sets only)
    bool paused = false;                // its own undo writes: accounted for when it commits

    struct Entry {
        Values before, after;
        bool foreign = false;       // a write of ours met values another program had written
        bool foreignValues = false; // ... that differ in more than the set's numbers
        bool recalculated = false;  // ... that differ in no more than the program's own columns
        // What the last write of ours that changed the row in more than its numbers left (an add
        // counts): what the user wrote. None where this connection only renumbered the row or
        // wrote the values it held.
        Values written;
        Values gone; // the row as this connection deleted it, where it did
    };
    using RowId = std::pair<int, qint64>; // table, row key
    std::map<RowId, Entry> entries;
    // The entries as they were when a transaction level still open first wrote them (nullopt:
    // none yet), innermost level last: a rollback of the level puts them back.
    std::vector<std::pair<int, std::map<RowId, std::optional<Entry>>>> beforeLevel;

    RowJournal::OwnColumns own;
    Values recordRow; // the record's own row as this connection last knew it (the undo: as it stands)

    // Whether two images of a row differ at most in the columns the program works out itself
    // (own, in both images) and, with `numbers`, in its set's numbers: whether another program's
    // write between them left what the user wrote.
    bool sameBesideOwn(int table, const std::vector<StoredValue> &a, const std::vector<StoredValue> &b, bool numbers) const
    {
        const Table &t = tables[size_t(table)];
        if (a.size() != b.size())
            return false;
        std::vector<int> differ;
        for (int i = 0; i < int(a.size()); ++i) {
            if (i == t.rowKeyAt || (numbers && t.set >= 0 && (i == t.shape.numberAt || i == t.shape.parentAt)))
                continue;
            if (!sameValue(a[size_t(i)], b[size_t(i)]))
                differ.push_back(i);
        }
        if (differ.empty())
            return true;
        if (!own)
            return false;
        const QStringList ownA = ownOf(table, a), ownB = ownOf(table, b);
        return std::all_of(differ.begin(), differ.end(), [&](int i) {
            return ownA.contains(t.columns[i], Qt::CaseInsensitive) && ownB.contains(t.columns[i], Qt::CaseInsensitive);
        });
    }
    // The program's own columns of a row (none without `own`).
    QStringList ownOf(int table, const std::vector<StoredValue> &row) const
    {
        if (!own)
            return {};
        const auto named = [](const QStringList &columns, const std::vector<StoredValue> &values) {
            QVariantMap out;
            for (int i = 0; i < int(columns.size()) && i < int(values.size()); ++i)
                out.insert(columns[i], variantOf(values[size_t(i)]));
            return out;
        };
        const Table &t = tables[size_t(table)];
        return own(t.given, named(t.columns, row), recordRow ? named(tables.front().columns, *recordRow) : QVariantMap());
    }
    bool sameBesideOwn(int table, const Values &a, const Values &b, bool numbers) const
    {
        if (!a || !b)
            return a.has_value() == b.has_value();
        return sameBesideOwn(table, *a, *b, numbers);
    }

    bool holdsKey(const Values &v, int table) const
    {
        const int at = tables[size_t(table)].keyColumn;
        return v && at < int(v->size()) && sameValue((*v)[size_t(at)], key);
    }

    // Whether two images of a row differ at most in its set's numbers (its own and its parent's).
    bool onlyNumbersDiffer(int table, const std::vector<StoredValue> &a, const std::vector<StoredValue> &b) const
    {
        const Table &t = tables[size_t(table)];
        if (t.set < 0 || a.size() != b.size())
            return false;
        for (int i = 0; i < int(a.size()); ++i)
            if (i != t.rowKeyAt && i != t.shape.numberAt && i != t.shape.parentAt && !sameValue(a[size_t(i)], b[size_t(i)]))
                return false;
        return true;
    }
    // Whether a write changed the row in more than its numbers: an add or a delete does.
    bool changesValues(int table, const Values &old, const Values &now) const
    {
        if (!old || !now)
            return old.has_value() != now.has_value();
        return !sameValues(old, now) && !onlyNumbersDiffer(table, *old, *now);
    }

    void record(int depth, RowId row, Values old, Values now)
    {
        const auto found = entries.find(row);
        if (found == entries.end() && !holdsKey(old, row.first) && !holdsKey(now, row.first))
            return;
        if (depth > 0) {
            if (beforeLevel.empty() || beforeLevel.back().first < depth)
                beforeLevel.emplace_back(depth, std::map<RowId, std::optional<Entry>>{});
            beforeLevel.back().second.try_emplace(
                row, found == entries.end() ? std::optional<Entry>() : std::optional<Entry>(found->second));
        }
        if (row.first == 0 && holdsKey(now, 0))
            recordRow = now;
        const bool change = changesValues(row.first, old, now);
        if (found == entries.end()) {
            Entry e;
            if (old && !now)
                e.gone = old;
            e.before = std::move(old);
            e.after = now;
            if (change && now)
                e.written = std::move(now);
            entries.emplace(row, std::move(e));
            return;
        }
        Entry &e = found->second;
        // Another program's recalculation alone is no write of another user's.
        if (!sameBesideOwn(row.first, e.after, old, false)) {
            e.foreign = true;
            if (!sameBesideOwn(row.first, e.after, old, true))
                e.foreignValues = true;
        } else if (!sameValues(e.after, old)) {
            e.recalculated = true;
        }
        if (change && now)
            e.written = now;
        if (old && !now)
            e.gone = old;
        e.after = std::move(now);
    }
};

namespace {

Values preupdateValues(sqlite3 *db, bool newValues)
{
    std::vector<StoredValue> values;
    const int n = sqlite3_preupdate_count(db);
    values.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        sqlite3_value *v = nullptr;
        const int rc = newValues ? sqlite3_preupdate_new(db, i, &v) : sqlite3_preupdate_old(db, i, &v);
        values.push_back(rc == SQLITE_OK && v ? storedValue(v) : StoredValue{});
    }
    return values;
}

// Whether a value at `column` of the row being written (old or new) holds the record's key,
// read without reading the row's other values.
bool keyIn(sqlite3 *db, bool newValues, int column, const StoredValue &key)
{
    sqlite3_value *v = nullptr;
    const int rc = newValues ? sqlite3_preupdate_new(db, column, &v) : sqlite3_preupdate_old(db, column, &v);
    return rc == SQLITE_OK && v && sameValue(storedValue(v), key);
}

} // namespace

void journalRowWrite(Conn &conn, sqlite3 *db, int op, const char *schema, const char *table, sqlite3_int64 oldKey,
                     sqlite3_int64 newKey)
{
    for (JournalState *j : conn.journals) {
        if (j->paused || j->st->alias.compare(QLatin1String(schema), Qt::CaseInsensitive) != 0)
            continue;
        for (int t = 0; t < int(j->tables.size()); ++t) {
            const JournalState::Table &tbl = j->tables[size_t(t)];
            if (strcasecmp(tbl.utf8.c_str(), table) != 0)
                continue;
            const bool hasOld = op != SQLITE_INSERT, hasNew = op != SQLITE_DELETE;
            const bool relevant = j->entries.count({t, oldKey}) || j->entries.count({t, newKey})
                                  || (hasOld && keyIn(db, false, tbl.keyColumn, j->key))
                                  || (hasNew && keyIn(db, true, tbl.keyColumn, j->key));
            if (!relevant)
                continue;
            Values old = hasOld ? preupdateValues(db, false) : Values();
            Values now = hasNew ? preupdateValues(db, true) : Values();
            if (op == SQLITE_UPDATE && oldKey != newKey) { // the row moved to another key
                j->record(conn.depth, {t, oldKey}, std::move(old), Values());
                j->record(conn.depth, {t, newKey}, Values(), std::move(now));
            } else {
                j->record(conn.depth, {t, hasOld ? oldKey : newKey}, std::move(old), std::move(now));
            }
        }
    }
}

void journalLevelCommitted(Conn &conn, int level)
{
    for (JournalState *j : conn.journals) {
        auto &saved = j->beforeLevel;
        if (saved.empty() || saved.back().first != level)
            continue;
        if (level == 1) {
            saved.pop_back();
        } else if (saved.size() > 1 && saved[saved.size() - 2].first == level - 1) {
            // The level around keeps what its rows were before it wrote them.
            auto inner = std::move(saved.back().second);
            saved.pop_back();
            for (auto &[row, entry] : inner)
                saved.back().second.try_emplace(row, std::move(entry));
        } else {
            saved.back().first = level - 1;
        }
    }
}

void journalLevelRolledBack(Conn &conn, int level)
{
    for (JournalState *j : conn.journals) {
        auto &saved = j->beforeLevel;
        // Innermost first, so that an outer level's older state is the one left.
        while (!saved.empty() && saved.back().first >= level) {
            for (auto &[row, entry] : saved.back().second) {
                if (entry)
                    j->entries[row] = std::move(*entry);
                else
                    j->entries.erase(row);
            }
            saved.pop_back();
        }
    }
}

} // namespace detail

using detail::JournalState;
using detail::Query;
using detail::quoteId;
using detail::RowImage;
using detail::Values;

namespace {

using RowValues = std::vector<StoredValue>;

QVariantMap namedValues(const QStringList &columns, const RowValues &values)
{
    QVariantMap named;
    for (int i = 0; i < int(columns.size()) && i < int(values.size()); ++i)
        named.insert(columns[i], detail::variantOf(values[size_t(i)]));
    return named;
}

bool sameImage(const RowImage &a, const RowImage &b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !detail::sameRecord(i->second, j->second, -1))
            return false;
    return true;
}

} // namespace

struct RowJournal::Impl {
    std::shared_ptr<detail::Conn> conn;
    Engine *engine = nullptr;
    JournalState state;

    enum Kind { Delete, Update, Insert }; // in this order: a freed key or unique value is free first
    struct Step {
        Kind kind;
        int table;
        qint64 key;
        RowValues before; // what goes back (none for a Delete)
        Values now;
        // In a set's child table, the parent row it goes back under (a Delete: the one it has).
        std::optional<qint64> parentKey;
        // In a set: the row goes back under the number it had (a row of this connection's as it
        // was); otherwise `before` holds the number it would rather have.
        bool fixed = false;
        // A change of this connection's own, named where it is not put back (not a renumbering).
        bool mine = false;
    };
    struct Plan {
        std::vector<Step> steps;
        Outcome outcome;
        std::vector<RowImage> now; // the record's rows when it was planned
    };

    QString qualified(const JournalState::Table &t) const
    {
        return quoteId(state.st->alias) + QLatin1Char('.') + quoteId(t.name);
    }

    int rowKeyAt(const JournalState::Table &t) const { return t.rowKeyAt; }

    // The record's rows of a table, as stored.
    RowImage image(const JournalState::Table &t)
    {
        RowImage out;
        for (StoredRow &row : detail::readRows(*conn, qualified(t), {}, t.columns[t.keyColumn], state.key.integer).rows)
            out.emplace(row.rowid, std::move(row.values));
        return out;
    }

    // One row by its key, with one statement per table for all the rows asked.
    std::map<int, detail::StmtSlot> pointReads;
    Values read(int table, qint64 key)
    {
        const JournalState::Table &t = state.tables[size_t(table)];
        detail::StmtSlot &slot = pointReads[table];
        if (slot.sql.isEmpty())
            slot.sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(qualified(t), quoteId(t.rowKey));
        Query q(*conn, slot);
        q.bind(0, key);
        if (!q.next())
            return {};
        RowValues values;
        values.reserve(size_t(q.columnCount()));
        for (int i = 0; i < q.columnCount(); ++i)
            values.push_back(detail::storedValue(sqlite3_column_value(q.stmt(), i)));
        return values;
    }

    // Whether the record's own row (in the first table) is there.
    bool recordStands()
    {
        const JournalState::Table &t = state.tables.front();
        Query q(*conn, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(qualified(t), quoteId(t.columns[t.keyColumn])));
        detail::bindStored(*conn, q.stmt(), 1, state.key);
        return q.next();
    }

    void remove(const JournalState::Table &t, qint64 key)
    {
        Query q(*conn, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(qualified(t), quoteId(t.rowKey)));
        q.bind(0, key);
        q.run();
    }

    // Every column but the row key, with one statement per table for all the rows written.
    std::map<int, detail::StmtSlot> updates;
    void update(int table, qint64 key, const RowValues &values)
    {
        const JournalState::Table &t = state.tables[size_t(table)];
        detail::StmtSlot &slot = updates[table];
        if (slot.sql.isEmpty()) {
            QStringList set;
            for (int i = 0; i < int(t.columns.size()); ++i)
                if (i != t.rowKeyAt)
                    set << quoteId(t.columns[i]) + QStringLiteral(" = ?");
            slot.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(qualified(t), set.join(QStringLiteral(", ")), quoteId(t.rowKey));
        }
        Query q(*conn, slot);
        int bound = 0;
        for (int i = 0; i < int(t.columns.size()) && i < int(values.size()); ++i)
            if (i != t.rowKeyAt)
                detail::bindStored(*conn, q.stmt(), ++bound, values[size_t(i)]);
        q.bind(int(t.columns.size()) - (t.rowKeyAt >= 0 ? 1 : 0), key);
        q.run();
    }

    // Under their own row keys, with one statement; the steps give up their values.
    void insert(const JournalState::Table &t, const std::vector<Step *> &steps)
    {
        StoredRows rows;
        const int keyAt = rowKeyAt(t);
        for (int i = 0; i < int(t.columns.size()); ++i)
            if (i != keyAt)
                rows.columns << t.columns[i];
        rows.rows.reserve(steps.size());
        for (Step *s : steps) {
            StoredRow row{s->key, std::move(s->before), {}};
            if (keyAt >= 0 && keyAt < int(row.values.size()))
                row.values.erase(row.values.begin() + keyAt);
            rows.rows.push_back(std::move(row));
        }
        detail::insertRows(*conn, qualified(t), rows, true);
    }

    bool holdsKey(const RowValues &values, const JournalState::Table &t) const
    {
        return t.keyColumn < int(values.size()) && detail::sameValue(values[size_t(t.keyColumn)], state.key);
    }

    // The record's rows of a table after the steps given.
    RowImage after(const RowImage &now, const JournalState::Table &t, const std::vector<Step> &steps, int table) const
    {
        RowImage out = now;
        for (const Step &s : steps) {
            if (s.table != table)
                continue;
            if (s.kind == Delete || !holdsKey(s.before, t))
                out.erase(s.key);
            else
                out[s.key] = s.before;
        }
        return out;
    }

    // Whether the record's rows of a table are as this connection left them: as they started,
    // with its writes.
    bool asLeftHere(int table, const RowImage &now) const
    {
        const JournalState::Table &t = state.tables[size_t(table)];
        const RowImage &start = state.start[size_t(table)];
        size_t expected = start.size();
        for (auto e = state.entries.lower_bound({table, std::numeric_limits<qint64>::min()});
             e != state.entries.end() && e->first.first == table; ++e) {
            const qint64 key = e->first.second;
            expected -= start.count(key);
            const auto found = now.find(key);
            if (e->second.after && holdsKey(*e->second.after, t)) {
                if (found == now.end() || !state.sameBesideOwn(table, found->second, *e->second.after, false))
                    return false;
                ++expected;
            } else if (found != now.end()) {
                return false;
            }
        }
        if (expected != now.size())
            return false;
        for (const auto &[key, values] : start) {
            if (state.entries.count({table, key}))
                continue;
            const auto found = now.find(key);
            if (found == now.end() || !state.sameBesideOwn(table, found->second, values, false))
                return false;
        }
        return true;
    }

    bool onlyNumbersDiffer(const JournalState::Table &t, const RowValues &a, const RowValues &b) const
    {
        return state.onlyNumbersDiffer(int(&t - state.tables.data()), a, b);
    }
    // Whether this connection changed a row, before to after: renumbering a row of a set alone
    // is not a change of its own.
    bool changedHere(const JournalState::Table &t, const Values &before, const Values &after) const
    {
        if (detail::sameValues(before, after))
            return false;
        return !(before && after && onlyNumbersDiffer(t, *before, *after));
    }

    // The parent tables' rows by number, as each moment of the undo sees them.
    struct Parents {
        std::map<int, detail::ParentIndex> atStart, now, here, firstMet;
    };
    const detail::ParentIndex &index(std::map<int, detail::ParentIndex> &cache, int table, const RowImage &image) const
    {
        auto found = cache.find(table);
        if (found == cache.end())
            found = cache.emplace(table, detail::ParentIndex(image, state.tables[size_t(table)].shape.numberAt)).first;
        return found->second;
    }
    // The table before `table` in its set, or -1.
    int parentTable(int table) const
    {
        const JournalState::Table &t = state.tables[size_t(table)];
        if (t.set < 0 || t.shape.parentAt < 0)
            return -1;
        const std::vector<int> &members = state.sets[size_t(t.set)];
        const auto at = std::find(members.begin(), members.end(), table);
        return at == members.begin() || at == members.end() ? -1 : *(at - 1);
    }
    // A table's rows as this connection left them (`firstMet`: as it first met each one).
    RowImage asKnownHere(int table, const RowImage &now, bool firstMet) const
    {
        const JournalState::Table &t = state.tables[size_t(table)];
        RowImage out = state.start[size_t(table)];
        for (const auto &[key, values] : now)
            out.try_emplace(key, values);
        for (auto e = state.entries.lower_bound({table, std::numeric_limits<qint64>::min()});
             e != state.entries.end() && e->first.first == table; ++e) {
            const Values &v = firstMet ? e->second.before : e->second.after;
            if (v && holdsKey(*v, t))
                out[e->first.second] = *v;
            else if (!firstMet)
                out.erase(e->first.second);
        }
        return out;
    }
    enum Moment { AtStart, Now, Here, FirstMet };
    // The row key of the parent a child's values name by number, at a moment of the undo.
    std::optional<qint64> parentOf(int table, const RowValues &values, Moment moment, Parents &parents,
                                   const std::vector<RowImage> &now) const
    {
        const int p = parentTable(table);
        if (p < 0)
            return std::nullopt;
        const StoredValue &number = values[size_t(state.tables[size_t(table)].shape.parentAt)];
        switch (moment) {
        case AtStart: return index(parents.atStart, p, state.start[size_t(p)]).rowOf(number);
        case Now: return index(parents.now, p, now[size_t(p)]).rowOf(number);
        case Here:
            if (!parents.here.count(p))
                parents.here.emplace(p, detail::ParentIndex(asKnownHere(p, now[size_t(p)], false), state.tables[size_t(p)].shape.numberAt));
            return parents.here.at(p).rowOf(number);
        case FirstMet:
            if (!parents.firstMet.count(p))
                parents.firstMet.emplace(p, detail::ParentIndex(asKnownHere(p, now[size_t(p)], true), state.tables[size_t(p)].shape.numberAt));
            return parents.firstMet.at(p).rowOf(number);
        }
        return std::nullopt;
    }
    // A row named for the user, with its parent as this connection knew it.
    Row named(int table, qint64 key, const RowValues &values, std::optional<qint64> parentKey, const std::vector<RowImage> &now) const
    {
        const JournalState::Table &t = state.tables[size_t(table)];
        Row row{t.given, key, namedValues(t.columns, values), {}, {}};
        const int p = parentTable(table);
        if (p < 0 || !parentKey)
            return row;
        const JournalState::Table &pt = state.tables[size_t(p)];
        row.parentTable = pt.given;
        const auto e = state.entries.find({p, *parentKey});
        const RowImage &start = state.start[size_t(p)];
        // The parent by what this connection wrote there, else as it first met it.
        if (e != state.entries.end() && (e->second.written || e->second.before || e->second.after))
            row.parent = namedValues(pt.columns, e->second.written  ? *e->second.written
                                                 : e->second.before ? *e->second.before
                                                                    : *e->second.after);
        else if (start.count(*parentKey))
            row.parent = namedValues(pt.columns, start.at(*parentKey));
        else if (now[size_t(p)].count(*parentKey))
            row.parent = namedValues(pt.columns, now[size_t(p)].at(*parentKey));
        return row;
    }

    Plan plan();
    // Numbers the set whole after the undo, each child under the parent row it belongs to (a row
    // put back: its own; any other: the one it has now): the rows put back as they were at their
    // numbers, the others in order on the numbers left, their steps given those numbers and a
    // step added for a row that must move. False where no such numbering exists.
    bool numberTheSet(int set, std::vector<Step> &steps, const std::vector<RowImage> &now) const;
    // Moves the set's steps to the rows not put back.
    void giveUp(int set, Plan &plan, const std::vector<RowImage> &now) const;
    // After the writes: the set is numbered whole, or as it started.
    bool setWhole(int set);
    // The steps of one set (-1: the tables outside the sets), deletes first.
    void write(std::vector<Step> &steps, int set);
};

bool RowJournal::Impl::numberTheSet(int set, std::vector<Step> &steps, const std::vector<RowImage> &now) const
{
    const std::vector<int> &tables = state.sets[size_t(set)];
    std::map<qint64, qint64> parentNumbers; // the table before's rows after the undo: row key to number
    for (size_t i = 0; i < tables.size(); ++i) {
        const int table = tables[i];
        const JournalState::Table &t = state.tables[size_t(table)];
        const RowImage &stored = now[size_t(table)];
        std::map<qint64, Step *> stepOf;
        for (Step &s : steps)
            if (s.table == table && s.kind != Delete)
                stepOf[s.key] = &s;
        const RowImage result = after(stored, t, steps, table);
        std::optional<detail::ParentIndex> storedParents;
        if (i > 0)
            storedParents.emplace(now[size_t(tables[i - 1])], state.tables[size_t(tables[i - 1])].shape.numberAt);
        // Each group numbered on its own: the first table's rows, or one parent row's children.
        struct Member {
            qint64 key;
            std::optional<qint64> fixed, stored, firstMet; // numbers: kept, as stored, as first met here
        };
        std::map<qint64, std::vector<Member>> members;
        std::map<qint64, qint64> parentOfRow;
        for (const auto &[key, values] : result) {
            const auto found = stepOf.find(key);
            Step *s = found != stepOf.end() ? found->second : nullptr;
            qint64 parent = 0;
            if (i > 0) {
                const std::optional<qint64> p = s ? s->parentKey : storedParents->rowOf(values[size_t(t.shape.parentAt)]);
                if (!p || !parentNumbers.count(*p))
                    return false; // its parent is not there afterwards
                parent = *p;
            }
            parentOfRow[key] = parent;
            Member m{key, {}, {}, {}};
            if (s && s->fixed) {
                m.fixed = detail::wholeNumber(values[size_t(t.shape.numberAt)]);
                if (!m.fixed)
                    return false;
            }
            const auto standing = stored.find(key);
            if (standing != stored.end())
                m.stored = detail::wholeNumber(standing->second[size_t(t.shape.numberAt)]);
            const auto e = state.entries.find({table, key});
            if (e != state.entries.end() && e->second.before)
                m.firstMet = detail::wholeNumber((*e->second.before)[size_t(t.shape.numberAt)]);
            members[parent].push_back(m);
        }
        // The rows that stand keep the order they stand in (every renumbering keeps it); a row
        // put back goes after the one standing that came before it when this connection met them.
        constexpr qint64 kLast = std::numeric_limits<qint64>::max();
        std::map<qint64, std::vector<detail::Placing>> groups;
        for (const auto &[parent, rows] : members) {
            for (const Member &m : rows) {
                detail::Placing place;
                place.key = m.key;
                place.fixed = m.fixed;
                if (m.stored || m.fixed) {
                    place.preferred = m.stored.value_or(0);
                } else {
                    const qint64 met = m.firstMet.value_or(kLast);
                    std::optional<qint64> anchorMet;
                    for (const Member &o : rows)
                        if (o.stored && o.firstMet && *o.firstMet < met && (!anchorMet || *o.firstMet > *anchorMet)) {
                            anchorMet = o.firstMet;
                            place.preferred = *o.stored;
                        }
                    place.now = met;
                }
                groups[parent].push_back(place);
            }
        }
        std::map<qint64, qint64> numbers;
        for (auto &[parent, rows] : groups) {
            (void)parent;
            const auto numbered = detail::numbering(std::move(rows));
            if (!numbered)
                return false;
            numbers.insert(numbered->begin(), numbered->end());
        }
        std::vector<Step> moves;
        for (const auto &[key, values] : result) {
            RowValues target = values;
            target[size_t(t.shape.numberAt)] = StoredValue{SQLITE_INTEGER, numbers.at(key), 0, {}};
            if (i > 0)
                target[size_t(t.shape.parentAt)] = StoredValue{SQLITE_INTEGER, parentNumbers.at(parentOfRow.at(key)), 0, {}};
            const auto found = stepOf.find(key);
            if (found != stepOf.end()) {
                for (const int at : {t.shape.numberAt, t.shape.parentAt})
                    if (at >= 0 && !detail::sameValue(found->second->before[size_t(at)], target[size_t(at)]))
                        found->second->before[size_t(at)] = target[size_t(at)];
                continue;
            }
            if (!detail::sameRecord(values, target, -1)) { // another program's row, moved to its place
                Step move{Update, table, key, std::move(target), values, std::nullopt};
                if (i > 0)
                    move.parentKey = parentOfRow.at(key);
                moves.push_back(std::move(move));
            }
        }
        steps.insert(steps.end(), std::make_move_iterator(moves.begin()), std::make_move_iterator(moves.end()));
        parentNumbers = std::move(numbers);
    }
    // Nothing to write where a step would leave its row as it stands.
    std::erase_if(steps, [&](const Step &s) {
        return state.tables[size_t(s.table)].set == set && s.kind == Update && s.now && detail::sameRecord(*s.now, s.before, -1);
    });
    return true;
}

void RowJournal::Impl::giveUp(int set, Plan &plan, const std::vector<RowImage> &now) const
{
    std::erase_if(plan.steps, [&](const Step &s) {
        const JournalState::Table &t = state.tables[size_t(s.table)];
        if (t.set != set)
            return false;
        if (!s.mine)
            return true; // a renumbering, not a change of the user's
        const JournalState::Entry &e = state.entries.at({s.table, s.key});
        NotPutBack row;
        if (s.kind == Insert) {
            static_cast<Row &>(row) = named(s.table, s.key, *e.before, s.parentKey, now);
            row.what = NotPutBack::Deleted;
        } else {
            static_cast<Row &>(row) = named(s.table, s.key, e.written ? *e.written : *s.now, s.parentKey, now);
            row.what = s.kind == Delete ? NotPutBack::Added : NotPutBack::Changed;
        }
        plan.outcome.notPutBack.push_back(std::move(row));
        return true;
    });
}

RowJournal::Impl::Plan RowJournal::Impl::plan()
{
    Plan plan;
    std::vector<RowImage> now;
    for (const JournalState::Table &t : state.tables)
        now.push_back(image(t));
    if (!now.front().empty())
        state.recordRow = now.front().begin()->second;
    Parents parents;
    std::vector<bool> changedElsewhere(state.sets.size(), false);
    for (const auto &[row, e] : state.entries) {
        const int table = row.first;
        const JournalState::Table &t = state.tables[size_t(table)];
        const auto mark = [&] {
            if (t.set >= 0)
                changedElsewhere[size_t(t.set)] = true;
        };
        // Named by what this connection wrote, under its parent as this connection knew it
        // (`placed`, the row at `moment`): the row that stands under its key now may be another
        // program's, numbered its own way (a file restored from elsewhere), and its parent's key
        // another row of this connection's.
        const auto leave = [&](const RowValues &values, const RowValues &placed, Moment moment, const Values &standing) {
            LeftRow left;
            static_cast<Row &>(left) = named(table, row.second, values, parentOf(table, placed, moment, parents, now), now);
            if (standing && holdsKey(*standing, t))
                left.now = namedValues(t.columns, *standing);
            plan.outcome.left.push_back(std::move(left));
        };
        const auto found = now[size_t(table)].find(row.second);
        const Values current = found != now[size_t(table)].end() ? Values(found->second) : read(table, row.second);
        // A row another program added, changed or renumbered before this connection first wrote it.
        bool metOthers = false;
        if (t.set >= 0) {
            const RowImage &start = state.start[size_t(table)];
            const auto atStart = start.find(row.second);
            metOthers = !state.sameBesideOwn(table, e.before, atStart == start.end() ? Values() : Values(atStart->second), false);
        }
        if (metOthers || e.foreign)
            mark();
        if (detail::sameValues(e.before, e.after))
            continue; // written with the values it held
        if (!e.before && !current) { // added here, deleted there
            mark();
            plan.outcome.gone.push_back(named(table, row.second, *e.written, parentOf(table, *e.after, Here, parents, now), now));
            continue;
        }
        if (detail::sameValues(current, e.before))
            continue; // as it was already
        // The user's own change: an add, a delete, or values changed in more than their numbers.
        const bool mine = !e.before || !e.after || (e.written && changedHere(t, e.before, e.written));
        // Another program's recalculation since is no write of its user's.
        const bool asWrittenHere = state.sameBesideOwn(table, current, e.after, false);
        const bool renumberedElsewhere = !asWrittenHere && current && e.after && state.sameBesideOwn(table, current, e.after, true);
        if (!e.foreignValues && (asWrittenHere || renumberedElsewhere)) {
            // This connection's writes are the row's last but for another program's numbers.
            if (renumberedElsewhere)
                mark();
            if (!e.before) {
                Step s{Delete, table, row.second, {}, current, current ? parentOf(table, *current, Now, parents, now) : std::nullopt};
                s.mine = true;
                plan.steps.push_back(std::move(s));
                continue;
            }
            if (metOthers && !mine)
                continue; // another program's row, only renumbered here: numbered with the set below
            Step s{current ? Update : Insert, table, row.second, *e.before, current, std::nullopt};
            s.mine = mine;
            if (!current && e.recalculated && e.gone) {
                // Deleted here after another program worked it out anew: it goes back as it was,
                // with what that program worked out (as a row deleted after another program's
                // change goes back with that program's values).
                const QStringList own = state.ownOf(table, *e.gone);
                for (int i = 0; i < int(t.columns.size()) && i < int(s.before.size()) && i < int(e.gone->size()); ++i)
                    if (own.contains(t.columns[i], Qt::CaseInsensitive))
                        s.before[size_t(i)] = (*e.gone)[size_t(i)];
            }
            if (t.set >= 0) {
                // As it was, number included, where nobody else numbered it; else numbered with the set.
                s.fixed = !metOthers && !renumberedElsewhere && !e.foreign;
                s.parentKey = !metOthers ? parentOf(table, *e.before, AtStart, parents, now)
                              : current  ? parentOf(table, *current, Now, parents, now)
                                         : parentOf(table, *e.before, FirstMet, parents, now);
            }
            plan.steps.push_back(std::move(s));
            continue;
        }
        // Another program wrote the row after this connection: it stays as that program left it.
        // Where this connection only renumbered it or wrote what it held, that is no change to name.
        mark();
        if (!mine)
            continue;
        if (!e.after && !current && t.set >= 0 && e.gone) {
            // Deleted here after another program changed it: it goes back as this connection
            // deleted it, the other program's values in it, numbered with the set.
            Step s{Insert, table, row.second, *e.gone, current, parentOf(table, *e.gone, Here, parents, now)};
            s.mine = true;
            plan.steps.push_back(std::move(s));
            continue;
        }
        if (current && e.before && state.sameBesideOwn(table, current, e.before, true))
            continue; // as before this connection wrote it, under the other program's numbers
        // Changed or added here, or deleted here, and written there since: named by what this
        // connection wrote, or as it was before it deleted it.
        if (e.after)
            leave(*e.written, *e.after, Here, current);
        else
            leave(*e.before, *e.before, metOthers ? FirstMet : AtStart, current);
    }
    for (int set = 0; set < int(state.sets.size()); ++set) {
        bool touched = changedElsewhere[size_t(set)];
        for (int table : state.sets[size_t(set)])
            touched = touched || !asLeftHere(table, now[size_t(table)]);
        const bool written = std::any_of(plan.steps.begin(), plan.steps.end(),
                                         [&](const Step &s) { return state.tables[size_t(s.table)].set == set; });
        if (touched && written && !numberTheSet(set, plan.steps, now))
            giveUp(set, plan, now);
    }
    plan.now = std::move(now);
    return plan;
}

bool RowJournal::Impl::setWhole(int set)
{
    // The numbers first, which is all that is read where they are whole.
    std::vector<RowImage> numbers;
    std::vector<detail::SetTableShape> shape;
    for (int table : state.sets[size_t(set)]) {
        const JournalState::Table &t = state.tables[size_t(table)];
        QStringList columns{t.columns[t.shape.numberAt]};
        if (t.shape.parentAt >= 0)
            columns << t.columns[t.shape.parentAt];
        RowImage image;
        for (StoredRow &row : detail::readRows(*conn, qualified(t), columns, t.columns[t.keyColumn], state.key.integer).rows)
            image.emplace(row.rowid, std::move(row.values));
        numbers.push_back(std::move(image));
        shape.push_back({0, t.shape.parentAt >= 0 ? 1 : -1});
    }
    std::vector<const RowImage *> pointers;
    for (const RowImage &r : numbers)
        pointers.push_back(&r);
    if (detail::numberedWhole(shape, pointers))
        return true;
    for (int table : state.sets[size_t(set)])
        if (!sameImage(image(state.tables[size_t(table)]), state.start[size_t(table)]))
            return false;
    return true;
}

void RowJournal::Impl::write(std::vector<Step> &steps, int set)
{
    std::vector<Step *> ordered;
    for (Step &s : steps)
        if (state.tables[size_t(s.table)].set == set)
            ordered.push_back(&s);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Step *a, const Step *b) { return a->kind < b->kind; });
    std::map<int, std::vector<Step *>> adds;
    for (Step *s : ordered) {
        const JournalState::Table &t = state.tables[size_t(s->table)];
        switch (s->kind) {
        case Delete: remove(t, s->key); break;
        case Update: update(s->table, s->key, s->before); break;
        case Insert: adds[s->table].push_back(s); break;
        }
    }
    for (const auto &[table, list] : adds)
        insert(state.tables[size_t(table)], list);
}

RowJournal::RowJournal(Database &database, const QStringList &tables, const QString &keyColumn, qint64 key,
                       const std::vector<NumberedSet> &sets, OwnColumns own)
    : d(std::make_unique<Impl>())
{
    d->state.own = std::move(own);
    const detail::OpenDb open = detail::openDb(database);
    d->conn = open.conn;
    d->engine = &database.engine();
    d->state.st = open.state;
    d->state.key = StoredValue{SQLITE_INTEGER, key, 0, {}};
    if (tables.isEmpty())
        detail::raise(ErrItemNotFound, QStringLiteral("Item not found in this collection: a journal needs the record's table."));
    const auto columnAt = [](const JournalState::Table &t, const QString &column) {
        for (int i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].compare(column, Qt::CaseInsensitive) == 0)
                return i;
        detail::raise(ErrItemNotFound, QStringLiteral("Item not found in this collection: '%1' in '%2'.").arg(column, t.given));
    };
    for (const QString &given : tables) {
        const QString real = detail::resolveTable(*d->conn, *open.state, given);
        if (real.isEmpty())
            detail::raise(ErrObjectNotFound, QStringLiteral("The table '%1' does not exist.").arg(given));
        JournalState::Table t;
        t.given = given;
        t.name = real;
        t.utf8 = real.toStdString();
        t.rowKey = detail::tableInfo(*d->conn, *open.state, real)->keyCol;
        Query q(*d->conn, QStringLiteral("SELECT * FROM %1 WHERE 0").arg(d->qualified(t)));
        for (int i = 0; i < sqlite3_column_count(q.stmt()); ++i)
            t.columns << QString::fromUtf8(sqlite3_column_name(q.stmt(), i));
        t.keyColumn = columnAt(t, keyColumn);
        for (int i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].compare(t.rowKey, Qt::CaseInsensitive) == 0)
                t.rowKeyAt = i;
        d->state.tables.push_back(std::move(t));
    }
    d->state.start.resize(d->state.tables.size());
    if (const RowImage record = d->image(d->state.tables.front()); !record.empty())
        d->state.recordRow = record.begin()->second;
    for (const NumberedSet &set : sets) {
        std::vector<int> members;
        for (const NumberedTable &n : set) {
            const int table = int(tables.indexOf(n.table));
            if (table < 0)
                detail::raise(ErrItemNotFound, QStringLiteral("Item not found in this collection: '%1'.").arg(n.table));
            JournalState::Table &t = d->state.tables[size_t(table)];
            t.set = int(d->state.sets.size());
            t.shape.numberAt = columnAt(t, n.numberColumn);
            t.shape.parentAt = n.parentColumn.isEmpty() ? -1 : columnAt(t, n.parentColumn);
            d->state.start[size_t(table)] = d->image(t);
            members.push_back(table);
        }
        d->state.sets.push_back(std::move(members));
    }
    d->conn->journals.push_back(&d->state);
    detail::watchRowWrites(*d->conn);
}

RowJournal::~RowJournal()
{
    std::erase(d->conn->journals, &d->state);
    detail::watchRowWrites(*d->conn);
}

bool RowJournal::holdsChanges() const
{
    const JournalState &state = d->state;
    return std::any_of(state.entries.begin(), state.entries.end(), [&state](const auto &entry) {
        return state.changesValues(entry.first.first, entry.second.before, entry.second.after);
    });
}

std::optional<RowJournal::Outcome> RowJournal::undo()
{
    d->conn->checkAlive();
    // Its own writes need no record where its transaction is the outermost: once committed, the
    // rows it put back are as they were before this connection wrote them, which is as if it
    // never had; rolled back, nothing changed.
    const bool outermost = d->conn->depth == 0;
    Transaction tx(*d->engine, Transaction::ForWriting);
    if (!d->recordStands())
        return std::nullopt;
    Impl::Plan plan = d->plan();
    struct Pause {
        JournalState &state;
        ~Pause() { state.paused = false; }
    } pause{d->state};
    d->state.paused = outermost;
    d->write(plan.steps, -1);
    for (int set = 0; set < int(d->state.sets.size()); ++set) {
        const bool written = std::any_of(plan.steps.begin(), plan.steps.end(),
                                         [&](const Impl::Step &s) { return d->state.tables[size_t(s.table)].set == set; });
        if (!written)
            continue;
        bool whole = false;
        {
            // Each set on its own level: one the check refuses is taken back alone.
            Transaction level(*d->engine);
            d->write(plan.steps, set);
            whole = d->setWhole(set);
            if (whole)
                level.commit();
        }
        if (!whole)
            d->giveUp(set, plan, plan.now);
    }
    tx.commit();
    if (outermost)
        for (const Impl::Step &s : plan.steps)
            d->state.entries.erase({s.table, s.key});
    return std::move(plan.outcome);
}

QString RowJournal::Row::named(const QString &noun, const QString &nameColumn) const
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key().compare(nameColumn, Qt::CaseInsensitive) == 0) {
            const QString name = it.value().toString().trimmed();
            return name.isEmpty() ? noun : noun + QLatin1Char(' ') + name;
        }
    return noun;
}

QString notUndoneMessage(const QStringList &records)
{
    return QStringLiteral("Your changes to these records were not undone: another program changed them after they "
                          "were written here, and they are left as it saved them: ")
           + records.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString addedAndGoneMessage(const QString &record)
{
    return QStringLiteral("%1 was added here and is gone: another program deleted it.").arg(record);
}

} // namespace db
