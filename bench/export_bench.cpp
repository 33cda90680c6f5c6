// Export of a 1,000-tank annual run's emission rows (60,000 rows: twelve months of five
// components per tank, every column filled) to each of the five formats, from the opening of
// the source to the finished file. Target: under 2 s per format.
//   export_bench [--tanks=N] [benchmark options]
#include "BenchArgs.h"

#include "exchange/ExportSource.h"
#include "exchange/ExportWriters.h"
#include "platform/db/RowCells.h"
#include "platform/db/Schema.h"
#include "report/RunReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

int g_tanks = 1000;
constexpr int kRowsPerTank = 60;

struct BenchDb {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *client = nullptr;
    QString selection;

    BenchDb()
    {
        client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        const std::vector<db::FieldInfo> fields = client->fields(QStringLiteral("emission"));
        QStringList names, marks;
        for (const db::FieldInfo &f : fields) {
            names.append(db::quoteName(f.name));
            marks.append(QStringLiteral("?"));
        }
        const QString insert = QStringLiteral("INSERT INTO emission (") + names.join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        static const char *months[] = {"January", "February", "March", "April", "May", "June",
                                       "July", "August", "September", "October", "November", "December"};
        db::Transaction t(engine);
        std::vector<long> keys;
        for (int tank = 1; tank <= g_tanks; ++tank) {
            keys.push_back(tank);
            for (int r = 0; r < kRowsPerTank; ++r) {
                QVariantList values;
                for (const db::FieldInfo &f : fields) {
                    switch (f.type) {
                    case db::FieldType::Long:
                        values.append(qlonglong(f.name == QLatin1String("ID") ? tank : r % 5 + 1));
                        break;
                    case db::FieldType::Double:
                        values.append(1234.5678 * (r + 1) / (f.ordinal + 3) + tank * 1e-4);
                        break;
                    case db::FieldType::YesNo:
                        values.append(db::yesNo(r % 5 == 0));
                        break;
                    default:
                        values.append(f.name == QLatin1String("MONTH") ? QString::fromLatin1(months[r % 12])
                                                                       : QStringLiteral("%1 %2-%3").arg(f.name).arg(tank).arg(r % 5));
                    }
                }
                client->execute(insert, values);
            }
        }
        t.commit();
        selection = report::selectionText(keys);
    }
};

BenchDb &bench()
{
    static BenchDb b;
    return b;
}

void exportTo(benchmark::State &state, exchange::rules::ExportFormat format, const char *file)
{
    BenchDb &b = bench();
    const QString path = b.dir.filePath(QString::fromLatin1(file));
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        exchange::ExportSource source = exchange::openExportSource(*b.client, QStringLiteral("emission"), b.selection, false);
        exchange::writeExport(source, {format, path, QStringLiteral("emission"), false});
        rows = source.rowCount;
    }
    if (QFileInfo(path).size() <= 0)
        state.SkipWithError("no file was written");
    state.counters["rows"] = double(rows);
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
    // With OX_BENCH_KEEP set to a folder, the file is copied there, so that two builds can be
    // compared byte for byte.
    const QString keep = qEnvironmentVariable("OX_BENCH_KEEP");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(QDir(keep).filePath(QString::fromLatin1(file)));
        QFile::copy(path, QDir(keep).filePath(QString::fromLatin1(file)));
    }
}

// Reading the rows alone, the part every format shares: as exports read them (each cell as stored,
// in place), and as values (a QVariant per cell), for comparison.
void BM_ReadRows(benchmark::State &state)
{
    BenchDb &b = bench();
    for (auto _ : state) {
        exchange::ExportSource source = exchange::openExportSource(*b.client, QStringLiteral("emission"), b.selection, false);
        qint64 n = 0;
        db::readCells(*source.database, source.statement, {}, {}, [&](const db::RowCells &row) {
            for (int i = 0; i < row.count(); ++i)
                n += row.kind(i);
        });
        benchmark::DoNotOptimize(n);
    }
}

void BM_ReadRowsAsValues(benchmark::State &state)
{
    BenchDb &b = bench();
    for (auto _ : state) {
        exchange::ExportSource source = exchange::openExportSource(*b.client, QStringLiteral("emission"), b.selection, false);
        qint64 n = 0;
        source.database->readRows(source.statement, {}, {}, [&](const QVariantList &) { ++n; });
        benchmark::DoNotOptimize(n);
    }
}

void BM_ExportAccess(benchmark::State &s) { exportTo(s, exchange::rules::ExportFormat::Jet, "emission.mdb"); }
void BM_ExportDBaseIV(benchmark::State &s) { exportTo(s, exchange::rules::ExportFormat::DBaseIV, "emission.dbf"); }
void BM_ExportFoxPro(benchmark::State &s) { exportTo(s, exchange::rules::ExportFormat::FoxPro26, "emissionf.dbf"); }
void BM_ExportExcel(benchmark::State &s) { exportTo(s, exchange::rules::ExportFormat::Excel50, "emission.xls"); }
void BM_ExportText(benchmark::State &s) { exportTo(s, exchange::rules::ExportFormat::Text, "emission.txt"); }

} // namespace

BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadRowsAsValues)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportAccess)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDBaseIV)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportFoxPro)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportExcel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    g_tanks = bench::takeSize(argc, argv, "tanks", g_tanks);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
