#include "ReportXml.h"

#include "platform/core/UsableCpus.h"
#include "platform/db/DbError.h"
#include "platform/xslt/ApplyStylesheet.h"
#include "platform/xslt/XmlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#endif

namespace report {

namespace {

constexpr int ErrFileAccess = 75; // Path/File access error

[[noreturn]] void fileError(const QString &what)
{
    throw db::DbError(ErrFileAccess, QStringLiteral("Path/File access error: ") + what);
}

// The report's files are written without Qt's buffer: a write the disk refuses fails at once, with
// the system's reason, rather than at a later flush that forgets it.
constexpr QIODevice::OpenMode kWriteMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

// The error of a file that could not be opened or written, with the system's reason ("No space
// left on device").
db::DbError accessError(const QString &path, const QFileDevice &file)
{
    QString text = QStringLiteral("Path/File access error: ") + path;
    if (file.error() != QFileDevice::NoError)
        text += QStringLiteral(": ") + file.errorString();
    return db::DbError(ErrFileAccess, text);
}
[[noreturn]] void fileError(const QString &path, const QFileDevice &file) { throw accessError(path, file); }

// Writes all of `bytes`. A write the disk takes only in part is tried again for the rest, so that
// a failure is the system's refusal with its reason (a short write sets no error).
bool writeAll(QFileDevice &file, const QByteArray &bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
[[noreturn]] void fileError(const QFileDevice &file) { fileError(file.fileName(), file); }

const xmlChar *x(const QByteArray &b) { return reinterpret_cast<const xmlChar *>(b.constData()); }

// The node as the data files hold it.
void serializeInto(QByteArray &out, xmlNodePtr n) { xslt::appendNode(out, n); }

const QByteArray kDeclaration = "<?xml version=\"1.0\"?>\r\n";

// The parameters as libxslt takes them: name, quoted string value, ..., null.
class XsltParams {
public:
    explicit XsltParams(const PageParams &params)
    {
        for (const auto &[name, value] : params) {
            m_texts.push_back(name);
            QString v = value;
            v.remove(QLatin1Char('\'')); // our own texts; a quote would end the string
            m_texts.push_back("'" + v.toUtf8() + "'");
        }
        for (const QByteArray &t : m_texts)
            m_pointers.push_back(t.constData());
        m_pointers.push_back(nullptr);
    }
    const char **get() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_texts;
    std::vector<const char *> m_pointers;
};
const QByteArray kMainOpen = "<main class=\"report\">";
const QByteArray kMainClose = "</main>";

// Elements that give every page chunk its context; everything else at the top level is a chunk.
bool isContextElement(xmlNodePtr n)
{
    if (n->type != XML_ELEMENT_NODE)
        return false;
    const QByteArray name(reinterpret_cast<const char *>(n->name));
    return name == "TYPE" || name == "TimePeriod";
}

} // namespace

XmlNode AddXmlElement(XmlDoc doc, XmlNode parent, const QString &name, const QString &text)
{
    XmlNode e = AddBareElement(doc, parent, name, text);
    AddLineBreak(doc, parent);
    return e;
}

namespace {

// The UTF-8 text of a QString as a C string: texts without surrogates or NULs (names, figures,
// labels) are encoded into a buffer on the stack, anything else goes through the full conversion.
class Utf8 {
public:
    explicit Utf8(const QString &s)
    {
        if (!encodeShort(s)) {
            m_long = s.toUtf8();
            m_ptr = m_long.constData();
        }
    }
    const xmlChar *get() const { return reinterpret_cast<const xmlChar *>(m_ptr); }

private:
    bool encodeShort(const QString &s)
    {
        const qsizetype n = s.size();
        if (n >= qsizetype(sizeof m_buf) / 3)
            return false;
        const char16_t *u = reinterpret_cast<const char16_t *>(s.constData());
        char *out = m_buf;
        qsizetype i = 0;
        for (; i < n && u[i] > 0 && u[i] < 0x80; ++i) // the usual all-ASCII text
            *out++ = char(u[i]);
        for (; i < n; ++i) {
            const char16_t c = u[i];
            if (c == 0 || (c >= 0xD800 && c < 0xE000))
                return false;
            if (c < 0x80) {
                *out++ = char(c);
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else {
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            }
        }
        *out = '\0';
        m_ptr = m_buf;
        return true;
    }

    char m_buf[192];
    QByteArray m_long;
    const char *m_ptr = nullptr;
};

} // namespace

XmlNode AddBareElement(XmlDoc doc, XmlNode parent, const QString &name, const QString &text)
{
    // A raw node takes its text as one plain text child (no entity parsing).
    XmlNode e = text.isEmpty() ? xmlNewDocNode(doc, nullptr, Utf8(name).get(), nullptr)
                               : xmlNewDocRawNode(doc, nullptr, Utf8(name).get(), Utf8(text).get());
    if (!e)
        throw db::DbError(7, QStringLiteral("Out of memory"));
    xmlAddChild(parent, e);
    return e;
}

void AddXmlAttribute(XmlDoc doc, XmlNode element, const QString &name, const QString &value)
{
    // xmlSetProp keeps the place of an attribute it replaces and stores the value as a plain
    // text node (no entity parsing).
    const Utf8 n(name);
    const char *key = reinterpret_cast<const char *>(n.get());
    for (xmlAttrPtr a = element->properties; a; a = a->next) {
        if (!a->ns && std::strcmp(reinterpret_cast<const char *>(a->name), key) == 0) {
            xmlSetProp(element, n.get(), Utf8(value).get());
            return;
        }
    }
    AppendXmlAttribute(doc, element, name, value);
}

void AppendXmlAttribute(XmlDoc, XmlNode element, const QString &name, const QString &value)
{
    // Stored like xmlSetProp stores a new one: a plain text node, after the others.
    xmlNewProp(element, Utf8(name).get(), Utf8(value).get());
}

void AddLineBreak(XmlDoc doc, XmlNode parent)
{
    // A fresh node each time; xmlAddChild may merge it into a text node just before it.
    xmlAddChild(parent, xmlNewDocText(doc, reinterpret_cast<const xmlChar *>("\r\n")));
}

QString linkNameOf(XmlNode element)
{
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char *>(c->name), "TankName") == 0) {
            xmlChar *t = xmlNodeGetContent(c);
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(t));
            xmlFree(t);
            return name;
        }
    return QString();
}

QByteArray serializeNode(XmlNode node)
{
    QByteArray out;
    serializeInto(out, node);
    return out;
}

// -- page rendering ---------------------------------------------------------------------------

// Serializes each finished top-level element for the data file and renders it through the page's
// stylesheet on a few worker threads, so the chunks of several tanks are handled at once while the
// next tank is read and built. Results are written in the order the chunks were added; the
// number of chunks in flight is bounded, so memory stays bounded by a few tanks. A chunk whose
// page text a direct writer makes is written on the adding thread instead (addWrittenHere).
class ChunkPipeline {
public:
    // Receives finished chunks in order: their data text and their page text.
    using Sink = std::function<void(const QByteArray &data, const QByteArray &page)>;

    // Without a stylesheet the workers only serialize the data of each chunk. Chunks named like
    // `direct.element` get their page text from `direct.write` instead of the stylesheet.
    ChunkPipeline(const QString &stylesheetPath, const DirectPage &direct)
        : m_direct(direct), m_stylesheetPath(stylesheetPath)
    {
        xmlInitParser();
        if (!stylesheetPath.isEmpty()) {
            const QByteArray p = QFile::encodeName(stylesheetPath);
            if (!QFile::exists(stylesheetPath))
                fileError(QStringLiteral("the page stylesheet %1 is missing").arg(stylesheetPath));
            m_style = xsltParseStylesheetFile(x(p));
            if (!m_style)
                fileError(QStringLiteral("the page stylesheet %1 cannot be read").arg(stylesheetPath));
        }
        // One CPU is left to the thread that builds the chunks; with none to spare, it renders them too.
        m_workerCount = std::clamp(ox::usableCpus() - 1, 0, 3);
        m_maxInFlight = size_t(std::max(m_workerCount, 1)) * 3;
    }
    ~ChunkPipeline()
    {
        stop();
        for (Slot *s : m_slots) {
            if (s->doc)
                xmlFreeDoc(s->doc);
            else if (s->chunk)
                xmlFreeNode(s->chunk);
            delete s;
        }
        freeStyles();
    }

    bool renders() const { return m_style != nullptr; }

    // True for a chunk whose page text the direct writer makes.
    bool writesDirectly(xmlNodePtr chunk) const
    {
        return m_direct.write && chunk && chunk->type == XML_ELEMENT_NODE &&
               m_direct.element == reinterpret_cast<const char *>(chunk->name);
    }
    // The page text of a top-level element of a document with the context elements.
    QByteArray pageOf(const std::vector<xmlNodePtr> &context, xmlNodePtr element) const
    {
        QByteArray body;
        if (writesDirectly(element)) {
            m_direct.write(body, element);
            return body;
        }
        xmlDocPtr d = chunkDoc(context, xmlCopyNode(element, 1));
        try {
            body = middle(render(d));
        } catch (...) {
            xmlFreeDoc(d);
            throw;
        }
        xmlFreeDoc(d);
        return body;
    }

    // Renders a chunk doc on the calling (owning) thread and returns the whole HTML text.
    QByteArray render(xmlDocPtr doc, const char **params = nullptr) const { return render(m_style, doc, params); }
    static QByteArray render(xsltStylesheetPtr style, xmlDocPtr doc, const char **params = nullptr)
    {
        std::optional<QByteArray> out = xslt::applyStylesheet(style, doc, params);
        if (!out)
            fileError(QStringLiteral("the page could not be made from the stylesheet"));
        return *out;
    }

    static QByteArray middle(const QByteArray &html)
    {
        const qsizetype a = html.indexOf(kMainOpen);
        const qsizetype b = html.lastIndexOf(kMainClose);
        if (a < 0 || b < a)
            return html;
        return html.mid(a + kMainOpen.size(), b - a - kMainOpen.size());
    }

    // A document of the context elements and, when given, one chunk element, which it takes
    // over (it is unlinked from its own document and freed with this one).
    static xmlDocPtr chunkDoc(const std::vector<xmlNodePtr> &context, xmlNodePtr chunk)
    {
        xmlDocPtr d = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
        xmlNodePtr r = xmlNewDocNode(d, nullptr, reinterpret_cast<const xmlChar *>("REPORT"), nullptr);
        xmlDocSetRootElement(d, r);
        for (xmlNodePtr c : context)
            xmlAddChild(r, xmlDocCopyNode(c, d, 1));
        if (chunk)
            xmlAddChild(r, chunk);
        return d;
    }

    // Data bytes (and page text) that need no work, in their place among the chunks.
    void addReady(const QByteArray &data, const QByteArray &page = QByteArray())
    {
        Slot *s = new Slot;
        s->data = data;
        s->page = page;
        s->done = true;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_slots.push_back(s);
    }

    // Queues one unlinked element (and takes it over): its data text, and its page text when
    // there is a stylesheet; with `pageOnly` its page text alone (a piece of an element whose
    // data went as a whole). Writes whatever is finished in order and waits while too many
    // chunks are in flight.
    void addChunk(const std::vector<xmlNodePtr> &context, xmlNodePtr chunk, const Sink &sink, bool pageOnly = false)
    {
        if (m_style && writesDirectly(chunk)) {
            addWrittenHere(chunk, sink, pageOnly);
            return;
        }
        if (!m_workersStarted)
            startWorkers();
        Slot *s = new Slot;
        s->chunk = chunk;
        s->pageOnly = pageOnly;
        if (m_style)
            s->context = context; // the worker builds the chunk's document from these
        if (m_workers.empty()) {
            // No worker: done here, in its turn.
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_slots.push_back(s);
                ++m_inFlight;
            }
            process(s, m_style);
        } else {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_slots.push_back(s);
            m_jobs.push_back(s);
            ++m_inFlight;
            m_cond.notify_all();
        }
        drain(sink, false);
    }

    // A chunk the direct writer makes the page of is written on this thread at once and freed:
    // its nodes are still in this thread's cache, and the memory they free is reused by the next
    // tank straight away. (Handing it to a worker costs more than the writing: the nodes go cold
    // before they are read and again before they are freed.)
    void addWrittenHere(xmlNodePtr chunk, const Sink &sink, bool pageOnly)
    {
        std::unique_ptr<xmlNode, void (*)(xmlNodePtr)> owned(chunk, xmlFreeNode);
        auto s = std::make_unique<Slot>();
        if (!pageOnly)
            serializeInto(s->data, chunk);
        m_direct.write(s->page, chunk);
        s->done = true;
        owned.reset();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_slots.push_back(s.release());
        }
        drain(sink, false);
    }

    // Writes the finished chunks at the front; with `all`, waits for every chunk.
    void drain(const Sink &sink, bool all)
    {
        for (;;) {
            Slot *s = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_slots.empty())
                    return;
                const bool mustWait = all || m_inFlight > m_maxInFlight;
                if (!m_slots.front()->done) {
                    if (!mustWait)
                        return;
                    m_cond.wait(lock, [this] { return m_slots.front()->done; });
                }
                s = m_slots.front();
                m_slots.pop_front();
            }
            std::unique_ptr<Slot> owned(s);
            if (s->doc) {
                xmlFreeDoc(s->doc);
                s->doc = nullptr;
            }
            if (!s->error.isEmpty())
                fileError(s->error);
            sink(s->data, s->page);
        }
    }

private:
    struct Slot {
        xmlNodePtr chunk = nullptr;
        std::vector<xmlNodePtr> context;
        xmlDocPtr doc = nullptr;
        QByteArray data;
        QByteArray page;
        QString error;
        bool pageOnly = false;
        bool done = false;
    };

    void work(xsltStylesheetPtr style)
    {
        for (;;) {
            Slot *s = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cond.wait(lock, [this] { return !m_jobs.empty() || m_stop; });
                if (m_jobs.empty())
                    return;
                s = m_jobs.front();
                m_jobs.pop_front();
            }
            process(s, style);
        }
    }

    // The workers, started for the first chunk that needs one: a report whose chunks the direct
    // writer makes pays for no thread and no copy of the stylesheet.
    void startWorkers()
    {
        m_workersStarted = true;
        try {
            // libxslt keeps caches in a compiled stylesheet while it transforms: each worker
            // transforms with a copy of its own.
            for (int i = 0; i < m_workerCount && m_style; ++i) {
                m_workerStyles.push_back(xsltParseStylesheetFile(x(QFile::encodeName(m_stylesheetPath))));
                if (!m_workerStyles.back())
                    fileError(QStringLiteral("the page stylesheet %1 cannot be read").arg(m_stylesheetPath));
            }
            for (int i = 0; i < m_workerCount; ++i) {
                xsltStylesheetPtr style = m_style ? m_workerStyles[size_t(i)] : nullptr;
                m_workers.emplace_back([this, style] { work(style); });
            }
        } catch (...) {
            stop(); // the chunks are then made on this thread
            throw;
        }
    }

    // Makes a chunk's data and page text.
    void process(Slot *s, xsltStylesheetPtr style)
    {
        // Moving the chunk into a document of its own visits every node of it, so a worker
        // does it rather than the thread that builds the next tank.
        s->doc = chunkDoc(s->context, s->chunk);
        QByteArray data, page;
        QString error;
        try {
            if (!s->pageOnly)
                serializeInto(data, s->chunk);
            if (style)
                page = middle(render(style, s->doc));
        } catch (const db::DbError &e) {
            error = e.description();
        } catch (const std::exception &) {
            error = QStringLiteral("the page could not be made (out of memory)");
        }
        // The document goes back to the thread that made its nodes, which frees it: memory
        // freed where it was allocated is reused there at once, instead of passing between
        // the threads' caches.
        std::lock_guard<std::mutex> lock(m_mutex);
        s->chunk = nullptr;
        s->data = std::move(data);
        s->page = std::move(page);
        s->error = error;
        s->done = true;
        --m_inFlight;
        m_cond.notify_all();
    }

    void freeStyles()
    {
        for (xsltStylesheetPtr st : m_workerStyles)
            if (st)
                xsltFreeStylesheet(st);
        m_workerStyles.clear();
        if (m_style)
            xsltFreeStylesheet(m_style);
        m_style = nullptr;
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_cond.notify_all();
        }
        for (std::thread &t : m_workers)
            if (t.joinable())
                t.join();
        m_workers.clear();
    }

    DirectPage m_direct;
    QString m_stylesheetPath;
    int m_workerCount = 0;
    bool m_workersStarted = false;
    xsltStylesheetPtr m_style = nullptr;              // the owning thread's (head and tail of the page)
    std::vector<xsltStylesheetPtr> m_workerStyles; // one per worker
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<Slot *> m_slots; // every item in file order
    std::deque<Slot *> m_jobs;  // items waiting for a worker
    size_t m_inFlight = 0;
    size_t m_maxInFlight = 4;
    bool m_stop = false;
};

// -- the document ------------------------------------------------------------------------------

// Writes the finished chunks' texts on a thread of its own, in the order given, so the thread
// building the report does not wait on the file system. The first failure stops the writing
// and is thrown by the next add() or by finish().
class FileWriter {
public:
    // `part` is the part page the page text goes to, or -1 for the page itself.
    using Write = std::function<void(const QByteArray &data, const QByteArray &page, int part)>;

    explicit FileWriter(Write write) : m_write(std::move(write)), m_thread([this] { run(); }) {}
    ~FileWriter() { stop(); }

    // Waits while many texts are queued, so that a slow disk cannot make the report's texts
    // pile up in memory.
    void add(const QByteArray &data, const QByteArray &page, int part)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait(lock, [this] { return m_queue.size() < kMaxQueued || m_error; });
        throwError();
        m_queue.push_back({data, page, part});
        m_cond.notify_all();
    }

    // Waits until everything given is written.
    void finish()
    {
        stop();
        throwError();
    }

private:
    void throwError() const
    {
        if (m_error)
            throw *m_error;
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_cond.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    void run()
    {
        for (;;) {
            Item item;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cond.wait(lock, [this] { return !m_queue.empty() || m_stop; });
                if (m_queue.empty())
                    return;
                item = std::move(m_queue.front());
                m_queue.pop_front();
                m_cond.notify_all(); // room for add()
                if (m_error)
                    continue;
            }
            std::unique_ptr<db::DbError> error;
            try {
                m_write(item.data, item.page, item.part);
            } catch (const db::DbError &e) {
                error = std::make_unique<db::DbError>(e);
            } catch (const std::exception &) {
                error = std::make_unique<db::DbError>(7, QStringLiteral("Out of memory"));
            }
            if (error) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_error = std::move(error);
                m_cond.notify_all();
            }
        }
    }

    struct Item {
        QByteArray data;
        QByteArray page;
        int part = -1;
    };
    static constexpr size_t kMaxQueued = 64; // a few tanks' texts
    Write m_write;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<Item> m_queue;
    std::unique_ptr<db::DbError> m_error;
    bool m_stop = false;
    std::thread m_thread; // last: starts once the rest is ready
};

// The page text before the chunks' bodies and after them.
struct PageFrame {
    QByteArray head;
    QByteArray tail;
};

PageFrame splitFrame(const QByteArray &html)
{
    const qsizetype a = html.indexOf(kMainOpen);
    const qsizetype b = html.lastIndexOf(kMainClose);
    if (a < 0)
        return {html, QByteArray()};
    return {html.left(a + kMainOpen.size()), html.mid(b)};
}

// Has the system start writing a file's text to the disk while the report is still being made,
// about a megabyte at a time, so that the sync when the files are committed has little left to
// wait for. Only a hint: nothing is made durable or waited for here.
class Writeback {
public:
    void wrote(QFileDevice *file, qint64 bytes)
    {
#ifdef __linux__
        if (!file)
            return;
        qint64 &pending = m_pending[file];
        pending += bytes;
        if (pending < kStep)
            return;
        pending = 0;
        if (const int fd = file->handle(); fd >= 0)
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
        Q_UNUSED(file);
        Q_UNUSED(bytes);
#endif
    }

private:
    static constexpr qint64 kStep = qint64(1) << 20;
    std::unordered_map<QFileDevice *, qint64> m_pending;
};

struct ReportDocument::Impl {
    xmlDocPtr doc = nullptr;
    xmlNodePtr root = nullptr;
    std::unique_ptr<QSaveFile> data;
    std::unique_ptr<ChunkPipeline> pipeline;
    std::unique_ptr<db::DbError> pageError;
    QString dataPath;
    QString stylesheetPath;
    QString pagePath;
    // The page, written from its head on as the chunks' bodies come, and the head it got.
    std::unique_ptr<QSaveFile> page;
    QByteArray pageHead;
    std::vector<xmlNodePtr> context; // copies kept in a doc of their own
    xmlDocPtr contextDoc = nullptr;
    ChunkPipeline::Sink sink;
    std::unique_ptr<FileWriter> writer;
    Writeback writeback; // used by the writer's thread only
    PageParams params;
    DirectPage direct;

    // A split page: the part pages, where each chunk's page text goes (in chunk order), and the
    // index's links.
    QByteArray partElement;
    int perPart = 0;
    int partElementCount = 0;
    std::vector<std::unique_ptr<QSaveFile>> parts; // sized before the writer starts
    struct Route {
        int part = -1;     // kMainPage, a part page (from 0), or a rows page (rowsPageTarget)
        int ordinal = -1;  // of a part element, from 1
    };
    std::deque<Route> routes;
    int partElements = 0;
    QByteArray links; // the index's links, by part
    int linksPart = -1;

    // A large split page: the links go to index pages of `partsPerIndex` parts each, and the
    // rows of the rows container to pages of `rowsPerPage` rows, so that the page opened first
    // only holds the totals and the links to those pages.
    int partsPerIndex = 0;
    std::vector<QByteArray> indexLinks; // by index page
    QByteArray rowsContainer;
    QByteArray rowsElement;
    int rowsPerPage = 0;
    std::vector<std::unique_ptr<QSaveFile>> rowsPages; // sized before their first text is queued

    bool split() const { return perPart > 0; }
    bool large() const { return split() && partsPerIndex > 0 && int(parts.size()) > partsPerIndex; }
    int indexPageCount() const { return large() ? (int(parts.size()) + partsPerIndex - 1) / partsPerIndex : 0; }
    static int rowsPageTarget(int page) { return -2 - page; }

    ~Impl()
    {
        pipeline.reset(); // stops the workers before the documents go
        writer.reset();   // and the writing before the files
        if (doc)
            xmlFreeDoc(doc);
        for (xmlNodePtr c : context) // copies made for contextDoc but not linked into it
            xmlFreeNode(c);
        if (contextDoc)
            xmlFreeDoc(contextDoc);
        if (data)
            data->cancelWriting();
        if (page)
            page->cancelWriting();
        for (auto &p : parts)
            if (p)
                p->cancelWriting();
    }

    void write(const QByteArray &b)
    {
        if (!writeAll(*data, b))
            fileError(*data);
    }

    // The head and tail the context gives.
    PageFrame frame()
    {
        xmlDocPtr d = ChunkPipeline::chunkDoc(context, nullptr);
        QByteArray html;
        XsltParams p(params);
        try {
            html = pipeline->render(d, p.get());
        } catch (...) {
            xmlFreeDoc(d);
            throw;
        }
        xmlFreeDoc(d);
        return splitFrame(html);
    }

    // Opens the page and writes the head of the context so far (the writers add their context
    // before their first chunk); a page that cannot be opened is reported at the end.
    void startPage()
    {
        page = std::make_unique<QSaveFile>(pagePath);
        if (!page->open(kWriteMode)) {
            pageError = std::make_unique<db::DbError>(accessError(pagePath, *page));
            page.reset();
            return;
        }
        pageHead = frame().head;
        writePage(pageHead);
    }

    // Done before the first body is handed to the writer, on the thread that adds the context.
    void preparePage()
    {
        if (!page && !pageError && pipeline->renders())
            startPage();
    }

    // An empty text does not look at the page: the writer thread may be at it while the page is
    // being opened.
    void writePage(const QByteArray &b, int part = -1)
    {
        if (b.isEmpty())
            return;
        QSaveFile *f = pageFile(part);
        if (f && !writeAll(*f, b))
            fileError(part == -1 ? pagePath : f->fileName(), *f);
    }
    // The file page text for `part` goes to (see Route), null when it is not open.
    QSaveFile *pageFile(int part) const
    {
        if (part >= 0)
            return parts[size_t(part)].get();
        if (part < -1)
            return rowsPages[size_t(-2 - part)].get();
        return page.get();
    }

    static QByteArray hrefOf(const QString &path) { return QFileInfo(path).fileName().toUtf8().toPercentEncoding("/"); }
    QByteArray partName(int part) const { return hrefOf(pagePartPath(pagePath, part + 1)); }

    // The links between the index and the part pages (and the index and rows pages).
    QByteArray partNavigation(int part, const QByteArray &what = "Page", int count = -1) const
    {
        return "<nav class=\"parts\"><a href=\"" + hrefOf(pagePath) + "\">Index and totals</a> " + what + " " +
               QByteArray::number(part + 1) + " of " + QByteArray::number(count < 0 ? int(parts.size()) : count) +
               "</nav>";
    }

    // Opens a part or rows page on the thread that adds the chunks, before its first body goes
    // to the writer, with the head and its navigation; one that cannot be opened is reported at
    // the end.
    void prepareSibling(std::unique_ptr<QSaveFile> &slot, const QString &path, const QByteArray &navigation)
    {
        if (slot || pageError)
            return;
        auto f = std::make_unique<QSaveFile>(path);
        if (!f->open(kWriteMode)) {
            pageError = std::make_unique<db::DbError>(accessError(f->fileName(), *f));
            return;
        }
        const QByteArray start = pageHead + navigation;
        if (!writeAll(*f, start))
            fileError(*f);
        slot = std::move(f);
    }
    void prepareRowsPage(int page)
    {
        if (!rowsPages[size_t(page)])
            prepareSibling(rowsPages[size_t(page)], pageRowsPath(pagePath, page + 1),
                           partNavigation(page, "Totals page", int(rowsPages.size())));
    }
    void preparePart(int part)
    {
        if (!parts[size_t(part)])
            prepareSibling(parts[size_t(part)], pagePartPath(pagePath, part + 1), partNavigation(part));
    }

    // The buffer of the links to the tanks of `part`: the index's, or its index page's.
    QByteArray &linksOf(int part)
    {
        if (!large())
            return links;
        return indexLinks[size_t(part / partsPerIndex)];
    }

    // Splits an element of the rows container: its data goes as a whole; on the page, the
    // element without its rows (the totals) with links to the rows pages, then the rows pages.
    void splitRows(xmlNodePtr n, QByteArray &out)
    {
        out.clear();
        serializeInto(out, n);
        routes.push_back(Route());
        pipeline->addReady(out);
        std::vector<xmlNodePtr> rows;
        for (xmlNodePtr c = n->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE && rowsElement == reinterpret_cast<const char *>(c->name))
                rows.push_back(c);
        const int pages = (int(rows.size()) + rowsPerPage - 1) / rowsPerPage;
        rowsPages.resize(size_t(pages));
        xmlNodePtr totals = xmlDocCopyNode(n, n->doc, 2); // the attributes alone
        for (xmlNodePtr c = n->children; c; c = c->next)
            if (!(c->type == XML_ELEMENT_NODE && rowsElement == reinterpret_cast<const char *>(c->name)))
                xmlAddChild(totals, xmlDocCopyNode(c, n->doc, 1));
        routes.push_back(Route());
        pipeline->addChunk(context, totals, sink, true);
        QByteArray list = "<p class=\"parts\">";
        for (int k = 0; k < pages; ++k)
            list += "<a href=\"" + hrefOf(pageRowsPath(pagePath, k + 1)) + "\">Rows " + QByteArray::number(k * rowsPerPage + 1) +
                    " to " + QByteArray::number(std::min(int(rows.size()), (k + 1) * rowsPerPage)) + "</a> ";
        list += "</p>\n";
        routes.push_back(Route());
        pipeline->addReady(QByteArray(), list);
        for (int k = 0; k < pages; ++k) {
            xmlNodePtr piece = xmlDocCopyNode(n, n->doc, 2);
            for (int r = k * rowsPerPage; r < std::min(int(rows.size()), (k + 1) * rowsPerPage); ++r) {
                xmlUnlinkNode(rows[size_t(r)]);
                xmlAddChild(piece, rows[size_t(r)]);
            }
            Route route;
            route.part = rowsPageTarget(k);
            routes.push_back(route);
            pipeline->addChunk(context, piece, sink, true);
        }
        xmlFreeNode(n);
    }

    // Where the next part element goes, with the index's link to it.
    Route nextPartRoute(const QString &linkName)
    {
        Route route;
        route.ordinal = ++partElements;
        route.part = std::min((route.ordinal - 1) / perPart, int(parts.size()) - 1);
        addLink(linkName, route.ordinal, route.part);
        return route;
    }

    // The index's link to a part element, by its link name (or its number).
    void addLink(QString name, int ordinal, int part)
    {
        if (name.trimmed().isEmpty())
            name = QString::number(ordinal);
        if (part != linksPart) {
            if (linksPart >= 0)
                linksOf(linksPart) += "</p></div>\n";
            // Laid out only when in view (class "chunk"), so the index shows at once.
            linksOf(part) += "<div class=\"chunk\"><h3>Page " + QByteArray::number(part + 1) + "</h3>\n<p class=\"parts\">";
            linksPart = part;
        }
        linksOf(part) += "<a href=\"" + partName(part) + "#t" + QByteArray::number(ordinal) + "\">" +
                         name.toHtmlEscaped().toUtf8() + "</a> ";
    }

    // Part, index and rows pages left by an earlier, larger report would be stale: ours by
    // name, they go.
    void removeStaleParts() const
    {
        for (int k = int(parts.size()) + 1; QFile::exists(pagePartPath(pagePath, k)); ++k)
            QFile::remove(pagePartPath(pagePath, k));
        for (int k = indexPageCount() + 1; QFile::exists(pageIndexPath(pagePath, k)); ++k)
            QFile::remove(pageIndexPath(pagePath, k));
        for (int k = int(rowsPages.size()) + 1; QFile::exists(pageRowsPath(pagePath, k)); ++k)
            QFile::remove(pageRowsPath(pagePath, k));
    }

    // Writes a whole page at once.
    static void writeWhole(const QString &path, const QByteArray &text)
    {
        QSaveFile out(path);
        if (!out.open(kWriteMode) || !writeAll(out, text) || !out.commit())
            fileError(path, out);
    }

    // The tail after the bodies. Should the context have changed after the head was written,
    // the page is made again from the whole data file, which gives the same text.
    void finishPage()
    {
        preparePage();
        if (pageError)
            throw *pageError;
        const PageFrame now = frame();
        if (split()) {
            // The index: the totals written so far, then the links (to the tanks, or to the index
            // pages that link to them); each part gets its tail.
            if (linksPart >= 0)
                linksOf(linksPart) += "</p></div>\n";
            const QByteArray heading = "<section class=\"index\"><h2>Tanks in this report</h2>\n";
            if (large()) {
                QByteArray list = "<p class=\"parts\">";
                const int perIndex = partsPerIndex * perPart;
                for (int k = 0; k < indexPageCount(); ++k) {
                    list += "<a href=\"" + hrefOf(pageIndexPath(pagePath, k + 1)) + "\">Tanks " +
                            QByteArray::number(k * perIndex + 1) + " to " +
                            QByteArray::number(std::min(partElementCount, (k + 1) * perIndex)) + "</a> ";
                    writeWhole(pageIndexPath(pagePath, k + 1),
                               pageHead + partNavigation(k, "Index page", indexPageCount()) + heading +
                                   indexLinks[size_t(k)] + "</section>" + now.tail);
                    indexLinks[size_t(k)].clear();
                }
                writePage(heading + list + "</p>\n</section>" + now.tail);
            } else {
                writePage(heading + links + "</section>" + now.tail);
            }
            for (size_t k = 0; k < rowsPages.size(); ++k) {
                if (!rowsPages[k])
                    prepareRowsPage(int(k));
                if (pageError)
                    throw *pageError;
                writePage(partNavigation(int(k), "Totals page", int(rowsPages.size())) + now.tail, rowsPageTarget(int(k)));
                if (!rowsPages[k]->commit())
                    fileError(*rowsPages[k]);
                rowsPages[k].reset();
            }
            for (size_t k = 0; k < parts.size(); ++k) {
                if (!parts[k])
                    preparePart(int(k));
                if (pageError)
                    throw *pageError;
                writePage(partNavigation(int(k)) + now.tail, int(k));
                if (!parts[k]->commit())
                    fileError(*parts[k]);
                parts[k].reset();
            }
            if (!page->commit())
                fileError(pagePath, *page);
            page.reset();
            removeStaleParts();
            return;
        }
        removeStaleParts();
        if (now.head == pageHead) {
            writePage(now.tail);
            if (!page->commit())
                fileError(pagePath, *page);
            page.reset();
            return;
        }
        page->cancelWriting();
        page.reset();
        rewritePageFromData();
    }

    // Makes the page again from the data file, one top-level element at a time with the final
    // context, so that memory stays bounded by one tank: a first pass reads the context, a
    // second renders the rest.
    void rewritePageFromData()
    {
        for (xmlNodePtr c : context)
            xmlFreeNode(c);
        context.clear();
        forEachTopElement([this](xmlNodePtr n) {
            if (isContextElement(n))
                context.push_back(xmlDocCopyNode(n, contextDoc, 1));
        });
        const PageFrame now = frame();
        QSaveFile out(pagePath);
        if (!out.open(kWriteMode) || !writeAll(out, now.head))
            fileError(pagePath, out);
        forEachTopElement([&](xmlNodePtr n) {
            if (isContextElement(n))
                return;
            const QByteArray body = pipeline->pageOf(context, n);
            if (!writeAll(out, body))
                fileError(pagePath, out);
        });
        if (!writeAll(out, now.tail) || !out.commit())
            fileError(pagePath, out);
    }

    // Calls `f` with each element under the data file's root, read one at a time.
    void forEachTopElement(const std::function<void(xmlNodePtr)> &f) const
    {
        xmlTextReaderPtr reader = xmlReaderForFile(QFile::encodeName(dataPath).constData(), nullptr, XML_PARSE_NONET);
        if (!reader)
            fileError(dataPath);
        std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> owned(reader, xmlFreeTextReader);
        int rc = xmlTextReaderRead(reader); // the root
        if (rc == 1)
            rc = xmlTextReaderRead(reader);
        while (rc == 1) {
            if (xmlTextReaderDepth(reader) == 1 && xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT) {
                xmlNodePtr n = xmlTextReaderExpand(reader);
                if (!n)
                    fileError(dataPath);
                f(n);
                rc = xmlTextReaderNext(reader); // past the element; the reader frees what it read
            } else {
                rc = xmlTextReaderRead(reader);
            }
        }
        if (rc < 0)
            fileError(dataPath);
    }
};

ReportDocument::ReportDocument(const QString &kind) : d(std::make_unique<Impl>())
{
    d->doc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    d->root = xmlNewDocNode(d->doc, nullptr, reinterpret_cast<const xmlChar *>("REPORT"), nullptr);
    xmlDocSetRootElement(d->doc, d->root);
    AddLineBreak(d->doc, d->root);
    AddXmlElement(d->doc, d->root, QStringLiteral("TYPE"), kind);
}

ReportDocument::~ReportDocument() = default;

XmlDoc ReportDocument::doc() const { return d->doc; }

void ReportDocument::setPageParams(const PageParams &params) { d->params = params; }

void ReportDocument::writePageDirectly(const QString &element, void (*write)(QByteArray &out, XmlNode element))
{
    d->direct = {element.toUtf8(), write};
}

void ReportDocument::splitPage(const QString &element, int count, int perPart)
{
    if (perPart <= 0 || count <= 0)
        return;
    d->partElement = element.toUtf8();
    d->perPart = perPart;
    d->partElementCount = count;
    d->parts.resize(size_t((count + perPart - 1) / perPart));
}

void ReportDocument::boundIndex(int partsPerIndex, const QString &rowsContainer, const QString &rowsElement, int rowsPerPage)
{
    if (partsPerIndex <= 0 || rowsPerPage <= 0)
        return;
    d->partsPerIndex = partsPerIndex;
    d->indexLinks.resize(size_t(d->indexPageCount()));
    d->rowsContainer = rowsContainer.toUtf8();
    d->rowsElement = rowsElement.toUtf8();
    d->rowsPerPage = rowsPerPage;
}

namespace {

QString siblingPagePath(const QString &pagePath, const QString &kind, int number)
{
    const QFileInfo fi(pagePath);
    return fi.dir().filePath(fi.completeBaseName() + QLatin1Char('_') + kind + QString::number(number) + QLatin1Char('.') +
                             fi.suffix());
}

} // namespace

QString pagePartPath(const QString &pagePath, int part) { return siblingPagePath(pagePath, QString(), part); }
QString pageIndexPath(const QString &pagePath, int page) { return siblingPagePath(pagePath, QStringLiteral("index_"), page); }
QString pageRowsPath(const QString &pagePath, int page) { return siblingPagePath(pagePath, QStringLiteral("totals_"), page); }
XmlNode ReportDocument::root() const { return d->root; }

void ReportDocument::open(const QString &dataPath, const QString &stylesheetPath, const QString &pagePath)
{
    if (!stylesheetPath.isEmpty()) {
        // A page that cannot be made must not cost the data file: remember and report at the end.
        try {
            d->pipeline = std::make_unique<ChunkPipeline>(stylesheetPath, d->direct);
            d->stylesheetPath = stylesheetPath;
            d->pagePath = pagePath;
            d->contextDoc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
        } catch (const db::DbError &e) {
            d->pageError = std::make_unique<db::DbError>(e);
            d->pipeline.reset();
        }
    }
    if (!d->pipeline)
        d->pipeline = std::make_unique<ChunkPipeline>(QString(), DirectPage());
    d->dataPath = dataPath;
    d->data = std::make_unique<QSaveFile>(dataPath);
    if (!d->data->open(kWriteMode))
        fileError(dataPath, *d->data);
    d->write(kDeclaration + "<REPORT>");
    d->writer = std::make_unique<FileWriter>([this](const QByteArray &data, const QByteArray &page, int part) {
        d->write(data);
        d->writePage(page, part);
        d->writeback.wrote(d->data.get(), data.size());
        if (!page.isEmpty())
            d->writeback.wrote(d->pageFile(part), page.size());
    });
    d->sink = [this](const QByteArray &data, const QByteArray &page) {
        Impl::Route route;
        if (!d->routes.empty()) {
            route = d->routes.front();
            d->routes.pop_front();
        }
        if (route.part < -1 && !page.isEmpty()) {
            d->preparePage();
            d->prepareRowsPage(-2 - route.part);
            d->writer->add(data, page, route.part);
            return;
        }
        if (page.isEmpty() || route.part < 0) {
            if (!page.isEmpty())
                d->preparePage();
            d->writer->add(data, page, -1);
            return;
        }
        d->preparePage();
        d->preparePart(route.part);
        d->writer->add(data, "<a id=\"t" + QByteArray::number(route.ordinal) + "\"></a>" + page, route.part);
    };
}

namespace {

int rowCount(xmlNodePtr n, const QByteArray &row)
{
    int count = 0;
    for (xmlNodePtr c = n->children; c; c = c->next)
        count += c->type == XML_ELEMENT_NODE && row == reinterpret_cast<const char *>(c->name) ? 1 : 0;
    return count;
}

} // namespace

void ReportDocument::flush()
{
    if (!d->data)
        return;
    const bool page = d->pipeline->renders();
    QByteArray out;
    xmlNodePtr n = d->root->children;
    while (n) {
        xmlNodePtr next = n->next;
        xmlUnlinkNode(n);
        if (page && d->large() && n->type == XML_ELEMENT_NODE &&
            d->rowsContainer == reinterpret_cast<const char *>(n->name) && rowCount(n, d->rowsElement) > d->rowsPerPage) {
            d->splitRows(n, out); // takes the node over
        } else if (n->type == XML_ELEMENT_NODE && !(page && isContextElement(n))) {
            Impl::Route route;
            if (page && d->split() && d->partElement == reinterpret_cast<const char *>(n->name))
                route = d->nextPartRoute(linkNameOf(n));
            d->routes.push_back(route);
            d->pipeline->addChunk(d->context, n, d->sink); // takes the node over
        } else {
            d->routes.push_back(Impl::Route());
            out.clear();
            serializeInto(out, n);
            d->pipeline->addReady(out);
            if (page && n->type == XML_ELEMENT_NODE)
                d->context.push_back(xmlDocCopyNode(n, d->contextDoc, 1));
            xmlFreeNode(n);
        }
        n = next;
    }
    d->pipeline->drain(d->sink, false);
}

void ReportDocument::addWritten(const QString &element, const QByteArray &data, const QByteArray &page,
                                const QString &linkName)
{
    if (!d->data)
        fileError(QStringLiteral("the report is not open"));
    flush(); // what was added before it goes first
    const bool rendered = d->pipeline->renders();
    Impl::Route route;
    if (rendered && d->split() && d->partElement == element.toUtf8())
        route = d->nextPartRoute(linkName);
    d->routes.push_back(route);
    d->pipeline->addReady(data, rendered ? page : QByteArray());
    d->pipeline->drain(d->sink, false);
}

void ReportDocument::finish()
{
    flush();
    d->pipeline->drain(d->sink, true);
    d->writer->finish();
    d->write("</REPORT>\r\n");
    if (!d->data->commit()) {
        const db::DbError error = accessError(d->data->fileName(), *d->data);
        d->data.reset();
        throw error;
    }
    d->data.reset();
    if (d->pageError)
        throw *d->pageError;
    if (d->pipeline->renders())
        d->finishPage();
}

QByteArray ReportDocument::toBytes() const
{
    QByteArray out = kDeclaration;
    serializeInto(out, d->root);
    out += "\r\n";
    return out;
}

QByteArray transformFile(const QString &stylesheetPath, const QString &dataPath, const PageParams &params)
{
    XsltParams p(params);
    xsltStylesheetPtr style = xsltParseStylesheetFile(x(QFile::encodeName(stylesheetPath)));
    if (!style)
        fileError(stylesheetPath);
    xmlDocPtr doc = xmlReadFile(QFile::encodeName(dataPath).constData(), nullptr, XML_PARSE_NONET);
    if (!doc) {
        xsltFreeStylesheet(style);
        fileError(dataPath);
    }
    const QByteArray out = xslt::applyStylesheet(style, doc, p.get()).value_or(QByteArray());
    xmlFreeDoc(doc);
    xsltFreeStylesheet(style);
    return out;
}

} // namespace report
