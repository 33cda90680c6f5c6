// Imports from the earlier version's dBASE files:
//   BM_TankImport     1,000 floating-roof tanks of 2 mixtures, 8 components and 10 fittings each
//                     (target: under 3 s)
//   BM_ChemicalImport 10,000 chemicals into the chemical table (target: under 1 s)
// Each iteration starts from fresh databases (the shipped tank reference file, which the
// generated tanks name, and an empty client file); only the import itself is timed.
//
//   import_bench [--tanks=N] [--chemicals=N] [benchmark options]
// Exits with 1 when an import did not take every row.
#include "BenchArgs.h"

#include "exchange/import/ReferenceImport.h"
#include "exchange/import/TankImport.h"
#include "platform/db/Schema.h"
#include "tests/support/EarlierVersionFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>

namespace {

// Carries a failed row count out of the benchmark functions, which return nothing, to main's exit
// code; SkipWithError by itself only marks the run as failed in the benchmark's output.
bool g_failed = false;

// The engine hands out both database pointers and nothing here deletes them. Members are destroyed
// in reverse order, so the engine goes before the temporary folder that holds its files.
struct Databases {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *tankData;
    db::Database *client;
    Databases()
    {
        const QString shipped = QDir(QStringLiteral(OX_PROGRAM_DIR)).filePath(QStringLiteral("tankdata.mdb"));
        const QString path = dir.filePath(QStringLiteral("tankdata.mdb"));
        if (!QFile::copy(shipped, path))
            throw std::runtime_error("the shipped tankdata.mdb cannot be copied (build ox_program_data)");
        // QFile::copy carries the source's permissions over, so a read-only shipped file would
        // give a read-only copy, and the import could not write to it.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        tankData = engine.open(path);
        client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
    }
};

void BM_TankImport(benchmark::State &state)
{
    const int tanks = int(state.range(0));
    QTemporaryDir files;
    // Four components in each of 2 mixtures make the 8 per tank. The files are written once,
    // outside the loop, so every iteration reads the same input.
    oxtest::writeGeneratedTankFiles(files.path(), tanks, 2, 4, 10);
    const import::TankImportPaths paths{QDir(files.path()).filePath(QStringLiteral("tank.dbf")),
                                        QDir(files.path()).filePath(QStringLiteral("mixture.dbf")),
                                        QDir(files.path()).filePath(QStringLiteral("fittings.dbf")),
                                        QDir(files.path()).filePath(QStringLiteral("storage.dbf")),
                                        {}, {}, {}, {}};
    for (auto _ : state) {
        state.PauseTiming();
        auto dbs = std::make_unique<Databases>();
        state.ResumeTiming();
        const import::TankImportResult r = import::runTankImport(paths, *dbs->tankData, *dbs->client);
        // Paused again so that neither the check nor the teardown of the databases is timed.
        state.PauseTiming();
        if (r.imported != tanks) {
            auto log = dbs->tankData->openTable(QStringLiteral("import errors"));
            log->moveFirst();
            std::fprintf(stderr, "imported %d refused %d corrupted %d; first log row: %s\n", r.imported, r.refused,
                         r.corrupted, qPrintable(db::nzText(log->value(2))));
            state.SkipWithError("not every tank was imported");
            g_failed = true;
            // The library accepts leaving the loop early only after SkipWithError.
            break;
        }
        // Assigned, not added up: with 1,000 tanks and three iterations the counter shows 1000,
        // not 3000.
        state.counters["imported"] = r.imported;
        // Destroyed while the clock is stopped; left to the end of the loop body, the teardown
        // would run after ResumeTiming and be counted.
        dbs.reset();
        state.ResumeTiming();
    }
}

void BM_ChemicalImport(benchmark::State &state)
{
    const int chemicals = int(state.range(0));
    QTemporaryDir files;
    const QString path = QDir(files.path()).filePath(QStringLiteral("chemical.dbf"));
    oxtest::writeDbf(path, oxtest::generatedChemicals(chemicals));
    for (auto _ : state) {
        state.PauseTiming();
        auto dbs = std::make_unique<Databases>();
        state.ResumeTiming();
        // The transaction's start, the clearing of the log and the commit all fall inside the
        // timed part.
        db::Transaction run(dbs->engine);
        import::ImportLog log(*dbs->tankData);
        log.clear();
        const import::ReferenceResult r = import::importReferenceFile(import::ReferenceKind::Chemical, path, *dbs->tankData, log);
        run.commit();
        state.PauseTiming();
        if (r.appended != chemicals) {
            state.SkipWithError("not every chemical was appended");
            g_failed = true;
            break;
        }
        state.counters["appended"] = r.appended;
        dbs.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Both sizes are needed for the registrations below, and an option still in argv at the
    // unrecognized-argument check would end the program with 1.
    const int tanks = bench::takeSize(argc, argv, "tanks", 1000);
    const int chemicals = bench::takeSize(argc, argv, "chemicals", 10000);
    // The size reaches the function as state.range(0). Wall time is reported, so waiting on the
    // disk counts, and the fixed count of 3 replaces the library's own choice of iterations.
    benchmark::RegisterBenchmark("BM_TankImport", BM_TankImport)
        ->Arg(tanks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark("BM_ChemicalImport", BM_ChemicalImport)
        ->Arg(chemicals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
