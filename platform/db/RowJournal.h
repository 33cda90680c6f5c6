#pragma once
// What this connection writes to the rows of one record spread over several tables (a tank's
// rows across tank, mixtures, components and fittings: those whose key column holds its key),
// so that exactly those writes can be undone. Another program (a second copy on the same folder)
// may write rows of the same record meanwhile: an undo puts back only the rows this connection
// wrote that nobody changed since, and leaves the others as that program saved them.
#include "Database.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class RowJournal {
public:
    // Records, from now on, this connection's writes to the rows of `tables` whose `keyColumn`
    // (an integer) holds `key` before or after the write (a row moved into or out of the record counts). The
    // first table holds the record's own row (a tank's row, a profile's header).
    RowJournal(Database &database, const QStringList &tables, const QString &keyColumn, qint64 key);
    ~RowJournal();
    RowJournal(const RowJournal &) = delete;
    RowJournal &operator=(const RowJournal &) = delete;

    // A row the undo left as another program saved it.
    struct LeftRow {
        QString table; // as given to the journal
        Bookmark key = 0;
        // The row as it stands now; where another program deleted it, or put another record under
        // its key, the row as it was before this connection wrote it.
        QVariantMap values;
        // "Mixture M2": `noun` and the value of `nameColumn` (compared ignoring case), or the noun
        // alone where the row has no such value.
        QString named(const QString &noun, const QString &nameColumn) const;
    };
    // In one transaction, puts back every row this connection wrote that still holds what it
    // wrote last: its values before the first write, a row it added deleted, a row it deleted
    // added again under its own key. A row another program wrote after this connection is left
    // as it is and returned (unless it holds the values before already). Rows this connection
    // never wrote are not touched. Raises, changing nothing, on a failed write. A record whose own
    // row is gone (another program deleted it) gets nothing back, not even rows of its other
    // tables, which would stand without it: nullopt.
    std::optional<std::vector<LeftRow>> undo();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// What the user is told of the rows an undo left, named for the user ("Mixture M2").
QString notUndoneMessage(const QStringList &records);

} // namespace db
