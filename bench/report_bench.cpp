// Annual detailed report over generated tanks of all five types, two mixtures of four components
// each: validation, calculation, speciation (the report run), then summarydata.xml and its page.
// Also the floor: the same emission rows inserted into SQLite in one transaction.
//
//   report_bench [--cpus K] [tanks...]   default: 1000 10000
//   report_bench [--cpus K] --one N      one size in this process
// --cpus K: as a process that may use only K CPUs (1: every tank on the run's own thread), to
// pair a run with the same build on one thread.
//   report_bench --report-only N      the report writers alone, over rows written directly
//   report_bench --summary-xsl N [stylesheet]
//                                     CPU of the page's stylesheet over a summary of N rows
// Each size runs in a child process of its own so that its peak memory is its own.
#include "tests/report/TankGenerator.h"

#include "emission/properties/CalcProp.h"
#include "platform/core/Reporting.h"
#include "platform/core/UsableCpus.h"
#include "platform/db/Schema.h"
#include "report/ReportWriters.h"
#include "report/ReportXml.h"
#include "report/RunReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <set>

namespace {

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// CPU seconds (user and system) of this process so far.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU time of the calling thread alone.
double threadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The floor: the emission rows inserted into a fresh SQLite file in one transaction, timed alone.
// The rows are read from the client file in batches, so that memory stays bounded whatever the
// number of rows.
double insertFloorSeconds(db::Database &client, const QString &folder, qint64 *rowsOut)
{
    sqlite3 *from = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(client.path()).constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt *read = nullptr;
    sqlite3_prepare_v2(from, "SELECT * FROM emission", -1, &read, nullptr);
    const int n = sqlite3_column_count(read);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("floor.sqlite")));
    sqlite3 *h = nullptr;
    sqlite3_open(path.constData(), &h);
    QString cols, marks;
    for (int i = 0; i < n; ++i) {
        cols += (i ? QStringLiteral(", ") : QString()) + QStringLiteral("c%1").arg(i);
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    sqlite3_exec(h, QStringLiteral("CREATE TABLE emission (%1)").arg(cols).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(h, "CREATE INDEX e_id ON emission (c0, c1, c3, c5, c2)", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, QStringLiteral("INSERT INTO emission VALUES (%1)").arg(marks).toUtf8().constData(), -1, &st, nullptr);
    qint64 timedNs = 0;
    qint64 rows = 0;
    std::vector<sqlite3_value *> batch;
    constexpr size_t kBatchRows = 2000;
    QElapsedTimer t;
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    for (bool more = true; more;) {
        batch.clear();
        while (batch.size() < kBatchRows * size_t(n) && (more = sqlite3_step(read) == SQLITE_ROW))
            for (int i = 0; i < n; ++i)
                batch.push_back(sqlite3_value_dup(sqlite3_column_value(read, i)));
        t.start();
        for (size_t r = 0; r < batch.size(); r += size_t(n)) {
            for (int i = 0; i < n; ++i)
                sqlite3_bind_value(st, i + 1, batch[r + size_t(i)]);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        timedNs += t.nsecsElapsed();
        rows += qint64(batch.size()) / n;
        for (sqlite3_value *v : batch)
            sqlite3_value_free(v);
    }
    t.start();
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    timedNs += t.nsecsElapsed();
    sqlite3_close(h);
    sqlite3_finalize(read);
    sqlite3_close(from);
    *rowsOut = rows;
    return timedNs / 1e9;
}

// The display pages of a report: the page, its part pages, and (for a large report) its index
// and totals pages.
QStringList reportPages(const QString &pagePath)
{
    QStringList pages = {pagePath};
    for (auto name : {&report::pagePartPath, &report::pageIndexPath, &report::pageRowsPath})
        for (int k = 1; QFile::exists(name(pagePath, k)); ++k)
            pages << name(pagePath, k);
    return pages;
}

double pagesMb(const QStringList &pages)
{
    qint64 bytes = 0;
    for (const QString &p : pages)
        bytes += QFileInfo(p).size();
    return bytes / 1048576.0;
}

// The tanks reachable from the page: the distinct "#tN" links on it and on the index pages it
// links to, each to a part page that has that anchor.
int reachableTanks(const QString &pagePath)
{
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)(#t(\\d+))?\""));
    std::set<int> tanks;
    QStringList pending = {pagePath};
    std::set<QString> seen;
    std::map<QString, std::set<int>> anchors; // of each part page, read once
    static const QRegularExpression anchor(QStringLiteral("<a id=\"t(\\d+)\">"));
    while (!pending.isEmpty()) {
        const QString page = pending.takeFirst();
        if (!seen.insert(page).second)
            continue;
        QFile f(page);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const QString target = QFileInfo(page).dir().filePath(QUrl::fromPercentEncoding(m.captured(1).toUtf8()));
            if (m.captured(3).isEmpty()) {
                if (target.contains(QStringLiteral("_index_")))
                    pending << target;
                continue;
            }
            auto p = anchors.find(target);
            if (p == anchors.end()) {
                std::set<int> ids;
                QFile part(target);
                if (part.open(QIODevice::ReadOnly))
                    for (auto a = anchor.globalMatch(QString::fromUtf8(part.readAll())); a.hasNext();)
                        ids.insert(a.next().captured(1).toInt());
                p = anchors.emplace(target, std::move(ids)).first;
            }
            if (p->second.count(m.captured(3).toInt()))
                tanks.insert(m.captured(3).toInt());
        }
    }
    return int(tanks.size());
}

// The emission rows as the file stores them, in stored order: every column with its storage
// class, so that a change of a value's type (a whole number stored as a real) shows too.
void keepStoredRows(db::Database &client, const QString &path)
{
    QFile out(path);
    sqlite3 *h = nullptr;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || sqlite3_open_v2(QFile::encodeName(client.path()).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return;
    }
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "SELECT * FROM emission ORDER BY rowid", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QByteArray line;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            if (i)
                line += '\t';
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL: line += "null"; break;
            case SQLITE_INTEGER: line += "i:" + QByteArray::number(sqlite3_column_int64(st, i)); break;
            case SQLITE_FLOAT: line += "r:" + QByteArray::number(sqlite3_column_double(st, i), 'g', 17); break;
            default: line += "t:" + QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
            }
        }
        out.write(line + '\n');
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}

// With OX_BENCH_KEEP set to a folder, the report files and a text dump of the emission rows
// are copied there, so that two builds can be compared byte for byte.
void keepOutputs(db::Database &client, const QString &folder)
{
    const QString keep = qEnvironmentVariable("OX_BENCH_KEEP");
    if (keep.isEmpty())
        return;
    QDir().mkpath(keep);
    QStringList files = {QStringLiteral("summarydata.xml")};
    for (const QString &p : reportPages(QDir(folder).filePath(QStringLiteral("summarydisplay.htm"))))
        files << QFileInfo(p).fileName();
    for (const QString &f : files) {
        QFile::remove(QDir(keep).filePath(f));
        QFile::copy(QDir(folder).filePath(f), QDir(keep).filePath(f));
    }
    keepStoredRows(client, QDir(keep).filePath(QStringLiteral("emission_stored.txt")));
    QFile out(QDir(keep).filePath(QStringLiteral("emission.txt")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    auto rs = client.openDynaset(QStringLiteral("SELECT * FROM emission ORDER BY ID, [MIX ID], [MONTH], [PRIMARY], NAME"));
    if (rs->bof() && rs->eof())
        return;
    rs->moveFirst();
    while (!rs->eof()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            cells << (db::isNull(v) ? QStringLiteral("<null>")
                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                        : v.toString());
        }
        out.write(cells.join(QLatin1Char('\t')).toUtf8() + '\n');
        rs->moveNext();
    }
}

// Milliseconds from navigation to the end of the first layout of a page in headless Chromium
// (a script at the page's end forces the layout and notes the time), the number of tank links
// on it, and the wall time with Chromium's start; a negative time when it could not be measured.
struct ChromiumTime {
    double ms = -1;
    int links = 0;
    double wall = 0;
};

ChromiumTime timeInChromium(QByteArray page, const QString &measured)
{
    const QString chromium = QStringLiteral("/usr/bin/chromium");
    ChromiumTime out;
    if (!QFile::exists(chromium))
        return out;
    page.replace("</body>", "<script>const h = document.body.offsetHeight; document.title = 'ms ' + "
                            "performance.now().toFixed(1) + ' links ' + document.querySelectorAll('a[href*=\"#t\"]').length;"
                            "</script></body>");
    QFile f(measured);
    if (!f.open(QIODevice::WriteOnly))
        return out;
    f.write(page);
    f.close();
    QTemporaryDir profile;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                       QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--dump-dom"),
                       QStringLiteral("file://") + measured});
    p.waitForFinished(300000);
    out.wall = t.elapsed() / 1000.0;
    const QByteArray dom = p.readAllStandardOutput();
    static const QRegularExpression title(QStringLiteral("<title>ms ([0-9.]+) links (\\d+)</title>"));
    const auto m = title.match(QString::fromUtf8(dom));
    if (m.hasMatch()) {
        out.ms = m.captured(1).toDouble();
        out.links = m.captured(2).toInt();
    }
    return out;
}

// The first page in headless Chromium, less a blank page's time.
void firstPageInChromium(const QString &pagePath)
{
    QFile in(pagePath);
    // OX_BENCH_NO_CHROMIUM=1: not measured (the tests' tiny run).
    if (!QFile::exists(QStringLiteral("/usr/bin/chromium")) || qEnvironmentVariableIntValue("OX_BENCH_NO_CHROMIUM") == 1
        || !in.open(QIODevice::ReadOnly))
        return;
    const QDir dir = QFileInfo(pagePath).dir();
    const ChromiumTime blank = timeInChromium("<!DOCTYPE html><html><head><title></title></head><body></body></html>",
                                              dir.filePath(QStringLiteral("blank.htm")));
    const ChromiumTime first = timeInChromium(in.readAll(), dir.filePath(QStringLiteral("measured.htm")));
    std::printf("first page in chromium: %.0f ms, blank page %.0f ms, difference %.0f ms (links to tanks on it %d), "
                "%.2f s with chromium's start, page %.2f MB\n",
                first.ms, blank.ms, first.ms - blank.ms, first.links, first.wall, QFileInfo(pagePath).size() / 1048576.0);
    std::fflush(stdout);
}

// Both databases in a temporary folder, the generated tanks, and the report settings of an
// annual detailed report of all of them.
struct BenchData {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
    db::Database *client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
    std::vector<long> keys;
    QStringList ids;
    int errors = 0;
    report::ReportRequest request;
    report::ReportEnv env{client, tankData, nullptr};

    // Adds tank number `i` (from 0) and returns its key.
    long addTank(int i)
    {
        keys.push_back(reporttest::gen::addTank(*client, i + 1, i % 5));
        ids << QStringLiteral("T-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        return keys.back();
    }

    // The stylesheets beside the report, the report settings, and an error handler that counts.
    void prepareReport()
    {
        const QString src = QStringLiteral(OX_SOURCE_DIR);
        for (const QString &xsl : {QStringLiteral("summarydisplay.xsl"), QStringLiteral("briefdisplay.xsl")})
            QFile::copy(QDir(src).filePath(QStringLiteral("data/") + xsl), dir.filePath(xsl));
        report::setReportFolder(dir.path());
        request.kind = QStringLiteral("Detail");
        request.period = QStringLiteral("Annual");
        request.setTanks(ids, keys);
        ox::setErrorHandler([this](const ox::ReportedError &e) {
            if (++errors < 5)
                std::fprintf(stderr, "error %s %d %s\n", qPrintable(e.where), e.number, qPrintable(e.description));
        });
    }
};

int runOne(int tanks)
{
    BenchData b;
    db::Database *tankData = b.tankData;
    db::Database *client = b.client;
    QElapsedTimer t;
    t.start();
    {
        db::Transaction tr(b.engine);
        reporttest::gen::addReferenceData(*tankData);
        for (int i = 0; i < tanks; ++i)
            b.addTank(i);
        // Saved tanks carry their mixtures' properties.
        for (long k : b.keys)
            emission::CalcProp(*client, *tankData, k);
        tr.commit();
    }
    const double setup = t.elapsed() / 1000.0;
    b.prepareReport();
    bool reportOk = false;
    double runS = 0, writeS = 0;
    t.restart();
    const double cpu0 = cpuSeconds();
    const double ownCpu0 = threadCpuSeconds();
    const report::RunResult result = report::RunReport(b.request, b.env);
    runS = t.elapsed() / 1000.0;
    const double cpu1 = cpuSeconds();
    const double ownCpu = threadCpuSeconds() - ownCpu0;
    t.restart();
    if (result.printWhat == QStringLiteral("Report"))
        reportOk = report::DetailReport(b.request, b.env);
    writeS = t.elapsed() / 1000.0;
    const double cpu2 = cpuSeconds();
    // Peak memory of generation, run and report.
    const double peak = peakMb();
    keepOutputs(*client, b.dir.path());
    firstPageInChromium(report::summaryPagePath());
    qint64 rows = 0;
    const double floor = insertFloorSeconds(*client, b.dir.path(), &rows);
    const QStringList pages = reportPages(report::summaryPagePath());
    std::printf("tanks %6d  setup %7.2f s  run %7.3f s  report+page %7.3f s  total %7.3f s  peak %7.1f MB  "
                "rows %lld  floor(insert) %6.3f s  xml %.1f MB  pages %d, %.1f MB in all, first %.2f MB  "
                "tanks reachable from the first page %d  %s errors %d  peak with floor %.1f MB  "
                "cpu per tank: run %.2f ms, report %.2f ms, run's own thread %.2f ms  usable cpus %d\n",
                tanks, setup, runS, writeS, runS + writeS, peak, static_cast<long long>(rows), floor,
                QFileInfo(report::summaryDataPath()).size() / 1048576.0, int(pages.size()), pagesMb(pages),
                QFileInfo(report::summaryPagePath()).size() / 1048576.0, reachableTanks(report::summaryPagePath()),
                reportOk ? "ok" : "FAILED", b.errors, peakMb(), (cpu1 - cpu0) * 1000.0 / tanks, (cpu2 - cpu1) * 1000.0 / tanks,
                ownCpu * 1000.0 / tanks, ox::usableCpus());
    std::fflush(stdout);
    b.engine.closeAll();
    return reportOk && b.errors == 0 ? 0 : 1;
}

// The report writers alone: the tanks' emission rows are written directly (as the run would
// leave them), then the annual detailed report and its page are timed.
int reportOnly(int tanks)
{
    BenchData b;
    db::Database *client = b.client;
    QElapsedTimer t;
    t.start();
    {
        db::Transaction tr(b.engine);
        reporttest::gen::addReferenceData(*b.tankData);
        auto em = client->openTable(QStringLiteral("emission"));
        const auto fields = client->fields(QStringLiteral("emission"));
        static const char *const comps[2][4] = {{"toluene", "ethylbenzene", "hexane", "heptane"},
                                                {"heptane", "hexane", "toluene", "ethylbenzene"}};
        for (int i = 0; i < tanks; ++i) {
            const int type = i % 5;
            const long id = b.addTank(i);
            for (int m = 0; m < 12; ++m) {
                const int mix = m < 6 ? 1 : 2;
                for (int c = -1; c < 4; ++c) {
                    em->addNew();
                    int f = 0;
                    for (const db::FieldInfo &fi : fields)
                        if (fi.type == db::FieldType::Double)
                            em->setValue(fi.name, 1.5 + 0.25 * ++f + 0.01 * m);
                    em->setValue(QStringLiteral("ID"), qlonglong(id));
                    em->setValue(QStringLiteral("MIX ID"), mix);
                    em->setValue(QStringLiteral("PRIMARY"), db::yesNo(c < 0));
                    em->setValue(QStringLiteral("NAME"), c < 0 ? (mix == 1 ? QStringLiteral("Solvent blend A")
                                                                           : QStringLiteral("Solvent blend B"))
                                                               : QString::fromLatin1(comps[mix - 1][c]));
                    em->setValue(QStringLiteral("MONTH"), reporttest::gen::monthNames()[m]);
                    em->setValue(QStringLiteral("TANK_TYPE"), reporttest::gen::typeNames()[type]);
                    em->setValue(QStringLiteral("USER ID"), b.ids.last());
                    em->setValue(QStringLiteral("CITY"), QStringLiteral("Gulf City"));
                    em->setValue(QStringLiteral("STATE"), QStringLiteral("TX"));
                    em->setValue(QStringLiteral("COMPANY"), QStringLiteral("Gulf Storage"));
                    em->setValue(QStringLiteral("RF_TYPE"), QStringLiteral("Cone"));
                    em->setValue(QStringLiteral("UNDER"), db::yesNo(false));
                    em->update();
                }
            }
        }
        tr.commit();
    }
    const double setup = t.elapsed() / 1000.0;
    b.prepareReport();
    t.restart();
    const bool ok = report::DetailReport(b.request, b.env);
    const double writeS = t.elapsed() / 1000.0;
    std::printf("report-only tanks %6d  setup %7.2f s  report+page %7.2f s  peak %7.1f MB  xml %.1f MB  page %.1f MB  %s errors %d\n",
                tanks, setup, writeS, peakMb(), QFileInfo(report::summaryDataPath()).size() / 1048576.0,
                QFileInfo(report::summaryPagePath()).size() / 1048576.0, ok ? "ok" : "FAILED", b.errors);
    std::fflush(stdout);
    firstPageInChromium(report::summaryPagePath());
    b.engine.closeAll();
    return ok && b.errors == 0 ? 0 : 1;
}

// The summary table's stylesheet alone: a data file with one summary of `rows` tank rows, made
// into a page by the whole-file transform. With OX_BENCH_KEEP the page is kept for comparison.
int summaryStylesheet(int rows, const QString &stylesheet)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("summarydata.xml"));
    {
        report::ReportDocument doc(QStringLiteral("Summary"));
        report::XmlNode summary = report::AddXmlElement(doc.doc(), doc.root(), QStringLiteral("Summary"), QString());
        report::AddXmlAttribute(doc.doc(), summary, QStringLiteral("months"), QStringLiteral("Annual"));
        for (int i = 1; i <= rows; ++i) {
            report::XmlNode e = report::AddXmlElement(doc.doc(), summary, QStringLiteral("TankSum"), QString());
            report::AddXmlAttribute(doc.doc(), e, QStringLiteral("id"), QStringLiteral("T-%1").arg(i, 6, 10, QLatin1Char('0')));
            report::AddXmlAttribute(doc.doc(), e, QStringLiteral("company"), QStringLiteral("Gulf Storage"));
            report::AddXmlAttribute(doc.doc(), e, QStringLiteral("type"), QStringLiteral("Horizontal Tank"));
            report::AddXmlAttribute(doc.doc(), e, QStringLiteral("location"), QStringLiteral("Gulf City, TX"));
            report::AddXmlAttribute(doc.doc(), e, QStringLiteral("loss"), QString::number(i * 1.25, 'f', 2));
        }
        report::AddXmlElement(doc.doc(), summary, QStringLiteral("Total"), QStringLiteral("1.00"));
        QFile f(data);
        if (!f.open(QIODevice::WriteOnly) || f.write(doc.toBytes()) < 0)
            return 1;
    }
    const double before = cpuSeconds();
    const QByteArray html = report::transformFile(stylesheet, data);
    const double cpu = cpuSeconds() - before;
    std::printf("summary stylesheet rows %7d  cpu %7.2f s  page %.1f MB\n", rows, cpu, html.size() / 1048576.0);
    const QString keep = qEnvironmentVariable("OX_BENCH_KEEP");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile out(QDir(keep).filePath(QStringLiteral("summary-%1.htm").arg(rows)));
        if (out.open(QIODevice::WriteOnly))
            out.write(html);
    }
    return html.isEmpty() ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QStringList cpus;
    if (args.size() >= 2 && args[0] == QStringLiteral("--cpus")) {
        cpus = args.mid(0, 2);
        ox::setUsableCpus(args[1].toInt());
        args = args.mid(2);
    }
    if (args.size() == 2 && args[0] == QStringLiteral("--one"))
        return runOne(args[1].toInt());
    if (args.size() == 2 && args[0] == QStringLiteral("--report-only"))
        return reportOnly(args[1].toInt());
    if ((args.size() == 2 || args.size() == 3) && args[0] == QStringLiteral("--summary-xsl"))
        return summaryStylesheet(args[1].toInt(), args.size() == 3 ? args[2]
                                                                   : QStringLiteral(OX_SOURCE_DIR "/data/summarydisplay.xsl"));
    if (args.isEmpty())
        args = {QStringLiteral("1000"), QStringLiteral("10000")};
    int rc = 0;
    for (const QString &n : args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(app.applicationFilePath(), cpus + QStringList{QStringLiteral("--one"), n});
        p.waitForFinished(-1);
        rc |= p.exitCode();
    }
    return rc;
}
