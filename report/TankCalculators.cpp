#include "TankCalculators.h"

#include "TankCalc.h"

#include "emission/common/CalcContext.h"
#include "platform/core/UsableCpus.h"
#include "platform/db/Database.h"

namespace report {

namespace {

// The tables holding a tank's rows that its calculation reads, by the tank's key.
const QStringList &inputTables()
{
    static const QStringList tables{QStringLiteral("tank"), QStringLiteral("mixtures"), QStringLiteral("components"),
                                    QStringLiteral("fittings")};
    return tables;
}

// A worker's database in memory, of the client's shape, and the statements that fill and read it.
class Scratch {
public:
    explicit Scratch(db::Database &db)
        : m_db(db), m_error(db, QStringLiteral("error")), m_errorWrites(db, QStringLiteral("error")),
          m_emission(db, QStringLiteral("emission"))
    {
        for (const QString &table : inputTables()) {
            m_readers.push_back(std::make_unique<db::StoredRowsReader>(db, table));
            m_writers.push_back(std::make_unique<db::StoredRowsWriter>(db, table, true));
            m_writes.push_back(std::make_unique<db::TableWrites>(db, table));
        }
    }

    // Holds nothing but `rows`.
    void put(const TankRows &rows)
    {
        for (const QString &table : inputTables())
            db::clearTable(m_db, table);
        db::clearTable(m_db, QStringLiteral("emission"));
        db::clearTable(m_db, QStringLiteral("error"));
        for (size_t t = 0; t < rows.tables.size(); ++t)
            m_writers[t]->insert(rows.tables[t].second);
        for (auto &w : m_writes)
            w->mark();
        m_errorWrites.mark();
    }

    // What the calculation of `rows` changed here, after it ran clean; false when it added or
    // deleted a row of the tank, or an error row.
    bool collectChanges(const TankRows &rows, TankResult &result)
    {
        if (m_errorWrites.sinceMark() && !m_error.read().rows.empty())
            return false;
        for (size_t t = 0; t < rows.tables.size(); ++t) {
            // Only a table the calculation wrote to can hold a change.
            if (!m_writes[t]->sinceMark())
                continue;
            const auto &[table, before] = rows.tables[t];
            db::StoredRows after = m_readers[t]->read();
            if (after.rows.size() != before.rows.size() || after.columns != before.columns)
                return false;
            for (size_t r = 0; r < after.rows.size(); ++r) {
                db::StoredRow &row = after.rows[r];
                if (row.rowid != before.rows[r].rowid)
                    return false;
                std::vector<int> changed;
                for (size_t c = 0; c < row.values.size(); ++c)
                    if (!(row.values[c] == before.rows[r].values[c]))
                        changed.push_back(int(c));
                if (!changed.empty())
                    result.updates.push_back({table, after.columns, std::move(row), std::move(changed)});
            }
        }
        result.emission = m_emission.readMarkingDifferences();
        return true;
    }

private:
    db::Database &m_db;
    std::vector<std::unique_ptr<db::StoredRowsReader>> m_readers; // every row, by inputTables()
    std::vector<std::unique_ptr<db::StoredRowsWriter>> m_writers; // under their own row ids
    std::vector<std::unique_ptr<db::TableWrites>> m_writes;       // since the tank's rows were put
    db::StoredRowsReader m_error;
    db::TableWrites m_errorWrites;
    db::StoredRowsReader m_emission;
};

// Computes one tank in `scratch`; a result that is not clean when the calculation was not
// (TankCalculators.h). What it showed is recorded in `shown`.
TankResult computedAhead(emission::CalcContext &ctx, Scratch &scratch, Shown &shown, const ReportRequest &request,
                         const TankRows &rows)
{
    TankResult result;
    int errors = 0;
    try {
        CaptureScope capture(shown, &errors);
        scratch.put(rows);
        ctx.bTankErrors = false;
        if (!computeTank(ctx, request, rows.key) || ctx.bTankErrors || errors > 0)
            return TankResult{};
        result.clean = scratch.collectChanges(rows, result);
    } catch (...) {
        ctx.cancelPendingEdits();
        return TankResult{};
    }
    if (!result.clean || errors > 0)
        return TankResult{};
    result.shown = std::move(shown);
    return result;
}

} // namespace

TankCalculators::TankCalculators(const ReportRequest &request, emission::CalcContext &ctx, ReportUi &ui)
    : m_request(request), m_ctx(ctx), m_ui(ui), m_emission(ctx.client(), QStringLiteral("emission"), false)
{
    for (const QString &table : inputTables())
        m_tankRows.push_back(std::make_unique<db::StoredRowsReader>(ctx.client(), table, QStringLiteral("ID")));
}

std::unique_ptr<TankCalculators> TankCalculators::start(const ReportRequest &request, emission::CalcContext &ctx,
                                                        ReportUi &ui, size_t tanks)
{
    const int workers = readWorkerCount(ox::usableCpus(), tanks);
    if (workers == 0)
        return nullptr;
    std::unique_ptr<TankCalculators> c;
    std::shared_ptr<db::DatabaseShape> shape;
    try {
        c.reset(new TankCalculators(request, ctx, ui));
        shape = std::make_shared<db::DatabaseShape>(db::shapeOf(ctx.client()));
    } catch (const std::exception &) {
        return nullptr;
    }
    c->m_capacity = size_t(workers) * 4;
    const auto work = [p = c.get()](ReadConnections &connections) {
        // Outside a tank's calculation there is nothing to report, and a tank's own reports only
        // make it unclean.
        Shown ignored;
        CaptureScope capture(ignored);
        p->computeAll(connections.client(), connections.tankData());
    };
    const QString tankDataPath = ctx.tankData().path();
    const auto open = [shape, tankDataPath] { return std::make_unique<ReadConnections>(*shape, tankDataPath); };
    if (!c->m_threads.start(workers, open, work))
        return nullptr;
    return c;
}

TankCalculators::~TankCalculators() { stop(); }

void TankCalculators::submit(long key)
{
    TankRows rows;
    rows.key = key;
    for (size_t t = 0; t < m_tankRows.size(); ++t)
        rows.tables.emplace_back(inputTables()[qsizetype(t)], m_tankRows[t]->read(key));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.emplace_back(std::move(rows), std::nullopt);
    m_cond.notify_all();
}

TankResult TankCalculators::take()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [this] { return !m_queue.empty() && m_queue.front().second.has_value(); });
    TankResult result = std::move(*m_queue.front().second);
    m_queue.pop_front();
    ++m_taken;
    return result;
}

void TankCalculators::write(long key, const TankResult &result)
{
    for (const auto &show : result.shown)
        show(m_ui);
    for (const TankResult::Update &u : result.updates)
        db::updateStoredRow(m_ctx.client(), u.table, u.columns, u.row, u.changed);
    m_ctx.deleteEmissionRows(key);
    m_emission.insert(result.emission);
}

void TankCalculators::computeAll(db::Database &client, db::Database &tankData)
{
    // What a tank's calculation shows (the window's busy pointer, the status text, ...), in order.
    Shown shown;
    RecordingUi ui(shown);
    std::unique_ptr<emission::CalcContext> ctx;
    std::unique_ptr<Scratch> scratch;
    try {
        ctx = std::make_unique<emission::CalcContext>(client, tankData, &ui);
        scratch = std::make_unique<Scratch>(client);
    } catch (const std::exception &) {
        // Every tank this worker takes then comes back unclean, to be computed by the run.
        scratch.reset();
    }
    for (;;) {
        size_t number = 0;
        const TankRows *rows = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cond.wait(lock, [this] { return m_stop || m_nextToCompute < m_taken + m_queue.size(); });
            if (m_stop)
                return;
            // Elements of a deque stay where they are while others are added or taken from the
            // front, and this one is taken back only once its result is in.
            number = m_nextToCompute++;
            rows = &m_queue[number - m_taken].first;
        }
        shown.clear();
        TankResult result = scratch ? computedAhead(*ctx, *scratch, shown, m_request, *rows) : TankResult{};
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue[number - m_taken].second = std::move(result);
        m_cond.notify_all();
    }
}

} // namespace report
