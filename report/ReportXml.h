#pragma once
// Report documents: an XML document with the declaration, the root "REPORT" and its "TYPE", the
// two node helpers every writer builds with, and the saving of the data file and of its display
// page. Large reports are streamed: a writer flushes each finished top-level element, which goes
// to the data file and through the page's stylesheet and is then freed, so memory stays bounded
// by one tank whatever the number of tanks.
#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

typedef struct _xmlDoc *xmlDocPtr;
typedef struct _xmlNode *xmlNodePtr;

namespace report {

using XmlDoc = xmlDocPtr;
using XmlNode = xmlNodePtr;

// Carriage return and line feed, the text node that follows every element the helpers add.
inline QString lineBreakText() { return QStringLiteral("\r\n"); }
// One no-break space: the text of a cell that does not apply.
inline QString nbsp(int count = 1)
{
    static const QString one(1, QChar(0xA0)); // the common case, shared rather than allocated
    return count == 1 ? one : QString(count, QChar(0xA0));
}

// Creates an element, appends it to parent, sets its text (empty: no child), then appends a
// line break to parent. Returns the element.
XmlNode AddXmlElement(XmlDoc doc, XmlNode parent, const QString &name, const QString &text);
// Sets an attribute; an attribute of that name is replaced, otherwise it goes after the others.
void AddXmlAttribute(XmlDoc doc, XmlNode element, const QString &name, const QString &value);
// Adds an attribute the element does not have yet after the others, without looking for one of
// that name.
void AppendXmlAttribute(XmlDoc doc, XmlNode element, const QString &name, const QString &value);
// Appends a line-break text node.
void AddLineBreak(XmlDoc doc, XmlNode parent);
// Appends an element without a following line break (the brief report's own layout).
XmlNode AddBareElement(XmlDoc doc, XmlNode parent, const QString &name, const QString &text);

// What an index's link to a part element shows: the text of its "TankName" child.
QString linkNameOf(XmlNode element);

// Serializes a node and its subtree as the data files hold it.
QByteArray serializeNode(XmlNode node);

// Values the page's stylesheet takes as string parameters (name, value), e.g. the run date: what
// the page shows that the data file does not hold.
using PageParams = std::vector<std::pair<QByteArray, QString>>;

// A writer of the page text of the top-level elements of one name, in place of the stylesheet.
struct DirectPage {
    QByteArray element;
    void (*write)(QByteArray &out, XmlNode element) = nullptr;
};

class ReportDocument {
public:
    // Creates the document with its declaration, "REPORT", a line break, "TYPE" with `kind` and
    // a line break.
    explicit ReportDocument(const QString &kind);
    ~ReportDocument();
    ReportDocument(const ReportDocument &) = delete;
    ReportDocument &operator=(const ReportDocument &) = delete;

    XmlDoc doc() const;
    XmlNode root() const;

    // Before open(): the stylesheet's parameters.
    void setPageParams(const PageParams &params);
    // Before open(): top-level elements named `element` get their page text from `write`, which
    // appends exactly what the stylesheet would make of them, instead of from the stylesheet.
    void writePageDirectly(const QString &element, void (*write)(QByteArray &out, XmlNode element));
    // Before open(): the page becomes an index page (what is not an `element`, e.g. the totals,
    // then a link to every `element`) and part pages of at most `perPart` of the `count` top-level
    // elements of that name each, named like the page with "_1", "_2", ... A browser shows each
    // of them quickly whatever the size of the report.
    void splitPage(const QString &element, int count, int perPart);
    // Before open(), after splitPage(): over more than `partsPerIndex` part pages, the index's
    // links go to index pages of that many part pages each, and the `rowsElement` children of a
    // `rowsContainer` element (more than `rowsPerPage` of them) to pages of that many rows
    // each, named like the page with "_index_1", ... and "_totals_1", ... The page itself
    // keeps the rest of that element (its totals) and links to those pages, so its size stays
    // small at any count.
    void boundIndex(int partsPerIndex, const QString &rowsContainer, const QString &rowsElement, int rowsPerPage);

    // Starts writing: the data file and, when a stylesheet is given, the page. Nothing replaces
    // an earlier file until finish() succeeds. Throws on failure.
    void open(const QString &dataPath, const QString &stylesheetPath = QString(),
              const QString &pagePath = QString());
    // Writes every top-level element added so far and frees them (no-op before open()).
    void flush();
    // After open(): writes a top-level element named `element` that was built and serialized
    // elsewhere (another thread's document), after everything added so far: `data` as the data
    // file holds it (with the line break that follows it), `page` its page text as the direct
    // writer makes it, `linkName` what the index's link to it shows (linkNameOf).
    void addWritten(const QString &element, const QByteArray &data, const QByteArray &page, const QString &linkName);
    // Writes the rest, then replaces the data file and then the page. Throws on failure; a
    // failed data file replaces neither file.
    void finish();

    // The whole document as the data file would hold it (for documents never opened).
    QByteArray toBytes() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Transforms a whole data file with a stylesheet into a page (used for small files and checks).
QByteArray transformFile(const QString &stylesheetPath, const QString &dataPath, const PageParams &params = {});
// The path of part page `part` (from 1) of a page.
QString pagePartPath(const QString &pagePath, int part);
// The path of index page `page` (from 1), and of rows page `page`, of a large split page.
QString pageIndexPath(const QString &pagePath, int page);
QString pageRowsPath(const QString &pagePath, int page);

} // namespace report
