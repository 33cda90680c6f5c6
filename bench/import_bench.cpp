// Imports from the earlier version's dBASE files:
//   BM_TankImport     1,000 floating-roof tanks of 2 mixtures, 8 components and 10 fittings each
//                     (target: under 3 s)
//   BM_ChemicalImport 10,000 chemicals into the chemical table (target: under 1 s)
// Each iteration starts from fresh databases; only the import itself is timed.
#include "exchange/import/ReferenceImport.h"
#include "exchange/import/TankImport.h"
#include "platform/db/Schema.h"
#include "tests/support/EarlierVersionFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

void add(db::Database &d, const QString &table, const QVariantMap &values)
{
    auto rs = d.openTable(table);
    rs->addNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
}

// The reference rows the generated tanks name.
void fillReference(db::Engine &engine, db::Database &t)
{
    db::Transaction trans(engine);
    add(t, QStringLiteral("met"), {{"CTYST", "BIRMINGHAM AP, AL"}, {"CITY", "BIRMINGHAM AP"}, {"STATE", "AL"}});
    for (const char *name : {"benzene", "toluene", "ethylbenzene", "hexane", "heptane", "pentane"})
        add(t, QStringLiteral("chemical"), {{"NAME", name}, {"MOLWT", 80.0}, {"L_DENS", 6.0}, {"VP_MOLWT", 80.0}});
    add(t, QStringLiteral("rimseal"), {{"PRIM_SEAL", "Mechanical Shoe"}, {"SECND_SEAL", "None"}});
    add(t, QStringLiteral("deckseam"), {{"Name", "Sheet: 5 ft Wide"}, {"SD", 0.2}});
    const char *const fittings[][2] = {{"Access Hatch", "Bolted cover, gasketed"},
                                       {"Access Hatch", "Unbolted cover, ungasketed"},
                                       {"Access Hatch", "Unbolted cover, gasketed"},
                                       {"Column Well (24-in. Diam.)", "Round pipe, ungasketed sliding cover"},
                                       {"Column Well (24-in. Diam.)", "Round pipe, gasketed sliding cover"},
                                       {"Column Well (24-in. Diam.)", "Round pipe, flexible fabric sleeve seal"},
                                       {"Column Well (24-in. Diam.)", "Built-up column, ungasketed sliding cover"},
                                       {"Column Well (24-in. Diam.)", "Built-up column, gasketed sliding cover"},
                                       {"Unslotted Guide-Pole Well", "Ungasketed sliding cover"},
                                       {"Unslotted Guide-Pole Well", "Gasketed sliding cover"}};
    for (const auto &f : fittings)
        add(t, QStringLiteral("fitting"), {{"FIT_TYPE", f[0]}, {"COVR_TYPE", f[1]}});
    trans.commit();
}

struct Databases {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *tankData;
    db::Database *client;
    Databases()
    {
        tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        fillReference(engine, *tankData);
    }
};

void BM_TankImport(benchmark::State &state)
{
    const int tanks = int(state.range(0));
    QTemporaryDir files;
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
        state.PauseTiming();
        if (r.imported != tanks) {
            auto log = dbs->tankData->openTable(QStringLiteral("import errors"));
            log->moveFirst();
            std::fprintf(stderr, "imported %d refused %d corrupted %d; first log row: %s\n", r.imported, r.refused,
                         r.corrupted, qPrintable(db::nzText(log->value(2))));
            state.SkipWithError("not every tank was imported");
            break;
        }
        dbs.reset();
        state.ResumeTiming();
    }
    state.counters["tanks"] = tanks;
}
BENCHMARK(BM_TankImport)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
        db::Transaction run(dbs->engine);
        import::ImportLog log(*dbs->tankData);
        log.clear();
        const import::ReferenceResult r = import::importReferenceFile(import::ReferenceKind::Chemical, path, *dbs->tankData, log);
        run.commit();
        state.PauseTiming();
        if (r.appended != chemicals) {
            state.SkipWithError("not every chemical was appended");
            break;
        }
        dbs.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChemicalImport)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
