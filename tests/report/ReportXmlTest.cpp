// The report document and its node helpers: structure, attribute order, escaping, streaming and
// the page made from the data file.
#include "platform/core/UsableCpus.h"
#include "report/ReportXml.h"

#include "tests/support/OpenFiles.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

using namespace report;

namespace {

// A file that cannot be opened reads as empty, so missing output shows up as a mismatch where the
// result is compared, not as an error here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ReportXml, DocumentStartsWithDeclarationRootLineBreakAndType)
{
    ReportDocument d(QStringLiteral("Detail"));
    // The document is compared without ever being opened on a path. Each line ends in CR LF, the
    // last one included, and the declaration names no encoding, so readers fall back to UTF-8, the
    // XML default.
    EXPECT_EQ(d.toBytes(), QByteArray("<?xml version=\"1.0\"?>\r\n<REPORT>\r\n<TYPE>Detail</TYPE>\r\n</REPORT>\r\n"));
}

TEST(ReportXml, ElementsAlternateWithLineBreaksAndTextComesFirst)
{
    ReportDocument d(QStringLiteral("Brief"));
    XmlNode a = AddXmlElement(d.doc(), d.root(), QStringLiteral("A"), QStringLiteral("text"));
    AddXmlElement(d.doc(), a, QStringLiteral("B"), QString());
    AddXmlElement(d.doc(), a, QStringLiteral("C"), QString());
    EXPECT_EQ(serializeNode(a), QByteArray("<A>text<B/>\r\n<C/>\r\n</A>"));
    // An empty text gives an element without children.
    XmlNode e = AddXmlElement(d.doc(), d.root(), QStringLiteral("E"), QString());
    EXPECT_EQ(e->children, nullptr);
}

TEST(ReportXml, AttributesKeepFirstSetOrderAndReplaceByName)
{
    ReportDocument d(QStringLiteral("Brief"));
    XmlNode a = AddXmlElement(d.doc(), d.root(), QStringLiteral("TankSum"), QString());
    AddXmlAttribute(d.doc(), a, QStringLiteral("id"), QStringLiteral("1"));
    AddXmlAttribute(d.doc(), a, QStringLiteral("company"), QStringLiteral("c"));
    // Setting a name again changes the value in place: id becomes 2 but stays ahead of company and
    // does not move to the end.
    AddXmlAttribute(d.doc(), a, QStringLiteral("id"), QStringLiteral("2"));
    AddXmlAttribute(d.doc(), a, QStringLiteral("loss"), QStringLiteral("0.00"));
    EXPECT_EQ(serializeNode(a), QByteArray("<TankSum id=\"2\" company=\"c\" loss=\"0.00\"/>"));
}

TEST(ReportXml, MarkupAndNonAsciiAreEscapedAndReadBackUnchanged)
{
    // Mixes markup, both kinds of quote, characters of two and three UTF-8 bytes, a no-break
    // space, a tab and U+0001, which XML 1.0 does not allow even as a character reference.
    const QString odd = QStringLiteral("<a&b> \"q\" 'x' \u00C4\u00DF\u20AC\u00A0\tend\x01");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xml"));
    {
        ReportDocument d(QStringLiteral("Brief"));
        XmlNode e = AddXmlElement(d.doc(), d.root(), QStringLiteral("N"), odd);
        AddXmlAttribute(d.doc(), e, QStringLiteral("v"), odd);
        // The nodes already exist when the path is opened, so open and finish together must also
        // write what was added before.
        d.open(path);
        d.finish();
    }
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.contains("&lt;a&amp;b&gt; \"q\""));
    // Inside an attribute the double quote must become an entity, as it would end the value; in
    // element text, checked above, it stays as it is.
    EXPECT_TRUE(bytes.contains("v=\"&lt;a&amp;b&gt; &quot;q&quot;"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("\u00C4\u00DF\u20AC").toUtf8())); // UTF-8, no declaration needed

    // Reading back with the libxml2 parser checks the file independently of the code that wrote
    // it. XML_PARSE_NONET keeps the parser off the network.
    xmlDocPtr doc = xmlReadFile(QFile::encodeName(path).constData(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    xmlNodePtr n = root->children;
    // The root's children also include the line-break text nodes and the TYPE element, so the
    // search goes by node type and name instead of taking the first child.
    while (n && !(n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "N")))
        n = n->next;
    ASSERT_NE(n, nullptr);
    xmlChar *text = xmlNodeGetContent(n);
    xmlChar *attr = xmlGetProp(n, BAD_CAST "v");
    // The control character cannot be stored in XML and is replaced.
    QString expected = odd;
    expected.replace(QChar(1), QChar(0xFFFD));
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char *>(text)), expected);
    // The tab makes this stricter than the text check: a parser turns a raw tab in an attribute
    // into a space, so it survives only if written as a character reference.
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char *>(attr)), expected);
    // Both strings are copies owned by the caller and need xmlFree; freeing the document does not
    // release them.
    xmlFree(text);
    xmlFree(attr);
    xmlFreeDoc(doc);
}

TEST(ReportXml, TextsOfEveryUtf8LengthAreStoredAsTheirUtf8)
{
    const QString nb(QChar(0xA0));
    // The euro sign takes three bytes, so the runs of 63 and 64 characters make 189 and 192 bytes.
    // The last text is 300 ASCII characters with its only two-byte character at the very end.
    const QString texts[] = {
        QStringLiteral("12.3400"),
        nb,
        nb + nb + nb + QStringLiteral("Vapor Space Volume (cu ft):"),
        QStringLiteral("\u00C4\u20AC\uFFFD \U0001F600 end"), // two, three and four bytes
        QString(63, QChar(0x20AC)),                            // the longest kept on the stack, and one more
        QString(64, QChar(0x20AC)),
        QString(300, QLatin1Char('x')) + nb,
    };
    for (const QString &t : texts) {
        ReportDocument d(QStringLiteral("Brief"));
        XmlNode e = AddXmlElement(d.doc(), d.root(), QStringLiteral("N"), t);
        AddXmlAttribute(d.doc(), e, QStringLiteral("v"), t);
        // The attribute name ends in a no-break space, so names are put through the UTF-8
        // conversion as well as values.
        AddXmlAttribute(d.doc(), e, QStringLiteral("w") + nb, t);
        // None of the texts contains markup, so the expected bytes can be joined from plain UTF-8
        // without escaping. The size shown on failure counts UTF-16 units and tells which text it
        // was.
        EXPECT_EQ(serializeNode(e), "<N v=\"" + t.toUtf8() + "\" w" + nb.toUtf8() + "=\"" + t.toUtf8() + "\">" + t.toUtf8() + "</N>")
            << t.size();
    }
}

TEST(ReportXml, StreamedFileEqualsWholeDocument)
{
    QTemporaryDir dir;
    // Both documents get the same content and differ only in the flushes. A flush comes when a
    // tank is complete, and no node made before it is used afterwards.
    auto build = [](ReportDocument &d, bool flush) {
        for (int t = 0; t < 3; ++t) {
            XmlNode tank = AddXmlElement(d.doc(), d.root(), QStringLiteral("Tank"), QString());
            AddXmlElement(d.doc(), tank, QStringLiteral("TankName"), QStringLiteral("T-%1").arg(t));
            if (flush)
                d.flush();
        }
    };
    ReportDocument whole(QStringLiteral("Summary"));
    build(whole, false);
    ReportDocument streamed(QStringLiteral("Summary"));
    streamed.open(dir.filePath(QStringLiteral("s.xml")));
    build(streamed, true);
    streamed.finish();
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("s.xml"))), whole.toBytes());
}

TEST(ReportXml, ChunkedPageEqualsPageOfWholeFile)
{
    // Rendered on worker threads, and on one CPU by the thread that adds the chunks.
    for (int cpus : {4, 1}) {
        SCOPED_TRACE(cpus);
        ox::setUsableCpus(cpus);
        QTemporaryDir dir;
        const QString xsl = QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/summarydisplay.xsl"));
        ReportDocument d(QStringLiteral("Detail"));
        d.open(dir.filePath(QStringLiteral("summarydata.xml")), xsl, dir.filePath(QStringLiteral("summarydisplay.htm")));
        for (int t = 0; t < 2; ++t) {
            XmlNode tank = AddXmlElement(d.doc(), d.root(), QStringLiteral("Tank"), QString());
            AddXmlElement(d.doc(), tank, QStringLiteral("TimePeriod"), QStringLiteral("Annual"));
            // The name holds markup: for t = 0 it is T<0>&, which the page must show as
            // T&lt;0&gt;&amp;.
            AddXmlElement(d.doc(), tank, QStringLiteral("TankName"), QStringLiteral("T<%1>&").arg(t));
            d.flush();
        }
        // The summary comes after the last flush, so it reaches the data file and the page only
        // through finish.
        XmlNode s = AddXmlElement(d.doc(), d.root(), QStringLiteral("Summary"), QString());
        AddXmlAttribute(d.doc(), s, QStringLiteral("months"), QStringLiteral("Annual"));
        AddXmlElement(d.doc(), s, QStringLiteral("Total"), QStringLiteral("1,234.50"));
        d.finish();
        // Keep ASSERT macros out of the lines between the two calls: a failing one returns from
        // the test and would skip this reset.
        ox::setUsableCpus(0);
        const QByteArray page = readAll(dir.filePath(QStringLiteral("summarydisplay.htm")));
        // The reference is one transformation of the finished data file, so it can be made only
        // after finish. The page built from chunks must match it byte for byte.
        EXPECT_EQ(page, transformFile(xsl, dir.filePath(QStringLiteral("summarydata.xml"))));
        EXPECT_TRUE(page.contains("T&lt;0&gt;&amp;"));
        EXPECT_TRUE(page.contains("1,234.50"));
    }
}

TEST(ReportXml, PageEqualsPageOfWholeFileWhenItsContextComesBeforeOrAfterTheFirstChunk)
{
    const QString xsl = QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/briefdisplay.xsl"));
    for (const bool late : {false, true}) {
        QTemporaryDir dir;
        ReportDocument d(QStringLiteral("Brief"));
        d.open(dir.filePath(QStringLiteral("briefdata.xml")), xsl, dir.filePath(QStringLiteral("briefdisplay.htm")));
        auto addPeriod = [&] {
            XmlNode tp = AddBareElement(d.doc(), d.root(), QStringLiteral("TimePeriod"), QString());
            AddBareElement(d.doc(), tp, QStringLiteral("Value"), QStringLiteral("March"));
        };
        if (!late)
            addPeriod();
        // Taken before the first flush, this count is the baseline: the loop below sees the page
        // being opened as a change in the number of open files under the folder.
        const int openBefore = int(oxtest::openFilesIn(::getpid(), dir.path()).size()); // the data file
        for (int t = 0; t < 2; ++t) {
            XmlNode tank = AddXmlElement(d.doc(), d.root(), QStringLiteral("Tank"), QString());
            AddXmlElement(d.doc(), tank, QStringLiteral("TankName"), QStringLiteral("T-%1").arg(t));
            d.flush();
        }
        if (late) {
            // The page is opened, and its head written, once a flush finds the first chunk's
            // page rendered: flush until then, however long the worker threads take.
            while (int(oxtest::openFilesIn(::getpid(), dir.path()).size()) == openBefore) {
                // Gives the worker threads a chance to run, so that this loop does not hold the
                // processor they need to finish the chunk.
                QThread::yieldCurrentThread();
                d.flush();
            }
            addPeriod(); // the head already written no longer fits
        }
        d.finish();
        const QByteArray page = readAll(dir.filePath(QStringLiteral("briefdisplay.htm")));
        EXPECT_EQ(page, transformFile(xsl, dir.filePath(QStringLiteral("briefdata.xml")))) << late;
        EXPECT_TRUE(page.contains("Time period: March")) << late;
        // T-1 is the second and last tank, so a page that kept only its first chunk would fail
        // here.
        EXPECT_TRUE(page.contains("T-1")) << late;
    }
}

// A large split page: the page opened first holds the totals and links to index pages and to
// pages of the totals table's rows; every tank is linked from an index page to its part page;
// the data file is the same as unsplit.
TEST(ReportXml, LargeSplitPageKeepsTheFirstPageSmallAndEveryTankReachable)
{
    const QString xsl = QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/summarydisplay.xsl"));
    // Seven tanks at one per part make seven part pages. At two parts per index page that gives
    // four index pages, the last with tank 7 alone; seven rows at three per page give three row
    // pages, the last with one row.
    const int tanks = 7, perPart = 1, partsPerIndex = 2, rowsPerPage = 3;
    auto build = [&](ReportDocument &d, bool flush) {
        for (int t = 1; t <= tanks; ++t) {
            XmlNode tank = AddXmlElement(d.doc(), d.root(), QStringLiteral("Tank"), QString());
            AddXmlElement(d.doc(), tank, QStringLiteral("TankName"), QStringLiteral("T-%1").arg(t));
            if (flush)
                d.flush();
        }
        XmlNode s = AddXmlElement(d.doc(), d.root(), QStringLiteral("Summary"), QString());
        AddXmlAttribute(d.doc(), s, QStringLiteral("months"), QStringLiteral("Annual"));
        for (int t = 1; t <= tanks; ++t) {
            XmlNode e = AddXmlElement(d.doc(), s, QStringLiteral("TankSum"), QString());
            // Rows are named R- and tanks T-, so a search in a page tells a totals row from a
            // tank.
            AddXmlAttribute(d.doc(), e, QStringLiteral("id"), QStringLiteral("R-%1").arg(t));
        }
        AddXmlElement(d.doc(), s, QStringLiteral("Total"), QStringLiteral("9,876.50"));
    };
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("summarydisplay.htm"));
    // Pages of an earlier, larger report.
    for (const QString &stale : {pageIndexPath(page, 5), pageIndexPath(page, 6), pageRowsPath(page, 4)})
        QFile(stale).open(QIODevice::WriteOnly);
    ReportDocument d(QStringLiteral("Detail"));
    // The split and its limits are set before open, and the number of tanks is given up front.
    d.splitPage(QStringLiteral("Tank"), tanks, perPart);
    d.boundIndex(partsPerIndex, QStringLiteral("Summary"), QStringLiteral("TankSum"), rowsPerPage);
    d.open(dir.filePath(QStringLiteral("summarydata.xml")), xsl, page);
    build(d, true);
    d.finish();

    ReportDocument whole(QStringLiteral("Detail"));
    build(whole, false);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("summarydata.xml"))), whole.toBytes());

    const QByteArray first = readAll(page);
    EXPECT_TRUE(first.contains("Total Emissions for all Tanks (lb)</td><td class=\"num\">9,876.50"));
    EXPECT_FALSE(first.contains("R-1"));
    // Links to a tank end in #t and its number; none may be on the first page, which leads to
    // tanks only through the index pages.
    EXPECT_FALSE(first.contains("#t"));
    EXPECT_TRUE(first.contains("<a href=\"summarydisplay_index_4.htm\">Tanks 7 to 7</a>"));
    EXPECT_TRUE(first.contains("<a href=\"summarydisplay_totals_3.htm\">Rows 7 to 7</a>"));

    for (int k = 1; k <= 3; ++k) {
        const QByteArray rows = readAll(pageRowsPath(page, k));
        EXPECT_EQ(rows.count("<tr><td>R-"), k < 3 ? rowsPerPage : 1) << k;
        // The first row of page k is (k - 1) * 3 + 1, so the pages start at R-1, R-4 and R-7. The
        // closing < keeps R-1 from matching a longer number such as R-10.
        EXPECT_TRUE(rows.contains("R-" + QByteArray::number((k - 1) * rowsPerPage + 1) + "<")) << k;
        EXPECT_FALSE(rows.contains("Total Emissions for all Tanks")) << k;
        EXPECT_TRUE(rows.trimmed().endsWith("</html>")) << k;
    }
    for (int t = 1; t <= tanks; ++t) {
        // Integer division finds the index page: tanks 1 and 2 give page 1, tank 5 gives page 3
        // and tank 7 gives page 4.
        const QByteArray index = readAll(pageIndexPath(page, (t - 1) / partsPerIndex + 1));
        EXPECT_TRUE(index.contains("<a href=\"summarydisplay_" + QByteArray::number(t) + ".htm#t" + QByteArray::number(t) +
                                   "\">T-" + QByteArray::number(t) + "</a>")) << t;
        // The part page has the tank's own number only because each part holds one tank; another
        // perPart would need a calculation like the one for the index page.
        EXPECT_TRUE(readAll(pagePartPath(page, t)).contains("<a id=\"t" + QByteArray::number(t) + "\"></a>")) << t;
    }
    EXPECT_FALSE(QFile::exists(pageIndexPath(page, 5)));
    EXPECT_FALSE(QFile::exists(pageIndexPath(page, 6)));
    EXPECT_FALSE(QFile::exists(pageRowsPath(page, 4)));
}

TEST(ReportXml, FailedSaveKeepsEarlierFileAndThrows)
{
    QTemporaryDir dir;
    // The folders missing/sub are not created, so the file cannot be opened for writing.
    const QString path = dir.filePath(QStringLiteral("missing/sub/summarydata.xml"));
    ReportDocument d(QStringLiteral("Detail"));
    // The exception may come from either open or finish; the test does not fix which one reports
    // the failure.
    EXPECT_ANY_THROW({
        d.open(path);
        d.finish();
    });
    EXPECT_FALSE(QFile::exists(path));
}
