// Database: one open file inside the shared connection; its tables, queries and definitions.
#include "DbInternal.h"
#include "JetSql.h"
#include "RowCells.h"
#include "Schema.h"

#include <QRegularExpression>
#include <QSet>

namespace db {

using detail::Query;
using detail::quoteId;
using detail::raise;

// The engine is held as a plain pointer that engine() dereferences unchecked, so it must be
// non-null and outlive this object.
Database::Database(Engine *engine, QString alias, QString path)
    : m_engine(engine), m_alias(std::move(alias)), m_path(std::move(path))
{
}

QString Database::path() const { return m_path; }
QString Database::alias() const { return m_alias; }
Engine &Database::engine() const { return *m_engine; }

// Finds the engine's entry for this very object. A Database counts as open only while that entry
// exists; without one, error 3420 is raised before the connection is touched. Methods here reach
// the connection through this lookup, so they fail the same way once the database is closed.
detail::OpenDb detail::openDb(const Database &database)
{
    Engine::Impl *e = database.engine().impl();
    Engine::Impl::Entry *entry = e->find(&database);
    if (!entry)
        raise(3420, QStringLiteral("Object invalid or no longer set: the database is closed."));
    e->conn->checkAlive();
    return {e->conn, entry->state};
}

namespace {

// The references are for plain use inside a method. The shared pointers beside them own the same
// two objects, keep them alive while the Ctx lives, and are what the cursor makers receive.
struct Ctx {
    detail::Conn &conn;
    detail::DbState &st;
    std::shared_ptr<detail::Conn> connPtr;
    std::shared_ptr<detail::DbState> stPtr;
};

Ctx ctx(const Database *db)
{
    detail::OpenDb open = detail::openDb(*db);
    return Ctx{*open.conn, *open.state, open.conn, open.state};
}

// Turns the caller's spelling into the table's resolved name and raises if there is none. Callers
// should go on with info->name rather than their own argument, so that SQL and registry rows
// agree.
std::shared_ptr<detail::TableInfo> requireTable(Ctx &c, const QString &table)
{
    const QString real = detail::resolveTable(c.conn, c.st, table);
    if (real.isEmpty())
        raise(ErrObjectNotFound, QStringLiteral("The table '%1' was not found in '%2'.").arg(table, c.st.path));
    return detail::tableInfo(c.conn, c.st, real);
}

// Can be called before any definition change, since existing tables are left as they are. The
// NOCASE keys make two spellings of a table or field name the same registry row.
void ensureRegistry(Ctx &c)
{
    const QString s = quoteId(c.st.alias);
    c.conn.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1._ox_tables (name TEXT PRIMARY KEY COLLATE NOCASE, aliases TEXT, ordinal INTEGER);"
        "CREATE TABLE IF NOT EXISTS %1._ox_fields (tbl TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, ordinal INTEGER, "
        "type TEXT, size INTEGER, PRIMARY KEY (tbl, name));"
        "CREATE TABLE IF NOT EXISTS %1._ox_indexes (tbl TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, sqlname TEXT, "
        "columns TEXT, uniq INTEGER, isprimary INTEGER, PRIMARY KEY (tbl, name));").arg(s));
}

QString columnDef(const QString &name, FieldType type, bool required, const QVariant &dflt)
{
    QString def = quoteId(name) + QLatin1Char(' ') + QLatin1String(detail::sqlType(type));
    if (type == FieldType::Text || type == FieldType::Memo)
        def += QStringLiteral(" COLLATE NOCASE"); // text compares ignoring case, as the program expects
    if (required)
        def += QStringLiteral(" NOT NULL");
    // The default is coerced to the column's type before it becomes a literal, so the stored
    // definition follows the column and not the type the caller happened to pass. A null default
    // writes no DEFAULT clause.
    if (!isNull(dflt))
        def += QStringLiteral(" DEFAULT ") + detail::sqlLiteral(detail::coerce(dflt, type, name));
    return def;
}

// The key is (tbl, name), so registering a field again replaces its row instead of failing.
// addField relies on this when it writes out all the fields it knows.
void registerField(Ctx &c, const QString &table, const QString &name, int ordinal, FieldType type, int size)
{
    Query q(c.conn, QStringLiteral("INSERT OR REPLACE INTO %1._ox_fields (tbl, name, ordinal, type, size) "
                                   "VALUES (?, ?, ?, ?, ?)").arg(quoteId(c.st.alias)));
    q.bindAll({table, name, ordinal, detail::typeName(type), size});
    q.run();
}

// The trigger that gives an AutoNumber column its value: one more than the highest the column
// ever had. The high-water mark lives in _ox_counters, so a key freed by a deleted row is never
// given again; a mark first used on an older file starts from the column's MAX, and a key
// written explicitly above the mark (a restored row) moves it up.
QString counterTriggerSql(const QString &alias, const QString &table, const QString &col)
{
    // The names are needed in two forms: as string literals where they are data in _ox_counters,
    // and through quoteId where they name the table or column itself.
    const QString tbl = detail::sqlLiteral(table);
    const QString column = detail::sqlLiteral(col);
    const QString where = QStringLiteral("tbl = %1 AND col = %2").arg(tbl, column);
    // With no mark yet and a column maximum of 7, seq becomes MAX(0, 7) + 1 = 8. Delete row 8 and
    // the next is MAX(8, 7) + 1 = 9. An explicit 20 doesn't fire the trigger, but the next null
    // key sees it and gets 21. IFNULL makes an empty column start at 1. Table names in the body
    // stay unqualified because SQLite doesn't accept a schema name there.
    return QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON %3 FOR EACH ROW WHEN NEW.%4 IS NULL BEGIN "
                          "INSERT OR IGNORE INTO _ox_counters (tbl, col, seq) VALUES (%5, %6, 0); "
                          "UPDATE _ox_counters SET seq = MAX(seq, (SELECT IFNULL(MAX(%4), 0) FROM %3)) + 1 WHERE %7; "
                          "UPDATE %3 SET %4 = (SELECT seq FROM _ox_counters WHERE %7) WHERE rowid = NEW.rowid; END")
        .arg(quoteId(alias), quoteId(QStringLiteral("_ox_counter|") + table + QLatin1Char('|') + col), quoteId(table),
             quoteId(col), tbl, column, where);
}

// The primary key on (tbl, col) is what lets the trigger's INSERT OR IGNORE leave an existing mark
// untouched; without it each insert would add another row.
void ensureCounterMarks(detail::Conn &conn, const QString &alias)
{
    conn.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1._ox_counters (tbl TEXT COLLATE NOCASE, col TEXT COLLATE "
                             "NOCASE, seq INTEGER, PRIMARY KEY (tbl, col))").arg(quoteId(alias)));
}

// The marks table is made along with the trigger because the trigger writes to it whenever it
// fires. The table and column must already exist.
void counterTrigger(Ctx &c, const QString &table, const QString &col)
{
    ensureCounterMarks(c.conn, c.st.alias);
    c.conn.exec(counterTriggerSql(c.st.alias, table, col));
}

// Runs `body` inside a savepoint so a definition is made whole or not at all.
template <typename F> void atomically(detail::Conn &conn, F body)
{
    // A savepoint also works inside a transaction that is already open, where a BEGIN would fail.
    conn.exec(QStringLiteral("SAVEPOINT ox_ddl"));
    try {
        body();
    } catch (...) {
        try {
            // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE has to follow.
            // An error raised here is dropped so that the caller gets the one that stopped the
            // body.
            conn.exec(QStringLiteral("ROLLBACK TO ox_ddl; RELEASE ox_ddl"));
        } catch (...) {
        }
        throw;
    }
    conn.exec(QStringLiteral("RELEASE ox_ddl"));
}

} // namespace

std::unique_ptr<Recordset> Database::openTable(const QString &table)
{
    Ctx c = ctx(this);
    auto info = requireTable(c, table);
    return std::unique_ptr<Recordset>(new Recordset(detail::makeTableCursor(c.connPtr, c.stPtr, info)));
}

// Only a single word or one bracketed name is tried as a table: "[Order Lines];" is captured with
// its brackets, which are then cut off to give "Order Lines". If no such table resolves, the text
// goes on unchanged as SQL.
std::unique_ptr<Recordset> Database::openDynaset(const QString &jetSql, const QVariantList &params)
{
    Ctx c = ctx(this);
    // A table's name alone opens all of its rows, as the engine's OpenRecordset did.
    static const QRegularExpression bareName(QStringLiteral("^\\s*(\\[[^\\]]+\\]|\\w+)\\s*;?\\s*$"));
    const QRegularExpressionMatch m = bareName.match(jetSql);
    QString sql = jetSql;
    if (m.hasMatch()) {
        QString name = m.captured(1);
        if (name.startsWith(QLatin1Char('[')))
            name = name.mid(1, name.size() - 2);
        if (!detail::resolveTable(c.conn, c.st, name).isEmpty())
            sql = QStringLiteral("SELECT * FROM ") + quoteName(name);
    }
    return std::unique_ptr<Recordset>(new Recordset(detail::makeDynaset(c.connPtr, c.stPtr, sql, params)));
}

// Reports how this row's cell is stored, which in SQLite can differ from row to row within a
// column. Ask before reading the cell in another form, since SQLite leaves the type undefined
// after a conversion.
RowCells::Kind RowCells::kind(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return Integer;
    case SQLITE_FLOAT:
        return Real;
    case SQLITE_TEXT:
        return Text;
    case SQLITE_BLOB:
        return Blob;
    default:
        return Null;
    }
}

// SQLite converts where the cell holds something else, and a null reads as 0; kind() tells the two
// apart.
qint64 RowCells::integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
double RowCells::real(int col) const { return sqlite3_column_double(m_stmt, col); }

// The pointer first, then its length: asked in this order, nothing is converted.
QByteArrayView RowCells::text(int col) const
{
    // The view points into SQLite's own memory, so it must be used or copied before the statement
    // steps on. A null cell gives a null pointer and length 0.
    const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    return QByteArrayView(p, sqlite3_column_bytes(m_stmt, col));
}

// SQLite returns a null pointer for a blob of length zero as well, so only kind() separates an
// empty blob from a null. The view lasts no longer than the one from text().
QByteArrayView RowCells::blob(int col) const
{
    const char *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
    return QByteArrayView(p, sqlite3_column_bytes(m_stmt, col));
}

QVariant RowCells::value(int col) const { return detail::columnValue(m_stmt, col); }

// Translates and binds the query, reports the column names once, even if no rows follow, and then
// calls `row` for each row in turn. Either callback may be empty.
void readCells(Database &database, const QString &jetSql, const QVariantList &params,
               const std::function<void(const QStringList &columns)> &columns,
               const std::function<void(const RowCells &row)> &row)
{
    Ctx c = ctx(&database);
    const detail::TranslatedSql sql = detail::translateFor(c.conn, c.st, jetSql, false);
    Query q(c.conn, sql.sql);
    detail::bindParams(q, sql, params);
    const int n = q.columnCount();
    if (columns) {
        QStringList names;
        for (int i = 0; i < n; ++i)
            names.append(q.columnName(i));
        columns(names);
    }
    // One object serves the whole loop: it reads from the statement, so each step changes what it
    // shows. A callback mustn't keep it for later.
    const RowCells cells(q.stmt(), n);
    while (q.next()) {
        if (row)
            row(cells);
    }
}

// Builds on readCells and fills the same list again for each row. A receiver that wants to keep
// the values must copy the list, not hold a reference to it.
void Database::readRows(const QString &jetSql, const QVariantList &params,
                        const std::function<void(const QStringList &columns)> &columns,
                        const std::function<void(const QVariantList &values)> &row)
{
    QVariantList values;
    readCells(*this, jetSql, params, columns, [&](const RowCells &cells) {
        const int n = cells.count();
        if (values.size() != n)
            values.resize(n);
        for (int i = 0; i < n; ++i)
            values[i] = cells.value(i);
        if (row)
            row(values);
    });
}

int Database::execute(const QString &jetSql, const QVariantList &params)
{
    Ctx c = ctx(this);
    const detail::TranslatedSql sql = detail::translateFor(c.conn, c.st, jetSql, false);
    int changes = 0;
    {
        Query q(c.conn, sql.sql);
        detail::bindParams(q, sql, params);
        changes = q.run();
        // SQLite's change counter is set only by INSERT, UPDATE and DELETE, so after a query or a
        // definition a count could be left over from an earlier statement. The check needs the
        // live statement and so stays inside this block.
        if (sqlite3_stmt_readonly(q.stmt()) || sql.isDdl)
            changes = 0;
    }
    // The databases share one connection, so a definition statement may reach a table in another
    // open file. Every entry's cached state is dropped, not just this one's.
    if (sql.isDdl) {
        for (auto &e : m_engine->impl()->entries)
            e.state->invalidate();
    }
    return changes;
}

// A missing table gives false, but a closed database still raises.
bool Database::hasTable(const QString &table) const
{
    Ctx c = ctx(this);
    return !detail::resolveTable(c.conn, c.st, table).isEmpty();
}

QStringList Database::tableNames() const
{
    Ctx c = ctx(this);
    detail::loadTables(c.conn, c.st);
    return c.st.tables;
}

std::vector<FieldInfo> Database::fields(const QString &table) const
{
    Ctx c = ctx(this);
    const auto info = requireTable(c, table);
    std::vector<FieldInfo> out;
    for (int i = 0; i < int(info->cols.size()); ++i) {
        const detail::ColumnInfo &col = info->cols[i];
        // The ordinal handed out is the position in the list, counted from 0, not the number
        // stored in the registry.
        out.push_back(FieldInfo{col.name, col.type, col.size, i});
    }
    return out;
}

void Database::addField(const QString &table, const FieldInfo &field)
{
    Ctx c = ctx(this);
    const auto info = requireTable(c, table);
    if (field.name.trimmed().isEmpty())
        raise(3264, QStringLiteral("No field defined: the field has no name."));
    // The key column is compared separately, so a new field can't take its name either, in
    // whatever case.
    if (info->col(field.name) >= 0 || field.name.compare(info->keyCol, Qt::CaseInsensitive) == 0)
        raise(3191, QStringLiteral("Can't define field '%1' more than once.").arg(field.name));
    // Zero or less means "at the end": with four known fields the new one gets 4, as createTable
    // numbers from 0.
    const int ordinal = field.ordinal > 0 ? field.ordinal : int(info->cols.size());
    atomically(c.conn, [&] {
        ensureRegistry(c);
        // The column is added without NOT NULL or a default, because SQLite refuses a required
        // column with no default on a table that has rows. Existing rows hold null in it.
        c.conn.exec(QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3")
                        .arg(quoteId(c.st.alias), quoteId(info->name), columnDef(field.name, field.type, false, QVariant())));
        // Fields the registry doesn't know yet keep their place before the new one.
        for (int i = 0; i < int(info->cols.size()); ++i)
            registerField(c, info->name, info->cols[i].name, info->cols[i].ordinal, info->cols[i].type, info->cols[i].size);
        registerField(c, info->name, field.name, ordinal, field.type, field.size);
        if (field.type == FieldType::Counter)
            counterTrigger(c, info->name, field.name);
    });
    // Reached only when the savepoint was released. The cached table info lacks the new column and
    // has to be read again.
    c.st.invalidate();
}

// For these tables createTable leaves out AUTOINCREMENT, so SQLite may give a deleted highest key
// again: after deleting row 7 the next is 7, where other tables would go on to 8.
bool detail::keepsPlainKeys(const QString &table)
{
    for (const char *name : {"emission", "error", "import errors"})
        if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// All checks on names, fields and indexes come before the savepoint, so a refused schema writes
// nothing to the file.
void Database::createTable(const TableSchema &table)
{
    Ctx c = ctx(this);
    detail::loadTables(c.conn, c.st);
    for (const QString &t : c.st.tables)
        if (t.compare(table.name, Qt::CaseInsensitive) == 0)
            raise(ErrTableExists, QStringLiteral("Table '%1' already exists.").arg(table.name));
    // The _ox_ prefix is kept for the registry tables, and SQLite reserves sqlite_ for its own.
    if (table.name.trimmed().isEmpty() || table.name.startsWith(QLatin1String("_ox_"), Qt::CaseInsensitive) ||
        table.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        raise(3125, QStringLiteral("'%1' is not a valid table name.").arg(table.name));
    // Lower-cased field names, used first to catch duplicates that differ only in case and then to
    // check that each index column exists.
    QSet<QString> names;
    QStringList defs{detail::keepsPlainKeys(table.name) ? QStringLiteral("\"_rowkey\" INTEGER PRIMARY KEY")
                                                        : QStringLiteral("\"_rowkey\" INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (const ColumnSchema &col : table.columns) {
        if (col.name.trimmed().isEmpty() || col.name.compare(QLatin1String("_rowkey"), Qt::CaseInsensitive) == 0 ||
            names.contains(col.name.toLower()))
            raise(3191, QStringLiteral("Can't define field '%1' more than once.").arg(col.name));
        names.insert(col.name.toLower());
        defs << columnDef(col.name, col.type, col.required, col.defaultValue);
    }
    for (const IndexSchema &ix : table.indexes)
        for (const QString &col : ix.columns)
            if (!names.contains(col.toLower()))
                raise(ErrItemNotFound, QStringLiteral("Index '%1' names a missing field '%2'.").arg(ix.name, col));

    const QString s = quoteId(c.st.alias);
    atomically(c.conn, [&] {
        ensureRegistry(c);
        c.conn.exec(QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(s, quoteId(table.name), defs.join(QStringLiteral(", "))));
        // The table must exist by now, since a counter's trigger is attached to it.
        for (int i = 0; i < int(table.columns.size()); ++i) {
            const ColumnSchema &col = table.columns[i];
            registerField(c, table.name, col.name, i, col.type, col.size);
            if (col.type == FieldType::Counter)
                counterTrigger(c, table.name, col.name);
        }
        {
            Query q(c.conn, QStringLiteral("INSERT INTO %1._ox_tables (name, aliases, ordinal) VALUES "
                                           "(?, ?, (SELECT IFNULL(MAX(ordinal), 0) + 1 FROM %1._ox_tables))").arg(s));
            // Aliases share one text cell, one per line; index columns are stored the same way
            // below.
            q.bindAll({table.name, table.aliases.join(QLatin1Char('\n'))});
            q.run();
        }
        for (const IndexSchema &ix : table.indexes) {
            // Index names repeat across tables; SQLite's must be unique in the file.
            const QString sqlName = QStringLiteral("_ox_ix|") + table.name + QLatin1Char('|') + ix.name;
            QStringList cols;
            for (const QString &col : ix.columns)
                cols << quoteId(col);
            // The table's real primary key is _rowkey, so a primary index is made as a unique one.
            // SQLite counts nulls as different from each other, so it still admits several rows
            // with null in an indexed column.
            c.conn.exec(QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                            .arg(ix.unique || ix.primary ? QStringLiteral("UNIQUE ") : QString(), s, quoteId(sqlName),
                                 quoteId(table.name), cols.join(QStringLiteral(", "))));
            Query q(c.conn, QStringLiteral("INSERT INTO %1._ox_indexes (tbl, name, sqlname, columns, uniq, isprimary) "
                                           "VALUES (?, ?, ?, ?, ?, ?)").arg(s));
            // uniq records the flag as given: a primary index not marked unique is stored as 0 and
            // 1, though SQLite enforces uniqueness for it.
            q.bindAll({table.name, ix.name, sqlName, ix.columns.join(QLatin1Char('\n')), ix.unique ? 1 : 0,
                       ix.primary ? 1 : 0});
            q.run();
        }
    });
    c.st.invalidate();
}

void Database::dropTable(const QString &table)
{
    Ctx c = ctx(this);
    const auto info = requireTable(c, table);
    const QString s = quoteId(c.st.alias);
    atomically(c.conn, [&] {
        // A file without registry tables gets them here, so the deletes below have something to
        // run on. SQLite removes the table's indexes and triggers together with the table.
        ensureRegistry(c);
        c.conn.exec(QStringLiteral("DROP TABLE %1.%2").arg(s, quoteId(info->name)));
        const std::pair<const char *, const char *> registry[] = {
            {"_ox_tables", "name"}, {"_ox_fields", "tbl"}, {"_ox_indexes", "tbl"}};
        for (const auto &[reg, column] : registry) {
            Query q(c.conn, QStringLiteral("DELETE FROM %1.%2 WHERE %3 = ?")
                                .arg(s, QString::fromLatin1(reg), QString::fromLatin1(column)));
            q.bindAll({info->name});
            q.run();
        }
    });
    for (auto &e : m_engine->impl()->entries)
        e.state->invalidate();
}


namespace detail {

// Replaces counter triggers that don't use the marks table with the current form. The new SQL
// mentions _ox_counters, so a second run finds nothing and returns without writing.
void upgradeCounters(Conn &conn, const QString &alias)
{
    const QString s = quoteId(alias);
    const QString prefix = QStringLiteral("_ox_counter|");
    struct Old {
        QString name, table;
    };
    std::vector<Old> old;
    {
        // The prefix is compared with substr because an underscore is a wildcard in LIKE. The
        // names are collected first, so this read has ended before any trigger is dropped.
        Query q(conn, QStringLiteral("SELECT name, tbl_name FROM %1.sqlite_master WHERE type = 'trigger' AND "
                                     "substr(name, 1, %2) = ? AND instr(sql, '_ox_counters') = 0")
                          .arg(s).arg(prefix.size()));
        q.bind(0, prefix);
        while (q.next())
            old.push_back({q.value(0).toString(), q.value(1).toString()});
    }
    if (old.empty())
        return;
    atomically(conn, [&] {
        ensureCounterMarks(conn, alias);
        for (const Old &t : old) {
            // The column is what follows the prefix, the table name and one bar: in
            // "_ox_counter|Orders|ID" that is 12 + 6 + 1 = 19 characters, leaving "ID". Measuring
            // by the table's own name keeps this right even if a name contains a bar.
            const QString col = t.name.mid(prefix.size() + t.table.size() + 1);
            // The new trigger has the same name, so the old one must go first; the savepoint keeps
            // a failure between the two from leaving the table without one.
            conn.exec(QStringLiteral("DROP TRIGGER %1.%2").arg(s, quoteId(t.name)));
            conn.exec(counterTriggerSql(alias, t.table, col));
        }
    });
}

} // namespace detail

} // namespace db
