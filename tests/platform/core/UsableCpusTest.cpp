// The CPUs a process may use: its affinity, and its cgroup's CPU quota read from cgroup trees
// laid out as the kernel mounts them (v2 and v1, nested quotas, a container's own root).
#include "platform/core/UsableCpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sched.h>

namespace {

// A cgroup tree in a temporary folder.
struct Tree {
    QTemporaryDir dir;
    QString path(const QString &rel) const { return dir.filePath(rel); }
    void write(const QString &rel, const QByteArray &text) const
    {
        QDir().mkpath(QFileInfo(path(rel)).path());
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text + '\n');
    }
    // A mountinfo line of a cgroup file system mounted at `rel`, whose root in its hierarchy is `root`.
    QByteArray mount(const QString &rel, const char *root, const char *type, const char *options) const
    {
        QByteArray point = path(rel).toUtf8();
        point.replace(" ", "\\040");
        return QByteArray("34 25 0:29 ") + root + ' ' + point + " rw,nosuid,nodev shared:9 - " + type + ' ' + type + ' ' +
               options + '\n';
    }
};

const QByteArray kOtherMounts = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                "25 22 0:22 / /sys rw,nosuid shared:7 - sysfs sysfs rw\n";

TEST(UsableCpus, TheLeastQuotaFromTheProcesssCgroupUpIsRoundedUpToWholeCpus)
{
    Tree t;
    // v2: no quota on the process's own group, 1.5 CPUs above it, 6 at the top.
    t.write(QStringLiteral("cg2/cpu.max"), "600000 100000");
    t.write(QStringLiteral("cg2/user.slice/cpu.max"), "150000 100000");
    t.write(QStringLiteral("cg2/user.slice/app.scope/cpu.max"), "max 100000");
    const QByteArray v2 = kOtherMounts + t.mount(QStringLiteral("cg2"), "/", "cgroup2", "rw,nsdelegate");
    EXPECT_EQ(ox::cgroupCpuQuota(v2, "0::/user.slice/app.scope\n"), 2);
    // A group elsewhere sees only the top's quota.
    EXPECT_EQ(ox::cgroupCpuQuota(v2, "0::/system.slice\n"), 6);

    // v1: the cpu controller's hierarchy (not cpuset's, not cpuacct alone).
    t.write(QStringLiteral("v1 cpu/docker/cpu.cfs_quota_us"), "-1");
    t.write(QStringLiteral("v1 cpu/docker/cpu.cfs_period_us"), "100000");
    t.write(QStringLiteral("v1 cpu/docker/x/cpu.cfs_quota_us"), "250000");
    t.write(QStringLiteral("v1 cpu/docker/x/cpu.cfs_period_us"), "100000");
    t.write(QStringLiteral("v1 cpuset/docker/x/cpu.cfs_quota_us"), "10000"); // no such file in a cpuset group
    t.write(QStringLiteral("v1 cpuset/docker/x/cpu.cfs_period_us"), "100000");
    const QByteArray v1 = kOtherMounts + t.mount(QStringLiteral("v1 cpu"), "/", "cgroup", "rw,cpu,cpuacct") +
                          t.mount(QStringLiteral("v1 cpuset"), "/", "cgroup", "rw,cpuset");
    const QByteArray procV1 = "5:cpuset:/docker/x\n4:cpu,cpuacct:/docker/x\n0::/\n";
    EXPECT_EQ(ox::cgroupCpuQuota(v1, procV1), 3);

    // Both hierarchies: the lesser quota holds.
    t.write(QStringLiteral("cg2/docker/x/cpu.max"), "50000 100000");
    EXPECT_EQ(ox::cgroupCpuQuota(v1 + t.mount(QStringLiteral("cg2"), "/", "cgroup2", "rw"),
                                 "4:cpu,cpuacct:/docker/x\n0::/docker/x\n"),
              1);
}

TEST(UsableCpus, AContainerSeesItsOwnGroupAtTheMountPoint)
{
    Tree t;
    // The group's folder is mounted itself: the process's path lies under the mount's root, or
    // (with a cgroup namespace) reads "/".
    t.write(QStringLiteral("cg/cpu.max"), "200000 100000");
    EXPECT_EQ(ox::cgroupCpuQuota(t.mount(QStringLiteral("cg"), "/kubepods/pod1", "cgroup2", "rw"), "0::/kubepods/pod1\n"), 2);
    EXPECT_EQ(ox::cgroupCpuQuota(t.mount(QStringLiteral("cg"), "/kubepods/pod1", "cgroup2", "rw"), "0::/\n"), 2);
}

TEST(UsableCpus, NoQuotaOrNothingReadableGivesNone)
{
    Tree t;
    t.write(QStringLiteral("cg2/cpu.max"), "max 100000");
    EXPECT_EQ(ox::cgroupCpuQuota(t.mount(QStringLiteral("cg2"), "/", "cgroup2", "rw"), "0::/\n"), 0);
    // A v2 hierarchy without the cpu controller, a process in no v2 group, files that are not there.
    EXPECT_EQ(ox::cgroupCpuQuota(t.mount(QStringLiteral("cg2"), "/", "cgroup2", "rw"), "4:cpu,cpuacct:/\n"), 0);
    EXPECT_EQ(ox::cgroupCpuQuota(t.mount(QStringLiteral("none"), "/", "cgroup2", "rw"), "0::/a\n"), 0);
    EXPECT_EQ(ox::cgroupCpuQuota(kOtherMounts, "0::/\n"), 0);
    EXPECT_EQ(ox::cgroupCpuQuota({}, {}), 0);
}

TEST(UsableCpus, TheProcessGetsNoMoreThanItsAffinityAllowsAndAtLeastOne)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int n = ox::usableCpus();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, CPU_COUNT(&set));

    ox::setUsableCpus(1);
    EXPECT_EQ(ox::usableCpus(), 1);
    ox::setUsableCpus(0);
    EXPECT_EQ(ox::usableCpus(), n);
}

} // namespace
