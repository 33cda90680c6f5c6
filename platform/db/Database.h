#pragma once
// The program's database layer: open databases, table-type and dynaset recordsets, transactions,
// Jet-dialect SQL, over SQLite. One connection holds every open database (the others ATTACHed),
// so one transaction spans both files and commits atomically.
//
// Values are QVariant: an invalid QVariant is Null. Text is QString, numbers are double or
// qlonglong, Yes/No columns hold -1 / 0 (read back as qlonglong).
#include "DbError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Engine;
class Recordset;
struct DatabaseShape;
struct StoredRows;
struct TableSchema;

using Bookmark = qint64; // the row's key in stored order

// A point in the history of the rows a recordset reads: two equal marks, and nothing was written
// to them in between (no row added, changed or deleted, no rollback, the database not reopened).
struct ChangeMark {
    quint64 generation = 0;
    quint64 rollbacks = 0;
    qint64 changes = -1;
    qint64 unhooked = 0;
    quint64 outside = 0; // commits of other programs
    bool operator==(const ChangeMark &) const = default;
};

// Column types as the program's tables declare them.
enum class FieldType { Long, Double, Text, Memo, YesNo, DateTime, Counter /* AutoNumber Long */ };

struct FieldInfo {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // text size; 0 = unlimited
    int ordinal = 0;
};

// One open database file. Handles stay valid while the file is open; the engine owns them.
class Database {
public:
    QString path() const;
    QString alias() const; // schema name inside the shared connection

    // Table-type recordset on a table (name matched ignoring case, spellings resolved through
    // the schema's aliases). Raises 3011 when there is no such table.
    std::unique_ptr<Recordset> openTable(const QString &table);
    // Dynaset from Jet-dialect SQL text; '?' placeholders bind params in order.
    std::unique_ptr<Recordset> openDynaset(const QString &jetSql, const QVariantList &params = {});
    // Runs an action query (Jet dialect); returns the number of rows affected.
    int execute(const QString &jetSql, const QVariantList &params = {});

    // Reads the rows of a query (Jet dialect) in order, one at a time, without keeping them: for
    // long read-only walks such as exports. `columns` gets the column names once, before any
    // row; `row` gets each row's values (one list, refilled for every row).
    void readRows(const QString &jetSql, const QVariantList &params,
                  const std::function<void(const QStringList &columns)> &columns,
                  const std::function<void(const QVariantList &values)> &row);

    bool hasTable(const QString &table) const;
    QStringList tableNames() const;                   // as declared, in declared order
    std::vector<FieldInfo> fields(const QString &table) const; // declared order
    // Appends a column; `ordinal` is recorded for readers of fields() (SQLite appends at the end).
    void addField(const QString &table, const FieldInfo &field);
    // Creates a table from a schema description (3010 when it exists).
    void createTable(const TableSchema &table);
    // Removes a table with its rows and indexes (3011 when there is none).
    void dropTable(const QString &table);

    Engine &engine() const;

private:
    friend class Engine;
    Database(Engine *engine, QString alias, QString path);
    Engine *m_engine;
    QString m_alias;
    QString m_path;
};

// The shared connection. The program keeps one (Engine::instance()); tests make their own.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    static Engine &instance();

    // How open() takes a file.
    enum class OpenAs {
        // As the program works on it: a file in write-ahead-log mode is put back in the rollback
        // journal mode (or refused, as in use, while another program has it open), and a file
        // made by an earlier build gets its counter triggers and row keys that are never given
        // twice (refused, as in use and unchanged, while another program holds it past the wait).
        Program,
        // As it is found, for a check made before the program takes the file (an engine of its
        // own): nothing in it is changed, a write-ahead log beside it is left as it was. A hot
        // journal is still rolled back, as by any reader: that is the file's committed state.
        Found,
    };
    // Opens an existing database file read-write. Never creates or changes the file on failure:
    // 3024 missing file, 3044 a folder / empty or unusable path, 3343 not a database of ours.
    Database *open(const QString &path, OpenAs as = OpenAs::Program);
    // Opens, as the engine's first database, a private database in memory of `shape`'s tables,
    // indexes and triggers, holding only its registry rows. Nothing else can reach it.
    Database *openInMemory(const DatabaseShape &shape);
    void close(Database *db);
    void closeAll();
    std::vector<Database *> openDatabases() const;

    // Creates a new, empty database file holding the given tables. 3010-like error if it exists.
    Database *create(const QString &path, const std::vector<TableSchema> &tables);

    // Transactions over every open database. Nested calls are savepoints: rollback() undoes
    // only the innermost level. `forWriting` takes the write lock at once (waiting up to the busy
    // timeout for another program to let it go), so a long run that reads first cannot fail at
    // its first write because another program started writing in between.
    void beginTrans(bool forWriting = false);
    void commitTrans();
    void rollback();
    // The levels begun and not yet committed or rolled back, those SQLite has ended included.
    int transactionDepth() const;
    // Whether SQLite ended the transaction on its own (a full disk or file, an I/O error) and
    // undid all of it: until each level is committed or rolled back, every statement and level
    // begun is refused.
    bool transactionEnded() const;
    // Inside a transaction: reads every open database now, so the transaction holds their shared
    // locks from here on (a deferred transaction takes each one at its first read), and what it
    // reads is the state committed at this point.
    void readAllNow();
    // Ends the reads that table cursors leave stepping between their moves (each finds its next
    // row by a query again), so that outside a transaction the connection holds no lock: a
    // program waiting for its user must not keep another program from writing; the next move of a
    // cursor first looks whether another program committed meanwhile. An engine made on a thread
    // with an event loop does so whenever that loop waits.
    void endReads();
    // Refuses any change to the files from here on (a connection that only reads).
    void setReadOnly();
    // Refuses from here on any statement that would change a database but `writable`.
    void refuseChangesOutside(const Database &writable);

    // The operations on a whole file below work inside the file itself, on a connection of their
    // own, under the exclusive lock SQLite takes on it and through its rollback journal: a process
    // killed part-way leaves the file as it was (the next reader rolls the journal back), and
    // another program that has the file open goes on with the new content, its next write landing
    // in it. The file must not be open in this process. While another program holds a lock on it
    // they try again for up to `waitMs` (never keeping the lock that would stop that program's
    // transaction from going on), then raise ErrFileInUse ("The database <file> is in use by
    // another program.") having changed nothing.

    // Compacts the database file at `path` in place (SQLite's VACUUM of the file). Rows of the
    // program's tables keep their keys (an explicit INTEGER PRIMARY KEY each, _rowkey); the rows
    // of a table another tool made without one may be numbered anew, in their stored order.
    // A file whose free pages are less than kCompactionFreeShare of its pages has too little to
    // give back for the time a compaction takes (a whole copy of the file, twice): it is left as
    // it is and the result is false. Before the file is touched, the folders the compaction
    // writes to are checked for room (see CompactionRoom.h); one that lacks it is named.
    static bool compactInPlace(const QString &path, int waitMs);
    static constexpr double kCompactionFreeShare = 0.10;
    // Writes the whole content of the database file `source`, as SQLite reads it, into the
    // database file `target`, replacing what `target` held (SQLite's online backup). A missing
    // `target` is created (and removed again when the copy fails). `source` is read under a
    // shared lock and never changed; a `source` in write-ahead-log mode is refused when `target`
    // exists (the mode would come along).
    static void copyDatabase(const QString &source, const QString &target, int waitMs);
    // Restores `target` from `source` (a copy of the restore's own, which this writes) as
    // copyDatabase does, each table going on above the highest key the table of the same name in
    // `target` ever gave, as `target` holds it when the copy takes its write lock: no key another
    // program was given before the restore is given again after it. (The marks are read first;
    // under the lock, SQLite's change counter of `target` tells whether another program committed
    // since: then the lock is let go and they are read again, within the same wait.)
    static void restoreDatabase(const QString &source, const QString &target, int waitMs);

    struct Impl;
    Impl *impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

// RAII guard: rolls back unless committed.
class Transaction {
public:
    enum Mode { Deferred, ForWriting };
    explicit Transaction(Engine &engine, Mode mode = Deferred);
    ~Transaction();
    void commit();

private:
    Engine &m_engine;
    bool m_done = false;
};

// A cursor over a table (table-type) or a query result (dynaset).
class Recordset {
public:
    virtual ~Recordset();

    // -- position
    void setIndex(const QString &indexName);         // 3265 when the table has no such index
    QString index() const;
    // Positions on the first row, in index order, whose index columns equal `keys` (a prefix of
    // the index's columns may be given). Text compares ignoring case. Sets noMatch().
    void seek(const QString &op, const QVariantList &keys);
    bool noMatch() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool bof() const;
    bool eof() const;
    bool hasCurrent() const { return !bof() && !eof(); }
    int recordCount() const;
    int absolutePosition() const; // -1 without a current row
    Bookmark bookmark() const;                    // 3021 without a current row
    void setBookmark(Bookmark b);
    Bookmark lastModified() const;                // the row last added or changed
    void requery();
    // Of its table for a table-type recordset, of every table for a dynaset: callers that keep
    // what they read compare it to know whether to read again.
    ChangeMark changeMark() const;

    // -- fields (3021 without a current row, 3265 for an unknown name)
    int fieldCount() const;
    QString tableName() const; // the table rows are read from and written to; empty when read-only
    const QString &fieldName(int ordinal) const;
    int fieldOrdinal(const QString &name) const;  // -1 when absent
    // The same for a name given as a string literal: its address keys a lookup the recordset keeps.
    int literalFieldOrdinal(const char *name) const;
    QVariant value(const QString &name) const;
    QVariant value(int ordinal) const;
    void setValue(const QString &name, const QVariant &v); // 3020 unless editing or adding
    void setValue(int ordinal, const QVariant &v);

    // -- edits
    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void deleteCurrent();                          // leaves no current row until a move
    bool editing() const;                          // between AddNew/Edit and Update/Cancel

    // With `keep` on, update() keeps the values of the row it adds, so that a writer that adds a
    // row and reads it again soon after need not query it: see addedRow.
    void keepAddedRow(bool keep);
    // The row the last update() added while keepAddedRow was on, in field order, as a read of it
    // would give it; false when there is none, when the table was written since, or when a field
    // not set holds a default the layer does not evaluate.
    bool addedRow(QVariantList &values) const;

    // Up to `count` rows from the current one, each a list in field order; moves past them.
    std::vector<QVariantList> getRows(int count);

    struct Impl;

protected:
    friend class Database;
    friend class RowSetWatch; // takes a set's rows as the recordset read them
    explicit Recordset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// -- value helpers with the program's rules

inline bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }
// Number of a value; raises 94 for Null, 13 for a text that is not a number.
double toDouble(const QVariant &v);
long toLong(const QVariant &v);          // rounds half to even, as the program's conversions do
QString toText(const QVariant &v);       // raises 94 for Null
bool toBool(const QVariant &v);          // non-zero is true; raises 94 for Null
// Null-tolerant forms.
inline double nzDouble(const QVariant &v, double fallback = 0.0) { return isNull(v) ? fallback : toDouble(v); }
inline QString nzText(const QVariant &v, const QString &fallback = QString()) { return isNull(v) ? fallback : toText(v); }
inline QVariant yesNo(bool b) { return QVariant(qlonglong(b ? -1 : 0)); }

// Quotes a name typed by a user for use as an identifier in SQL text: [name] with ] doubled.
QString quoteName(const QString &name);

} // namespace db
