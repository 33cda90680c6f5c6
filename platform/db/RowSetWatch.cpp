// A watched set: each row's values encoded one after the other in one buffer, the rows in a
// vector sorted by row key. Numbers are encoded in one form whatever their storage class (a real
// column may hand a whole number over as an integer), so that equal encodings are equal values.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "RowSetWatch.h"

#include "DbInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace db {
namespace detail {

static void appendNumber(std::string &out, char tag, quint64 bits)
{
    out += tag;
    out.append(reinterpret_cast<const char *>(&bits), sizeof bits);
}

static void appendBytes(std::string &out, char tag, const void *bytes, int size)
{
    const quint32 n = quint32(size);
    out += tag;
    out.append(reinterpret_cast<const char *>(&n), sizeof n);
    if (size > 0)
        out.append(static_cast<const char *>(bytes), size_t(size));
}

static void appendReal(std::string &out, double r)
{
    if (std::isnan(r)) {
        out += 'n';
        return;
    }
    // A whole number as the integer it equals (also -0.0 as 0).
    if (r >= -9223372036854775808.0 && r < 9223372036854775808.0 && r == std::trunc(r)) {
        appendNumber(out, 'I', quint64(qint64(r)));
        return;
    }
    quint64 bits;
    std::memcpy(&bits, &r, sizeof bits);
    appendNumber(out, 'F', bits);
}

static void append(std::string &out, sqlite3_value *v)
{
    if (!v) {
        out += 'X'; // unreadable: equal to nothing read
        return;
    }
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        appendNumber(out, 'I', quint64(sqlite3_value_int64(v)));
        break;
    case SQLITE_FLOAT:
        appendReal(out, sqlite3_value_double(v));
        break;
    case SQLITE_TEXT: {
        const unsigned char *text = sqlite3_value_text(v);
        appendBytes(out, 'T', text, sqlite3_value_bytes(v));
        break;
    }
    case SQLITE_BLOB: {
        const void *blob = sqlite3_value_blob(v);
        appendBytes(out, 'B', blob, sqlite3_value_bytes(v));
        break;
    }
    default:
        out += 'N';
    }
}

struct WatchedSet {
    struct Row {
        qint64 key = 0;
        quint32 at = 0, size = 0; // its values in `values`
        bool foreign = false;     // a write of ours met values another program had written
        bool deletedHere = false; // this connection deleted it, or moved it out of the set
    };
    std::string file;        // see Conn::watchedSets
    int columns = 0;         // the table's
    int keyColumn = -1;      // the row key among them, -1 when it is the hidden rowid
    int setColumn = -1;      // the column whose value makes the set
    std::string setValue;    // its value, encoded
    std::vector<Row> rows;   // by row key
    std::string values;      // the rows' values but the row key, encoded; only ever appended to
    // What a row was before each write of an open transaction level, oldest first: a rollback to
    // a level puts back, newest first, what the level's writes changed.
    struct Undo {
        int level;
        qint64 key;
        bool existed;
        Row was;
    };
    std::vector<Undo> undo;
    std::string scratch;

    std::vector<Row>::iterator at(qint64 key)
    {
        return std::lower_bound(rows.begin(), rows.end(), key, [](const Row &r, qint64 k) { return r.key < k; });
    }
    Row *find(qint64 key)
    {
        const auto it = at(key);
        return it != rows.end() && it->key == key ? &*it : nullptr;
    }
    std::string_view valuesOf(const Row &row) const { return std::string_view(values).substr(row.at, row.size); }

    // `row` stands for its key from now on; a rollback of the open level puts back what was.
    void put(const Conn &conn, const Row &row)
    {
        const auto it = at(row.key);
        const bool existed = it != rows.end() && it->key == row.key;
        if (conn.depth > 0)
            undo.push_back({conn.depth, row.key, existed, existed ? *it : Row{}});
        if (existed)
            *it = row;
        else
            rows.insert(it, row);
    }
    // A row whose values are the last `scratch` holds.
    Row keep(qint64 key)
    {
        Row row;
        row.key = key;
        row.at = quint32(values.size());
        row.size = quint32(scratch.size());
        values += scratch;
        return row;
    }

    // The values of a row being written (SQLite's pre-update hook), but the row key, into scratch.
    template <class Get> void encodeWritten(sqlite3 *db, Get get)
    {
        scratch.clear();
        const int n = sqlite3_preupdate_count(db);
        for (int i = 0; i < n; ++i) {
            if (i == keyColumn)
                continue;
            sqlite3_value *v = nullptr;
            if (get(db, i, &v) != SQLITE_OK)
                v = nullptr;
            append(scratch, v);
        }
    }
    // The values of a row read by `stmt`, its columns from `from` on, but the row key.
    void encodeRead(sqlite3_stmt *stmt, int from)
    {
        scratch.clear();
        const int n = sqlite3_column_count(stmt);
        for (int i = from; i < n; ++i)
            if (i - from != keyColumn)
                append(scratch, sqlite3_column_value(stmt, i));
    }
    bool inSet(sqlite3 *db, int (*get)(sqlite3 *, int, sqlite3_value **))
    {
        sqlite3_value *v = nullptr;
        if (get(db, setColumn, &v) != SQLITE_OK)
            return false;
        std::string value;
        append(value, v);
        return value == setValue;
    }

    // This connection is about to write a row of the table.
    void follow(const Conn &conn, sqlite3 *db, int op, qint64 oldKey, qint64 newKey)
    {
        Row *held = op == SQLITE_INSERT ? nullptr : find(oldKey);
        if (held && held->deletedHere)
            held = nullptr; // another program's row under a key this connection freed
        const bool inSetAfter = op != SQLITE_DELETE && inSet(db, sqlite3_preupdate_new);
        if (!held) {
            // A row this connection puts into the set is followed; another program's row of the
            // set is left for unchanged() to find.
            if (!inSetAfter || (op == SQLITE_UPDATE && inSet(db, sqlite3_preupdate_old)))
                return;
            encodeWritten(db, sqlite3_preupdate_new);
            put(conn, keep(newKey));
            return;
        }
        Row row = *held;
        if (!row.foreign) {
            encodeWritten(db, sqlite3_preupdate_old);
            row.foreign = sqlite3_preupdate_count(db) != columns || std::string_view(scratch) != valuesOf(row);
        }
        if (!inSetAfter || newKey != oldKey) {
            Row gone = row;
            gone.deletedHere = true;
            put(conn, gone);
        }
        if (!inSetAfter)
            return;
        // Once another program's values were met, the row stays as read: unchanged() refuses.
        if (row.foreign) {
            row.key = newKey;
            put(conn, row);
            return;
        }
        encodeWritten(db, sqlite3_preupdate_new);
        put(conn, keep(newKey));
    }

    void levelCommitted(int level)
    {
        if (level <= 1) {
            undo.clear();
            return;
        }
        // The level's writes now belong to the level around it.
        for (auto it = undo.rbegin(); it != undo.rend() && it->level >= level; ++it)
            it->level = level - 1;
    }
    void levelRolledBack(int level)
    {
        while (!undo.empty() && undo.back().level >= level) {
            const Undo u = undo.back();
            undo.pop_back();
            const auto it = at(u.key);
            const bool exists = it != rows.end() && it->key == u.key;
            if (u.existed && exists)
                *it = u.was;
            else if (u.existed)
                rows.insert(it, u.was);
            else if (exists)
                rows.erase(it);
        }
    }
};

void setRowWrite(Conn &conn, sqlite3 *db, int op, const std::string &file, sqlite3_int64 oldKey, sqlite3_int64 newKey)
{
    const auto sets = conn.watchedSets.find(file);
    if (sets == conn.watchedSets.end())
        return;
    for (WatchedSet *set : sets->second)
        set->follow(conn, db, op, oldKey, newKey);
}

void setLevelCommitted(Conn &conn, int level)
{
    for (auto &[file, sets] : conn.watchedSets)
        for (WatchedSet *set : sets)
            set->levelCommitted(level);
}

void setLevelRolledBack(Conn &conn, int level)
{
    for (auto &[file, sets] : conn.watchedSets)
        for (WatchedSet *set : sets)
            set->levelRolledBack(level);
}

} // namespace detail

using detail::WatchedSet;

struct RowSetWatch::Impl {
    std::shared_ptr<detail::Conn> conn;
    QString table;         // schema-qualified and quoted
    QString keyColumnName; // the row key column, or rowid
    QString column;
    QVariant value;
    WatchedSet set;

    ~Impl()
    {
        if (!conn)
            return; // never watched
        auto &byFile = conn->watchedSets;
        const auto sets = byFile.find(set.file);
        if (sets == byFile.end())
            return;
        std::erase(sets->second, &set);
        if (sets->second.empty())
            byFile.erase(sets);
        detail::watchRowWrites(*conn);
    }

    QString selectSql(const QString &where) const
    {
        return QStringLiteral("SELECT %1, * FROM %2 WHERE %3 = ? ORDER BY %1")
            .arg(detail::quoteId(keyColumnName), table, detail::quoteId(where));
    }

    // The rows of the set in the file now, against the rows held, each found under its key.
    bool sameByKey()
    {
        detail::Query q(*conn, selectSql(column));
        q.bind(0, value);
        if (q.columnCount() - 1 != set.columns)
            return false;
        auto held = set.rows.begin();
        const auto end = set.rows.end();
        while (q.next()) {
            const qint64 key = sqlite3_column_int64(q.stmt(), 0);
            for (; held != end && held->key < key; ++held)
                if (!held->deletedHere)
                    return false; // gone from the set
            if (held == end || held->key != key || held->deletedHere)
                return false; // added to the set
            set.encodeRead(q.stmt(), 1);
            if (std::string_view(set.scratch) != set.valuesOf(*held))
                return false;
            ++held;
        }
        for (; held != end; ++held)
            if (!held->deletedHere)
                return false;
        return true;
    }

    // Some row is not what its key held: the set is still the one watched if each record not
    // found under its key stands unchanged under another, there being the one row of the set
    // holding it, and no row is left over.
    bool sameMoved()
    {
        struct Now {
            qint64 key;
            quint32 at, size;
            bool claimed = false;
        };
        std::vector<Now> now;
        std::string nowValues;
        {
            detail::Query q(*conn, selectSql(column));
            q.bind(0, value);
            if (q.columnCount() - 1 != set.columns)
                return false;
            while (q.next()) {
                set.encodeRead(q.stmt(), 1);
                now.push_back({sqlite3_column_int64(q.stmt(), 0), quint32(nowValues.size()), quint32(set.scratch.size())});
                nowValues += set.scratch;
            }
        }
        const auto valuesOf = [&nowValues](const Now &n) { return std::string_view(nowValues).substr(n.at, n.size); };
        std::unordered_map<std::string_view, std::pair<int, size_t>> byValues; // how many rows hold them, the last
        for (size_t i = 0; i < now.size(); ++i) {
            auto &[count, last] = byValues[valuesOf(now[i])];
            ++count;
            last = i;
        }
        std::vector<size_t> unfound;
        for (size_t h = 0; h < set.rows.size(); ++h) {
            const WatchedSet::Row &held = set.rows[h];
            if (held.deletedHere)
                continue;
            const auto it = std::lower_bound(now.begin(), now.end(), held.key,
                                             [](const Now &n, qint64 k) { return n.key < k; });
            if (it != now.end() && it->key == held.key && valuesOf(*it) == set.valuesOf(held))
                it->claimed = true;
            else
                unfound.push_back(h);
        }
        std::vector<std::pair<size_t, qint64>> moves;
        for (size_t h : unfound) {
            const auto found = byValues.find(set.valuesOf(set.rows[h]));
            if (found == byValues.end() || found->second.first != 1 || now[found->second.second].claimed)
                return false;
            now[found->second.second].claimed = true;
            moves.emplace_back(h, now[found->second.second].key);
        }
        if (std::any_of(now.begin(), now.end(), [](const Now &n) { return !n.claimed; }))
            return false;
        // The records found under their new keys are the watched rows from now on.
        std::vector<WatchedSet::Row> moved;
        for (auto [h, key] : moves) {
            moved.push_back(set.rows[h]);
            moved.back().key = key;
            set.rows[h].deletedHere = true;
        }
        for (const WatchedSet::Row &row : moved) {
            const auto it = set.at(row.key);
            if (it != set.rows.end() && it->key == row.key)
                *it = row;
            else
                set.rows.insert(it, row);
        }
        return true;
    }
};

RowSetWatch::RowSetWatch(Database &database, const QString &tableName, const QString &column, const QVariant &value)
    : d(std::make_unique<Impl>())
{
    const detail::OpenDb open = detail::openDb(database);
    const QString real = detail::resolveTable(*open.conn, *open.state, tableName);
    if (real.isEmpty())
        detail::raise(ErrObjectNotFound, QStringLiteral("The table '%1' does not exist.").arg(tableName));
    d->keyColumnName = detail::tableInfo(*open.conn, *open.state, real)->keyCol;
    d->table = detail::quoteId(open.state->alias) + QLatin1Char('.') + detail::quoteId(real);
    d->column = column;
    d->value = value;
    open.conn->checkAlive();
    WatchedSet &set = d->set;
    {
        detail::Query q(*open.conn, d->selectSql(column));
        q.bind(0, value);
        set.columns = q.columnCount() - 1;
        for (int i = 0; i < set.columns; ++i) {
            const QString name = q.columnName(i + 1);
            if (name.compare(d->keyColumnName, Qt::CaseInsensitive) == 0)
                set.keyColumn = i;
            if (set.setColumn < 0 && name.compare(column, Qt::CaseInsensitive) == 0)
                set.setColumn = i;
        }
        if (set.setColumn < 0)
            detail::raise(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
        while (q.next()) {
            set.encodeRead(q.stmt(), 1);
            set.rows.push_back(set.keep(sqlite3_column_int64(q.stmt(), 0)));
        }
    }
    {
        detail::Query q(*open.conn, QStringLiteral("SELECT ?"));
        q.bind(0, value);
        q.next();
        detail::append(set.setValue, sqlite3_column_value(q.stmt(), 0));
    }
    d->conn = open.conn;
    set.file = detail::watchedFile(open.state->alias.toUtf8().constData(), real.toUtf8().constData());
    d->conn->watchedSets[set.file].push_back(&set);
    detail::watchRowWrites(*d->conn);
}

RowSetWatch::~RowSetWatch() = default;

void RowSetWatch::added(Bookmark key)
{
    WatchedSet &set = d->set;
    if (const WatchedSet::Row *row = set.find(key); row && !row->deletedHere)
        return;
    d->conn->checkAlive();
    detail::Query q(*d->conn, QStringLiteral("SELECT %1, * FROM %2 WHERE %1 = ?")
                                  .arg(detail::quoteId(d->keyColumnName), d->table));
    q.bind(0, qlonglong(key));
    if (!q.next())
        detail::raise(ErrNoCurrentRecord, QStringLiteral("No current record."));
    set.encodeRead(q.stmt(), 1);
    set.put(*d->conn, set.keep(key));
}

bool RowSetWatch::unchanged()
{
    d->conn->checkAlive();
    for (const WatchedSet::Row &row : d->set.rows)
        if (row.foreign && !row.deletedHere)
            return false;
    return d->sameByKey() || d->sameMoved();
}

} // namespace db
