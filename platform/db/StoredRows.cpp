/*
 * Moves table rows between SQLite databases without changing a value's storage class or bytes, and
 * copies, updates, clears and describes whole tables with the same helpers. A table name is first
 * resolved to a Target. Reading then goes through selectSql and readWith into StoredRows, and
 * writing goes through insertSqlFor and insertWith, which bind those rows to one INSERT. Reader
 * and writer objects keep their statement between calls, and the one-off functions build such an
 * object for a single use. Marks set while reading tell the insert which parameters it may leave
 * bound, so row order and marks must stay in step.
 */
#include "StoredRows.h"

#include "DbInternal.h"

#include <algorithm>
#include <cstring>

namespace db {

using detail::Query;
using detail::bindStored;
using detail::quoteId;
using detail::raise;

namespace {

// `table` goes into SQL text as it stands, while `alias` and `name` stay unquoted for lookups and
// for values bound against sqlite_sequence.
struct Target {
    std::shared_ptr<detail::Conn> conn;
    QString table;       // schema-qualified and quoted
    QStringList columns; // when asked for: every column but the one naming the row id
    QString alias;       // the database's schema name
    QString name;        // the table's name in that schema
};

// `withColumns`: the column list too, which only reading and adding rows need.
Target targetOf(Database &db, const QString &table, bool withColumns = false)
{
    const detail::OpenDb open = detail::openDb(db);
    const QString real = detail::resolveTable(*open.conn, *open.state, table);
    if (real.isEmpty())
        raise(ErrObjectNotFound, QStringLiteral("The table '%1' does not exist.").arg(table));
    Target t{open.conn, quoteId(open.state->alias) + QLatin1Char('.') + quoteId(real), {}, open.state->alias, real};
    if (withColumns)
        for (const detail::ColumnInfo &c : detail::tableInfo(*open.conn, *open.state, real)->cols)
            t.columns << c.name;
    return t;
}

StoredValue valueAt(sqlite3_stmt *stmt, int col) { return detail::storedValue(sqlite3_column_value(stmt, col)); }

QStringList quoted(const QStringList &names)
{
    QStringList out;
    out.reserve(names.size());
    for (const QString &n : names)
        out << quoteId(n);
    return out;
}

// The row id is result column 0, so the value at position c is result column c + 1. With no
// columns given, `*` is selected, and a column that is itself the row id then appears among the
// values too. With a key column the statement has one parameter, the key.
QString selectSql(const QString &table, const QStringList &columns, const QString &keyColumn)
{
    const QString list = columns.isEmpty() ? QStringLiteral("*") : quoted(columns).join(QStringLiteral(", "));
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(list, table);
    // One key's rows come in the order of the index on the key, and are put in row id order here:
    // SQLite would sort them itself, and a sort past its memory needs room in the temporary folder.
    if (!keyColumn.isEmpty())
        return sql + QStringLiteral(" WHERE %1 = ?").arg(quoteId(keyColumn));
    return sql + QStringLiteral(" ORDER BY rowid");
}

// Whether the value in column `col` of the statement's row is `v`: the same storage class and bytes.
bool sameAt(sqlite3_stmt *stmt, int col, const StoredValue &v)
{
    const int type = sqlite3_column_type(stmt, col);
    if (type != v.type)
        return false;
    switch (type) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(stmt, col) == v.integer;
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(stmt, col);
        // Compared bit by bit: 0.0 and -0.0 are equal as numbers but count as different here, so
        // the stored sign survives.
        return std::memcmp(&d, &v.real, sizeof d) == 0;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The pointer is asked for before the length, so that for a text the byte count is that of
        // the UTF-8 form just fetched.
        const void *p = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(stmt, col))
                                            : sqlite3_column_blob(stmt, col);
        const int n = sqlite3_column_bytes(stmt, col);
        // An empty blob may come back as a null pointer, which memcmp must not be given; hence the
        // test of n first.
        return n == v.bytes.size() && (n == 0 || std::memcmp(p, v.bytes.constData(), size_t(n)) == 0);
    }
    default:
        return true;
    }
}

// Runs the slot's SELECT and collects its rows. `columns` belongs to the caller and is filled from
// the statement when empty. With `markDifferences`, each value is compared with the same position
// of the row before while still inside SQLite, so a repeated value is never copied out.
StoredRows readWith(detail::Conn &conn, detail::StmtSlot &slot, bool byKey, qint64 key, QStringList *columns,
                    bool markDifferences = false)
{
    Query q(conn, slot);
    if (byKey && sqlite3_bind_int64(q.stmt(), 1, key) != SQLITE_OK)
        detail::raiseSqlite(conn.db, SQLITE_ERROR);
    StoredRows out;
    const int count = q.columnCount();
    if (columns->isEmpty())
        for (int c = 1; c < count; ++c)
            *columns << q.columnName(c);
    out.columns = *columns;
    out.differencesMarked = markDifferences;
    while (q.next()) {
        StoredRow row;
        row.rowid = sqlite3_column_int64(q.stmt(), 0);
        row.values.reserve(size_t(count - 1));
        // Points into out.rows, so it holds only until the push_back below, which may move the
        // rows; it is taken anew for each row.
        const StoredRow *before = markDifferences && !out.rows.empty() ? &out.rows.back() : nullptr;
        for (int c = 1; c < count; ++c) {
            if (before && sameAt(q.stmt(), c, before->values[size_t(c - 1)])) {
                // Assigning the earlier value shares its QByteArray buffer instead of allocating
                // the bytes again.
                row.values.push_back(before->values[size_t(c - 1)]);
                continue;
            }
            row.values.push_back(valueAt(q.stmt(), c));
            if (before)
                row.differs.push_back(c - 1);
        }
        out.rows.push_back(std::move(row));
    }
    const auto byRowid = [](const StoredRow &a, const StoredRow &b) { return a.rowid < b.rowid; };
    // Only a key lookup can come out of row id order, as the other SELECT sorts by it. Sorting
    // makes the marks wrong: of rows read as 5, 2, row 5 was the first and has none, but now
    // follows row 2 and must be compared with it. The new first row ends with no marks.
    if (byKey && !std::is_sorted(out.rows.begin(), out.rows.end(), byRowid)) {
        std::sort(out.rows.begin(), out.rows.end(), byRowid);
        if (markDifferences) // marked again against the row now before each
            for (size_t r = 0; r < out.rows.size(); ++r) {
                StoredRow &row = out.rows[r];
                row.differs.clear();
                for (size_t c = 0; r > 0 && c < row.values.size(); ++c) {
                    if (row.values[c] == out.rows[r - 1].values[c])
                        row.values[c] = out.rows[r - 1].values[c];
                    else
                        row.differs.push_back(int(c));
                }
            }
    }
    return out;
}

QString insertSqlFor(const QString &table, const QStringList &columns, bool keepRowIds)
{
    QStringList list = quoted(columns);
    if (keepRowIds)
        list.prepend(QStringLiteral("rowid"));
    return detail::insertSql(table, list);
}

// Rows written with one statement share most of their values (a tank's emission rows repeat
// the tank's): the statement keeps them bound from one row to the next, as `owner`'s, and only
// the values that differ from `last` (the row bound before, when any) are bound again.
struct Binding {
    // A number of its own for each Binding, so values left in the statement under another owner
    // are not taken for this one's.
    quint64 owner = detail::newBindingOwner();
    std::vector<StoredValue> last;
};

// Writes each row with as few binds as it can. If the statement no longer holds this binding's
// last row, every value is bound; if it does, only marked values are, or, without usable marks,
// those that compare unequal. The row id is bound for every row when it is kept.
void insertWith(detail::Conn &conn, detail::StmtSlot &slot, const StoredRows &rows, bool keepRowIds, Binding &binding)
{
    // SQLite numbers parameters from 1. With row ids kept, parameter 1 is the row id and the value
    // at position 3 goes to parameter 5; without them it goes to parameter 4.
    const int first = keepRowIds ? 2 : 1;
    // Points to the row bound last: at first the copy left by the previous call, then the
    // preceding row of `rows`, which needs no copy.
    const std::vector<StoredValue> *last = &binding.last;
    for (const StoredRow &row : rows.rows) {
        Query q(conn, slot);
        if (keepRowIds && sqlite3_bind_int64(q.stmt(), 1, row.rowid) != SQLITE_OK)
            detail::raiseSqlite(conn.db, SQLITE_ERROR);
        const bool kept = q.boundBefore() == binding.owner && last->size() == row.values.size();
        // The first row of a batch carries no marks, and they would say nothing of the previous
        // batch's last row. While `last` is still binding.last, values are therefore compared one
        // by one.
        if (kept && rows.differencesMarked && last != &binding.last) {
            // The row before is bound: what differs from it was marked when the rows were read.
            for (int c : row.differs)
                bindStored(conn, q.stmt(), first + c, row.values[size_t(c)]);
        } else {
            for (size_t c = 0; c < row.values.size(); ++c)
                if (!kept || !(row.values[c] == (*last)[c]))
                    bindStored(conn, q.stmt(), first + int(c), row.values[c]);
        }
        // Must come after the comparison above, which may read it. If run() throws, the empty list
        // no longer matches a row's size, and the next insert binds every value.
        binding.last.clear(); // until a row is written, the statement holds no row known here
        last = &binding.last;
        q.keepBindings(binding.owner);
        q.run();
        last = &row.values;
    }
    // The caller's rows may be gone by the next call, so the last one is copied; its bytes are
    // shared, not duplicated. With no rows nothing changes.
    if (last != &binding.last)
        binding.last = *last;
}

// The highest key the original's table ever gave goes with its rows, so that the copy never
// gives a key that a row of the original held, though that row is gone.
void copyKeyMark(detail::Conn &conn, const Target &from, const Target &to)
{
    // Both tables must keep such a mark, since either side's sqlite_sequence entry would otherwise
    // have no meaning here.
    if (detail::keepsPlainKeys(to.name) || !detail::keysNeverGivenTwice(conn, to.alias, to.name) ||
        !detail::keysNeverGivenTwice(conn, from.alias, from.name))
        return;
    qint64 mark = 0;
    {
        // MAX gives Null when the original has no entry, and then there is nothing to carry over.
        // The enclosing block ends this query before the writes below.
        Query q(conn, QStringLiteral("SELECT MAX(seq) FROM %1.sqlite_sequence WHERE name = ?").arg(quoteId(from.alias)));
        q.bind(0, from.name);
        if (!q.next() || q.value(0).isNull())
            return;
        mark = q.value(0).toLongLong();
    }
    const QString seq = quoteId(to.alias) + QStringLiteral(".sqlite_sequence");
    // The mark is only ever raised. If the original once gave key 90 but its highest row left is
    // 70, the copied rows set seq to 70, this makes it 90, and the next key is 91.
    Query up(conn, QStringLiteral("UPDATE %1 SET seq = MAX(seq, ?) WHERE name = ?").arg(seq));
    up.bindAll({mark, to.name});
    if (up.run() > 0)
        return;
    // Reached when the target has no entry yet, as when the original is empty now but gave keys
    // before.
    Query add(conn, QStringLiteral("INSERT INTO %1 (name, seq) VALUES (?, ?)").arg(seq));
    add.bindAll({to.name, mark});
    add.run();
}

} // namespace

namespace detail {

// `table` must come already qualified and quoted, since it is put into the SQL unchanged. `key` is
// used only with a key column.
StoredRows readRows(Conn &conn, const QString &table, const QStringList &columns, const QString &keyColumn, qint64 key)
{
    StmtSlot slot{selectSql(table, columns, keyColumn), {}};
    QStringList names = columns;
    return readWith(conn, slot, !keyColumn.isEmpty(), key, &names);
}

void insertRows(Conn &conn, const QString &table, const StoredRows &rows, bool keepRowIds)
{
    StmtSlot slot{insertSqlFor(table, rows.columns, keepRowIds), {}};
    Binding binding;
    insertWith(conn, slot, rows, keepRowIds, binding);
}

} // namespace detail

// Only the member belonging to the storage class is compared. Integer 1 and float 1.0 are
// different, and two Nulls are equal, unlike in SQL.
bool StoredValue::operator==(const StoredValue &o) const
{
    if (type != o.type)
        return false;
    switch (type) {
    case SQLITE_INTEGER:
        return integer == o.integer;
    case SQLITE_FLOAT:
        return std::memcmp(&real, &o.real, sizeof real) == 0;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return bytes == o.bytes;
    default:
        return true;
    }
}

struct StoredRowsReader::Impl {
    // Shared, so the connection outlives this reader's use of it; declared before `slot`, it is
    // also destroyed after it.
    std::shared_ptr<detail::Conn> conn;
    detail::StmtSlot slot;
    bool byKey = false;
    QStringList columns;
};

StoredRowsReader::StoredRowsReader(Database &db, const QString &table, const QString &keyColumn)
    : d(std::make_unique<Impl>())
{
    Target t = targetOf(db, table, true);
    d->conn = t.conn;
    d->slot.sql = selectSql(t.table, t.columns, keyColumn);
    d->byKey = !keyColumn.isEmpty();
    d->columns = t.columns;
}

// Defined here because unique_ptr can delete Impl only where its type is complete.
StoredRowsReader::~StoredRowsReader() = default;

StoredRows StoredRowsReader::read(qint64 key) { return readWith(*d->conn, d->slot, d->byKey, key, &d->columns); }

StoredRows StoredRowsReader::readMarkingDifferences(qint64 key)
{
    return readWith(*d->conn, d->slot, d->byKey, key, &d->columns, true);
}

struct StoredRowsWriter::Impl {
    std::shared_ptr<detail::Conn> conn;
    QString table;
    bool keepRowIds = false;
    detail::StmtSlot slot;
    QStringList columns; // of the statement in `slot`
    Binding binding;
};

// No statement is made yet: its column list comes with the first rows inserted.
StoredRowsWriter::StoredRowsWriter(Database &db, const QString &table, bool keepRowIds) : d(std::make_unique<Impl>())
{
    Target t = targetOf(db, table);
    d->conn = t.conn;
    d->table = t.table;
    d->keepRowIds = keepRowIds;
}

StoredRowsWriter::~StoredRowsWriter() = default;

void StoredRowsWriter::insert(const StoredRows &rows)
{
    if (rows.rows.empty())
        return;
    // The comparison includes order and case: rows with ID, NAME after rows with NAME, ID get a
    // new statement, because values are bound by position.
    if (d->slot.sql.isEmpty() || rows.columns != d->columns) {
        d->columns = rows.columns;
        d->slot = {insertSqlFor(d->table, d->columns, d->keepRowIds), {}};
    }
    insertWith(*d->conn, d->slot, rows, d->keepRowIds, d->binding);
}

struct TableWrites::Impl {
    std::shared_ptr<detail::Conn> conn;
    const sqlite3_int64 *writes = nullptr; // the table's counter in conn->tableWrites
    detail::Stamp marked;
};

// Marks at once, so sinceMark() compares with the moment of construction until mark() is called
// again.
TableWrites::TableWrites(Database &db, const QString &table) : d(std::make_unique<Impl>())
{
    const Target t = targetOf(db, table);
    d->conn = t.conn;
    d->writes = t.conn->writesOf(t.alias, t.name);
    mark();
}

TableWrites::~TableWrites() = default;

void TableWrites::mark() { d->marked = d->conn->tableStamp(d->writes); }

bool TableWrites::sinceMark() const { return !(d->conn->tableStamp(d->writes) == d->marked); }

StoredRows readStoredRows(Database &db, const QString &table, const QString &keyColumn, qint64 key)
{
    return StoredRowsReader(db, table, keyColumn).read(key);
}

void insertStoredRows(Database &db, const QString &table, const StoredRows &rows, bool keepRowIds)
{
    StoredRowsWriter(db, table, keepRowIds).insert(rows);
}

void updateStoredRow(Database &db, const QString &table, const QStringList &columns, const StoredRow &row,
                     const std::vector<int> &changed)
{
    // Without this, the SET list would be empty and the SQL invalid.
    if (changed.empty())
        return;
    const Target t = targetOf(db, table);
    detail::Conn &conn = *t.conn;
    QStringList sets;
    for (int c : changed)
        sets << quoteId(columns.at(c)) + QStringLiteral(" = ?");
    Query q(*t.conn, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(t.table, sets.join(QStringLiteral(", "))));
    // Parameters follow the order of `changed`, not the column positions: for {1, 4}, parameters 1
    // and 2 take values 1 and 4, and the row id is parameter 3. If no row has that id, nothing is
    // updated and no error is raised.
    int index = 1;
    for (int c : changed)
        bindStored(conn, q.stmt(), index++, row.values.at(size_t(c)));
    if (sqlite3_bind_int64(q.stmt(), index, row.rowid) != SQLITE_OK)
        detail::raiseSqlite(conn.db, SQLITE_ERROR);
    q.run();
}

void copyRows(Database &source, const QString &sourceTable, Database &target, const QString &targetTable)
{
    // A single INSERT ... SELECT names both databases by their schema names, which works only
    // inside one connection.
    if (&source.engine() != &target.engine())
        raise(ErrGeneral, QStringLiteral("A table is copied only between databases of one connection."));
    const Target from = targetOf(source, sourceTable, true);
    const Target to = targetOf(target, targetTable, true);
    Engine::Impl *e = source.engine().impl();
    // The key columns may be named differently in the two tables, and Target's lists leave them
    // out, so each is looked up and paired by hand.
    const QString fromKey = detail::tableInfo(*e->conn, *e->find(&source)->state, from.name)->keyCol;
    const QString toKey = detail::tableInfo(*e->conn, *e->find(&target)->state, to.name)->keyCol;
    QStringList columns;
    // Columns found only in the source are dropped, and those found only in the target get their
    // default. The source's spelling serves for both sides, as SQLite ignores case in column
    // names.
    for (const QString &c : from.columns)
        if (to.columns.contains(c, Qt::CaseInsensitive))
            columns << quoteId(c);
    const QString list = columns.join(QStringLiteral(", "));
    Query q(*from.conn, QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %4, %3 FROM %5 ORDER BY %4")
                            .arg(to.table, quoteId(toKey), list, quoteId(fromKey), from.table));
    q.run();
    // Has to follow the insert, which itself sets the target's mark to the highest key copied.
    copyKeyMark(*from.conn, from, to);
}

// Deleting rows leaves sqlite_sequence alone, so a table with a key mark goes on above its old
// keys.
void clearTable(Database &db, const QString &table)
{
    const Target t = targetOf(db, table);
    Query q(*t.conn, QStringLiteral("DELETE FROM %1").arg(t.table));
    q.run();
}

DatabaseShape shapeOf(Database &db)
{
    const detail::OpenDb open = detail::openDb(db);
    DatabaseShape shape;
    // Names are gathered first and their rows read once the query on sqlite_master has ended.
    QStringList registry;
    {
        // SQLite's own tables (sqlite_sequence, ...) are made by the definitions that need them.
        Query q(*open.conn, QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master WHERE sql IS NOT NULL AND "
                                         "substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid")
                              .arg(quoteId(open.state->alias)));
        while (q.next()) {
            shape.definitions << q.value(2).toString();
            const QString name = q.value(1).toString();
            if (q.value(0).toString() == QLatin1String("table") && name.startsWith(QLatin1String("_ox_")))
                registry << name;
        }
    }
    for (const QString &name : registry)
        shape.registryRows.emplace_back(
            name, detail::readRows(*open.conn, quoteId(open.state->alias) + QLatin1Char('.') + quoteId(name), {}));
    return shape;
}

// Fills only the member of the value's storage class. Text and blob bytes are copied, because
// SQLite's pointers do not last past the next step of the statement.
StoredValue detail::storedValue(sqlite3_value *v)
{
    StoredValue s;
    s.type = sqlite3_value_type(v);
    switch (s.type) {
    case SQLITE_INTEGER:
        s.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        s.real = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT:
        s.bytes = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        break;
    case SQLITE_BLOB:
        s.bytes = QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        break;
    default:
        break;
    }
    return s;
}

void detail::bindStored(Conn &conn, sqlite3_stmt *stmt, int index1, const StoredValue &v)
{
    int rc = SQLITE_OK;
    switch (v.type) {
    case SQLITE_INTEGER:
        rc = sqlite3_bind_int64(stmt, index1, v.integer);
        break;
    case SQLITE_FLOAT:
        rc = sqlite3_bind_double(stmt, index1, v.real);
        break;
    case SQLITE_TEXT:
        // SQLITE_TRANSIENT makes SQLite take its own copy. insertWith depends on it: a value may
        // stay bound for later rows after the QByteArray it came from is gone.
        rc = sqlite3_bind_text(stmt, index1, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        // constData() is not null even for an empty array, so an empty blob stays one; a null
        // pointer would bind Null.
        rc = sqlite3_bind_blob(stmt, index1, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    default:
        rc = sqlite3_bind_null(stmt, index1);
        break;
    }
    if (rc != SQLITE_OK)
        detail::raiseSqlite(conn.db, rc);
}

} // namespace db
