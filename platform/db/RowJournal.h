#pragma once
// What this connection writes to the rows of one record spread over several tables (a tank's
// rows across tank, mixtures, components and fittings: those whose key column holds its key),
// so that exactly those writes can be undone. Another program (a second copy on the same folder)
// may write rows of the same record meanwhile: an undo puts back only the rows this connection
// wrote that nobody changed since, and leaves the others as that program saved them.
//
// Some of a record's rows form numbered sets (a tank's mixtures 1..n with each mixture's
// components 1..k; its fittings 1..m). Rows of a set are not put back one by one where another
// program changed the set meanwhile: that could number two rows alike or move a child under
// another parent. Such a set is put back whole or not at all.
#include "Database.h"

#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class RowJournal {
public:
    // One table of a numbered set: its rows of the record are numbered 1..n in `numberColumn`;
    // with a `parentColumn`, 1..k among the rows whose `parentColumn` holds the same number, which
    // is the number of a row of the set's table before it (its parent).
    struct NumberedTable {
        QString table;
        QString numberColumn;
        QString parentColumn;
    };
    using NumberedSet = std::vector<NumberedTable>; // parents first

    // The columns of a row of `table` that the program works out and writes itself, whatever the
    // user did (every copy's Save rewrites them), given the row and the record's own row as it
    // stands: another program's writes to them alone are no change of the user's, so they never
    // leave a row or a set as that program saved it. What goes back is still the whole row.
    using OwnColumns = std::function<QStringList(const QString &table, const QVariantMap &row, const QVariantMap &record)>;

    // Records, from now on, this connection's writes to the rows of `tables` whose `keyColumn`
    // (an integer) holds `key` before or after the write (a row moved into or out of the record
    // counts). The first table holds the record's own row (a tank's row, a profile's header).
    // The tables of `sets` are among `tables`; their rows are read now, as the sets' start.
    RowJournal(Database &database, const QStringList &tables, const QString &keyColumn, qint64 key,
               const std::vector<NumberedSet> &sets = {}, OwnColumns own = {});
    ~RowJournal();
    RowJournal(const RowJournal &) = delete;
    RowJournal &operator=(const RowJournal &) = delete;

    // A row of the record, named for the user by its values.
    struct Row {
        QString table; // as given to the journal
        Bookmark key = 0;
        QVariantMap values;
        // In a set's child table, the parent row it belongs to as this connection knew it (a
        // component's mixture): its table and values; empty where there is none.
        QString parentTable;
        QVariantMap parent;
        // "Mixture M2": `noun` and the value of `nameColumn` (compared ignoring case), or the noun
        // alone where the row has no such value.
        QString named(const QString &noun, const QString &nameColumn) const;
    };
    // A row this connection changed, added or deleted that another program wrote after it, which
    // the undo left as that program saved it: `values` are what this connection wrote there last
    // in more than the row's numbers (what the user wrote), or the row as it was before this
    // connection deleted it; `now` the row as it stands (empty where another program deleted it).
    // Rows this connection only renumbered, or wrote with the values they held, are not listed,
    // whatever another program did to them since.
    struct LeftRow : Row {
        QVariantMap now;
    };
    // A row of a set this connection deleted, added or changed that the undo did not put back,
    // the set not being put back whole.
    struct NotPutBack : Row {
        enum What { Deleted, Added, Changed }; // what this connection did to it
        What what = Changed;
        // Its values: as it was before this connection deleted it, or as this connection wrote it.
    };
    struct Outcome {
        std::vector<LeftRow> left;
        // Rows only renumbered by this connection are not listed.
        std::vector<NotPutBack> notPutBack;
        // Rows this connection added that another program deleted, by what this connection wrote.
        std::vector<Row> gone;
    };
    // In one transaction, puts back every row this connection wrote that still holds what it
    // wrote last: its values before the first write, a row it added deleted, a row it deleted
    // added again under its own key. A row another program wrote after this connection is left
    // as it is and returned. Rows this connection never wrote are not touched. A row this
    // connection added that another program deleted is gone.
    //
    // A row is the same row by its row key, which the file never gives another row (the tables
    // number their keys without reuse): one with equal values under another key is another row,
    // which keeps no row deleted here from coming back. A child's parent is the parent row, not
    // its number.
    // This connection's renumbering of another program's row is its own write, taken back with
    // the rest; a row it deleted after another program changed it goes back as it deleted it,
    // the other program's values in it. Where another program changed a set, the set is numbered
    // whole after the undo: the rows this connection puts back as they were at their numbers,
    // every other row (another program's, with its values) in the order it stands on the numbers
    // left, each child under the parent it belongs to; where no such numbering exists, nothing of
    // that set is put back and the rows the user changed are returned. Each set is checked again
    // after its writes and, where it is neither whole nor as it started, its writes alone are
    // taken back: one set never keeps the rest of the record from being put back.
    //
    // Raises, changing nothing, on a failed write. A record whose own row is gone (another
    // program deleted it) gets nothing back, not even rows of its other tables, which would
    // stand without it: nullopt.
    std::optional<Outcome> undo();

    // Whether the rows this connection wrote differ from what they held before its first write:
    // a renumbering alone, or values written back as they were, is no change.
    bool holdsChanges() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// What the user is told of the rows an undo left, named for the user ("Mixture M2").
QString notUndoneMessage(const QStringList &records);
// What the user is told of a row added here that another program deleted ("Mixture M2").
QString addedAndGoneMessage(const QString &record);

} // namespace db
