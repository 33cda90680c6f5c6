// The journal hangs on the pre-update hook the row watches use (RowWatch.cpp): SQLite hands over
// each row's values before and after every write of this connection, including the writes of
// triggers, and the journal keeps per row the first "before" and the last "after".
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "RowJournal.h"

#include "DbInternal.h"
#include "StoredRows.h"

#include <algorithm>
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
    };
    std::vector<Table> tables;
    StoredValue key; // the record's key, an integer

    struct Entry {
        Values before, after;
        bool foreign = false; // a write of ours met values another program had written
    };
    using RowId = std::pair<int, qint64>; // table, row key
    std::map<RowId, Entry> entries;
    // The entries as they were when a transaction level still open first wrote them (nullopt:
    // none yet), innermost level last: a rollback of the level puts them back.
    std::vector<std::pair<int, std::map<RowId, std::optional<Entry>>>> beforeLevel;

    bool holdsKey(const Values &v, int table) const
    {
        const int at = tables[size_t(table)].keyColumn;
        return v && at < int(v->size()) && sameValue((*v)[size_t(at)], key);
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
        if (found == entries.end()) {
            entries.emplace(row, Entry{std::move(old), std::move(now), false});
            return;
        }
        Entry &e = found->second;
        if (!sameValues(e.after, old))
            e.foreign = true;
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
        if (j->st->alias.compare(QLatin1String(schema), Qt::CaseInsensitive) != 0)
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
using detail::Values;

struct RowJournal::Impl {
    std::shared_ptr<detail::Conn> conn;
    Engine *engine = nullptr;
    JournalState state;

    QString qualified(const JournalState::Table &t) const
    {
        return quoteId(state.st->alias) + QLatin1Char('.') + quoteId(t.name);
    }

    // The table's rows whose `column` holds `key`, as stored.
    StoredRows rowsWhere(const JournalState::Table &t, const QString &column, qint64 key)
    {
        return detail::readRows(*conn, qualified(t), {}, column, key);
    }

    Values read(const JournalState::Table &t, qint64 key)
    {
        StoredRows rows = rowsWhere(t, t.rowKey, key);
        if (rows.rows.empty())
            return {};
        return std::move(rows.rows.front().values);
    }

    // The record stands under another key already (a file restored by another program may
    // number its rows its own way): adding it again would make two of it.
    bool standsElsewhere(const JournalState::Table &t, const std::vector<StoredValue> &values)
    {
        const int rowKeyAt = int(t.columns.indexOf(t.rowKey));
        for (const StoredRow &row : rowsWhere(t, t.columns[t.keyColumn], state.key.integer).rows)
            if (detail::sameRecord(row.values, values, rowKeyAt))
                return true;
        return false;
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

    void update(const JournalState::Table &t, qint64 key, const std::vector<StoredValue> &values)
    {
        QStringList set;
        std::vector<int> bound;
        for (int i = 0; i < int(t.columns.size()) && i < int(values.size()); ++i) {
            if (t.columns[i].compare(t.rowKey, Qt::CaseInsensitive) == 0)
                continue;
            set << quoteId(t.columns[i]) + QStringLiteral(" = ?");
            bound.push_back(i);
        }
        Query q(*conn, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(qualified(t), set.join(QStringLiteral(", ")), quoteId(t.rowKey)));
        for (size_t k = 0; k < bound.size(); ++k)
            detail::bindStored(*conn, q.stmt(), int(k) + 1, values[size_t(bound[k])]);
        q.bind(int(bound.size()), key);
        q.run();
    }

    // Under its own row key.
    void insert(const JournalState::Table &t, qint64 key, const std::vector<StoredValue> &values)
    {
        StoredRows rows;
        StoredRow row{key, {}, {}};
        for (int i = 0; i < int(t.columns.size()) && i < int(values.size()); ++i)
            if (t.columns[i].compare(t.rowKey, Qt::CaseInsensitive) != 0) {
                rows.columns << t.columns[i];
                row.values.push_back(values[size_t(i)]);
            }
        rows.rows.push_back(std::move(row));
        detail::insertRows(*conn, qualified(t), rows, true);
    }
};

namespace {

QVariantMap namedValues(const QStringList &columns, const std::vector<StoredValue> &values)
{
    QVariantMap named;
    for (int i = 0; i < int(columns.size()) && i < int(values.size()); ++i)
        named.insert(columns[i], detail::variantOf(values[size_t(i)]));
    return named;
}

} // namespace

RowJournal::RowJournal(Database &database, const QStringList &tables, const QString &keyColumn, qint64 key)
    : d(std::make_unique<Impl>())
{
    const detail::OpenDb open = detail::openDb(database);
    d->conn = open.conn;
    d->engine = &database.engine();
    d->state.st = open.state;
    d->state.key = StoredValue{SQLITE_INTEGER, key, 0, {}};
    if (tables.isEmpty())
        detail::raise(ErrItemNotFound, QStringLiteral("Item not found in this collection: a journal needs the record's table."));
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
        for (int i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].compare(keyColumn, Qt::CaseInsensitive) == 0)
                t.keyColumn = i;
        if (t.keyColumn < 0)
            detail::raise(ErrItemNotFound, QStringLiteral("Item not found in this collection: '%1' in '%2'.").arg(keyColumn, given));
        d->state.tables.push_back(std::move(t));
    }
    d->conn->journals.push_back(&d->state);
    detail::watchRowWrites(*d->conn);
}

RowJournal::~RowJournal()
{
    std::erase(d->conn->journals, &d->state);
    detail::watchRowWrites(*d->conn);
}

std::optional<std::vector<RowJournal::LeftRow>> RowJournal::undo()
{
    d->conn->checkAlive();
    Transaction tx(*d->engine, Transaction::ForWriting);
    if (!d->recordStands())
        return std::nullopt;
    enum Kind { Delete, Update, Insert }; // in this order: a freed key or unique value is free first
    struct Step {
        Kind kind;
        JournalState::RowId row;
        std::vector<StoredValue> before;
    };
    std::vector<Step> steps;
    std::vector<LeftRow> left;
    for (const auto &[row, e] : d->state.entries) {
        const JournalState::Table &t = d->state.tables[size_t(row.first)];
        const Values now = d->read(t, row.second);
        if (detail::sameValues(now, e.before))
            continue;
        if (e.foreign || !detail::sameValues(now, e.after)) {
            // Named by the record the user knows: the row now, unless it is gone or another record.
            const Values &shown = now && e.after ? now : e.before ? e.before : now ? now : e.after;
            left.push_back({t.given, row.second, shown ? namedValues(t.columns, *shown) : QVariantMap()});
            continue;
        }
        steps.push_back({!e.before ? Delete : !now ? Insert : Update, row, e.before ? *e.before : std::vector<StoredValue>()});
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.kind < b.kind; });
    for (const Step &s : steps) {
        const JournalState::Table &t = d->state.tables[size_t(s.row.first)];
        switch (s.kind) {
        case Delete: d->remove(t, s.row.second); break;
        case Update: d->update(t, s.row.second, s.before); break;
        case Insert:
            if (!d->standsElsewhere(t, s.before))
                d->insert(t, s.row.second, s.before);
            break;
        }
    }
    tx.commit();
    return left;
}

QString RowJournal::LeftRow::named(const QString &noun, const QString &nameColumn) const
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

} // namespace db
