#pragma once
// What the report's worker threads share. A worker reads the databases through a connection of
// its own, opened on its thread on the same files and refusing every change to them, so that
// nothing it does can alter what the user's own connection holds (a worker that computes writes
// only to a database in memory of its own). What the work asks of the window, and the
// errors and status texts it reports, are recorded on the worker instead of shown: the thread
// that owns the window shows them in their turn, or the work's caller judges them.
#include "ReportRequest.h"

#include "platform/core/Reporting.h"

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace db {
class Database;
class Engine;
class Transaction;
struct DatabaseShape;
} // namespace db

namespace report {

// How many workers to start for `tanks` tanks in a process that may use `cpus` CPUs; 0: none,
// the calling thread does the work. A worker copies what it reads and computes, and starting the
// workers (their connections, caches and memory) costs as much as some dozens of tanks: on one or
// two CPUs the copies cost more than the threads save, and below kMinWorkerTanks tanks the start
// does. Fewer than two workers never pay: the one would compute more slowly than the run alone.
int readWorkerCount(int cpus, size_t tanks);
constexpr size_t kMinWorkerTanks = 128;
// For tests of the workers over a small fixture: workers start from `tanks` tanks (0: from
// kMinWorkerTanks again).
void setMinWorkerTanks(size_t tanks);

// The client and tank reference databases opened again on the calling thread, the files read
// only. Everything is closed, on that thread, when it is destroyed.
class ReadConnections {
public:
    // Throws when a file cannot be opened a second time (a database that is no file).
    ReadConnections(const QString &clientPath, const QString &tankDataPath);
    // A client database of `clientShape` in memory, empty, which only this connection sees and
    // may change, and the tank reference file, read only.
    ReadConnections(const db::DatabaseShape &clientShape, const QString &tankDataPath);
    ~ReadConnections();
    ReadConnections(const ReadConnections &) = delete;
    ReadConnections &operator=(const ReadConnections &) = delete;

    db::Engine &engine() const { return *m_engine; }
    db::Database &client() const { return *m_client; }
    db::Database &tankData() const { return *m_tankData; }

    // One read transaction for the work, so the statements do not each take and drop the shared
    // lock. When it cannot begin, each statement takes the lock itself.
    void beginReading();

private:
    std::unique_ptr<db::Engine> m_engine;
    db::Database *m_client = nullptr;
    db::Database *m_tankData = nullptr;
    std::unique_ptr<db::Transaction> m_reading; // ends before the engine closes
};

// Worker threads that each open the databases read only, take their shared locks, and only when
// every one of them has, run the owner's work with their connections. The work returns when the
// owner tells it to (under the owner's own lock); the connections are closed on their thread.
class ReadWorkerThreads {
public:
    using Work = std::function<void(ReadConnections &)>;
    using Open = std::function<std::unique_ptr<ReadConnections>()>;
    ReadWorkerThreads() = default;
    ~ReadWorkerThreads();
    ReadWorkerThreads(const ReadWorkerThreads &) = delete;
    ReadWorkerThreads &operator=(const ReadWorkerThreads &) = delete;

    // Starts `count` threads, each opening its connections with `open` on its own thread. False
    // when `count` is 0, no thread can be had, or a file cannot be opened a second time or
    // locked: no work has run then, and every thread started has ended.
    bool start(int count, Open open, Work work);
    // The two files opened again, read only.
    static Open reopening(const QString &clientPath, const QString &tankDataPath);
    // Waits until every thread has ended.
    void join();

private:
    void run(const Open &open, const Work &work);

    std::mutex m_mutex;
    std::condition_variable m_cond;
    int m_count = 0;
    int m_opened = 0; // threads whose connections are open and reading
    bool m_failed = false;
    bool m_go = false; // every thread opened: the work may run
    std::vector<std::thread> m_threads;
};

// What the owner of worker threads shares with them: one lock, one signal, and the word to stop.
// An owner gives the word with stop(), which returns once every thread has ended, before its own
// members go.
class WorkerOwner {
protected:
    WorkerOwner() = default;
    ~WorkerOwner() = default;
    void stop();

    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_stop = false; // under m_mutex
    ReadWorkerThreads m_threads;
};

// What was asked of the window or reported on a worker, in order, to be shown again on the
// window's thread.
using Shown = std::vector<std::function<void(ReportUi &)>>;

// Records what the work asks of the window.
class RecordingUi : public ReportUi {
public:
    explicit RecordingUi(Shown &shown) : m_shown(shown) {}
    void setTankFormLoading(bool on) override;
    void closeFittingsForm() override;
    void setBusyPointer(bool busy) override;
    void openPage(const QString &path) override;
    void messageBox(const QString &text) override;
    void reportKindChosen(const QString &kind) override;
    // How many calls so far asked for more than the tank form's loading flag, which only guards
    // the form against a calculation's own moves and shows nothing.
    int asksBeyondLoading() const { return m_beyondLoading; }

private:
    void add(std::function<void(ReportUi &)> f, bool beyondLoading = true);
    Shown &m_shown;
    int m_beyondLoading = 0;
};

// While it lives, the errors and status texts reported on this thread are recorded in `shown`,
// and the errors counted in `errors` when given.
class CaptureScope {
public:
    explicit CaptureScope(Shown &shown, int *errors = nullptr);
    ~CaptureScope();
    CaptureScope(const CaptureScope &) = delete;
    CaptureScope &operator=(const CaptureScope &) = delete;

private:
    ox::ThreadCapture m_capture;
    ox::ThreadCapture *m_previous = nullptr;
};

} // namespace report
