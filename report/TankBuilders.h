#pragma once
// The detailed report's tanks built on worker threads, several at once. Each worker reads through
// connections of its own, opened read only on the same files, and builds a tank's element in a
// document of its own; it serializes the element, writes its page text and frees it on that same
// thread. The thread that writes the report takes the finished pieces in tank order. What a
// tank's pages show (messages, the busy pointer, the status text) is recorded on the worker and
// shown in its turn on the taking thread, so the user sees the same as when one thread builds.
#include "ReadWorkers.h"
#include "ReportInternal.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace report {

// One tank's finished piece.
struct TankPiece {
    QByteArray data;  // its element and the line break after it, as the data file holds them
    QByteArray page;  // its page text
    QString linkName; // what the index's link to it shows
    // What building it showed, in order, to show again on the window's thread.
    std::vector<std::function<void(ReportUi &)>> shown;
    std::exception_ptr failure; // what stopped the report at this tank
    Rows sums;                  // its summary rows, when the builders read them
    std::exception_ptr sumsFailure;
};

class TankBuilders : private WorkerOwner {
public:
    // Starts the workers; null when workers do not pay (readWorkerCount), or a database cannot
    // be opened a second time (not a file), and the caller builds the tanks itself. The caller's
    // connection must already hold its read lock (Engine::readAllNow), so that every worker reads
    // the same committed state.
    // With `withSums`, each piece also gets the tank's summary rows.
    static std::unique_ptr<TankBuilders> start(const ReportRequest &request, db::Database &client,
                                               db::Database &tankData, const std::vector<ChosenTank> &tanks,
                                               bool withSums);
    ~TankBuilders();
    TankBuilders(const TankBuilders &) = delete;
    TankBuilders &operator=(const TankBuilders &) = delete;

    // The piece of the next tank, in the order given, waiting until it is built.
    TankPiece next();
    bool buildsSums() const { return m_withSums; }

    // How many tanks may be in flight (built or being built, not yet taken) per worker; how
    // many workers there are: readWorkerCount (ReadWorkers.h).
    static constexpr int kInFlightPerWorker = 2;

private:
    TankBuilders(const ReportRequest &request, const std::vector<ChosenTank> &tanks, bool withSums);
    void buildAll(db::Database &client, db::Database &tankData);
    TankPiece build(db::Database &client, db::Database &tankData, long key, XmlDoc doc, XmlNode root) const;

    const ReportRequest &m_request;
    const std::vector<ChosenTank> &m_tanks;
    const bool m_withSums;

    size_t m_nextToBuild = 0;
    size_t m_nextToTake = 0;
    size_t m_maxInFlight = 0;
    std::map<size_t, TankPiece> m_built;
};

} // namespace report
