#pragma once
// Private parts of the database layer shared by its source files: the connection with its
// statement cache, table descriptions read from a file, and the recordset implementations.
#include "Database.h"
#include "JetSql.h"

#include <QHash>
#include <QObject>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <sqlite3.h>

namespace db {
struct StoredValue; // StoredRows.h
}

namespace db::detail {

// Tests only: runs in Engine::restoreDatabase after the target's key marks are read and before the
// copy locks the target (another program's commit lands there).
inline std::function<void()> restoreGapForTests;
// Tests only: runs in the open's check of the file `path` once the journal beside it was looked
// at, before the file is judged (another program's commit may end there).
inline std::function<void(const QString &path)> journalLookedAtForTests;

// Raises the layer's error for an SQLite result code (the connection's message as description).
[[noreturn]] void raiseSqlite(sqlite3 *db, int rc, const QString &context = QString());
// A result that says another connection holds a lock on the file (the layer's ErrFileInUse).
inline bool isLockResult(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
[[noreturn]] void raise(int number, const QString &description);

QString quoteId(const QString &name); // "name" with " doubled, for generated SQL
// The INSERT of a row of the quoted columns into `table` (schema-qualified and quoted): the one
// text every writer of rows builds, so that writers of the same fields share one statement.
QString insertSql(const QString &table, const QStringList &quotedColumns);

// A point in the connection's history; a cached row is stale when it moves.
struct Stamp {
    quint64 generation = 0;
    quint64 rollbacks = 0;
    sqlite3_int64 changes = -1;   // rows written: all of them, or one table's (see Conn::tableStamp)
    sqlite3_int64 unhooked = 0;   // rows written that the update hook did not report
    quint64 outside = 0;          // commits of other programs noticed (Conn::noticeOutsideCommits)
    bool operator==(const Stamp &o) const = default;
};

struct WatchedRow;   // RowWatch.cpp
struct WatchedSet;   // RowSetWatch.cpp
struct JournalState; // RowJournal.cpp

// The one SQLite connection of an engine, shared with the recordsets so that they can tell
// when it was closed or rebuilt.
class Conn {
public:
    ~Conn();
    sqlite3 *db = nullptr;
    quint64 generation = 1; // bumped whenever cached statements were dropped
    quint64 rollbacks = 0;
    int depth = 0;          // transaction levels open in SQLite
    // Levels of a transaction SQLite ended on its own (a full disk or file, an I/O error), until
    // their owners end them too. Meanwhile no statement or savepoint runs: outside a transaction
    // it would be committed alone, without what came before it.
    int endedLevels = 0;
    bool ended() const { return endedLevels > 0 || (depth > 0 && sqlite3_get_autocommit(db)); }
    void refuseIfEnded()
    {
        if (ended())
            refuseEnded();
    }
    // Where SQLite has ended the transaction, the engine's levels are ended too (Engine.cpp).
    void noticeEnded();
    [[noreturn]] void refuseEnded();

    void openMain(const QString &path); // raises on failure; leaves db null
    void close();
    void finalizeAll();
    Stamp stamp() const;

    // Commits of other programs to the connection's files, as far as noticed: SQLite's
    // data_version of each file is read and compared with the last reading. Between two equal
    // counts no other program changed a file. Outside a transaction, a cursor's move looks first
    // (Recordset::Impl::lookOutside): once after each wait of the thread's event loop for the
    // user (Engine::endReads), or before every move where the thread has no event loop; what one
    // user action reads is then the files as that action found them. Inside a transaction
    // nothing can change once it has read a file, so it is looked at when the transaction begins
    // (which then holds every file's shared lock) and not again until it ends.
    quint64 outsideCommits = 0;
    void noticeOutsideCommits();
    bool lookBeforeEachMove = true;
    bool lookDue = true;

    // Rows a form shows, whose values follow this connection's own writes (RowWatch.h), filed by
    // table and row key: a row written finds its watches at once, however many rows are watched.
    struct WatchedRows {
        using ByKey = std::unordered_multimap<sqlite3_int64, WatchedRow *>; // a row may have several
        std::unordered_map<std::string, ByKey> byTable; // "alias.table", lower case
        // The watches holding what their row was when an open transaction level first wrote it.
        std::unordered_set<WatchedRow *> saved;
        size_t count = 0;
        bool empty() const { return count == 0; }
    } watchedRows;
    // Sets of rows watched as one (RowSetWatch.h), by table ("alias.table", lower case).
    std::unordered_map<std::string, std::vector<WatchedSet *>> watchedSets;
    // Records of this connection's writes to the rows of a record, to undo them (RowJournal.h).
    std::vector<JournalState *> journals;

    // Rows written per table, counted by SQLite's update hook under "alias.table" (lower case).
    // Writes the hook does not report (a DELETE of every row, which SQLite does at once) count
    // for every table. Counters are never removed: cursors keep pointers to them.
    std::unordered_map<std::string, sqlite3_int64> tableWrites;
    sqlite3_int64 hookedRows = 0;
    // Tests only: run after each row the update hook reports (a kill test stops its child there).
    std::function<void()> afterRowWritten;
    // Set: statements that would change any database but this one (by its alias) are refused.
    std::optional<std::string> onlyWritable;
    const sqlite3_int64 *writesOf(const QString &alias, const QString &table);
    // A point in the history of one table (its counter from writesOf).
    Stamp tableStamp(const sqlite3_int64 *writes) const;

    void exec(const QString &sql);      // statement(s) without results
    void checkAlive() const;

    struct Cached {
        sqlite3_stmt *stmt = nullptr;
        bool inUse = false;
        bool orphan = false; // dropped from the cache while in use: its user finalizes it
        bool dead = false;   // finalized or orphaned: holders of a StmtSlot must look it up again
        const void *walker = nullptr; // a table cursor stepping it between its moves (inUse meanwhile)
        // The owner (see Query::keepBindings) whose values are still bound, 0 when none: no other
        // use came in between.
        quint64 boundBy = 0;
    };
    std::unordered_map<QString, std::shared_ptr<Cached>> cache;

    // A SELECT left stepping blocks schema changes, DETACH and VACUUM: walks end before any
    // statement that writes, and before transactions, schema changes and closing.
    std::vector<std::shared_ptr<Cached>> walks;
    void endWalk(Cached &c); // its cursor finds its next row by a query again
    void endWalks();

private:
    // The last reading of each file's data version, by schema name and the kind of reading.
    std::vector<std::pair<std::string, sqlite3_int64>> m_dataVersions;
};

// A statement text a cursor runs over and over, with the cached statement it last used so that
// the next use skips hashing the text.
struct StmtSlot {
    QString sql;
    std::shared_ptr<Conn::Cached> cached;
};

// A prepared (cached) statement in use; resets and clears its bindings when it goes.
class Query {
public:
    Query(Conn &conn, const QString &sql);
    Query(Conn &conn, StmtSlot &slot);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void bind(int index /*0-based*/, const QVariant &v);
    void bindAll(const QVariantList &values, int from = 0);
    bool next();                       // steps; true while a row is ready
    // Leaves the cached statement stepping for `walker` (see Conn::walks) instead of resetting it;
    // null for a private statement, which is reset as usual.
    std::shared_ptr<Conn::Cached> keepStepping(const void *walker);
    QVariant value(int col) const;
    int columnCount() const;
    QString columnName(int col) const;
    sqlite3_stmt *stmt() const { return m_stmt; }
    int run();                         // steps to the end; returns changes
    // Leaves the values bound when the query ends, recorded as `owner`'s (a number from
    // newBindingOwner()), so that its next use rebinds only what changed. A cached statement only.
    void keepBindings(quint64 owner) { m_keepFor = owner; }
    // The owner whose values the statement held when this query took it, 0 when none.
    quint64 boundBefore() const { return m_boundBefore; }

private:
    Conn &m_conn;
    sqlite3_stmt *m_stmt = nullptr;
    std::shared_ptr<Conn::Cached> m_cached; // null for a private statement
    quint64 m_keepFor = 0;
    quint64 m_boundBefore = 0;
    void open(const QString &sql);
    bool take(const std::shared_ptr<Conn::Cached> &c); // uses a cached statement unless busy
    void acquired();
};

quint64 newBindingOwner(); // never the same number twice

// A value as it is stored (StoredRows.h), and its binding.
StoredValue storedValue(sqlite3_value *v);
void bindStored(Conn &conn, sqlite3_stmt *stmt, int index1, const StoredValue &v);

// Has the connection's own row writes followed by the rows it watches and recorded by its
// journals, while there is any (RowWatch.cpp).
void watchRowWrites(Conn &conn);
// A transaction level (1 the outermost) was committed or rolled back: a watched row's values
// and a journal's records follow (a rollback to a level puts back what they were when the level
// first wrote the row).
void watchedLevelCommitted(Conn &conn, int level);
void watchedLevelRolledBack(Conn &conn, int level);
// A table as the watches file it: "alias.table", lower case.
std::string watchedFile(const char *schema, const char *table);
// The same for the watched sets (RowSetWatch.cpp).
void setRowWrite(Conn &conn, sqlite3 *db, int op, const std::string &file, sqlite3_int64 oldKey, sqlite3_int64 newKey);
void setLevelCommitted(Conn &conn, int level);
void setLevelRolledBack(Conn &conn, int level);
// The SQL function ox_row_fingerprint(values...) the watched sets read rows with.
void registerRowFingerprint(sqlite3 *db);
// The same for the journals (RowJournal.cpp).
void journalRowWrite(Conn &conn, sqlite3 *db, int op, const char *schema, const char *table, sqlite3_int64 oldKey,
                     sqlite3_int64 newKey);
void journalLevelCommitted(Conn &conn, int level);
void journalLevelRolledBack(Conn &conn, int level);

// The same stored value: the same bytes, or the same number (a real column may hand a whole
// number over as an integer). Rows: both absent, or the same values (RowWatch.cpp).
bool sameValue(const StoredValue &a, const StoredValue &b);
bool sameValues(const std::optional<std::vector<StoredValue>> &a, const std::optional<std::vector<StoredValue>> &b);
// The same record: every value but the one at `keyColumn` (the row key; -1: none).
bool sameRecord(const std::vector<StoredValue> &a, const std::vector<StoredValue> &b, int keyColumn);
QVariant variantOf(const StoredValue &v);

// Rows as stored (StoredRows.h) of a table named schema-qualified and quoted, with the values of
// `columns` (every column when empty): those whose `keyColumn` holds `key`, or every row; and
// rows added to such a table.
StoredRows readRows(Conn &conn, const QString &table, const QStringList &columns, const QString &keyColumn = QString(),
                    qint64 key = 0);
void insertRows(Conn &conn, const QString &table, const StoredRows &rows, bool keepRowIds);

QVariant columnValue(sqlite3_stmt *stmt, int col);
void bindValue(sqlite3 *db, sqlite3_stmt *stmt, int index1, const QVariant &v);

// A value as a statement binds it: converted once, bound as often as needed.
struct BoundCell {
    enum Kind : unsigned char { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // Text (UTF-8) and Blob
};
BoundCell boundCell(const QVariant &v);
// `copy`: SQLite keeps its own copy of the bytes; else they must live until the statement is reset.
void bindCell(sqlite3 *db, sqlite3_stmt *stmt, int index1, const BoundCell &c, bool copy);

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;
    int ordinal = 0;
    QVariant defaultValue;
    bool hasDefault = false;
};

struct IndexInfo {
    QString name;    // the program's name
    QString sqlName; // SQLite's unique name
    QStringList columns;
    bool unique = false;
    bool primary = false;
};

struct TableInfo {
    QString name;    // as stored
    QString keyCol;  // "_rowkey", or "rowid" for tables made without one
    std::vector<ColumnInfo> cols; // field order
    std::vector<IndexInfo> indexes;
    QHash<QString, int> colByName; // lower-case name -> position in cols
    // Columns the program has read through a table cursor: positioning reads these along, and
    // the others only when asked for. It grows as the program asks for more.
    std::vector<char> wanted;
    int wantedVersion = 0;
    std::optional<QHash<QString, int>> cursorFieldByName; // a table cursor's fieldByName, built once
    // Statements of the table cursors on this table, shared by them; built for one connection
    // generation (schema aliases) and one set of wanted columns.
    quint64 cursorSqlGen = 0;
    int cursorSqlWanted = -1;
    std::unordered_map<std::string, StmtSlot> cursorSql;
    std::unordered_map<std::string, StmtSlot> &cursorSlots(quint64 generation)
    {
        if (cursorSqlGen != generation || cursorSqlWanted != wantedVersion) {
            cursorSql.clear();
            cursorSqlGen = generation;
            cursorSqlWanted = wantedVersion;
        }
        return cursorSql;
    }
    int col(const QString &name) const { return colByName.value(name.toLower(), -1); }
    const IndexInfo *index(const QString &name) const;
};

// One open database file inside the connection.
struct DbState {
    QString alias;
    QString path;
    bool open = true;
    bool tablesLoaded = false;
    QStringList tables;                   // real names, declared order
    QHash<QString, QString> aliasToTable; // lower-case alias -> real name
    QHash<QString, std::shared_ptr<TableInfo>> info; // lower-case real name
    // Translations of the program's SQL texts, valid while the catalogue and the connection
    // (aliases, rollbacks) stay as they were.
    QHash<QString, TranslatedSql> translations[2]; // [wantKey]
    Stamp translationsStamp;
    void invalidate()
    {
        tablesLoaded = false;
        tables.clear();
        aliasToTable.clear();
        info.clear();
        translations[0].clear();
        translations[1].clear();
    }
};

// Table lookups of one database (they read the file's catalogue on demand).
QString resolveTable(Conn &conn, DbState &st, const QString &name); // empty when none
std::shared_ptr<TableInfo> tableInfo(Conn &conn, DbState &st, const QString &realName);
void loadTables(Conn &conn, DbState &st);
// Gives a file made by an earlier build the counter triggers that never give a key twice.
void upgradeCounters(Conn &conn, const QString &alias);
// Gives the tables of a file made by an earlier build keys that are never given twice (their
// "_rowkey" AUTOINCREMENT, above the highest key each holds), whole or not at all. False when
// there was nothing to do, or the file is read-only (nothing can give a key through it). Raises
// the layer's error, the file unchanged, when it cannot be done (another program's lock held past
// the busy timeout: ErrFileInUse).
bool upgradeRowKeys(Conn &conn, const QString &alias);
// Whether `table` gives each key once only (AUTOINCREMENT: SQLite keeps its highest key in
// sqlite_sequence).
bool keysNeverGivenTwice(Conn &conn, const QString &alias, const QString &table);
// The tables whose rows nothing finds by key across transactions (the report's `emission` and
// `error`, which every run clears and rewrites; the import log `import errors`), matched ignoring
// case: their "_rowkey" stays a plain INTEGER PRIMARY KEY, sparing each row added the write of a
// highest key. Every other table gives each key once. The one list: the tables made, the upgrade
// of an earlier build's file and the key marks a copy takes all follow it.
bool keepsPlainKeys(const QString &table);

// Converts a value for a field of `type` the way the program's engine did (13 when it can't).
QVariant coerce(const QVariant &v, FieldType type, const QString &fieldName);
QVariant readAs(const QVariant &stored, FieldType type);
QVariant readColumn(sqlite3_stmt *stmt, int col, FieldType type); // readAs(columnValue(...))

const char *sqlType(FieldType type);
QString typeName(FieldType type);
FieldType typeFromName(const QString &name, bool *ok = nullptr);
QString sqlLiteral(const QVariant &v);

} // namespace db::detail

namespace db {

struct Engine::Impl {
    std::shared_ptr<detail::Conn> conn = std::make_shared<detail::Conn>();
    struct Entry {
        std::unique_ptr<Database> db;
        std::shared_ptr<detail::DbState> state;
        QString canonical;
        int refs = 1;
        bool asFound = false; // opened as found (Engine::OpenAs::Found)
    };
    std::vector<Entry> entries; // entries[0] is the connection's main database
    int nextAlias = 1;
    Entry *find(const Database *db);
    QMetaObject::Connection endReadsWhenIdle;
};

// The cursor behind a Recordset. Rows are addressed by their key; the subclasses find rows.
struct Recordset::Impl {
    enum class Pos { Off, Row, Gone }; // Gone: the current row was deleted; no current row
    enum class EditMode { None, Add, Edit };
    struct Field {
        QString name;
        FieldType type = FieldType::Text;
        int baseCol = -1; // column of the base table, -1 when not updatable
        bool fromDecl = false;
    };

    Impl(std::shared_ptr<detail::Conn> conn, std::shared_ptr<detail::DbState> st);
    virtual ~Impl();

    std::shared_ptr<detail::Conn> conn;
    std::shared_ptr<detail::DbState> st;
    std::shared_ptr<detail::TableInfo> base; // the table edits go to; null when read-only
    std::vector<Field> fields;
    QHash<QString, int> fieldByName; // lower-case
    mutable QHash<QString, int> fieldByExactName; // names as callers spelled them, found before
    struct LiteralField {
        qsizetype size = 0;
        int ordinal = -1;
    };
    mutable std::unordered_map<const QChar *, LiteralField> fieldByLiteral; // literal names, by address
    mutable std::unordered_map<const char *, int> fieldByLatin1Literal;      // see literalFieldOrdinal

    Pos pos = Pos::Off;
    bool bofFlag = true;
    bool eofFlag = true;
    qint64 curKey = 0;
    QVariantList curValues;   // valid unless valuesPending
    bool valuesPending = false; // positioned, some of curValues not read yet (see loadValues)
    detail::Stamp curStamp;
    bool noMatchFlag = false;

    EditMode mode = EditMode::None;
    QVariantList buffer;
    QVector<bool> dirty;
    qint64 lastKey = 0;
    bool hasLast = false;

    // The row update() added last, while keepAdded is on: its edit buffer and fields set.
    bool keepAdded = false;
    bool hasAdded = false;
    QVariantList added;
    QVector<bool> addedSet;
    detail::Stamp addedStamp;

    std::unordered_map<std::string, detail::StmtSlot> writeSlots; // writeEdit's statements
    quint64 writeGen = 0;

    // -- shared helpers
    void check() const;
    // Before a move trusts a row it remembers: outside a transaction, another program's commit
    // since the last look makes every remembered row stale (Conn::noticeOutsideCommits).
    void lookOutside() const
    {
        if (conn->depth == 0 && (conn->lookDue || conn->lookBeforeEachMove))
            conn->noticeOutsideCommits();
    }
    void setOff(bool bof, bool eof) { pos = Pos::Off; bofFlag = bof; eofFlag = eof; }
    void setOn() { pos = Pos::Row; bofFlag = eofFlag = false; curStamp = stamp(); }
    // What the current row's values depend on: the connection's history, or less.
    virtual detail::Stamp stamp() { return conn->stamp(); }
    void setFields(std::vector<Field> f);
    void setFields(std::vector<Field> f, const QHash<QString, int> &byName); // byName as setFields(f) builds it
    int ordinalOf(const QString &name) const; // raises 3265
    int findField(const QString &name) const; // -1 when none
    int findFieldByText(const QString &name) const;
    void requireCurrent();                    // refreshes a stale row; raises 3021
    const QVariantList &currentValues();      // requireCurrent(), then the row's values
    const QVariant &currentValue(int ordinal); // requireCurrent(), then one of them
    void leaveEdit() { mode = EditMode::None; buffer.clear(); dirty.clear(); }
    qint64 writeEdit();                       // the INSERT or UPDATE of update(); returns key
    QVariantList readBaseRow(qint64 key, bool *found); // base table values by key, field order

    // -- per kind
    virtual void setIndex(const QString &name);
    virtual QString index() const { return QString(); }
    virtual void seek(const QString &op, const QVariantList &keys);
    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;
    virtual int recordCount() = 0;
    virtual int absolutePosition() = 0;
    virtual void gotoKey(qint64 key) = 0;   // raises when the row is gone
    virtual bool reload() = 0;              // re-reads the current row; false when gone
    virtual void loadValues(int) {}         // reads curValues[ordinal] (all when -1) if pending; raises 3021
    virtual void afterAdd(qint64 key) = 0;
    virtual void afterEdit(qint64 key) = 0;
    virtual void afterDelete() = 0;
    virtual void requery() = 0;
    // The rows the cursor's query read, each row's key and its values in field order, while they
    // are still those rows as read: nothing written or re-read since. False where it keeps none.
    struct RowsAsRead {
        const std::vector<qint64> *keys = nullptr;
        std::shared_ptr<const std::vector<QVariantList>> rows; // the cursor's next change won't touch them
    };
    virtual bool rowsAsRead(RowsAsRead &) { return false; }
};

namespace detail {
struct TranslatedSql;
std::unique_ptr<Recordset::Impl> makeTableCursor(std::shared_ptr<Conn> conn, std::shared_ptr<DbState> st,
                                                 std::shared_ptr<TableInfo> table);
std::unique_ptr<Recordset::Impl> makeDynaset(std::shared_ptr<Conn> conn, std::shared_ptr<DbState> st,
                                             const QString &jetSql, const QVariantList &params);
// Jet SQL translated for one database of the connection (its tables, its schema alias).
TranslatedSql translateFor(Conn &conn, DbState &st, const QString &jetSql, bool wantKey);
// Binds the parameters of a translated statement (Like patterns converted).
void bindParams(Query &q, const TranslatedSql &sql, const QVariantList &params);
// An open database's connection (checked alive) and state; raises 3420 once it was closed.
struct OpenDb {
    std::shared_ptr<Conn> conn;
    std::shared_ptr<DbState> state;
};
OpenDb openDb(const Database &database);
} // namespace detail

} // namespace db
