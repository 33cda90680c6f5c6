// Times the compaction that the exit runs on a client database of a given size, as the user
// waits for it (not a Google Benchmark: each run needs its file made anew):
//   compact_bench [--mb=N] [--runs=N]
// "little to gain": a file with no free pages, which the exit leaves as it is; "a fifth free":
// the same file after a fifth of its rows were deleted, which the exit compacts.
#include "BenchArgs.h"

#include "session/DatabaseFiles.h"
#include "session/Session.h"
#include "platform/db/Schema.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

bool run(const QString &path, const char *sql)
{
    sqlite3 *h = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
    sqlite3_close(h);
    return ok;
}

// Adds the error rows `first` to `last`, 1,000 characters each: 1,024 rows make a megabyte.
bool addRows(const QString &path, qint64 first, qint64 last)
{
    const QByteArray sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                          "INSERT INTO error (ID, [USER ID], error) SELECT i, 'T' || (i % 1000), "
                                          "hex(randomblob(500)) FROM n")
                               .arg(first)
                               .arg(last)
                               .toUtf8();
    return run(path, sql.constData());
}

// The seconds each run of the exit's compaction took: min, median and max.
struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread spread(std::vector<double> s)
{
    std::sort(s.begin(), s.end());
    return {s.front(), s[s.size() / 2], s.back()};
}

double timeCompact(const session::Session &session, const QString &path, bool &ok)
{
    QElapsedTimer t;
    t.start();
    QString through = path;
    ok = session::Compact(session, through) && ok;
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    const int mb = bench::takeSize(argc, argv, "mb", 300);
    const int runs = bench::takeSize(argc, argv, "runs", 5);
    QApplication app(argc, argv); // the exit shows the busy pointer
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("client1.mdb"));
    const qint64 rows = qint64(mb) * 1024, kept = rows * 4 / 5;
    {
        db::Engine engine;
        engine.create(path, db::clientSchema());
    }
    if (!addRows(path, 1, rows))
        return 1;
    session::Session session;
    bool ok = true;
    std::vector<double> little, fifth;
    const QDateTime written = QFileInfo(path).lastModified();
    for (int i = 0; i < runs; ++i)
        little.push_back(timeCompact(session, path, ok));
    ok = QFileInfo(path).lastModified() == written && ok;
    const qint64 size = QFileInfo(path).size();
    for (int i = 0; i < runs && ok; ++i) {
        // The last fifth of the rows deleted (as a report's results or a tank's rows are), then
        // added back: the same file each run.
        ok = run(path, QStringLiteral("DELETE FROM error WHERE ID > %1").arg(kept).toUtf8().constData()) && ok;
        const qint64 before = QFileInfo(path).size();
        fifth.push_back(timeCompact(session, path, ok));
        ok = QFileInfo(path).size() < before && ok;
        ok = addRows(path, kept + 1, rows) && ok;
    }
    if (!ok) {
        std::printf("error: a compaction failed, wrote a file with little to gain, or gave nothing back\n");
        return 1;
    }
    const Spread a = spread(little), b = spread(fifth);
    std::printf("client %lld MB, little to gain: %.3f/%.3f/%.3f s (min/median/max of %d), left as it is\n",
                qlonglong(size >> 20), a.min, a.median, a.max, runs);
    std::printf("client %lld MB, a fifth free: %.3f/%.3f/%.3f s (min/median/max of %d), compacted\n",
                qlonglong(size >> 20), b.min, b.median, b.max, runs);
    return 0;
}
