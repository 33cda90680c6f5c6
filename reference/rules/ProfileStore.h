#pragma once
// The multi-row writes of the profile editor, each in one transaction so that a failure (or the
// process ending) part-way leaves the profile as it was: the undo copy and its restore, the
// delete of a profile with its components, and the zeroing of one share column.
#include "platform/db/Database.h"

#include <QStringList>
#include <QVariantList>
#include <vector>

namespace reference {

// Every column of a profile's header row and of its component rows, by position.
struct ProfileCopy {
    long specId = -1;           // the profile the copy was taken of; -1: no copy
    QVariantList header;
    std::vector<QVariantList> components;
    bool valid() const { return specId >= 0 && !header.isEmpty(); }
};

ProfileCopy copyProfile(db::Database &tankData, long specId);
// Writes the copy back over the stored profile `specId`. A copy of another profile (or none) is
// not written over it: returns false and changes nothing.
bool restoreProfile(db::Database &tankData, const ProfileCopy &copy, long specId);
// Deletes the header row and every component row of the profile.
void deleteProfile(db::Database &tankData, long specId);
// Writes 0 into the given share columns of every component of the profile.
void zeroComponentColumns(db::Database &tankData, long specId, const QStringList &columns);

// Every column of each stored component row of the profile, in stored order.
std::vector<QVariantList> componentRows(db::Database &tankData, long specId);

} // namespace reference
