#include "ReportXml.h"

#include "platform/db/DbError.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace report {

namespace {

constexpr int ErrFileAccess = 75; // Path/File access error

[[noreturn]] void fileError(const QString &what)
{
    throw db::DbError(ErrFileAccess, QStringLiteral("Path/File access error: ") + what);
}

const xmlChar *x(const QByteArray &b) { return reinterpret_cast<const xmlChar *>(b.constData()); }

// Characters XML 1.0 cannot hold at all become U+FFFD, so a stray control character in user
// text can never make the file unreadable.
void appendClean(QByteArray &out, const char *s, bool attribute)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; ++p) {
        const unsigned char c = *p;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute)
                out += "&quot;";
            else
                out += '"';
            break;
        case '\t':
        case '\n':
        case '\r':
            if (attribute)
                out += c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
            else
                out += char(c);
            break;
        default:
            if (c < 0x20)
                out += "\xEF\xBF\xBD";
            else
                out += char(c);
        }
    }
}

void serializeInto(QByteArray &out, xmlNodePtr n)
{
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
        if (n->content)
            appendClean(out, reinterpret_cast<const char *>(n->content), false);
        return;
    }
    if (n->type != XML_ELEMENT_NODE)
        return;
    out += '<';
    out += reinterpret_cast<const char *>(n->name);
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
        out += ' ';
        out += reinterpret_cast<const char *>(a->name);
        out += "=\"";
        for (xmlNodePtr t = a->children; t; t = t->next)
            if (t->content)
                appendClean(out, reinterpret_cast<const char *>(t->content), true);
        out += '"';
    }
    if (!n->children) {
        out += "/>";
        return;
    }
    out += '>';
    for (xmlNodePtr c = n->children; c; c = c->next)
        serializeInto(out, c);
    out += "</";
    out += reinterpret_cast<const char *>(n->name);
    out += '>';
}

const QByteArray kDeclaration = "<?xml version=\"1.0\"?>\r\n";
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

XmlNode AddBareElement(XmlDoc doc, XmlNode parent, const QString &name, const QString &text)
{
    const QByteArray n = name.toUtf8();
    XmlNode e = xmlNewDocNode(doc, nullptr, x(n), nullptr);
    if (!e)
        throw db::DbError(7, QStringLiteral("Out of memory"));
    xmlAddChild(parent, e);
    if (!text.isEmpty()) {
        const QByteArray t = text.toUtf8();
        xmlAddChild(e, xmlNewDocText(doc, x(t)));
    }
    return e;
}

void AddXmlAttribute(XmlDoc, XmlNode element, const QString &name, const QString &value)
{
    const QByteArray n = name.toUtf8();
    const QByteArray v = value.toUtf8();
    // xmlSetProp stores the value as a plain text node (no entity parsing) and keeps the place
    // of an attribute it replaces.
    xmlSetProp(element, x(n), x(v));
}

void AddLineBreak(XmlDoc doc, XmlNode parent)
{
    // A fresh node each time; xmlAddChild may merge it into a text node just before it.
    xmlAddChild(parent, xmlNewDocText(doc, reinterpret_cast<const xmlChar *>("\r\n")));
}

QByteArray serializeNode(XmlNode node)
{
    QByteArray out;
    serializeInto(out, node);
    return out;
}

// -- page rendering ---------------------------------------------------------------------------

// Renders the page chunk by chunk on a worker thread, so the transformation of one tank overlaps
// the reading and building of the next. Chunks are written in the order they were added.
class PageRenderer {
public:
    explicit PageRenderer(const QString &stylesheetPath)
    {
        xmlInitParser();
        const QByteArray p = QFile::encodeName(stylesheetPath);
        if (!QFile::exists(stylesheetPath))
            fileError(QStringLiteral("the page stylesheet %1 is missing").arg(stylesheetPath));
        m_style = xsltParseStylesheetFile(x(p));
        if (!m_style)
            fileError(QStringLiteral("the page stylesheet %1 cannot be read").arg(stylesheetPath));
        if (!m_body.open())
            fileError(QStringLiteral("a temporary file for the page"));
        m_worker = std::thread([this] { work(); });
    }
    ~PageRenderer()
    {
        stopWorker();
        for (xmlDocPtr d : m_queue)
            xmlFreeDoc(d);
        if (m_style)
            xsltFreeStylesheet(m_style);
    }

    // Renders a chunk doc and returns the whole HTML text.
    QByteArray render(xmlDocPtr doc)
    {
        xmlDocPtr res = xsltApplyStylesheet(m_style, doc, nullptr);
        if (!res)
            fileError(QStringLiteral("the page could not be made from the stylesheet"));
        xmlChar *buf = nullptr;
        int len = 0;
        xsltSaveResultToString(&buf, &len, res, m_style);
        QByteArray out(reinterpret_cast<const char *>(buf), len);
        xmlFree(buf);
        xmlFreeDoc(res);
        return out;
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

    // Queues one unlinked element for rendering (and takes it over).
    void addChunk(const std::vector<xmlNodePtr> &context, xmlNodePtr chunk)
    {
        xmlDocPtr d = chunkDoc(context, chunk);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait(lock, [this] { return m_queue.size() < kMaxQueued || !m_error.isEmpty(); });
        if (!m_error.isEmpty()) {
            lock.unlock();
            xmlFreeDoc(d);
            fileError(m_error);
        }
        m_queue.push_back(d);
        m_cond.notify_all();
    }

    // Head and tail from the context alone, the chunks' bodies between them.
    void finish(const std::vector<xmlNodePtr> &context, const QString &pagePath)
    {
        stopWorker();
        if (!m_error.isEmpty())
            fileError(m_error);
        xmlDocPtr d = chunkDoc(context, nullptr);
        const QByteArray html = render(d);
        xmlFreeDoc(d);
        const qsizetype a = html.indexOf(kMainOpen);
        const qsizetype b = html.lastIndexOf(kMainClose);
        QByteArray head = a < 0 ? html : html.left(a + kMainOpen.size());
        QByteArray tail = a < 0 ? QByteArray() : html.mid(b);

        QSaveFile out(pagePath);
        if (!out.open(QIODevice::WriteOnly))
            fileError(pagePath);
        out.write(head);
        m_body.flush();
        m_body.seek(0);
        while (!m_body.atEnd()) {
            const QByteArray block = m_body.read(1 << 20);
            if (out.write(block) != block.size())
                fileError(pagePath);
        }
        out.write(tail);
        if (!out.commit())
            fileError(pagePath);
    }

private:
    static constexpr size_t kMaxQueued = 4;

    void work()
    {
        for (;;) {
            xmlDocPtr d = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cond.wait(lock, [this] { return !m_queue.empty() || m_stop; });
                if (m_queue.empty())
                    return;
                d = m_queue.front();
                m_queue.pop_front();
                m_cond.notify_all();
            }
            QString error;
            try {
                const QByteArray body = middle(render(d));
                if (m_body.write(body) != body.size())
                    error = QStringLiteral("a temporary file for the page");
            } catch (const db::DbError &e) {
                error = e.description();
            }
            xmlFreeDoc(d);
            if (!error.isEmpty()) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_error = error;
                m_cond.notify_all();
                return;
            }
        }
    }

    void stopWorker()
    {
        if (!m_worker.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_cond.notify_all();
        }
        m_worker.join();
    }

    xsltStylesheetPtr m_style = nullptr;
    QTemporaryFile m_body;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<xmlDocPtr> m_queue;
    bool m_stop = false;
    QString m_error;
};

// -- the document ------------------------------------------------------------------------------

struct ReportDocument::Impl {
    xmlDocPtr doc = nullptr;
    xmlNodePtr root = nullptr;
    std::unique_ptr<QSaveFile> data;
    std::unique_ptr<PageRenderer> page;
    std::unique_ptr<db::DbError> pageError;
    QString pagePath;
    std::vector<xmlNodePtr> context; // copies kept in a doc of their own
    xmlDocPtr contextDoc = nullptr;

    ~Impl()
    {
        if (doc)
            xmlFreeDoc(doc);
        if (contextDoc)
            xmlFreeDoc(contextDoc);
        if (data)
            data->cancelWriting();
    }

    void write(const QByteArray &b)
    {
        if (data->write(b) != b.size())
            fileError(data->fileName());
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
XmlNode ReportDocument::root() const { return d->root; }

void ReportDocument::open(const QString &dataPath, const QString &stylesheetPath, const QString &pagePath)
{
    if (!stylesheetPath.isEmpty()) {
        // A page that cannot be made must not cost the data file: remember and report at the end.
        try {
            d->page = std::make_unique<PageRenderer>(stylesheetPath);
            d->pagePath = pagePath;
            d->contextDoc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
        } catch (const db::DbError &e) {
            d->pageError = std::make_unique<db::DbError>(e);
        }
    }
    d->data = std::make_unique<QSaveFile>(dataPath);
    if (!d->data->open(QIODevice::WriteOnly))
        fileError(dataPath);
    d->write(kDeclaration + "<REPORT>");
}

void ReportDocument::flush()
{
    if (!d->data)
        return;
    QByteArray out;
    xmlNodePtr n = d->root->children;
    while (n) {
        xmlNodePtr next = n->next;
        out.clear();
        serializeInto(out, n);
        d->write(out);
        xmlUnlinkNode(n);
        if (d->page && n->type == XML_ELEMENT_NODE && !isContextElement(n)) {
            d->page->addChunk(d->context, n); // takes the node over
        } else {
            if (d->page && n->type == XML_ELEMENT_NODE)
                d->context.push_back(xmlDocCopyNode(n, d->contextDoc, 1));
            xmlFreeNode(n);
        }
        n = next;
    }
}

void ReportDocument::finish()
{
    flush();
    d->write("</REPORT>\r\n");
    if (!d->data->commit()) {
        const QString name = d->data->fileName();
        d->data.reset();
        fileError(name);
    }
    d->data.reset();
    if (d->pageError)
        throw *d->pageError;
    if (d->page)
        d->page->finish(d->context, d->pagePath);
}

QByteArray ReportDocument::toBytes() const
{
    QByteArray out = kDeclaration;
    serializeInto(out, d->root);
    out += "\r\n";
    return out;
}

QByteArray transformFile(const QString &stylesheetPath, const QString &dataPath)
{
    xsltStylesheetPtr style = xsltParseStylesheetFile(x(QFile::encodeName(stylesheetPath)));
    if (!style)
        fileError(stylesheetPath);
    xmlDocPtr doc = xmlReadFile(QFile::encodeName(dataPath).constData(), nullptr, XML_PARSE_NONET);
    if (!doc) {
        xsltFreeStylesheet(style);
        fileError(dataPath);
    }
    xmlDocPtr res = xsltApplyStylesheet(style, doc, nullptr);
    xmlChar *buf = nullptr;
    int len = 0;
    if (res)
        xsltSaveResultToString(&buf, &len, res, style);
    QByteArray out(reinterpret_cast<const char *>(buf), len);
    xmlFree(buf);
    if (res)
        xmlFreeDoc(res);
    xmlFreeDoc(doc);
    xsltFreeStylesheet(style);
    return out;
}

} // namespace report
