#pragma once
// How many CPUs this process may use: those its affinity allows (taskset, a container's cpuset),
// no more than its cgroup's CPU quota. The machine's core count says neither: a process held to
// two CPUs that starts a thread per core runs slower than on one thread.
#include <QByteArray>
#include <QString>

namespace ox {

// Read once, at the first call; at least 1.
int usableCpus();
// For measurements and tests: usableCpus() returns `n` from now on (0: what the process may use).
void setUsableCpus(int n);

// The CPU quota of the process whose /proc/self/cgroup reads `procCgroup`, with its file
// systems as /proc/self/mountinfo reads `mountInfo`: the least quota of its cgroup and those
// above it, in whole CPUs rounded up (cgroup v2 cpu.max, v1 cpu.cfs_quota_us and
// cpu.cfs_period_us); 0 when none is set or none can be read.
int cgroupCpuQuota(const QByteArray &mountInfo, const QByteArray &procCgroup);

// What usableCpus() works out, for a process whose affinity allows `affinity` CPUs (0: not
// known) and whose /proc/self is the folder `procSelf` (its files mountinfo and cgroup).
int usableCpusWithin(int affinity, const QString &procSelf);

} // namespace ox
