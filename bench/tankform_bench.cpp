// Opening and saving a tank of 12 mixtures (four components each) and 40 fittings in the tank
// form, on databases in a temporary folder. Opening includes what the load always does: the
// property calculation of every mixture, the snapshot and the filling of all five tabs. Targets:
// open under 150 ms, save under 100 ms.
//
// Close > No on a big tank: the snapshot taken as the tank opens, every component and fitting
// deleted in one transaction, then only the undo timed (BM_TankUndo/<mixtures>: mixtures of 100
// components each and 25 fittings a mixture; 20 and ten times that by default, --undo-mixtures=N
// for N and 10N). Beside it the old way (BM_TankRewrite): a copy of the tank's rows of its four
// tables read as it opens, then its rows deleted and added again from the copy in one
// transaction; both timed (read_ms is the copy's part). The profile editor's No after every
// component of a profile was deleted: BM_ProfileUndo/<components> (--profile-components=N,
// default 500). Counters: ms per undo, rows put back, us_per_row (time / rows).
// Targets, on one core: the undo under 100 ms for 20 mixtures, under 1 s for 200, and the per-row
// cost of the larger within 1.5 times that of the smaller (no slower than linear in the rows).
//
// The profile editor on a profile of N, 5N and 20N components (--editor-components=N, default
// 1,000), opened afresh for each run: the profile picked in its list (BM_ShowProfile) and its
// Delete Profile (BM_DeleteProfile). Timed in CPU time; counters: ms, wall_ms,
// us_per_row (CPU per component). Target: the CPU per component at 20N within 1.5 times that at N.
// Measure with, e.g.:
//   tankform_bench --benchmark_filter='Undo|Rewrite' --benchmark_repetitions=3
//   tankform_bench --benchmark_filter='ShowProfile|DeleteProfile' --benchmark_repetitions=7
#include "bench/BenchArgs.h"
#include "tests/report/TankGenerator.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/db/Schema.h"
#include "platform/ui/MessageBox.h"
#include "reference/FrmProfile.h"
#include "reference/rules/ProfileStore.h"
#include "tankform/Links.h"
#include "tankform/TankRecords.h"
#include "tankform/frmTank.h"
#include "tankform/rules/TankRows.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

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

// A client file with one big tank (and a small one beside it, which nothing touches) and a tank
// data file with one big profile (and a small one), for the undo figures.
struct UndoDb {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
    long id = 0;
    long specId = 0;
    int mixtures = 0;
    int components = 0; // of the tank
    int fittings = 0;
    int profileComponents = 0;

    UndoDb(int mixtureCount, int profileComponentCount)
        : mixtures(mixtureCount), components(mixtureCount * 100), fittings(mixtureCount * 25),
          profileComponents(profileComponentCount)
    {
        client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        db::Transaction tx(engine);
        id = reporttest::gen::addTank(*client, 1, 2, QStringLiteral("big"));
        reporttest::gen::addTank(*client, 2, 2, QStringLiteral("beside"));
        for (const char *table : {"mixtures", "components", "fittings"})
            client->execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(QLatin1String(table)), {qlonglong(id)});
        auto mix = client->openTable(QStringLiteral("mixtures"));
        auto comp = client->openTable(QStringLiteral("components"));
        const char *names[] = {"toluene", "ethylbenzene", "hexane", "heptane"};
        for (int m = 1; m <= mixtures; ++m) {
            reporttest::gen::addRow(*mix, {{"ID", qlonglong(id)}, {"MIX ID", m},
                                           {"MIX NAME", QStringLiteral("Blend %1").arg(m)},
                                           {"C_CATEGORY", "Organic Liquids"}, {"COMPONENT", "Multiple"},
                                           {"SPEC_OPT", "Full Speciation"}});
            for (int c = 1; c <= 100; ++c)
                reporttest::gen::addRow(*comp, {{"ID", qlonglong(id)}, {"MIX ID", m}, {"COMP ID", c},
                                                {"NAME", names[c % 4]}, {"WEIGHT", 1.0}, {"WT_FRACT", 1.0}});
        }
        auto fit = client->openTable(QStringLiteral("fittings"));
        for (int f = 1; f <= fittings; ++f)
            reporttest::gen::addRow(*fit, {{"ID", qlonglong(id)}, {"FIT ID", f}, {"FIT_TYPE", "Access Hatch"},
                                           {"COVR_TYPE", "Bolted Cover, Gasketed"}, {"QUANTITY", 1.0},
                                           {"K_FA", 1.6}, {"K_FB", 0.0}, {"K_M", 0.0}});
        auto headers = tankData->openTable(QStringLiteral("profile names"));
        auto pcomp = tankData->openTable(QStringLiteral("profile components"));
        for (int p = 0; p < 2; ++p) {
            const long profileKey = db::toLong(reporttest::gen::addRow(
                *headers, {{"Profile Name", p == 0 ? QStringLiteral("Big profile") : QStringLiteral("Beside")},
                          {"Type", "Speciation"}}));
            if (p == 0)
                specId = profileKey;
            for (int c = 0; c < (p == 0 ? profileComponents : 20); ++c)
                reporttest::gen::addRow(*pcomp, {{"spec id", qlonglong(profileKey)}, {"Name", QStringLiteral("Chem %1").arg(c)},
                                                 {"WT_FRACT", 0.1}, {"Weight", 0.1}, {"MOLWT", 90.0}});
        }
        tx.commit();
    }

    long count(db::Database &d, const QString &table, const QString &keyColumn, long key)
    {
        auto rs = d.openDynaset(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, keyColumn),
                                {qlonglong(key)});
        return db::toLong(rs->value(0));
    }
    bool tankWhole()
    {
        return count(*client, QStringLiteral("mixtures"), QStringLiteral("ID"), id) == mixtures
               && count(*client, QStringLiteral("components"), QStringLiteral("ID"), id) == components
               && count(*client, QStringLiteral("fittings"), QStringLiteral("ID"), id) == fittings;
    }
    // As the form's deletes write: in one transaction.
    void deleteComponentsAndFittings()
    {
        db::Transaction tx(engine);
        client->execute(QStringLiteral("DELETE FROM components WHERE ID = ?"), {qlonglong(id)});
        client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(id)});
        tx.commit();
    }
};

// One per size, built once: building the larger takes longer than its undo should.
std::map<std::pair<int, int>, std::unique_ptr<UndoDb>> &undoDbs()
{
    static std::map<std::pair<int, int>, std::unique_ptr<UndoDb>> dbs;
    return dbs;
}

UndoDb &undoDb(int mixtures, int profileComponents)
{
    auto &d = undoDbs()[{mixtures, profileComponents}];
    if (!d)
        d = std::make_unique<UndoDb>(mixtures, profileComponents);
    return *d;
}

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void reportPerRow(benchmark::State &state, double seconds, long rows)
{
    using benchmark::Counter;
    state.counters["ms"] = Counter(seconds * 1e3, Counter::kAvgIterations);
    state.counters["rows"] = Counter(double(rows));
    state.counters["us_per_row"] = Counter(seconds * 1e6 / double(rows), Counter::kAvgIterations);
}

void BM_TankUndo(benchmark::State &state)
{
    UndoDb &d = undoDb(int(state.range(0)), 0);
    double total = 0;
    for (auto _ : state) {
        const tankform::rules::TankSnapshot snapshot = tankform::rules::takeSnapshot(*d.client, d.id);
        d.deleteComponentsAndFittings();
        const auto t0 = std::chrono::steady_clock::now();
        const tankform::rules::UndoOutcome out = tankform::rules::restoreSnapshot(snapshot, d.id);
        const double s = secondsSince(t0);
        state.SetIterationTime(s);
        total += s;
        if (!out.undone || !out.left.isEmpty() || !d.tankWhole()) {
            state.SkipWithError("the undo did not put every row back");
            return;
        }
    }
    reportPerRow(state, total, d.components + d.fittings);
}

void BM_TankRewrite(benchmark::State &state)
{
    using tankform::rules::rowsOf;
    UndoDb &d = undoDb(int(state.range(0)), 0);
    const QString tankTable = QStringLiteral("tank"), mixTable = QStringLiteral("mixtures"),
                  compTable = QStringLiteral("components"), fitTable = QStringLiteral("fittings");
    double total = 0, reading = 0;
    long rows = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const auto tank = rowsOf(*d.client, tankTable, QString(), d.id);
        const auto mixtures = rowsOf(*d.client, mixTable, QStringLiteral(" ORDER BY [MIX ID]"), d.id);
        const auto fittings = rowsOf(*d.client, fitTable, QStringLiteral(" ORDER BY [FIT ID]"), d.id);
        const auto components = rowsOf(*d.client, compTable, QStringLiteral(" ORDER BY [MIX ID], [COMP ID]"), d.id);
        const double read = secondsSince(t0);
        d.deleteComponentsAndFittings();
        t0 = std::chrono::steady_clock::now();
        {
            db::Transaction tx(d.engine);
            auto rs = d.client->openTable(tankTable);
            rs->setIndex(QStringLiteral("ID"));
            rs->seek(QStringLiteral("="), {qlonglong(d.id)});
            rs->edit();
            for (int i = 1; i < tank.front().size(); ++i) // the key stays
                rs->setValue(i, tank.front()[i]);
            rs->update();
            tankform::rules::replaceRows(*d.client, fitTable, d.id, fittings);
            tankform::rules::replaceRows(*d.client, mixTable, d.id, mixtures);
            tankform::rules::replaceRows(*d.client, compTable, d.id, components);
            tx.commit();
        }
        const double s = read + secondsSince(t0);
        state.SetIterationTime(s);
        total += s;
        reading += read;
        rows = long(tank.size() + mixtures.size() + fittings.size() + components.size());
        if (!d.tankWhole()) {
            state.SkipWithError("the rewrite did not put every row back");
            return;
        }
    }
    reportPerRow(state, total, rows);
    state.counters["read_ms"] = benchmark::Counter(reading * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_ProfileUndo(benchmark::State &state)
{
    const int n = int(state.range(0));
    UndoDb &d = undoDb(0, n);
    const QString table = QStringLiteral("[profile components]"), key = QStringLiteral("[spec id]");
    double total = 0;
    for (auto _ : state) {
        const reference::ProfileWrites writes = reference::recordProfileWrites(*d.tankData, d.specId);
        {
            db::Transaction tx(d.engine);
            d.tankData->execute(QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ?"),
                                {qlonglong(d.specId)});
            tx.commit();
        }
        const auto t0 = std::chrono::steady_clock::now();
        const reference::ProfileUndo out = reference::undoProfileWrites(writes, d.specId);
        const double s = secondsSince(t0);
        state.SetIterationTime(s);
        total += s;
        if (!out.undone || !out.left.isEmpty() || d.count(*d.tankData, table, key, d.specId) != n) {
            state.SkipWithError("the undo did not put every component back");
            return;
        }
    }
    reportPerRow(state, total, n);
}

// A tank data file with a small shipped profile (first in the editor's list) and a big profile of
// the user's, added again whenever a run deleted it.
struct EditorDb {
    static inline const QString kSmall = QStringLiteral("AA Beside"), kBig = QStringLiteral("ZZ Big profile");
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *tankData = nullptr;
    int components = 0;

    explicit EditorDb(int componentCount) : components(componentCount)
    {
        tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        addProfile(kSmall, 20, false);
    }
    void addProfile(const QString &name, int count, bool user)
    {
        db::Transaction tx(engine);
        auto headers = tankData->openTable(QStringLiteral("profile names"));
        auto pcomp = tankData->openTable(QStringLiteral("profile components"));
        const long key = db::toLong(reporttest::gen::addRow(
            *headers, {{"Profile Name", name}, {"Type", "Partial"}, {"User", user ? -1 : 0}}));
        for (int c = 0; c < count; ++c)
            reporttest::gen::addRow(*pcomp, {{"spec id", qlonglong(key)}, {"Name", QStringLiteral("Chem %1").arg(c)},
                                             {"WT_FRACT", 0.01}, {"Weight", 0.01}, {"MOLWT", 90.0}});
        tx.commit();
        engine.endReads();
    }
    long count(const QString &sql, const QVariantList &params = {})
    {
        return db::toLong(tankData->openDynaset(sql, params)->value(0));
    }
    long rowsOfBig()
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM [profile names] INNER JOIN [profile components] ON "
                                    "[profile names].[Spec ID] = [profile components].[spec id] WHERE [Profile Name] = ?"),
                     {kBig});
    }
    void haveBig()
    {
        if (rowsOfBig() == 0) {
            tankData->execute(QStringLiteral("DELETE FROM [profile names] WHERE [Profile Name] = ?"), {kBig});
            addProfile(kBig, components, true);
        }
    }
};

std::map<int, std::unique_ptr<EditorDb>> &editorDbs()
{
    static std::map<int, std::unique_ptr<EditorDb>> dbs;
    return dbs;
}

EditorDb &editorDb(int components)
{
    auto &d = editorDbs()[components];
    if (!d)
        d = std::make_unique<EditorDb>(components);
    return *d;
}

// The question a run answers OK; any other message fails the benchmark.
QString &expectedQuestion()
{
    static QString q;
    return q;
}

// The process's CPU time (std::clock: to the microsecond, where getrusage counts clock ticks).
double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The editor as its menu item opens it, showing the first profile of its list (the small one).
std::unique_ptr<reference::frmProfile> openEditor(EditorDb &d)
{
    auto f = std::make_unique<reference::frmProfile>(nullptr, reference::RefDb{&d.engine, d.tankData->path()});
    f->Form_Load();
    f->show();
    QApplication::processEvents();
    return f;
}

// As a user picks a profile in the list.
void pick(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    QApplication::processEvents();
}

void closeEditor(std::unique_ptr<reference::frmProfile> &f, EditorDb &d)
{
    f.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d.engine.endReads();
}

void reportEditorFigures(benchmark::State &state, double cpu, double wall, long rows)
{
    reportPerRow(state, cpu, rows);
    state.counters["wall_ms"] = benchmark::Counter(wall * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_ShowProfile(benchmark::State &state)
{
    const int n = int(state.range(0));
    EditorDb &d = editorDb(n);
    d.haveBig();
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        auto f = openEditor(d);
        if (f->txtProfName->text() != EditorDb::kSmall) {
            state.SkipWithError("the editor did not open on the small profile");
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        pick(f->dbcboProfName, EditorDb::kBig);
        const double c = cpuSeconds() - c0;
        wall += secondsSince(t0);
        state.SetIterationTime(c);
        cpu += c;
        const bool shown = f->txtProfName->text() == EditorDb::kBig &&
                           f->lblCompXofX->text() == QStringLiteral("Component 1 of %1").arg(n);
        closeEditor(f, d);
        if (!shown) {
            state.SkipWithError("the big profile was not shown");
            return;
        }
    }
    reportEditorFigures(state, cpu, wall, n);
}

void BM_DeleteProfile(benchmark::State &state)
{
    const int n = int(state.range(0));
    EditorDb &d = editorDb(n);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        d.haveBig();
        auto f = openEditor(d);
        pick(f->dbcboProfName, EditorDb::kBig);
        expectedQuestion() = QStringLiteral("Are you sure you want to delete this profile?");
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        f->cmdDelete->click();
        QApplication::processEvents();
        const double c = cpuSeconds() - c0;
        wall += secondsSince(t0);
        expectedQuestion().clear();
        state.SetIterationTime(c);
        cpu += c;
        closeEditor(f, d);
        if (d.count(QStringLiteral("SELECT COUNT(*) FROM [profile names]")) != 1 ||
            d.count(QStringLiteral("SELECT COUNT(*) FROM [profile components]")) != 20) {
            state.SkipWithError("Delete Profile did not delete exactly the profile's rows");
            return;
        }
    }
    reportEditorFigures(state, cpu, wall, n);
}

double minimum(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}
double maximum(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

benchmark::internal::Benchmark *undoFigure(const char *name, void (*fn)(benchmark::State &), int size)
{
    return benchmark::RegisterBenchmark(name, fn)
        ->Arg(size)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", minimum)
        ->ComputeStatistics("max", maximum);
}

// The larger tank's undo may take seconds: one undo a repetition.
void registerUndoFigures(int mixtures, int profileComponents)
{
    struct Figure {
        const char *name;
        void (*fn)(benchmark::State &);
    };
    for (const Figure &f : {Figure{"BM_TankUndo", BM_TankUndo}, Figure{"BM_TankRewrite", BM_TankRewrite}}) {
        undoFigure(f.name, f.fn, mixtures);
        undoFigure(f.name, f.fn, mixtures * 10)->Iterations(1);
    }
    undoFigure("BM_ProfileUndo", BM_ProfileUndo, profileComponents);
}

// One run a repetition: each opens the editor afresh.
void registerEditorFigures(int components)
{
    for (int size : {components, components * 5, components * 20}) {
        undoFigure("BM_ShowProfile", BM_ShowProfile, size)->Iterations(1);
        undoFigure("BM_DeleteProfile", BM_DeleteProfile, size)->Iterations(1);
    }
}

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
        if (!expectedQuestion().isEmpty() && m.text == expectedQuestion())
            return ui::MsgResult::OK;
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return ui::MsgResult::OK;
    });
    const int mixtures = bench::takeSize(argc, argv, "undo-mixtures", 20);
    const int profileComponents = bench::takeSize(argc, argv, "profile-components", 500);
    const int editorComponents = bench::takeSize(argc, argv, "editor-components", 1000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerUndoFigures(mixtures, profileComponents);
    registerEditorFigures(editorComponents);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    undoDbs().clear(); // their folders go while the program still runs
    editorDbs().clear();
    return shown > 0 ? 1 : 0;
}
