#pragma once
// How long a statement waits for a lock another program holds on a database file (another copy
// of this program running a report, say) before it fails with ErrFileInUse.
namespace db {

inline constexpr int kDefaultBusyTimeoutMs = 5000;

int busyTimeoutMs();
// For connections opened from now on; tests shorten it.
void setBusyTimeoutMs(int ms);

} // namespace db
