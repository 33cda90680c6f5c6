#pragma once
// The values of one row as a form showed them, so that a later write can tell whether the row is
// still the record the user saw. Another program (a second copy on the same folder, a restore
// made by one) may change, delete or renumber rows while a form waits for its user: a write that
// went by the remembered row key alone would then land in another record. The record is its row
// key (keys are never given twice): other values under it are a change, whatever row holds the
// old ones now. This connection's own writes to the row keep the watch up to date, so only
// another program's change counts.
#include "Database.h"

#include <memory>
#include <vector>

namespace db {

class RowWatch {
public:
    // Reads, as the file holds it now, the row of `table` whose key is `key`.
    RowWatch(Database &database, const QString &table, Bookmark key);
    // The same, watching every column of the row but `ignored` (values the program works out and
    // rewrites itself; a name the table lacks is no column to ignore): another program's change to
    // those is no change of the record.
    RowWatch(Database &database, const QString &table, Bookmark key, const QStringList &ignored);
    ~RowWatch();
    RowWatch(const RowWatch &) = delete;
    RowWatch &operator=(const RowWatch &) = delete;

    enum class Found {
        Here, // the row key still holds what was read (or what this connection wrote since)
        // The row key holds other values: another program changed the record, numbered it anew
        // (a delete before it in its set), or put a file in place that holds another record under
        // that key (a restore of a file numbered elsewhere).
        Changed,
        Gone,        // no row holds the key: another program deleted it
        DeletedHere, // this connection deleted it
    };
    // Looks at the record's row key in the file now.
    Found locate();
    Bookmark key() const;
    // A value of the record as it was read (or last written here); Null for an unknown column.
    QVariant value(const QString &column) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace db
