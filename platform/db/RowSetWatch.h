#pragma once
// The rows of a set (a table's rows whose column holds one value: a profile's components) as a
// form showed them, so that an operation on the whole set acts on what the user saw. One watch
// for the set, holding each row's key and a fingerprint of its values (a 64-bit hash, of the values
// as the program reads them): a write finds the set at once. Taken from the recordset the form
// shows, the set costs no second read, and its fingerprints are taken at the first need.
// Like a RowWatch it follows this connection's own writes to the set (adds, changes, deletes, and
// rollbacks of them), so only another program's change counts.
#include "Database.h"

#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {

class RowSetWatch {
public:
    // Reads, with one statement, every row of `table` whose `column` holds `value`.
    RowSetWatch(Database &database, const QString &table, const QString &column, const QVariant &value);
    // The same set as `shown` read it, without reading it again: its query must read every row of
    // the set and no other, and the rows must be those it read. Where it did not read every column
    // of the table, or this connection wrote since, the set is read as above.
    RowSetWatch(Database &database, Recordset &shown, const QString &table, const QString &column,
                const QVariant &value);
    // Reads the set as the first constructor does, watching only `columns` of its rows (names of
    // the table's columns; ErrItemNotFound for one it lacks): another program's change to their
    // other columns is no change here, its rows added to or deleted from the set still are.
    RowSetWatch(Database &database, const QString &table, const QString &column, const QVariant &value,
                const QStringList &columns);
    // Reads, with one statement, every row of `table` whose `columns` hold `values`, each its own
    // (a mixture's components: the tank's key and the mixture's number).
    RowSetWatch(Database &database, const QString &table, const QStringList &columns, const QVariantList &values);
    // Reads the set as the one above, watching every column of its rows but `ignored` (values the
    // program works out and rewrites itself; a name the table lacks is no column to ignore):
    // another program's change to those is no change here.
    struct Ignoring {
        QStringList columns;
    };
    RowSetWatch(Database &database, const QString &table, const QStringList &columns, const QVariantList &values,
                const Ignoring &ignored);
    ~RowSetWatch();
    RowSetWatch(const RowSetWatch &) = delete;
    RowSetWatch &operator=(const RowSetWatch &) = delete;

    // A row this connection added to the set (its writes are followed already: this reads the
    // row only where it is not known).
    void added(Bookmark key);

    // Whether the set's rows in the file now are those watched, holding what was read or what
    // this connection wrote since: no row another program changed, deleted or added. Each row is
    // known by its key alone: the same values under another key (a file numbered elsewhere
    // restored under this one) are another record, a change. Call it inside the operation's
    // transaction.
    bool unchanged();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace db
