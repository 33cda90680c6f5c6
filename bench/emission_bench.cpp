// Cost of the fixed-roof loss calculation of one tank and period, and of the property
// calculation of a tank with three mixtures of ten components, on a small database in a
// temporary folder. Writes run inside one transaction, as a report run does.
#include "emission/common/CalcContext.h"
#include "emission/fixedroof/EmissFix.h"
#include "emission/fixedroof/FixedRoofFormulas.h"
#include "emission/properties/CalcProp.h"
#include "emission/properties/MixtureProps.h"
#include "emission/properties/Temperatures.h"
#include "platform/core/Reporting.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>
#include <vector>

using namespace emission;

namespace {

using Row = std::vector<std::pair<QString, QVariant>>;

void addRow(db::Database &database, const QString &table, const Row &fields)
{
    auto rs = database.openTable(table);
    rs->addNew();
    for (const auto &[name, value] : fields)
        rs->setValue(name, value);
    rs->update();
}

struct BenchDb {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *tankData = nullptr;
    db::Database *client = nullptr;
    long fixedTank = 0;
    long propTank = 0;

    BenchDb()
    {
        tankData = engine.create(dir.filePath("tankdata.mdb"), db::tankDataSchema());
        client = engine.create(dir.filePath("client1.mdb"), db::clientSchema());
        db::Transaction filling(engine); // one commit, not one per row
        Row met = {{"CTYST", "Testville, TS"}, {"A_TEMP_DAA", 60.0}, {"ATMOS_PRS", 14.7}, {"TAX_ANN", 70.0},
                   {"TAN_ANN", 50.0}, {"INSOL_ANN", 1500.0}, {"TAX_JUL", 85.0}, {"TAN_JUL", 65.0}, {"INSOL_JUL", 2000.0}};
        addRow(*tankData, "met", met);
        // Some reference chemicals besides the ten used, so seeks run on a table of some size.
        for (int i = 0; i < 300; ++i)
            addRow(*tankData, "chemical",
                   {{"NAME", QString("Chemical %1").arg(i, 3, 10, QChar('0'))}, {"CATEGORY", "Organic Liquids"},
                    {"MOLWT", 60.0 + i * 0.5}, {"VP_MOLWT", 60.0 + i * 0.5}, {"L_DENS", 6.5},
                    {"VP_COEF_A", 6.9}, {"VP_COEF_B", 1200.0 + i * 5}, {"VP_COEF_C", 220.0}});
        fixedTank = addTank("B-1");
        addMixture(fixedTank, 1, "Chemical 010", "Single");
        propTank = addTank("B-2");
        for (int m = 1; m <= 3; ++m) {
            addMixture(propTank, m, QString("Blend %1").arg(m), "Multiple");
            for (int c = 1; c <= 10; ++c)
                addRow(*client, "components",
                       {{"ID", qlonglong(propTank)}, {"MIX ID", qlonglong(m)}, {"COMP ID", qlonglong(c)},
                        {"NAME", QString("Chemical %1").arg(m * 10 + c, 3, 10, QChar('0'))}, {"WT_FRACT", 10.0},
                        {"MOLWT", 80.0}, {"VP_MOLWT", 80.0}});
        }
        // Other tanks' component rows in the same table.
        for (int t = 0; t < 200; ++t)
            for (int c = 1; c <= 10; ++c)
                addRow(*client, "components",
                       {{"ID", qlonglong(1000 + t)}, {"MIX ID", qlonglong(1)}, {"COMP ID", qlonglong(c)},
                        {"NAME", "Chemical 001"}, {"WT_FRACT", 10.0}, {"MOLWT", 80.0}, {"VP_MOLWT", 80.0}});
        filling.commit();
    }

    long addTank(const QString &userId)
    {
        auto rs = client->openTable("tank");
        rs->addNew();
        const Row fields = {{"USER ID", userId}, {"TANK_TYPE", "Vertical Fixed Roof Tank"},
                            {"MET CTYST", "Testville, TS"}, {"DIAMETER", 48.0}, {"HEIGHT S", 30.0},
                            {"HEIGHT AL", 15.0}, {"TURNOVER", 72.0}, {"Q_NET", 1e6}, {"RF_TYPE", "Cone"},
                            {"C_SLOPE", 0.0625}, {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"},
                            {"RF_COLSHD", "White/White"}, {"RF_COND", "Good"}, {"VENT_P", 0.03},
                            {"VENT_V", -0.03}, {"HEATED", qlonglong(0)}, {"UNDER", qlonglong(0)}};
        for (const auto &[name, value] : fields)
            rs->setValue(name, value);
        rs->update();
        rs->setBookmark(rs->lastModified());
        return long(rs->value("ID").toLongLong());
    }

    void addMixture(long tank, long mix, const QString &name, const QString &component)
    {
        Row r = {{"ID", qlonglong(tank)}, {"MIX ID", qlonglong(mix)}, {"MIX NAME", name},
                 {"COMPONENT", component}, {"SPEC_OPT", "Full Speciation"}, {"MOLWT", 65.0}, {"VP_MOLWT", 65.0}};
        for (const char *m : {"January", "February", "March", "April", "May", "June", "July", "August",
                              "September", "October", "November", "December"})
            r.push_back({m, qlonglong(-1)});
        r.push_back({"JUL_THRU", 90000.0});
        addRow(*client, "mixtures", r);
    }
};

BenchDb &benchDb()
{
    static BenchDb db;
    return db;
}

int g_errors = 0; // reported by the calculations: the benchmark then fails

void quietReports()
{
    ox::setErrorHandler([](const ox::ReportedError &e) {
        ++g_errors;
        std::fprintf(stderr, "reported: %s %d\n", qPrintable(e.where), e.number);
    });
    ox::setStatusHandler([](const QString &, bool) {});
}

void BM_EmissFix(benchmark::State &state, const char *period)
{
    BenchDb &b = benchDb();
    CalcContext ctx(*b.client, *b.tankData);
    b.engine.beginTrans();
    for (auto _ : state)
        benchmark::DoNotOptimize(EmissFix(ctx, b.fixedTank, 1, period));
    b.engine.rollback();
}
BENCHMARK_CAPTURE(BM_EmissFix, annual, "Annual")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EmissFix, july, "July")->Unit(benchmark::kMicrosecond);

// The same with the tables opened for each call, as a caller without a context would.
void BM_EmissFixFreshContext(benchmark::State &state)
{
    BenchDb &b = benchDb();
    b.engine.beginTrans();
    for (auto _ : state)
        benchmark::DoNotOptimize(EmissFix(*b.client, *b.tankData, b.fixedTank, 1, "Annual"));
    b.engine.rollback();
}
BENCHMARK(BM_EmissFixFreshContext)->Unit(benchmark::kMicrosecond);

void BM_CalcProp3x10(benchmark::State &state)
{
    BenchDb &b = benchDb();
    CalcContext ctx(*b.client, *b.tankData);
    b.engine.beginTrans();
    for (auto _ : state)
        CalcProp(ctx, b.propTank);
    b.engine.rollback();
}
BENCHMARK(BM_CalcProp3x10)->Unit(benchmark::kMicrosecond);

// The arithmetic alone: one period's temperatures, a ten-component Raoult mixture and the
// fixed-roof terms, with the pure vapour pressures given.
void BM_FixedRoofArithmetic(benchmark::State &state)
{
    Components rows;
    for (int c = 0; c < 10; ++c)
        rows.push_back({QString("C%1").arg(c), 10.0, 0.0, 80.0 + c, 80.0 + c, 10.0});
    const VpFunction pva = [](const QString &name, double t) { return 1e-3 * t + name.size() * 0.01; };
    for (auto _ : state) {
        const double alpha = Solar("White/White", "Good", "White/White", "Good");
        const double tla = ALST(519.67, 519.67, alpha, 1500);
        const double tlx = XLST(tla, 529.67, 509.67, alpha, 1500);
        const double tln = MLST(tla, 529.67, 509.67, alpha, 1500);
        const double pva_ = MixturePVA(rows, tla, pva);
        const double pvx = MixturePVA(rows, tlx, pva);
        const double pvn = MixturePVA(rows, tln, pva);
        const double mv = MixVaporMW(rows, tla, pva);
        double radius = 0;
        const double de = EffDiam(48, 30, "Vertical Fixed Roof Tank");
        const double hvo = HVO("Vertical Fixed Roof Tank", "Cone", de, 0.0625, radius, 30, 15, 48, 0);
        const double vv = VaporVolume(hvo, de);
        const double ke = VaporExpansion(529.67, 509.67, alpha, 1500, tla, 14.7, 0.03, -0.03, pva_, pvx, pvn, false);
        const double ls = 365 * vv * (mv * pva_ / (10.731 * tla)) * ke * VaporSaturation(pva_, hvo);
        const double lw = WorkingLoss(mv, pva_, 1e6, TurnoverFactor(72), KP("Organic Liquids"));
        benchmark::DoNotOptimize(ls + lw);
    }
}
BENCHMARK(BM_FixedRoofArithmetic)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    quietReports();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_errors > 0 ? 1 : 0;
}
