// The tank's piece of the detailed page written directly: the same bytes libxslt makes of the
// shipped stylesheet for tanks of every shape, and a stylesheet of the user's own still used.
#include "ReportFixture.h"

#include "platform/xslt/ApplyStylesheet.h"
#include "report/ReportInternal.h"
#include "report/ReportWriters.h"
#include "report/TankPage.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxslt/xsltutils.h>

#include <array>
#include <memory>

using namespace report;

namespace {

QString shippedStylesheet() { return QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/summarydisplay.xsl")); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using Style = std::unique_ptr<xsltStylesheet, void (*)(xsltStylesheetPtr)>;
Style parseShipped()
{
    return Style(xsltParseStylesheetFile(reinterpret_cast<const xmlChar *>(QFile::encodeName(shippedStylesheet()).constData())),
                 xsltFreeStylesheet);
}

// What libxslt writes for the document's tanks: the page between <main class="report"> and </main>.
QByteArray throughStylesheet(xsltStylesheetPtr style, xmlDocPtr doc)
{
    const QByteArray html = xslt::applyStylesheet(style, doc).value_or(QByteArray());
    const QByteArray open = "<main class=\"report\">";
    const qsizetype a = html.indexOf(open);
    const qsizetype b = html.lastIndexOf("</main>");
    return a < 0 || b < a ? QByteArray() : html.mid(a + open.size(), b - a - open.size());
}

// What the direct writer writes for the root's "Tank" elements, one after another.
QByteArray directly(xmlDocPtr doc)
{
    QByteArray out;
    for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, reinterpret_cast<const xmlChar *>("Tank")))
            appendTankPage(out, n);
    return out;
}

// Elements of a tank's pages, put together per case.
const char *const kFixedTotals =
    "<EmissionTotals><COMPONENT Type=\"Vertical Fixed Roof Tank\"><NAME>Blend &lt;A&gt;</NAME><WorkingLoss>1.00</WorkingLoss>"
    "<BreathingLoss>2.00</BreathingLoss><TotalEmissions>3.00</TotalEmissions></COMPONENT>\r\n"
    "<COMPONENT><NAME>\u00A0\u00A0Toluene &amp; \"x\"</NAME><WorkingLoss>0.50</WorkingLoss><BreathingLoss></BreathingLoss>"
    "<TotalEmissions>0.50</TotalEmissions></COMPONENT></EmissionTotals>";
const char *const kFloatingTotals =
    "<EmissionTotals><COMPONENT><NAME>Crude</NAME><RimSealLoss>1.00</RimSealLoss><WithdrawlLoss>2.00</WithdrawlLoss>"
    "<DeckFittingLoss>3.00</DeckFittingLoss><DeckSeamLoss>0.00</DeckSeamLoss><TotalEmissions>6.00</TotalEmissions></COMPONENT>"
    "<COMPONENT><NAME>\u00A0Hexane</NAME><RimSealLoss>0.10</RimSealLoss></COMPONENT></EmissionTotals>";
const char *const kPhysicalFixed =
    "<PhysicalChar>\r\n<Identification><UserID>V-1 &lt;&#xC4;&amp;\"B\"&gt; '\u20AC'</UserID><City>M\u00FCnchen</City>"
    "<State></State><Company>A &amp; B</Company><TankType>Vertical Fixed Roof Tank</TankType>"
    "<Description>line one&#13;\nline two\tand a tab</Description></Identification>\r\n"
    "<Dimensions Type=\"Vertical Fixed Roof Tank\"><ShellHeight>20.00</ShellHeight><Diameter>10.00</Diameter>"
    "<Heated>N</Heated><Mystery>&lt;unknown&gt;</Mystery></Dimensions>\r\n"
    "<PaintChar Type=\"x\"><ShellColor>White/White</ShellColor><RoofCondition>Good</RoofCondition></PaintChar>"
    "<RoofChar Type=\"x\"><Type>Cone</Type><Height>1.00</Height><Size>0.06</Size></RoofChar>"
    "<BreatherVent Type=\"x\"><Vacuum>-0.03</Vacuum><Pressure>0.03</Pressure></BreatherVent>"
    "<MeteorologicalData>Denver, CO (Avg Atmospheric Pressure = 12.08 psia)</MeteorologicalData></PhysicalChar>";
const char *const kPhysicalFloating =
    "<PhysicalChar><Identification><UserID>E-4</UserID></Identification>"
    "<Dimensions><Diameter>100.00</Diameter><Volume>1,000.00</Volume></Dimensions>"
    "<RimSeal><Construction>Welded</Construction><Primary>Mechanical Shoe</Primary><Secondary>Rim-mounted</Secondary></RimSeal>"
    "<DeckChar><Fitting>Typical</Fitting><Type>Bolted</Type><SeamLength>120.00</SeamLength></DeckChar>"
    "<Extra><Thing>1</Thing></Extra>"
    "<DeckFitting><Fitting FitType=\"Access Hatch\" CoverType=\"Bolted &lt;cover&gt;\" Quantity=\"1\">Typical</Fitting>"
    "<Fitting CoverType=\"\">Typical &amp; more</Fitting></DeckFitting></PhysicalChar>";
const char *const kLiquid =
    "<LiquidContents><MixtureComponent>Blend &lt;A&gt;</MixtureComponent><Month>Jan</Month><AveDailyTemp>50.00</AveDailyTemp>"
    "<MinDailyTemp>45.00</MinDailyTemp><MaxDailyTemp>55.00</MaxDailyTemp><BulkTemp>52.00</BulkTemp>"
    "<AvePressure>1.0000</AvePressure><MinPressure>N/A</MinPressure><MaxPressure>N/A</MaxPressure>"
    "<VapMolWeight>80.0000</VapMolWeight><LiquidMassFraction>\u00A0</LiquidMassFraction>"
    "<VaporMassFraction>\u00A0</VaporMassFraction><MolWeight>90.00</MolWeight><Basis>Option 2: A=1, B=2, C=3</Basis></LiquidContents>"
    "<LiquidContents><MixtureComponent>\u00A0\u00A0Benzene</MixtureComponent><Month>\u00A0</Month></LiquidContents>";
const char *const kAnnualDetail =
    "<Detail><ReportUnit>Annual</ReportUnit><TankName>V-1 &amp; co</TankName><TankLocation>Denver, CO</TankLocation>"
    "<Data Type=\"Vertical Fixed Roof Tank\" Unit=\"Annual\"><Value label=\"Standing Losses (lb):\" month_0=\"1.00\"/>"
    "<Value label=\"\u00A0\u00A0\u00A0Vapor Space Volume (cu ft):\" month_0=\"&lt;2&gt;\"/><Value label=\"\u00A0\" month_0=\"\"/>"
    "<Value/></Data></Detail>";
// Every month's cell, so that the shown months pick theirs.
const char *const kMonthValues =
    "<Value label=\"Standing Losses (lb):\" month_1=\"1\" month_2=\"2\" month_3=\"3\" month_4=\"4\" month_5=\"5\" "
    "month_6=\"6\" month_7=\"7\" month_8=\"8\" month_9=\"9\" month_10=\"10\" month_11=\"11\" month_12=\"12\"/>"
    "<Value label=\"\u00A0\u00A0\u00A0Vapor &amp; more\" month_1=\"a&lt;\" month_5=\"e\" month_12=\"l\"/>";
const char *const kRoofStatus =
    "<RoofStatus><Value label=\"Access Hatch/Bolted\" quantity=\"1\" KFa=\"1.60\" KFb=\"0.00\" m=\"0.00\" losses=\"1.2345\"/>"
    "<Value label=\"Vacuum &lt;Breaker&gt;\" quantity=\"2\"/></RoofStatus>";

QByteArray monthlyDetail(const QByteArray &mixtures)
{
    return "<Detail><ReportUnit>Monthly</ReportUnit><TankName>T</TankName><TankLocation></TankLocation>" + mixtures +
           "</Detail>";
}

struct Case {
    const char *name;
    QByteArray tank; // the children of <Tank>
};

std::vector<Case> cases()
{
    const QByteArray monthly = monthlyDetail(QByteArray("<Data Type=\"x\" Unit=\"Monthly\">") + kMonthValues + "</Data>");
    const QByteArray twoMixtures =
        monthlyDetail(QByteArray("<Data Type=\"x\" Unit=\"Monthly\" Mixture=\"Mix &lt;A&amp;B&gt; \u00F8\">") + kMonthValues +
                      "</Data><Data Type=\"x\" Unit=\"Monthly\" Mixture=\"\">" + kMonthValues + "</Data>");
    return {
        {"fixed roof, annual", QByteArray("<TimePeriod>Annual</TimePeriod><Location>Denver, CO</Location>"
                                          "<TankName>V-1 &amp; co</TankName><TankType>Vertical Fixed Roof Tank</TankType>") +
                                   kPhysicalFixed + kLiquid + kAnnualDetail + kFixedTotals},
        {"floating roof with fittings", QByteArray("<TimePeriod>Annual</TimePeriod><Location></Location><TankName>E-4</TankName>") +
                                            kPhysicalFloating + kLiquid +
                                            "<Detail><ReportUnit>Annual</ReportUnit><Data Unit=\"Annual\"></Data>" + kRoofStatus +
                                            "</Detail>" + kFloatingTotals},
        {"annual report computed by month: two tables of six",
         "<TimePeriod>Annual</TimePeriod><Location>L</Location><TankName>T</TankName>" + monthly + kFixedTotals},
        {"three months: one table of those",
         "<TimePeriod>January, May, December</TimePeriod><TankName>T</TankName>" + monthly + kFixedTotals},
        {"six months: one table",
         "<TimePeriod>January, February, March, April, May, June</TimePeriod><TankName>T</TankName>" + monthly},
        {"seven months: two tables",
         "<TimePeriod>January, March, May, July, August, October, December</TimePeriod><TankName>T</TankName>" + monthly},
        {"mixtures sharing a month: a table each", "<TimePeriod>March, July</TimePeriod><TankName>T</TankName>" + twoMixtures},
        {"no emissions", "<TimePeriod>Annual</TimePeriod><Location>X</Location><TankName>N</TankName>"
                         "<PhysicalChar></PhysicalChar><EmissionTotals>\r\n</EmissionTotals>"},
        {"no tank row: no name, no pages", "<TimePeriod>Annual</TimePeriod><Location></Location><EmissionTotals/>"},
        {"repeated elements: the first of a name counts",
         QByteArray("<TimePeriod>March, July</TimePeriod><TimePeriod>Annual</TimePeriod><TankName>A</TankName><TankName>B</TankName>") +
             kPhysicalFloating + kPhysicalFixed + kLiquid + kLiquid + "<Detail><ReportUnit>Monthly</ReportUnit><ReportUnit>x</ReportUnit>" +
             "<Data Unit=\"Monthly\">" + kMonthValues + "</Data><Data Unit=\"Annual\"><Value label=\"L\" month_0=\"9\" month_00=\"8\" month_1=\"7\"/></Data>" +
             kRoofStatus + kRoofStatus + "</Detail><Detail/>" + kFloatingTotals + kFixedTotals +
             "<EmissionTotals><COMPONENT><NAME>a</NAME><NAME>\u00A0b</NAME><WorkingLoss>1</WorkingLoss><WorkingLoss>2</WorkingLoss></COMPONENT></EmissionTotals>"},
        {"empty tank", ""},
    };
}

} // namespace

TEST(TankPage, SameBytesAsTheShippedStylesheet)
{
    Style style = parseShipped();
    ASSERT_TRUE(style);
    for (const Case &c : cases()) {
        const QByteArray xml = "<?xml version=\"1.0\"?>\r\n<REPORT>\r\n<TYPE>Detail</TYPE>\r\n<Tank>" + c.tank + "</Tank>\r\n</REPORT>";
        std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, 0),
                                                         xmlFreeDoc);
        ASSERT_TRUE(doc) << c.name;
        const QByteArray expected = throughStylesheet(style.get(), doc.get());
        ASSERT_FALSE(expected.isEmpty()) << c.name;
        EXPECT_EQ(directly(doc.get()).toStdString(), expected.toStdString()) << c.name;
    }
}

// Text as the writers store it (no parser in between): control characters, a carriage return, a
// line feed, characters of every UTF-8 length, markup characters and empty values.
TEST(TankPage, TextStoredByTheWritersGivesTheSameBytes)
{
    Style style = parseShipped();
    ASSERT_TRUE(style);
    const QString odd = QStringLiteral("a\x01""b\x1F""c\r\nd\te <&> \"q\" 'a' \u00C4\u20AC") + QString::fromUcs4(U"\U0001F600") +
                        QStringLiteral("\x7F");
    ReportDocument report(QStringLiteral("Detail"));
    XmlDoc doc = report.doc();
    XmlNode tank = AddXmlElement(doc, report.root(), QStringLiteral("Tank"), QString());
    AddXmlElement(doc, tank, QStringLiteral("TimePeriod"), QStringLiteral("Annual"));
    AddXmlElement(doc, tank, QStringLiteral("Location"), odd);
    AddXmlElement(doc, tank, QStringLiteral("TankName"), odd);
    XmlNode phys = AddXmlElement(doc, tank, QStringLiteral("PhysicalChar"), QString());
    XmlNode ident = AddXmlElement(doc, phys, QStringLiteral("Identification"), QString());
    AddXmlElement(doc, ident, QStringLiteral("UserID"), odd);
    AddXmlElement(doc, ident, QStringLiteral("Description"), QString());
    XmlNode fits = AddXmlElement(doc, phys, QStringLiteral("DeckFitting"), QString());
    XmlNode fit = AddXmlElement(doc, fits, QStringLiteral("Fitting"), odd);
    AddXmlAttribute(doc, fit, QStringLiteral("FitType"), odd);
    XmlNode lc = AddXmlElement(doc, tank, QStringLiteral("LiquidContents"), QString());
    AddXmlElement(doc, lc, QStringLiteral("MixtureComponent"), nbsp(2) + odd);
    XmlNode detail = AddXmlElement(doc, tank, QStringLiteral("Detail"), QString());
    XmlNode data = AddXmlElement(doc, detail, QStringLiteral("Data"), QString());
    AddXmlAttribute(doc, data, QStringLiteral("Unit"), QStringLiteral("Annual"));
    XmlNode v = AddXmlElement(doc, data, QStringLiteral("Value"), QString());
    AddXmlAttribute(doc, v, QStringLiteral("label"), odd);
    AddXmlAttribute(doc, v, QStringLiteral("month_0"), odd);
    XmlNode totals = AddXmlElement(doc, tank, QStringLiteral("EmissionTotals"), QString());
    XmlNode c = AddXmlElement(doc, totals, QStringLiteral("COMPONENT"), QString());
    AddXmlElement(doc, c, QStringLiteral("NAME"), odd);
    AddXmlElement(doc, c, QStringLiteral("WorkingLoss"), odd);

    const QByteArray expected = throughStylesheet(style.get(), doc);
    ASSERT_TRUE(expected.contains("&lt;&amp;&gt;"));
    EXPECT_EQ(directly(doc).toStdString(), expected.toStdString());
}

TEST(TankPage, OnlyTheShippedStylesheetIsWrittenDirectly)
{
    EXPECT_TRUE(isShippedSummaryStylesheet(shippedStylesheet()))
        << "the shipped summary stylesheet changed: make the direct writer follow it, then update its hash";
    // The copy the program folder holds, which a report uses when the report folder has none.
    EXPECT_TRUE(isShippedSummaryStylesheet(QDir(oxtest::programDir()).filePath(QStringLiteral("summarydisplay.xsl"))));
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("summarydisplay.xsl"));
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(readAll(shippedStylesheet()) + "\n");
    f.close();
    EXPECT_FALSE(isShippedSummaryStylesheet(own));
    EXPECT_FALSE(isShippedSummaryStylesheet(dir.filePath(QStringLiteral("missing.xsl"))));
}

class TankPageReport : public ::testing::Test {
protected:
    struct Opened : ReportUi {
        QStringList pages;
        void openPage(const QString &p) override { pages << p; }
    };
    void SetUp() override { f.useAsReportFolder(); }
    ReportRequest ofAllTanks(const char *kind = "Detail", const char *period = "Annual", const std::array<bool, 12> &months = {}) const
    {
        ReportRequest r(QString::fromLatin1(kind), QString::fromLatin1(period), months);
        r.setTanks({reporttest::kOddId, QStringLiteral("H-2"), QStringLiteral("I-3"), QStringLiteral("E-4"), QStringLiteral("D-5")},
                   {f.vfr, f.hor, f.ifr, f.efr, f.dom});
        return r;
    }
    reporttest::Fixture f;
    oxtest::ReportRecorder rec;
    Opened opened;
};

// The page the program makes with the shipped stylesheet is the page libxslt makes of the whole
// data file, for each kind of report and period.
TEST_F(TankPageReport, PageOfTheShippedStylesheetEqualsTheStylesheetsPageOfTheDataFile)
{
    std::array<bool, 12> three{}, seven{};
    for (int m : {0, 4, 11})
        three[size_t(m)] = true;
    for (int m : {0, 2, 4, 6, 7, 9, 11})
        seven[size_t(m)] = true;
    const struct {
        const char *kind;
        const char *period;
        std::array<bool, 12> months;
    } requests[] = {{"Detail", "Annual", {}}, {"Summary", "Annual", {}}, {"Detail", "Monthly", three}, {"Detail", "Monthly", seven}};
    for (const auto &r : requests) {
        const ReportRequest request = ofAllTanks(r.kind, r.period, r.months);
        const std::string what = std::string(r.kind) + " " + r.period + " " + request.periodText().toStdString();
        ASSERT_TRUE(DetailReport(request, f.env(&opened))) << what;
        EXPECT_TRUE(rec.errors.empty()) << what;
        const QByteArray page = readAll(summaryPagePath());
        ASSERT_TRUE(page.contains("External Floating Roof Tank")) << what;
        EXPECT_EQ(page.toStdString(),
                  transformFile(stylesheetPath(QStringLiteral("summarydisplay.xsl")), summaryDataPath(), pageParams()).toStdString())
            << what;
    }
}

TEST_F(TankPageReport, StylesheetOfTheUsersOwnInTheReportFolderMakesThePage)
{
    const QString own = QDir(f.folder()).filePath(QStringLiteral("summarydisplay.xsl"));
    QByteArray text = readAll(own);
    ASSERT_TRUE(text.contains("<section class=\"tank\">"));
    text.replace("<section class=\"tank\">", "<section class=\"tank ours\">");
    QFile out(own);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text);
    out.close();

    ASSERT_TRUE(DetailReport(ofAllTanks(), f.env(&opened)));
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(opened.pages, QStringList{summaryPagePath()});
    const QByteArray page = readAll(summaryPagePath());
    EXPECT_EQ(page.count("<section class=\"tank ours\">"), 5);
    EXPECT_EQ(page.count("<section class=\"tank\">"), 0);
}
