#include "TankCheckers.h"

#include "ReadWorkers.h"
#include "RunChecks.h"

#include "emission/common/CalcContext.h"
#include "emission/validation/CalcInputs.h"
#include "platform/core/UsableCpus.h"
#include "platform/db/Database.h"

namespace report {

namespace {

// Checks one tank on a worker; true when the check ran clean (TankCheckers.h).
bool checkedClean(emission::CalcContext &ctx, emission::CalcInputCheck &inputs, const RecordingUi &ui,
                  const ReportRequest &request, long key)
{
    const int asked = ui.asksBeyondLoading();
    Shown reported;
    try {
        CaptureScope capture(reported);
        ctx.bTankErrors = false;
        checkTank(ctx, inputs, request, key);
    } catch (...) {
        // A change refused by the read-only connection ends here too.
        ctx.cancelPendingEdits();
        return false;
    }
    return !ctx.bTankErrors && reported.empty() && ui.asksBeyondLoading() == asked;
}

} // namespace

TankCheckers::TankCheckers(const ReportRequest &request, const std::vector<long> &keys)
    : m_request(request), m_keys(keys), m_outcomes(keys.size(), Outcome::Pending)
{
}

std::unique_ptr<TankCheckers> TankCheckers::start(const ReportRequest &request, db::Database &client,
                                                  db::Database &tankData, const std::vector<long> &keys)
{
    std::unique_ptr<TankCheckers> c(new TankCheckers(request, keys));
    const auto work = [p = c.get()](ReadConnections &connections) {
        // Nothing reported on this thread reaches the run's handlers: outside a tank's check
        // there is nothing to report, and a tank's own reports only make it unclean.
        Shown ignored;
        CaptureScope capture(ignored);
        p->checkAll(connections.client(), connections.tankData());
    };
    if (!c->m_threads.start(readWorkerCount(ox::usableCpus(), keys.size()), ReadWorkerThreads::reopening(client.path(), tankData.path()), work))
        return nullptr;
    return c;
}

TankCheckers::~TankCheckers() { stop(); }

std::vector<bool> TankCheckers::finish(const std::function<void(size_t index, bool clean)> &tried)
{
    std::vector<bool> clean(m_keys.size(), false);
    size_t reached = 0;
    while (reached < m_keys.size()) {
        std::vector<std::pair<size_t, bool>> now;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cond.wait(lock, [&] { return m_outcomes[reached] != Outcome::Pending; });
            for (; reached < m_keys.size() && m_outcomes[reached] != Outcome::Pending; ++reached)
                now.emplace_back(reached, m_outcomes[reached] == Outcome::Clean);
        }
        for (const auto &[i, ok] : now) {
            clean[i] = ok;
            tried(i, ok);
        }
    }
    stop();
    return clean;
}

void TankCheckers::checkAll(db::Database &client, db::Database &tankData)
{
    Shown asked; // what the checks asked of the window: only counted (RecordingUi)
    RecordingUi ui(asked);
    emission::CalcContext ctx(client, tankData, &ui);
    emission::CalcInputCheck inputs(ctx);
    for (;;) {
        size_t i = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop || m_nextToCheck >= m_keys.size())
                return;
            i = m_nextToCheck++;
        }
        asked.clear();
        const bool clean = checkedClean(ctx, inputs, ui, m_request, m_keys[i]);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outcomes[i] = clean ? Outcome::Clean : Outcome::Unclean;
        m_cond.notify_all();
    }
}

} // namespace report
