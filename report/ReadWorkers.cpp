#include "ReadWorkers.h"

#include "platform/core/Reporting.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <atomic>

namespace report {

namespace {
std::atomic<size_t> g_minWorkerTanks{0};
}

void setMinWorkerTanks(size_t tanks) { g_minWorkerTanks = tanks; }

int readWorkerCount(int cpus, size_t tanks)
{
    const size_t minTanks = g_minWorkerTanks ? g_minWorkerTanks.load() : kMinWorkerTanks;
    if (cpus <= 2 || tanks < minTanks)
        return 0;
    // One CPU is left to the thread that takes the work. Past four workers that thread is the
    // limit: more only cost CPU.
    return std::clamp(cpus - 1, 2, 4);
}

ReadConnections::ReadConnections(const QString &clientPath, const QString &tankDataPath)
    : m_engine(std::make_unique<db::Engine>())
{
    m_client = m_engine->open(clientPath);
    m_tankData = m_engine->open(tankDataPath);
    m_engine->setReadOnly();
}

ReadConnections::ReadConnections(const db::DatabaseShape &clientShape, const QString &tankDataPath)
    : m_engine(std::make_unique<db::Engine>())
{
    m_client = m_engine->openInMemory(clientShape);
    m_tankData = m_engine->open(tankDataPath);
    m_engine->refuseChangesOutside(*m_client);
}

ReadConnections::~ReadConnections() = default;

void ReadConnections::beginReading()
{
    try {
        m_reading = std::make_unique<db::Transaction>(*m_engine);
    } catch (const std::exception &) {
        // Each statement then takes the shared lock itself.
    }
}

ReadWorkerThreads::~ReadWorkerThreads() { join(); }

ReadWorkerThreads::Open ReadWorkerThreads::reopening(const QString &clientPath, const QString &tankDataPath)
{
    return [clientPath, tankDataPath] { return std::make_unique<ReadConnections>(clientPath, tankDataPath); };
}

bool ReadWorkerThreads::start(int count, Open open, Work work)
{
    if (count <= 0)
        return false;
    m_count = count;
    try {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this, open, work] { run(open, work); });
    } catch (const std::system_error &) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = true; // the threads started end without working
        m_cond.notify_all();
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [this] { return m_failed || m_opened == m_count; });
    if (m_failed) {
        lock.unlock();
        join();
        return false;
    }
    m_go = true;
    m_cond.notify_all();
    return true;
}

void ReadWorkerThreads::join()
{
    for (std::thread &t : m_threads)
        if (t.joinable())
            t.join();
    m_threads.clear();
}

void ReadWorkerThreads::run(const Open &open, const Work &work)
{
    // The connections, and the cursors and caches of this thread, live and die on it.
    std::unique_ptr<ReadConnections> connections;
    try {
        connections = open();
        connections->beginReading();
        // The shared locks now, once: a file held by a writer fails here, not in the middle of the work.
        connections->engine().readAllNow();
    } catch (const std::exception &) {
        connections.reset();
    }
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (connections)
            ++m_opened;
        else
            m_failed = true;
        m_cond.notify_all();
        m_cond.wait(lock, [this] { return m_failed || m_go; });
        if (!m_go)
            return;
    }
    work(*connections);
}

void WorkerOwner::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_cond.notify_all();
    }
    m_threads.join();
}

void RecordingUi::setTankFormLoading(bool on)
{
    add([on](ReportUi &ui) { ui.setTankFormLoading(on); }, false);
}
void RecordingUi::closeFittingsForm() { add([](ReportUi &ui) { ui.closeFittingsForm(); }); }
void RecordingUi::setBusyPointer(bool busy) { add([busy](ReportUi &ui) { ui.setBusyPointer(busy); }); }
void RecordingUi::openPage(const QString &path) { add([path](ReportUi &ui) { ui.openPage(path); }); }
void RecordingUi::messageBox(const QString &text) { add([text](ReportUi &ui) { ui.messageBox(text); }); }
void RecordingUi::reportKindChosen(const QString &kind) { add([kind](ReportUi &ui) { ui.reportKindChosen(kind); }); }

void RecordingUi::add(std::function<void(ReportUi &)> f, bool beyondLoading)
{
    m_shown.push_back(std::move(f));
    if (beyondLoading)
        ++m_beyondLoading;
}

CaptureScope::CaptureScope(Shown &shown, int *errors)
{
    m_capture.error = [&shown, errors](const ox::ReportedError &e) {
        if (errors)
            ++*errors;
        shown.push_back([e](ReportUi &) { ox::ReportError(e.where, e.number, e.description); });
    };
    m_capture.status = [&shown](const QString &text, bool busy) {
        shown.push_back([text, busy](ReportUi &) { ox::StatusMessage(text, busy); });
    };
    m_previous = ox::setThreadCapture(&m_capture);
}

CaptureScope::~CaptureScope() { ox::setThreadCapture(m_previous); }

} // namespace report
