// Annual detailed report over generated tanks of all five types, two mixtures of four components
// each: validation, calculation, speciation (the report run), then summarydata.xml and its page.
// Also the floor: the same emission rows inserted into SQLite in one transaction.
//
//   report_bench [tanks...]           default: 1000 10000
//   report_bench --one N              one size in this process
//   report_bench --report-only N      the report writers alone, over rows written directly
// Each size runs in a child process of its own so that its peak memory is its own.
#include "tests/report/TankGenerator.h"

#include "emission/properties/CalcProp.h"
#include "platform/core/Reporting.h"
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
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// The emission rows as plain values, then inserted into a fresh SQLite file in one transaction.
double insertFloorSeconds(db::Database &client, const QString &folder, qint64 *rowsOut)
{
    auto rs = client.openDynaset(QStringLiteral("SELECT * FROM emission"));
    const int n = rs->fieldCount();
    std::vector<QVariantList> rows;
    if (!(rs->bof() && rs->eof())) {
        rs->moveFirst();
        while (!rs->eof()) {
            QVariantList r;
            for (int i = 0; i < n; ++i)
                r << rs->value(i);
            rows.push_back(std::move(r));
            rs->moveNext();
        }
    }
    *rowsOut = qint64(rows.size());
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
    QElapsedTimer t;
    t.start();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, QStringLiteral("INSERT INTO emission VALUES (%1)").arg(marks).toUtf8().constData(), -1, &st, nullptr);
    for (const QVariantList &r : rows) {
        for (int i = 0; i < n; ++i) {
            const QVariant &v = r[i];
            if (db::isNull(v))
                sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, i + 1, v.toDouble());
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else {
                const QByteArray b = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    const double s = t.elapsed() / 1000.0;
    sqlite3_close(h);
    return s;
}

// With OX_BENCH_KEEP set to a folder, the report files and a text dump of the emission rows
// are copied there, so that two builds can be compared byte for byte.
void keepOutputs(db::Database &client, const QString &folder)
{
    const QString keep = qEnvironmentVariable("OX_BENCH_KEEP");
    if (keep.isEmpty())
        return;
    QDir().mkpath(keep);
    QStringList files = {QStringLiteral("summarydata.xml"), QStringLiteral("summarydisplay.htm")};
    for (int part = 1; QFile::exists(report::pagePartPath(QDir(folder).filePath(files[1]), part)); ++part)
        files << QFileInfo(report::pagePartPath(files[1], part)).fileName();
    for (const QString &f : files) {
        QFile::remove(QDir(keep).filePath(f));
        QFile::copy(QDir(folder).filePath(f), QDir(keep).filePath(f));
    }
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

// The first page in headless Chromium: a copy of it with a script at its end that forces the
// layout and notes the time since navigation began, and the number of tanks it links to.
void firstPageInChromium(const QString &pagePath)
{
    const QString chromium = QStringLiteral("/usr/bin/chromium");
    if (!QFile::exists(chromium) || !QFile::exists(pagePath))
        return;
    QFile in(pagePath);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QByteArray page = in.readAll();
    page.replace("</body>", "<script>const h = document.body.offsetHeight; document.title = 'ms ' + "
                            "Math.round(performance.now()) + ' links ' + document.querySelectorAll('a[href*=\"#t\"]').length;"
                            "</script></body>");
    const QString measured = QFileInfo(pagePath).dir().filePath(QStringLiteral("measured.htm"));
    QFile out(measured);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(page);
    out.close();
    QTemporaryDir profile;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                       QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--dump-dom"),
                       QStringLiteral("file://") + measured});
    p.waitForFinished(300000);
    const double wall = t.elapsed() / 1000.0;
    const QByteArray dom = p.readAllStandardOutput();
    const qsizetype a = dom.indexOf("<title>ms ");
    const QByteArray title = a < 0 ? QByteArray("(no title)") : dom.mid(a + 7, dom.indexOf('<', a + 7) - a - 7);
    std::printf("first page in chromium: %s (in-page), %.2f s with chromium's start, page %.1f MB\n", title.constData(), wall,
                QFileInfo(pagePath).size() / 1048576.0);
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
    const report::RunResult result = report::RunReport(b.request, b.env);
    runS = t.elapsed() / 1000.0;
    t.restart();
    if (result.printWhat == QStringLiteral("Report"))
        reportOk = report::DetailReport(b.request, b.env);
    writeS = t.elapsed() / 1000.0;
    // Peak memory of generation, run and report, before the floor step holds every row.
    const double peak = peakMb();
    keepOutputs(*client, b.dir.path());
    firstPageInChromium(report::summaryPagePath());
    qint64 rows = 0;
    const double floor = insertFloorSeconds(*client, b.dir.path(), &rows);
    std::printf("tanks %6d  setup %7.2f s  run %7.2f s  report+page %7.2f s  total %7.2f s  peak %7.1f MB  "
                "rows %lld  floor(insert) %6.2f s  xml %.1f MB  page %.1f MB  %s errors %d\n",
                tanks, setup, runS, writeS, runS + writeS, peak, static_cast<long long>(rows), floor,
                QFileInfo(report::summaryDataPath()).size() / 1048576.0,
                QFileInfo(report::summaryPagePath()).size() / 1048576.0, reportOk ? "ok" : "FAILED", b.errors);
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QStringLiteral("--one"))
        return runOne(args[1].toInt());
    if (args.size() == 2 && args[0] == QStringLiteral("--report-only"))
        return reportOnly(args[1].toInt());
    if (args.isEmpty())
        args = {QStringLiteral("1000"), QStringLiteral("10000")};
    int rc = 0;
    for (const QString &n : args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(app.applicationFilePath(), {QStringLiteral("--one"), n});
        p.waitForFinished(-1);
        rc |= p.exitCode();
    }
    return rc;
}
