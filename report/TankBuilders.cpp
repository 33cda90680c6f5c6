#include "TankBuilders.h"

#include "ReadWorkers.h"
#include "ReportFormat.h"
#include "TankPage.h"

#include "platform/core/UsableCpus.h"
#include "platform/db/Database.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/dict.h>

namespace report {

namespace {

// Frees what a tank left under the worker's root, on the thread that made it.
void clearChildren(XmlNode root)
{
    while (XmlNode n = root->children) {
        xmlUnlinkNode(n);
        xmlFreeNode(n);
    }
}

} // namespace

TankBuilders::TankBuilders(const ReportRequest &request, const std::vector<ChosenTank> &tanks, bool withSums)
    : m_request(request), m_tanks(tanks), m_withSums(withSums)
{
}

std::unique_ptr<TankBuilders> TankBuilders::start(const ReportRequest &request, db::Database &client,
                                                  db::Database &tankData, const std::vector<ChosenTank> &tanks,
                                                  bool withSums)
{
    xmlInitParser(); // once, before threads use the library
    std::unique_ptr<TankBuilders> b(new TankBuilders(request, tanks, withSums));
    const int workers = readWorkerCount(ox::usableCpus(), tanks.size());
    b->m_maxInFlight = size_t(workers) * kInFlightPerWorker;
    // When no thread or second connection can be had, this thread builds.
    if (!b->m_threads.start(workers, ReadWorkerThreads::reopening(client.path(), tankData.path()),
                            [p = b.get()](ReadConnections &c) { p->buildAll(c.client(), c.tankData()); }))
        return nullptr;
    return b;
}

TankBuilders::~TankBuilders() { stop(); }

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

void TankBuilders::buildAll(db::Database &client, db::Database &tankData)
{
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
