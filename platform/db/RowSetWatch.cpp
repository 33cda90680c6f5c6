// A watched set: each row's row key and the fingerprint of its values, in a vector sorted by row
// key. The fingerprints are taken by an SQL function as the set is read, so that showing a large
// set costs little more than finding its rows.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "RowSetWatch.h"

#include "DbInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace db {
namespace detail {

// A row's fingerprint: its values but the row key, hashed in one pass. Numbers are hashed in one
// form whatever their storage class (a real column may hand a whole number over as an integer),
// as sameValue compares them.
static quint64 mixed(quint64 h, quint64 v)
{
    v *= 0x87c37b91114253d5ULL;
    v = (v << 31) | (v >> 33);
    h ^= v * 0x4cf5ad432745937fULL;
    return ((h << 27) | (h >> 37)) * 5 + 0x52dce729;
}

static quint64 finished(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

static quint64 withBytes(quint64 h, quint64 tag, const void *data, int size)
{
    h = mixed(h, tag ^ (quint64(quint32(size)) << 8));
    const auto *p = static_cast<const unsigned char *>(data);
    int i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 chunk;
        std::memcpy(&chunk, p + i, 8);
        h = mixed(h, chunk);
    }
    if (i < size) {
        quint64 chunk = 0;
        std::memcpy(&chunk, p + i, size_t(size - i));
        h = mixed(h, chunk);
    }
    return h;
}

static bool isAscii(const char *text, int size)
{
    unsigned char all = 0;
    for (int i = 0; i < size; ++i)
        all |= static_cast<unsigned char>(text[i]);
    return all < 0x80;
}

static quint64 withReal(quint64 h, double r)
{
    if (std::isnan(r))
        return mixed(h, 'n');
    // A whole number as the integer it equals (also -0.0 as 0).
    if (r >= -9223372036854775808.0 && r < 9223372036854775808.0 && r == std::trunc(r))
        return mixed(mixed(h, 'I'), quint64(qint64(r)));
    quint64 bits;
    std::memcpy(&bits, &r, sizeof bits);
    return mixed(mixed(h, 'F'), bits);
}

static quint64 withValue(quint64 h, sqlite3_value *v)
{
    if (!v)
        return mixed(h, 'X'); // unreadable
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return mixed(mixed(h, 'I'), quint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return withReal(h, sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int size = sqlite3_value_bytes(v);
        if (isAscii(text, size))
            return withBytes(h, 'T', text, size);
        // As the program reads it: malformed UTF-8 as the text it decodes to.
        const QByteArray read = QString::fromUtf8(text, size).toUtf8();
        return withBytes(h, 'T', read.constData(), int(read.size()));
    }
    case SQLITE_BLOB: {
        const void *blob = sqlite3_value_blob(v);
        return withBytes(h, 'B', blob, sqlite3_value_bytes(v));
    }
    default:
        return mixed(h, 'N');
    }
}

// The fingerprint withValue gives a value a query handed over (see columnValue): the stored
// classes only. (A date read converted has no stored form here: see RowSetWatch::Impl::rowsFrom.)
static quint64 withRead(quint64 h, const QVariant &v)
{
    const QMetaType type = v.metaType();
    if (!type.isValid())
        return mixed(h, 'N');
    if (type == QMetaType::fromType<qlonglong>())
        return mixed(mixed(h, 'I'), quint64(*static_cast<const qlonglong *>(v.constData())));
    if (type == QMetaType::fromType<double>())
        return withReal(h, *static_cast<const double *>(v.constData()));
    if (type == QMetaType::fromType<QString>()) {
        const QString &text = *static_cast<const QString *>(v.constData());
        // Plain ASCII, the usual case, is its own UTF-8.
        char ascii[256];
        const qsizetype n = text.size();
        if (n <= qsizetype(sizeof ascii)) {
            const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
            char16_t all = 0;
            for (qsizetype i = 0; i < n; ++i) {
                all |= u[i];
                ascii[i] = char(u[i]);
            }
            if (all < 0x80)
                return withBytes(h, 'T', ascii, int(n));
        }
        const QByteArray utf8 = text.toUtf8();
        return withBytes(h, 'T', utf8.constData(), int(utf8.size()));
    }
    if (type == QMetaType::fromType<QByteArray>()) {
        const QByteArray &blob = *static_cast<const QByteArray *>(v.constData());
        return withBytes(h, 'B', blob.constData(), int(blob.size()));
    }
    return mixed(h, '?'); // no stored value reads so: never the same
}

// The SQL function: the fingerprint of its arguments, a row's values in the table's order.
static void rowFingerprint(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    quint64 h = quint64(argc);
    for (int i = 0; i < argc; ++i)
        h = withValue(h, argv[i]);
    sqlite3_result_int64(context, qint64(finished(h)));
}

void registerRowFingerprint(sqlite3 *db)
{
    sqlite3_create_function(db, "ox_row_fingerprint", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                            nullptr, rowFingerprint, nullptr, nullptr);
}

struct WatchedSet {
    struct Row {
        qint64 key = 0;
        quint64 print = 0;        // the fingerprint of its values
        bool foreign = false;     // a write of ours met values another program had written
        bool deletedHere = false; // this connection deleted it, or moved it out of the set
    };
    std::string file;      // see Conn::watchedSets
    int columns = 0;       // the table's
    int keyColumn = -1;    // the row key among them, -1 when it is the hidden rowid
    std::vector<int> printedColumns; // those a fingerprint holds, in the table's order
    std::vector<int> setColumns;    // the columns whose values make the set
    std::vector<quint64> setValues; // their values' fingerprints
    std::vector<Row> rows; // by row key
    // What a row was before each write of an open transaction level, oldest first: a rollback to
    // a level puts back, newest first, what the level's writes changed.
    struct Undo {
        int level;
        qint64 key;
        bool existed;
        Row was;
    };
    std::vector<Undo> undo;

    // Rows as a form's recordset read them, not fingerprinted yet: that is done at the first need
    // (settle), so that showing a large set costs no pass over its rows. The recordset's next change
    // goes to a copy of its own, so these stay as read.
    struct AsRead {
        std::vector<qint64> keys;
        std::shared_ptr<const std::vector<QVariantList>> rows;
        std::vector<int> fieldOf; // the recordset's field holding each value column, in the table's order
        std::vector<int> setFields; // the recordset's fields holding setColumns
    };
    std::optional<AsRead> asRead;

    void settle()
    {
        if (!asRead)
            return;
        const AsRead read = std::move(*asRead);
        asRead.reset();
        rows.reserve(read.keys.size());
        for (size_t i = 0; i < read.keys.size(); ++i) {
            const QVariantList &values = (*read.rows)[i];
            bool inSet = true;
            for (size_t c = 0; c < read.setFields.size(); ++c)
                inSet = inSet && withRead(0, values[read.setFields[c]]) == setValues[c];
            if (!inSet)
                continue; // not a row of the set
            quint64 h = quint64(read.fieldOf.size());
            for (int f : read.fieldOf)
                h = withRead(h, values[f]);
            rows.push_back({read.keys[i], finished(h)});
        }
        const auto byKey = [](const Row &a, const Row &b) { return a.key < b.key; };
        if (!std::is_sorted(rows.begin(), rows.end(), byKey))
            std::sort(rows.begin(), rows.end(), byKey);
    }

    std::vector<Row>::iterator at(qint64 key)
    {
        return std::lower_bound(rows.begin(), rows.end(), key, [](const Row &r, qint64 k) { return r.key < k; });
    }
    Row *find(qint64 key)
    {
        const auto it = at(key);
        return it != rows.end() && it->key == key ? &*it : nullptr;
    }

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

    // The fingerprint of a row being written (SQLite's pre-update hook), as the SQL function
    // gives it for the row in the file.
    quint64 printWritten(sqlite3 *db, int (*get)(sqlite3 *, int, sqlite3_value **)) const
    {
        quint64 h = quint64(printedColumns.size());
        for (int i : printedColumns) {
            sqlite3_value *v = nullptr;
            if (get(db, i, &v) != SQLITE_OK)
                v = nullptr;
            h = withValue(h, v);
        }
        return finished(h);
    }
    bool inSet(sqlite3 *db, int (*get)(sqlite3 *, int, sqlite3_value **)) const
    {
        for (size_t c = 0; c < setColumns.size(); ++c) {
            sqlite3_value *v = nullptr;
            if (get(db, setColumns[c], &v) != SQLITE_OK || withValue(0, v) != setValues[c])
                return false;
        }
        return true;
    }

    // This connection is about to write a row of the table.
    void follow(const Conn &conn, sqlite3 *db, int op, qint64 oldKey, qint64 newKey)
    {
        settle();
        Row *held = op == SQLITE_INSERT ? nullptr : find(oldKey);
        if (held && held->deletedHere)
            held = nullptr; // a row this connection deleted, put back by another program
        const bool inSetAfter = op != SQLITE_DELETE && inSet(db, sqlite3_preupdate_new);
        if (!held) {
            // A row this connection puts into the set is followed; another program's row of the
            // set is left for unchanged() to find.
            if (!inSetAfter || (op == SQLITE_UPDATE && inSet(db, sqlite3_preupdate_old)))
                return;
            put(conn, Row{newKey, printWritten(db, sqlite3_preupdate_new)});
            return;
        }
        Row row = *held;
        if (!row.foreign)
            row.foreign = sqlite3_preupdate_count(db) != columns || printWritten(db, sqlite3_preupdate_old) != row.print;
        if (!inSetAfter || newKey != oldKey) {
            Row gone = row;
            gone.deletedHere = true;
            put(conn, gone);
        }
        if (!inSetAfter)
            return;
        // Once another program's values were met, the row stays as read: unchanged() refuses.
        if (!row.foreign)
            row.print = printWritten(db, sqlite3_preupdate_new);
        row.key = newKey;
        put(conn, row);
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
    std::shared_ptr<detail::Conn> conn; // set once the set is taken
    std::shared_ptr<detail::DbState> state;
    QString realTable;
    QString table;            // schema-qualified and quoted
    QString keyColumnName;    // the row key column, or rowid
    QStringList valueColumns; // the others, in the table's order
    QString printed;          // the fingerprint of a row, in SQL
    QStringList columns;
    QVariantList values;
    WatchedSet set;

    void start(Database &database, const QString &tableName, const QStringList &setColumns,
               const QVariantList &setValues);
    void readRows();
    bool rowsFrom(Recordset::Impl &shown);
    void watch();
    void onlyColumns(const QStringList &columns);
    void withoutColumns(const QStringList &columns);
    void printColumns(const std::vector<int> &kept);

    ~Impl()
    {
        if (set.file.empty())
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

    // The row keys and fingerprints of the set's rows (or of the row `where` names), in the order
    // of the index that finds them: SQLite's own sort of a large set would need room in the
    // temporary folder.
    QString selectSql(const QStringList &where) const
    {
        QStringList equal;
        for (const QString &c : where)
            equal << detail::quoteId(c) + QStringLiteral(" = ?");
        return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
            .arg(detail::quoteId(keyColumnName), printed, table, equal.join(QStringLiteral(" AND ")));
    }

    // The set's rows in the file now, by row key.
    struct Now {
        qint64 key;
        quint64 print;
    };
    std::vector<Now> readNow()
    {
        std::vector<Now> now;
        detail::Query q(*conn, selectSql(columns));
        for (int i = 0; i < values.size(); ++i)
            q.bind(i, values[i]);
        while (q.next())
            now.push_back({sqlite3_column_int64(q.stmt(), 0), quint64(sqlite3_column_int64(q.stmt(), 1))});
        std::sort(now.begin(), now.end(), [](const Now &a, const Now &b) { return a.key < b.key; });
        return now;
    }

    // The rows of the set in the file now, against the rows held, each found under its key: a
    // row under another key is another record, however alike its values (keys are never given
    // twice, so a record standing under a new key was deleted and another added).
    bool sameByKey(const std::vector<Now> &now) const
    {
        auto held = set.rows.begin();
        const auto end = set.rows.end();
        for (const Now &row : now) {
            for (; held != end && held->key < row.key; ++held)
                if (!held->deletedHere)
                    return false; // gone from the set
            if (held == end || held->key != row.key || held->deletedHere)
                return false; // added to the set
            if (row.print != held->print)
                return false;
            ++held;
        }
        for (; held != end; ++held)
            if (!held->deletedHere)
                return false;
        return true;
    }
};

// What both ways of taking the set need: the table's columns and the set's values.
void RowSetWatch::Impl::start(Database &database, const QString &tableName, const QStringList &setColumns,
                              const QVariantList &setValues)
{
    const detail::OpenDb open = detail::openDb(database);
    state = open.state;
    realTable = detail::resolveTable(*open.conn, *open.state, tableName);
    if (realTable.isEmpty())
        detail::raise(ErrObjectNotFound, QStringLiteral("The table '%1' does not exist.").arg(tableName));
    keyColumnName = detail::tableInfo(*open.conn, *open.state, realTable)->keyCol;
    table = detail::quoteId(open.state->alias) + QLatin1Char('.') + detail::quoteId(realTable);
    columns = setColumns;
    values = setValues;
    open.conn->checkAlive();
    {
        detail::Query q(*open.conn, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table));
        QStringList quoted;
        set.columns = q.columnCount();
        for (int i = 0; i < set.columns; ++i) {
            const QString name = q.columnName(i);
            if (name.compare(keyColumnName, Qt::CaseInsensitive) == 0) {
                set.keyColumn = i;
            } else {
                valueColumns << name;
                set.printedColumns.push_back(i);
                quoted << detail::quoteId(name);
            }
        }
        for (const QString &setColumn : columns) {
            int at = -1;
            for (int i = 0; i < set.columns && at < 0; ++i)
                if (q.columnName(i).compare(setColumn, Qt::CaseInsensitive) == 0)
                    at = i;
            if (at < 0)
                detail::raise(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
            set.setColumns.push_back(at);
        }
        printed = QStringLiteral("ox_row_fingerprint(%1)").arg(quoted.join(QLatin1Char(',')));
    }
    for (const QVariant &value : values) {
        detail::Query q(*open.conn, QStringLiteral("SELECT ?"));
        q.bind(0, value);
        q.next();
        set.setValues.push_back(detail::withValue(0, sqlite3_column_value(q.stmt(), 0)));
    }
    conn = open.conn;
}

// Reads the set's rows, with one statement: no other program's commit between them.
void RowSetWatch::Impl::readRows()
{
    for (const Now &row : readNow())
        set.rows.push_back({row.key, row.print});
}

// Takes the set's rows from what `shown` read, where it read every column of the table and its
// rows are still as read: false otherwise, nothing taken.
bool RowSetWatch::Impl::rowsFrom(Recordset::Impl &shown)
{
    Recordset::Impl::RowsAsRead read;
    if (shown.st != state || !shown.base || shown.base->name.compare(realTable, Qt::CaseInsensitive) != 0 ||
        std::find(set.setColumns.begin(), set.setColumns.end(), set.keyColumn) != set.setColumns.end() ||
        !shown.rowsAsRead(read))
        return false;
    WatchedSet::AsRead asRead;
    // Where each of the table's columns stands among the recordset's fields, in the table's order.
    for (const QString &name : valueColumns) {
        const auto field = std::find_if(shown.fields.begin(), shown.fields.end(), [&](const Recordset::Impl::Field &f) {
            return f.baseCol >= 0 && shown.base->cols[size_t(f.baseCol)].name.compare(name, Qt::CaseInsensitive) == 0;
        });
        // A date is handed over converted: its stored form can't be told.
        if (field == shown.fields.end() || field->type == FieldType::DateTime)
            return false;
        asRead.fieldOf.push_back(int(field - shown.fields.begin()));
    }
    for (int c : set.setColumns)
        asRead.setFields.push_back(asRead.fieldOf[size_t(c - (set.keyColumn >= 0 && set.keyColumn < c ? 1 : 0))]);
    asRead.keys = *read.keys;
    asRead.rows = std::move(read.rows);
    set.asRead = std::move(asRead);
    return true;
}

// Narrows the fingerprints to `columns` of the table, before the rows are read (never taken from
// a recordset: rowsFrom goes by every column).
void RowSetWatch::Impl::onlyColumns(const QStringList &columns)
{
    std::vector<int> kept; // among valueColumns
    for (qsizetype i = 0; i < valueColumns.size(); ++i)
        if (columns.contains(valueColumns[i], Qt::CaseInsensitive))
            kept.push_back(int(i));
    if (qsizetype(kept.size()) != columns.size())
        detail::raise(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
    printColumns(kept);
}

// The same, leaving out `columns` (those the table has).
void RowSetWatch::Impl::withoutColumns(const QStringList &columns)
{
    std::vector<int> kept;
    for (qsizetype i = 0; i < valueColumns.size(); ++i)
        if (!columns.contains(valueColumns[i], Qt::CaseInsensitive))
            kept.push_back(int(i));
    printColumns(kept);
}

// The fingerprints hold the value columns numbered `kept` alone.
void RowSetWatch::Impl::printColumns(const std::vector<int> &kept)
{
    QStringList names;
    std::vector<int> keptColumns;
    QStringList quoted;
    for (int i : kept) {
        names << valueColumns[i];
        keptColumns.push_back(set.printedColumns[size_t(i)]);
        quoted << detail::quoteId(valueColumns[i]);
    }
    valueColumns = names;
    set.printedColumns = keptColumns;
    printed = QStringLiteral("ox_row_fingerprint(%1)").arg(quoted.join(QLatin1Char(',')));
}

void RowSetWatch::Impl::watch()
{
    set.file = detail::watchedFile(state->alias.toUtf8().constData(), realTable.toUtf8().constData());
    conn->watchedSets[set.file].push_back(&set);
    detail::watchRowWrites(*conn);
}

RowSetWatch::RowSetWatch(Database &database, const QString &table, const QString &column, const QVariant &value)
    : d(std::make_unique<Impl>())
{
    d->start(database, table, {column}, {value});
    d->readRows();
    d->watch();
}

RowSetWatch::RowSetWatch(Database &database, Recordset &shown, const QString &table, const QString &column,
                         const QVariant &value)
    : d(std::make_unique<Impl>())
{
    d->start(database, table, {column}, {value});
    if (!d->rowsFrom(*shown.d))
        d->readRows();
    d->watch();
}

RowSetWatch::RowSetWatch(Database &database, const QString &table, const QString &column, const QVariant &value,
                         const QStringList &columns)
    : d(std::make_unique<Impl>())
{
    d->start(database, table, {column}, {value});
    d->onlyColumns(columns);
    d->readRows();
    d->watch();
}

RowSetWatch::RowSetWatch(Database &database, const QString &table, const QStringList &columns,
                         const QVariantList &values)
    : d(std::make_unique<Impl>())
{
    if (columns.isEmpty() || columns.size() != values.size())
        detail::raise(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
    d->start(database, table, columns, values);
    d->readRows();
    d->watch();
}

RowSetWatch::RowSetWatch(Database &database, const QString &table, const QStringList &columns,
                         const QVariantList &values, const Ignoring &ignored)
    : d(std::make_unique<Impl>())
{
    if (columns.isEmpty() || columns.size() != values.size())
        detail::raise(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
    d->start(database, table, columns, values);
    d->withoutColumns(ignored.columns);
    d->readRows();
    d->watch();
}

RowSetWatch::~RowSetWatch() = default;

void RowSetWatch::added(Bookmark key)
{
    WatchedSet &set = d->set;
    set.settle();
    if (const WatchedSet::Row *row = set.find(key); row && !row->deletedHere)
        return;
    d->conn->checkAlive();
    detail::Query q(*d->conn, d->selectSql({d->keyColumnName}));
    q.bind(0, qlonglong(key));
    if (!q.next())
        detail::raise(ErrNoCurrentRecord, QStringLiteral("No current record."));
    set.put(*d->conn, {key, quint64(sqlite3_column_int64(q.stmt(), 1))});
}

bool RowSetWatch::unchanged()
{
    d->conn->checkAlive();
    d->set.settle();
    for (const WatchedSet::Row &row : d->set.rows)
        if (row.foreign && !row.deletedHere)
            return false;
    return d->sameByKey(d->readNow());
}

} // namespace db
