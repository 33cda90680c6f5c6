#include "TankBuilders.h"

#include "ReportFormat.h"
#include "TankPage.h"

#include "platform/core/Reporting.h"
#include "platform/db/Database.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/dict.h>

#include <algorithm>

namespace report {

namespace {

// Records what the pages ask of the window, to be asked again on the window's thread.
class RecordingUi : public ReportUi {
public:
    explicit RecordingUi(std::vector<std::function<void(ReportUi &)>> &shown) : m_shown(shown) {}
    void setTankFormLoading(bool on) override { add([on](ReportUi &ui) { ui.setTankFormLoading(on); }); }
    void closeFittingsForm() override { add([](ReportUi &ui) { ui.closeFittingsForm(); }); }
    void setBusyPointer(bool busy) override { add([busy](ReportUi &ui) { ui.setBusyPointer(busy); }); }
    void openPage(const QString &path) override { add([path](ReportUi &ui) { ui.openPage(path); }); }
    void messageBox(const QString &text) override { add([text](ReportUi &ui) { ui.messageBox(text); }); }
    void reportKindChosen(const QString &kind) override { add([kind](ReportUi &ui) { ui.reportKindChosen(kind); }); }

private:
    void add(std::function<void(ReportUi &)> f) { m_shown.push_back(std::move(f)); }
    std::vector<std::function<void(ReportUi &)>> &m_shown;
};

// While it lives, the errors and status texts reported on this thread are recorded with the
// window's calls, in one order.
class CaptureScope {
public:
    explicit CaptureScope(std::vector<std::function<void(ReportUi &)>> &shown)
    {
        m_capture.error = [&shown](const ox::ReportedError &e) {
            shown.push_back([e](ReportUi &) { ox::ReportError(e.where, e.number, e.description); });
        };
        m_capture.status = [&shown](const QString &text, bool busy) {
            shown.push_back([text, busy](ReportUi &) { ox::StatusMessage(text, busy); });
        };
        m_previous = ox::setThreadCapture(&m_capture);
    }
    ~CaptureScope() { ox::setThreadCapture(m_previous); }
    CaptureScope(const CaptureScope &) = delete;
    CaptureScope &operator=(const CaptureScope &) = delete;

private:
    ox::ThreadCapture m_capture;
    ox::ThreadCapture *m_previous = nullptr;
};

// Frees what a tank left under the worker's root, on the thread that made it.
void clearChildren(XmlNode root)
{
    while (XmlNode n = root->children) {
        xmlUnlinkNode(n);
        xmlFreeNode(n);
    }
}

} // namespace

int TankBuilders::workerCount(unsigned cores)
{
    // One core is left to the thread that writes the files. Past four workers that thread is
    // the limit: more only cost CPU.
    return cores <= 1 ? 1 : std::clamp(int(cores) - 1, 2, 4);
}

TankBuilders::TankBuilders(const ReportRequest &request, db::Database &client, db::Database &tankData,
                           const std::vector<ChosenTank> &tanks, bool withSums)
    : m_request(request), m_clientPath(client.path()), m_tankDataPath(tankData.path()), m_tanks(tanks),
      m_withSums(withSums)
{
}

std::unique_ptr<TankBuilders> TankBuilders::start(const ReportRequest &request, db::Database &client,
                                                  db::Database &tankData, const std::vector<ChosenTank> &tanks,
                                                  bool withSums)
{
    xmlInitParser(); // once, before threads use the library
    std::unique_ptr<TankBuilders> b(new TankBuilders(request, client, tankData, tanks, withSums));
    b->m_workers = workerCount(std::thread::hardware_concurrency());
    b->m_maxInFlight = size_t(b->m_workers) * kInFlightPerWorker;
    try {
        for (int i = 0; i < b->m_workers; ++i)
            b->m_threads.emplace_back([p = b.get()] { p->run(); });
    } catch (const std::system_error &) {
        b->stop(); // no thread to be had: this thread builds
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(b->m_mutex);
    b->m_cond.wait(lock, [&] { return b->m_openFailed || b->m_opened == b->m_workers; });
    if (b->m_openFailed) {
        lock.unlock();
        b->stop();
        return nullptr;
    }
    return b;
}

TankBuilders::~TankBuilders() { stop(); }

void TankBuilders::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_cond.notify_all();
    }
    for (std::thread &t : m_threads)
        if (t.joinable())
            t.join();
    m_threads.clear();
}

TankPiece TankBuilders::next()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [this] { return m_built.count(m_nextToTake) > 0; });
    auto it = m_built.find(m_nextToTake);
    TankPiece piece = std::move(it->second);
    m_built.erase(it);
    ++m_nextToTake;
    m_cond.notify_all(); // room for another tank
    return piece;
}

void TankBuilders::run()
{
    // The connections, and the cursors and caches of this thread, live and die on it.
    std::unique_ptr<db::Engine> engine;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
    try {
        engine = std::make_unique<db::Engine>();
        client = engine->open(m_clientPath);
        tankData = engine->open(m_tankDataPath);
        engine->setReadOnly();
    } catch (const std::exception &) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_openFailed = true;
        m_cond.notify_all();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_opened;
        m_cond.notify_all();
    }
    buildAll(*client, *tankData);
}

void TankBuilders::buildAll(db::Database &client, db::Database &tankData)
{
    // One read transaction, as the report's own connection holds; it only reads.
    std::unique_ptr<db::Transaction> reading;
    try {
        reading = std::make_unique<db::Transaction>(client.engine());
    } catch (const std::exception &) {
        // Each statement then takes the shared lock itself; the report's lock keeps the state.
    }
    ChemOptCache chemCache;
    SeekTables seekTables;
    FixedLocaleScope numbers;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")), xmlFreeDoc);
    // Element and attribute names kept once in the document's dictionary, not copied per node:
    // a tank's pages make many thousands of nodes of a few dozen names.
    doc->dict = xmlDictCreate();
    XmlNode root = xmlNewDocNode(doc.get(), nullptr, reinterpret_cast<const xmlChar *>("REPORT"), nullptr);
    xmlDocSetRootElement(doc.get(), root);
    for (;;) {
        size_t i = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cond.wait(lock, [this] {
                return m_stop || (m_nextToBuild < m_tanks.size() && m_nextToBuild < m_nextToTake + m_maxInFlight);
            });
            if (m_stop)
                return;
            i = m_nextToBuild++;
        }
        TankPiece piece = build(client, tankData, m_tanks[i].key, doc.get(), root);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_built.emplace(i, std::move(piece));
        m_cond.notify_all();
    }
}

TankPiece TankBuilders::build(db::Database &client, db::Database &tankData, long key, XmlDoc doc, XmlNode root) const
{
    TankPiece piece;
    try {
        {
            RecordingUi ui(piece.shown);
            CaptureScope capture(piece.shown);
            const XmlNode tank = addTankElement(ui, m_request, client, tankData, key, doc, root);
            for (XmlNode n = root->children; n; n = n->next)
                piece.data += serializeNode(n);
            appendTankPage(piece.page, tank);
            piece.linkName = linkNameOf(tank);
        }
        clearChildren(root);
    } catch (...) {
        clearChildren(root);
        piece.failure = std::current_exception();
        return piece;
    }
    if (m_withSums) {
        try {
            piece.sums = summaryRows(client, key);
        } catch (...) {
            piece.sumsFailure = std::current_exception();
        }
    }
    return piece;
}

} // namespace report
