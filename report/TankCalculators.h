#pragma once
// A report run's calculation of tanks done ahead on worker threads, while the run's own thread
// writes the results of the tanks before. The run's thread reads each tank's rows (tank,
// mixtures, components, fittings, by the tank's key) as its connection holds them and hands
// them over; a worker puts them in a database of the client's shape in memory that only it
// sees, computes the tank there exactly as the run would (TankCalc.h), with the tank reference
// file read only, and hands back what the calculation changed: the values it wrote in those
// rows (only the tables it wrote to are read back), and the tank's emission rows, each marked with
// what differs from the row before. The run's thread writes them in the tank's turn.
//
// Only a clean calculation is handed back: no exception, no problem flagged, no error row, no
// error reported, no row of the tank added or deleted but emission rows. What it asked of the
// window and the status texts it showed come back with it, to be shown in the tank's turn.
//
// A tank's calculation reads only its own rows and the reference data, and writes only its own
// rows and the error table; so the copy gives it what the run's connection would at the tank's
// turn (the tanks computed before changed no row of it), and what it wrote there is what it
// would write in the file. Of what a calculation asks of the window, only closing the fittings
// editor could write a row (the editor's unsaved one), and that editor is application-modal: no
// run can start while it is open. A tank whose calculation was not clean is computed again on
// the run's thread, as always.
#include "ReadWorkers.h"
#include "ReportRequest.h"

#include "platform/db/StoredRows.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace emission {
class CalcContext;
}

namespace report {

// A tank's rows, as read for a calculation.
struct TankRows {
    long key = 0;
    std::vector<std::pair<QString, db::StoredRows>> tables;
};

// What a clean calculation of a tank changed.
struct TankResult {
    struct Update {
        QString table;
        QStringList columns;
        db::StoredRow row;
        std::vector<int> changed; // positions in `columns`
    };
    bool clean = false;
    Shown shown; // what the calculation asked of the window and reported, in order
    std::vector<Update> updates;
    db::StoredRows emission; // the tank's emission rows in the order they were added
};

class TankCalculators : private WorkerOwner {
public:
    // Starts the workers for the run of `request` over `tanks` tanks, whose context reads the
    // tanks' rows and writes their results on the run's connection, and whose window `ui` shows
    // what they showed. Null when workers do not pay (readWorkerCount), no thread can be had or
    // the reference file cannot be opened a second time: the run then computes every tank itself.
    static std::unique_ptr<TankCalculators> start(const ReportRequest &request, emission::CalcContext &ctx,
                                                  ReportUi &ui, size_t tanks);
    ~TankCalculators();
    TankCalculators(const TankCalculators &) = delete;
    TankCalculators &operator=(const TankCalculators &) = delete;

    // How many tanks may be handed over and not yet taken back.
    size_t capacity() const { return m_capacity; }
    // Reads the rows of tank `key` as the run's connection holds them now and hands them over.
    void submit(long key);
    // Waits for the result of the earliest tank handed over and not yet taken back.
    TankResult take();
    // Shows what a clean result of tank `key` showed and writes it through the run's context, as
    // its calculation there would have.
    void write(long key, const TankResult &result);

private:
    TankCalculators(const ReportRequest &request, emission::CalcContext &ctx, ReportUi &ui);
    void computeAll(db::Database &client, db::Database &tankData);

    const ReportRequest &m_request;
    emission::CalcContext &m_ctx;
    ReportUi &m_ui;
    std::vector<std::unique_ptr<db::StoredRowsReader>> m_tankRows; // by the tank's key, per input table
    db::StoredRowsWriter m_emission;
    size_t m_capacity = 0;

    // Tanks handed over and not yet taken back, in order, each with its result once it is in.
    std::deque<std::pair<TankRows, std::optional<TankResult>>> m_queue;
    size_t m_taken = 0;         // tanks taken back: the number of the one at the front of m_queue
    size_t m_nextToCompute = 0; // the number of the next tank no worker took yet
};

} // namespace report
