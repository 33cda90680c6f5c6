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

// The affinity and the quota together, from a /proc/self of a fixture whose cgroup folder holds
// the files given: the lesser of the two, the affinity where the files set no quota.
TEST(UsableCpus, AQuotaBelowTheAffinityHoldsAndNoneAboveIt)
{
    struct Case {
        const char *what;
        bool v2;
        const char *max;    // v2 cpu.max, or v1 cpu.cfs_quota_us (null: no such file)
        const char *period; // v1 cpu.cfs_period_us (null: no such file)
        int affinity;
        int expected;
    };
    const Case cases[] = {
        {"v2 below", true, "200000 100000", nullptr, 4, 2},
        {"v2 below, rounded up", true, "150000 100000", nullptr, 4, 2},
        {"v2 below one CPU", true, "20000 100000", nullptr, 4, 1},
        {"v2 equal", true, "400000 100000", nullptr, 4, 4},
        {"v2 above", true, "800000 100000", nullptr, 4, 4},
        {"v2 max", true, "max 100000", nullptr, 4, 4},
        {"v2 no file", true, nullptr, nullptr, 4, 4},
        {"v2 empty", true, "", nullptr, 4, 4},
        {"v2 not a number", true, "abc 100000", nullptr, 4, 4},
        {"v2 no period", true, "200000", nullptr, 4, 4},
        {"v2 three fields", true, "200000 100000 5", nullptr, 4, 4},
        {"v2 zero period", true, "200000 0", nullptr, 4, 4},
        {"v2 negative", true, "-200000 100000", nullptr, 4, 4},
        {"v2 too large a number", true, "99999999999999999999999 100000", nullptr, 4, 4},
        {"v1 below", false, "200000", "100000", 4, 2},
        {"v1 below, other period", false, "75000", "50000", 4, 2},
        {"v1 equal", false, "400000", "100000", 4, 4},
        {"v1 above", false, "900000", "100000", 4, 4},
        {"v1 none", false, "-1", "100000", 4, 4},
        {"v1 no period file", false, "200000", nullptr, 4, 4},
        {"v1 not a number", false, "2e5", "100000", 4, 4},
        {"v1 period not a number", false, "200000", "x", 4, 4},
        {"one CPU allowed, quota of three", true, "300000 100000", nullptr, 1, 1},
        {"affinity not known", true, "300000 100000", nullptr, 0, 3},
        {"affinity not known, no quota", true, "max 100000", nullptr, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        if (c.v2) {
            if (c.max)
                t.write(QStringLiteral("cg/app/cpu.max"), c.max);
            t.write(QStringLiteral("proc/self/mountinfo"), kOtherMounts + t.mount(QStringLiteral("cg"), "/", "cgroup2", "rw"));
            t.write(QStringLiteral("proc/self/cgroup"), "0::/app");
        } else {
            if (c.max)
                t.write(QStringLiteral("cg/app/cpu.cfs_quota_us"), c.max);
            if (c.period)
                t.write(QStringLiteral("cg/app/cpu.cfs_period_us"), c.period);
            t.write(QStringLiteral("proc/self/mountinfo"),
                    kOtherMounts + t.mount(QStringLiteral("cg"), "/", "cgroup", "rw,cpu,cpuacct"));
            t.write(QStringLiteral("proc/self/cgroup"), "4:cpu,cpuacct:/app\n0::/");
        }
        EXPECT_EQ(ox::usableCpusWithin(c.affinity, t.path(QStringLiteral("proc/self"))), c.expected);
    }
    // Nothing to read: the affinity.
    QTemporaryDir empty;
    EXPECT_EQ(ox::usableCpusWithin(3, empty.path()), 3);
}

TEST(UsableCpus, TheProcessGetsNoMoreThanItsAffinityAllowsAndAtLeastOne)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int n = ox::usableCpus();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, CPU_COUNT(&set));
    // This process's own quota counts as the fixtures' do.
    EXPECT_EQ(n, ox::usableCpusWithin(CPU_COUNT(&set), QStringLiteral("/proc/self")));

    ox::setUsableCpus(1);
    EXPECT_EQ(ox::usableCpus(), 1);
    ox::setUsableCpus(0);
    EXPECT_EQ(ox::usableCpus(), n);
}

} // namespace
