#pragma once
// A report run's checks tried ahead on worker threads, while the run's own thread waits. Each
// worker checks tanks through connections of its own that refuse every change, and keeps of each
// tank only whether its check ran clean: no exception, no change tried (a change throws on those
// connections: an error row, a completed value, the schedule of a lone mixture), no error or
// status text reported, nothing asked of the window but the tank form's loading flag, and no
// problem flagged in the context at the end.
//
// A clean check changed nothing and found nothing. What it read is what the run's own check of
// that tank reads at its turn: a check reads only its tank's rows (tank, mixtures, components,
// fittings, found by the tank's key) and the reference data, and writes only its tank's rows and
// the error table, which no check reads; before the checks the run has changed nothing but the
// error table. Running it again on the run's thread would change nothing and find nothing, so the
// run checks there, in order and exactly as always, only the tanks not found clean.
#include "ReadWorkers.h"
#include "ReportRequest.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace db {
class Database;
}

namespace report {

class TankCheckers : private WorkerOwner {
public:
    // Starts the workers over `keys`. Null when workers do not pay (readWorkerCount), a database
    // cannot be opened a second time (not a file, or held by a writer) or no thread can be had:
    // the run then checks every tank itself.
    // The run's connection must hold the write lock, and have changed nothing a check reads, so
    // that the workers read what it does.
    static std::unique_ptr<TankCheckers> start(const ReportRequest &request, db::Database &client,
                                               db::Database &tankData, const std::vector<long> &keys);
    ~TankCheckers();
    TankCheckers(const TankCheckers &) = delete;
    TankCheckers &operator=(const TankCheckers &) = delete;

    // Waits until every tank was tried and ends the workers: their transactions and connections
    // are closed when it returns, so the run's connection can write again. `tried` is called on
    // this thread for each tank, in the order of the keys, as soon as it and those before it are
    // tried. Returns, by the keys' order, whether each tank's check ran clean.
    std::vector<bool> finish(const std::function<void(size_t index, bool clean)> &tried);

private:
    enum class Outcome : char { Pending, Clean, Unclean };

    TankCheckers(const ReportRequest &request, const std::vector<long> &keys);
    void checkAll(db::Database &client, db::Database &tankData);

    const ReportRequest &m_request;
    const std::vector<long> &m_keys;

    size_t m_nextToCheck = 0;
    std::vector<Outcome> m_outcomes;
};

} // namespace report
