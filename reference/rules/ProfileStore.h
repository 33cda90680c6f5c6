#pragma once
// The multi-row writes of the profile editor, each in one transaction so that a failure (or the
// process ending) part-way leaves the profile as it was: the undo of this program's writes to a
// profile, the delete of a profile with its components, and the zeroing of one share column.
#include "platform/db/Database.h"
#include "platform/db/RowJournal.h"

#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

namespace reference {

// What this program writes to one profile's rows (its header in `profile names`, its rows of
// `profile components`) from the moment it is taken. It knows its profile: it is undone in that
// profile only. Recording stops when it is destroyed.
struct ProfileWrites {
    long specId = -1; // -1: none taken
    std::unique_ptr<db::RowJournal> journal;
};
// Nothing is recorded for a profile that is not stored.
ProfileWrites recordProfileWrites(db::Database &tankData, long specId);

struct ProfileUndo {
    bool undone = false; // false: nothing was put back (the writes are of another profile or none, or the profile is gone)
    bool profileGone = false; // another program deleted the profile: nothing was put back
    // The records another program changed after this program wrote them, left as it saved them,
    // named by what this program wrote there ("Component Benzene").
    QStringList left;
    // The records this program added that another program deleted, named the same way.
    QStringList gone;
    // The above as one box tells it; empty when there is nothing to tell.
    QString message() const;
};
// In one transaction, puts back every row of the profile this program wrote since `writes` was
// taken, as it was before: what nobody else changed since. Rows another program added, changed or
// deleted stay as it left them. A profile whose header another program deleted gets no rows back.
ProfileUndo undoProfileWrites(const ProfileWrites &writes, long specId);

// Deletes the header row and every component row of the profile.
void deleteProfile(db::Database &tankData, long specId);
// Writes 0 into the given share columns of every component of the profile.
void zeroComponentColumns(db::Database &tankData, long specId, const QStringList &columns);

// Every column of each stored component row of the profile, in stored order.
std::vector<QVariantList> componentRows(db::Database &tankData, long specId);

} // namespace reference
