// A watched row: read once, then kept as this connection writes it (SQLite's pre-update hook gives
// the values before and after each of its own writes), and compared with the file when asked.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "RowWatch.h"

#include "DbInternal.h"
#include "StoredRows.h"

#include <algorithm>
#include <cmath>
#include <cctype>

namespace db {
namespace detail {

struct WatchedRow {
    const std::string *file = nullptr; // where the connection files it: "alias.table", lower case
    sqlite3_int64 filedKey = 0; // the row key it is filed under
    int keyColumn = -1;  // position of the row key among the values, -1 when it is the hidden rowid
    std::vector<bool> ignored; // by position: values compared with none (empty: none ignored)
    bool compared(int i) const { return i != keyColumn && (size_t(i) >= ignored.size() || !ignored[size_t(i)]); }
    struct State {
        qint64 key = 0;
        std::vector<StoredValue> values; // every column, in the table's order
        bool foreign = false;     // a write of ours met values another program had written
        bool deletedHere = false; // this connection deleted the row
    } now;
    // What the row was when a transaction level still open first wrote it, innermost last: a
    // rollback to that level puts it back.
    std::vector<std::pair<int, State>> beforeLevel;
};

bool sameValue(const StoredValue &a, const StoredValue &b)
{
    const auto isNumber = [](int t) { return t == SQLITE_INTEGER || t == SQLITE_FLOAT; };
    if (a.type != b.type) {
        if (!isNumber(a.type) || !isNumber(b.type))
            return false;
        const double x = a.type == SQLITE_INTEGER ? double(a.integer) : a.real;
        const double y = b.type == SQLITE_INTEGER ? double(b.integer) : b.real;
        return x == y;
    }
    switch (a.type) {
    case SQLITE_INTEGER:
        return a.integer == b.integer;
    case SQLITE_FLOAT:
        return a.real == b.real || (std::isnan(a.real) && std::isnan(b.real));
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return a.bytes == b.bytes;
    default:
        return true;
    }
}

bool sameValues(const std::optional<std::vector<StoredValue>> &a, const std::optional<std::vector<StoredValue>> &b)
{
    if (!a || !b)
        return !a && !b;
    if (a->size() != b->size())
        return false;
    for (size_t i = 0; i < a->size(); ++i)
        if (!sameValue((*a)[i], (*b)[i]))
            return false;
    return true;
}

QVariant variantOf(const StoredValue &v)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        return qlonglong(v.integer);
    case SQLITE_FLOAT:
        return v.real;
    case SQLITE_TEXT:
        return QString::fromUtf8(v.bytes);
    case SQLITE_BLOB:
        return v.bytes;
    default:
        return {};
    }
}

bool sameRecord(const std::vector<StoredValue> &a, const std::vector<StoredValue> &b, int keyColumn)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (int(i) != keyColumn && !sameValue(a[i], b[i]))
            return false;
    return true;
}

std::string watchedFile(const char *schema, const char *table)
{
    std::string name;
    for (const char *c = schema; *c; ++c)
        name += char(std::tolower(static_cast<unsigned char>(*c)));
    name += '.';
    for (const char *c = table; *c; ++c)
        name += char(std::tolower(static_cast<unsigned char>(*c)));
    return name;
}

} // namespace detail

namespace {

using detail::Query;
using detail::sameValue;
using detail::storedValue;
using detail::WatchedRow;


void file(detail::Conn &conn, WatchedRow &w)
{
    w.filedKey = w.now.key;
    conn.watchedRows.byTable[*w.file].emplace(w.filedKey, &w);
}

void unfile(detail::Conn &conn, WatchedRow &w)
{
    auto &byTable = conn.watchedRows.byTable;
    const auto table = byTable.find(*w.file);
    if (table == byTable.end())
        return;
    auto [at, end] = table->second.equal_range(w.filedKey);
    while (at != end && at->second != &w)
        ++at;
    if (at != end)
        table->second.erase(at);
    if (table->second.empty())
        byTable.erase(table);
}

// The watch follows its row to a new row key (a write of this connection, a rollback).
void refile(detail::Conn &conn, WatchedRow &w)
{
    if (w.now.key == w.filedKey)
        return;
    unfile(conn, w);
    file(conn, w);
}

std::vector<StoredValue> rowValues(sqlite3_stmt *stmt, int from)
{
    std::vector<StoredValue> values;
    const int n = sqlite3_column_count(stmt);
    values.reserve(size_t(n - from));
    for (int i = from; i < n; ++i)
        values.push_back(storedValue(sqlite3_column_value(stmt, i)));
    return values;
}

// This connection is about to change a row: a watched one follows, unless its values before the
// change are not the watched ones (another program wrote them), which the watch then remembers.
// The journals record it.
void beforeRowWrite(void *p, sqlite3 *db, int op, const char *schema, const char *table, sqlite3_int64 oldKey,
                    sqlite3_int64 newKey)
{
    auto &conn = *static_cast<detail::Conn *>(p);
    if (!conn.journals.empty())
        detail::journalRowWrite(conn, db, op, schema, table, oldKey, newKey);
    const bool rowsWatched = !conn.watchedRows.empty() && op != SQLITE_INSERT;
    if (conn.watchedSets.empty() && !rowsWatched)
        return;
    const std::string file = detail::watchedFile(schema, table);
    if (!conn.watchedSets.empty())
        detail::setRowWrite(conn, db, op, file, oldKey, newKey);
    if (!rowsWatched)
        return;
    const auto watchedTable = conn.watchedRows.byTable.find(file);
    if (watchedTable == conn.watchedRows.byTable.end())
        return;
    const auto [first, last] = watchedTable->second.equal_range(oldKey);
    bool rekeyed = false;
    for (auto at = first; at != last; ++at) {
        WatchedRow *w = at->second;
        WatchedRow::State &st = w->now;
        if (st.deletedHere)
            continue;
        if (conn.depth > 0 && (w->beforeLevel.empty() || w->beforeLevel.back().first < conn.depth)) {
            w->beforeLevel.emplace_back(conn.depth, st);
            conn.watchedRows.saved.insert(w);
        }
        const int n = sqlite3_preupdate_count(db);
        bool same = n == int(st.values.size());
        for (int i = 0; same && i < n; ++i) {
            sqlite3_value *old = nullptr;
            same = !w->compared(i) ||
                   (sqlite3_preupdate_old(db, i, &old) == SQLITE_OK && sameValue(storedValue(old), st.values[size_t(i)]));
        }
        if (!same)
            st.foreign = true;
        if (op == SQLITE_DELETE) {
            st.deletedHere = true;
            continue;
        }
        st.key = newKey;
        rekeyed = rekeyed || newKey != oldKey;
        // Once another program's values were met, the record stays as the form showed it: it is
        // what the refusal names, not what the other program stored.
        if (st.foreign)
            continue;
        for (int i = 0; i < n && i < int(st.values.size()); ++i) {
            sqlite3_value *now = nullptr;
            if (sqlite3_preupdate_new(db, i, &now) == SQLITE_OK)
                st.values[size_t(i)] = storedValue(now);
        }
    }
    if (rekeyed) {
        std::vector<WatchedRow *> moved;
        for (auto at = first; at != last; ++at)
            if (at->second->now.key != at->second->filedKey)
                moved.push_back(at->second);
        for (WatchedRow *w : moved)
            refile(conn, *w);
    }
}

} // namespace

// Only while rows are watched or journalled: SQLite empties a table at once, rather than row by
// row, without the hook.
void detail::watchRowWrites(Conn &conn)
{
    if (conn.db)
        sqlite3_preupdate_hook(conn.db,
                               conn.watchedRows.empty() && conn.watchedSets.empty() && conn.journals.empty()
                                   ? nullptr
                                   : beforeRowWrite,
                               &conn);
}

void detail::watchedLevelCommitted(Conn &conn, int level)
{
    journalLevelCommitted(conn, level);
    setLevelCommitted(conn, level);
    auto &written = conn.watchedRows.saved;
    for (auto it = written.begin(); it != written.end();) {
        auto &saved = (*it)->beforeLevel;
        // The level's writes now belong to the level around it, which keeps its own older state.
        if (!saved.empty() && saved.back().first == level) {
            if (level == 1 || (saved.size() > 1 && saved[saved.size() - 2].first == level - 1))
                saved.pop_back();
            else
                saved.back().first = level - 1;
        }
        it = saved.empty() ? written.erase(it) : std::next(it);
    }
}

void detail::watchedLevelRolledBack(Conn &conn, int level)
{
    journalLevelRolledBack(conn, level);
    setLevelRolledBack(conn, level);
    auto &written = conn.watchedRows.saved;
    for (auto it = written.begin(); it != written.end();) {
        WatchedRow *w = *it;
        auto &saved = w->beforeLevel;
        const auto first = std::find_if(saved.begin(), saved.end(), [level](const auto &s) { return s.first >= level; });
        if (first != saved.end()) {
            w->now = first->second;
            saved.erase(first, saved.end());
            refile(conn, *w);
        }
        it = saved.empty() ? written.erase(it) : std::next(it);
    }
}

struct RowWatch::Impl {
    std::shared_ptr<detail::Conn> conn;
    QString table;         // schema-qualified and quoted
    QString keyColumnName; // the row key column, or rowid
    QStringList names;     // the columns of the values
    std::string tableFile; // see WatchedRow::file
    WatchedRow row;
    bool filed = false;

    ~Impl()
    {
        if (!filed)
            return;
        unfile(*conn, row);
        conn->watchedRows.saved.erase(&row);
        --conn->watchedRows.count;
        detail::watchRowWrites(*conn);
    }

    // The table of `database`; the row is still to be read.
    Impl(Database &database, const QString &tableName)
    {
        const detail::OpenDb open = detail::openDb(database);
        const QString real = detail::resolveTable(*open.conn, *open.state, tableName);
        if (real.isEmpty())
            detail::raise(ErrObjectNotFound, QStringLiteral("The table '%1' does not exist.").arg(tableName));
        const auto info = detail::tableInfo(*open.conn, *open.state, real);
        conn = open.conn;
        table = detail::quoteId(open.state->alias) + QLatin1Char('.') + detail::quoteId(real);
        keyColumnName = info->keyCol;
        tableFile = detail::watchedFile(open.state->alias.toUtf8().constData(), real.toUtf8().constData());
        row.file = &tableFile;
    }
    // The columns of rows read by `stmt`, from `from` on.
    void takeNames(sqlite3_stmt *stmt, int from)
    {
        for (int i = from; i < sqlite3_column_count(stmt); ++i)
            names << QString::fromUtf8(sqlite3_column_name(stmt, i));
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(keyColumnName, Qt::CaseInsensitive) == 0)
                row.keyColumn = i;
    }

    // From now on the row follows this connection's writes.
    void watch()
    {
        file(*conn, row);
        filed = true;
        ++conn->watchedRows.count;
        detail::watchRowWrites(*conn);
    }

    // The values of the row with `key` as the file holds them now; false when there is none.
    bool read(qint64 key, std::vector<StoredValue> &values)
    {
        conn->checkAlive();
        Query q(*conn, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, detail::quoteId(keyColumnName)));
        q.bind(0, key);
        if (!q.next())
            return false;
        if (names.isEmpty())
            takeNames(q.stmt(), 0);
        values = rowValues(q.stmt(), 0);
        return true;
    }
};

RowWatch::RowWatch(Database &database, const QString &table, Bookmark key)
    : d(std::make_unique<Impl>(database, table))
{
    d->row.now.key = key;
    if (!d->read(key, d->row.now.values))
        detail::raise(ErrNoCurrentRecord, QStringLiteral("No current record."));
    d->watch();
}

RowWatch::RowWatch(Database &database, const QString &table, Bookmark key, const QStringList &ignored)
    : RowWatch(database, table, key)
{
    d->row.ignored.resize(size_t(d->names.size()));
    for (qsizetype i = 0; i < d->names.size(); ++i)
        d->row.ignored[size_t(i)] = ignored.contains(d->names[i], Qt::CaseInsensitive);
}

RowWatch::~RowWatch() = default;

Bookmark RowWatch::key() const { return d->row.now.key; }

QVariant RowWatch::value(const QString &column) const
{
    int at = 0;
    while (at < d->names.size() && d->names[at].compare(column, Qt::CaseInsensitive) != 0)
        ++at;
    if (at == d->names.size())
        return {};
    return detail::variantOf(d->row.now.values[size_t(at)]);
}

RowWatch::Found RowWatch::locate()
{
    WatchedRow &w = d->row;
    WatchedRow::State &st = w.now;
    if (st.deletedHere)
        return Found::DeletedHere;
    if (st.foreign)
        return Found::Changed;
    // Keys are never given twice: another row holding what was read is another record.
    std::vector<StoredValue> here;
    if (!d->read(st.key, here))
        return Found::Gone;
    if (here.size() != st.values.size())
        return Found::Changed;
    for (size_t i = 0; i < here.size(); ++i)
        if (w.compared(int(i)) && !sameValue(here[i], st.values[i]))
            return Found::Changed;
    return Found::Here;
}

} // namespace db
