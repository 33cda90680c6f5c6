#include "UsableCpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <thread>

namespace ox {

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().trimmed();
}

// A field of /proc/self/mountinfo, whose spaces and the like are written as octal escapes.
QString unescaped(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

// Whole CPUs of a quota of `quota` per `period` microseconds, rounded up; 0 for no quota.
int wholeCpus(qint64 quota, qint64 period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    return int(std::max<qint64>(1, (quota + period - 1) / period));
}

// The quota set in one cgroup folder; 0 when none.
int quotaIn(const QString &dir, bool v2)
{
    if (v2) {
        // "max 100000" or "<quota> <period>"
        const QList<QByteArray> parts = readFile(dir + QStringLiteral("/cpu.max")).split(' ');
        if (parts.size() != 2 || parts[0] == "max")
            return 0;
        return wholeCpus(parts[0].toLongLong(), parts[1].toLongLong());
    }
    return wholeCpus(readFile(dir + QStringLiteral("/cpu.cfs_quota_us")).toLongLong(),
                     readFile(dir + QStringLiteral("/cpu.cfs_period_us")).toLongLong());
}

// The least quota from the process's cgroup up to the top of the hierarchy mounted at `mount`
// (whose own root in the hierarchy is `root`); 0 when none.
int leastQuota(const QString &mount, const QString &root, const QString &path, bool v2)
{
    QString dir = mount;
    // Inside the mount only when the process's cgroup lies under what is mounted.
    if (root == QLatin1String("/") ? path.startsWith(QLatin1Char('/'))
                                   : (path == root || path.startsWith(root + QLatin1Char('/'))))
        dir = QDir::cleanPath(mount + QLatin1Char('/') + path.mid(root == QLatin1String("/") ? 0 : root.size()));
    if (!QFileInfo::exists(dir))
        dir = mount;
    int least = 0;
    for (;;) {
        const int q = quotaIn(dir, v2);
        if (q > 0)
            least = least > 0 ? std::min(least, q) : q;
        if (dir.size() <= mount.size() || !dir.startsWith(mount))
            break;
        dir = QFileInfo(dir).path();
    }
    return least;
}

} // namespace

int cgroupCpuQuota(const QByteArray &mountInfo, const QByteArray &procCgroup)
{
    // The process's cgroup in the unified hierarchy, and in the one with the cpu controller.
    QString v2Path, v1Path;
    bool haveV2 = false, haveV1 = false;
    for (const QByteArray &line : procCgroup.split('\n')) {
        const qsizetype a = line.indexOf(':'), b = a < 0 ? -1 : line.indexOf(':', a + 1);
        if (b < 0)
            continue;
        const QByteArray controllers = line.mid(a + 1, b - a - 1);
        const QString path = QString::fromUtf8(line.mid(b + 1));
        if (line.left(a) == "0" && controllers.isEmpty()) {
            v2Path = path;
            haveV2 = true;
        } else if (controllers.split(',').contains("cpu")) {
            v1Path = path;
            haveV1 = true;
        }
    }
    int least = 0;
    for (const QByteArray &line : mountInfo.split('\n')) {
        // id parent major:minor root mount-point options [optional fields] - type source super-options
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        if (dash < 5 || dash + 3 >= f.size())
            continue;
        const QByteArray &type = f[dash + 1];
        const bool v2 = type == "cgroup2";
        if (!(v2 && haveV2) && !(type == "cgroup" && haveV1 && f[dash + 3].split(',').contains("cpu")))
            continue;
        const int q = leastQuota(unescaped(f[4]), unescaped(f[3]), v2 ? v2Path : v1Path, v2);
        if (q > 0)
            least = least > 0 ? std::min(least, q) : q;
    }
    return least;
}

namespace {
std::atomic<int> g_setCpus{0};
}

void setUsableCpus(int n) { g_setCpus = std::max(n, 0); }

int usableCpusWithin(int affinity, const QString &procSelf)
{
    const int quota = cgroupCpuQuota(readFile(procSelf + QStringLiteral("/mountinfo")),
                                     readFile(procSelf + QStringLiteral("/cgroup")));
    int n = affinity;
    if (quota > 0)
        n = n > 0 ? std::min(n, quota) : quota;
    return std::max(n, 1);
}

int usableCpus()
{
    if (const int set = g_setCpus)
        return set;
    static const int cpus = [] {
        int n = 0;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0)
            n = CPU_COUNT(&set);
        if (n <= 0)
            n = int(std::thread::hardware_concurrency());
        return usableCpusWithin(n, QStringLiteral("/proc/self"));
    }();
    return cpus;
}

} // namespace ox
