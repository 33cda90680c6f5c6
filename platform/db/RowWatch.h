#pragma once
// The values of one row as a form showed them, so that a later write can tell whether the row is
// still the record the user saw. Another program (a second copy on the same folder, a restore
// made by one) may change, delete or renumber rows while a form waits for its user: a write that
// went by the remembered row key alone would then land in another record. This connection's own
// writes to the row keep the watch up to date, so only another program's change counts.
#include "Database.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace db {

class RowWatch {
public:
    // Reads, as the file holds it now, the row of `table` whose key is `key`. `keyColumns` are
    // what identifies the record for the user (a tank's ID, a mixture's tank and number), which
    // finds it after a restore numbered the rows anew; empty: the table's primary key, or every
    // column.
    RowWatch(Database &database, const QString &table, Bookmark key, const QStringList &keyColumns);
    ~RowWatch();
    RowWatch(const RowWatch &) = delete;
    RowWatch &operator=(const RowWatch &) = delete;

    enum class Found {
        Here,        // the row still holds what was read (or what this connection wrote since)
        Moved,       // the record stands unchanged under another row key (key() tells which)
        // Another program changed the record; also where it numbered the record anew (a delete
        // before it in its set): the row key holds it with other values.
        Changed,
        Gone,        // another program deleted it
        DeletedHere, // this connection deleted it
    };
    // Looks for the record in the file now. Moved makes the new row the watched one.
    Found locate();
    Bookmark key() const;
    // A value of the record as it was read (or last written here); Null for an unknown column.
    QVariant value(const QString &column) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace db
