// Opening and saving a tank of 12 mixtures (four components each) and 40 fittings in the tank
// form, on databases in a temporary folder. Opening includes what the load always does: the
// property calculation of every mixture, the snapshot and the filling of all five tabs. Targets:
// open under 150 ms, save under 100 ms.
#include "tests/report/TankGenerator.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/db/Schema.h"
#include "platform/ui/MessageBox.h"
#include "tankform/Links.h"
#include "tankform/TankRecords.h"
#include "tankform/frmTank.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct BenchDb {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *tankData = nullptr;
    db::Database *client = nullptr;
    session::Session session{std::make_unique<tankform::TankFormUi>()};
    long id = 0;

    BenchDb()
    {
        tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        reporttest::gen::addReferenceData(*tankData);
        id = reporttest::gen::addTank(*client, 1, 2, QStringLiteral("big"));
        // Mixtures 3 to 12 (each a month of its own from March on), fittings 4 to 40.
        auto mix = client->openTable(QStringLiteral("mixtures"));
        auto comp = client->openTable(QStringLiteral("components"));
        const char *names[] = {"toluene", "ethylbenzene", "hexane", "heptane"};
        for (int m = 3; m <= 12; ++m) {
            reporttest::gen::addRow(*mix, {{"ID", qlonglong(id)}, {"MIX ID", m},
                                           {"MIX NAME", QStringLiteral("Blend %1").arg(m)},
                                           {"C_CATEGORY", "Organic Liquids"}, {"COMPONENT", "Multiple"},
                                           {"SPEC_OPT", "Full Speciation"}});
            for (int c = 0; c < 4; ++c)
                reporttest::gen::addRow(*comp, {{"ID", qlonglong(id)}, {"MIX ID", m}, {"COMP ID", c + 1},
                                                {"NAME", names[c]}, {"WEIGHT", 25.0}, {"WT_FRACT", 25.0}});
        }
        auto fit = client->openTable(QStringLiteral("fittings"));
        for (int f = 4; f <= 40; ++f)
            reporttest::gen::addRow(*fit, {{"ID", qlonglong(id)}, {"FIT ID", f}, {"FIT_TYPE", "Access Hatch"},
                                           {"COVR_TYPE", "Bolted Cover, Gasketed"}, {"QUANTITY", 1.0},
                                           {"K_FA", 1.6}, {"K_FB", 0.0}, {"K_M", 0.0}});
        session::Session &s = session;
        s.engine = &engine;
        s.dbClient = client;
        s.dbTankData = tankData;
        s.strClientPath = client->path();
        s.strTankDataPath = tankData->path();
    }
};

BenchDb &database()
{
    static BenchDb d;
    return d;
}

void closeForm()
{
    if (tankform::frmTank *f = tankform::currentForm()) {
        f->closeDecided = true;
        f->unload();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenTank(benchmark::State &state)
{
    BenchDb &d = database();
    for (auto _ : state) {
        tankform::editRecord(d.session, nullptr, d.id, QStringLiteral("Internal Floating Roof Tank"), true);
        state.PauseTiming();
        closeForm();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTank)->Unit(benchmark::kMillisecond);

void BM_SaveTank(benchmark::State &state)
{
    BenchDb &d = database();
    tankform::editRecord(d.session, nullptr, d.id, QStringLiteral("Internal Floating Roof Tank"), true);
    tankform::frmTank *f = tankform::currentForm();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f->txtDesc->setText(QStringLiteral("edit %1").arg(++n)); // something to write
        state.ResumeTiming();
        if (!f->SaveTank())
            state.SkipWithError("the save was refused");
    }
    closeForm();
}
BENCHMARK(BM_SaveTank)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An error or a message shown fails the benchmark: the form did not open or save cleanly.
    static int shown = 0;
    ox::setErrorHandler([](const ox::ReportedError &e) {
        ++shown;
        std::fprintf(stderr, "error %d in %s: %s\n", e.number, qPrintable(e.where), qPrintable(e.description));
    });
    ui::setMessageHandler([](const ui::ShownMessage &m) {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return ui::MsgResult::OK;
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return shown > 0 ? 1 : 0;
}
