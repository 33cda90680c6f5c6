// The page helpers with tables of cases: calculation cells, the loss of one roof fitting, the
// vapour-pressure basis text, and page 1's conditional elements.
#include "ReportFixture.h"

#include "report/ReportInternal.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

using namespace report;

namespace {

const QString NB = QString(QChar(0xA0));

// The attributes of an element after DetCalcLine, as name=value pairs in order.
QStringList attrs(XmlNode e)
{
    QStringList out;
    for (xmlAttrPtr a = e->properties; a; a = a->next) {
        xmlChar *v = xmlNodeListGetString(e->doc, a->children, 1);
        out << QString::fromUtf8(reinterpret_cast<const char *>(a->name)) + QLatin1Char('=') +
                   QString::fromUtf8(v ? reinterpret_cast<const char *>(v) : "");
        xmlFree(v);
    }
    return out;
}

Rows emissionRows(std::initializer_list<std::pair<QString, double>> monthAndDiameter)
{
    std::vector<QVariantList> rows;
    for (const auto &[month, d] : monthAndDiameter)
        rows.push_back({month, d, 10.0, 20.5, QVariant()});
    return Rows({QStringLiteral("MONTH"), QStringLiteral("DIAMETER"), QStringLiteral("S_LOSS"), QStringLiteral("W_LOSS"),
                 QStringLiteral("K_P")},
                rows);
}

// Keeps the message boxes shown.
struct Boxes : ReportUi {
    QStringList *boxes = nullptr;
    void messageBox(const QString &t) override
    {
        if (boxes)
            *boxes << t;
    }
};

QStringList cells(const QString &field, const Rows &rows, const QString &unit, QStringList *boxes = nullptr)
{
    Boxes ui;
    ui.boxes = boxes;
    const PageState ps{ui, unit, QString(), QString()};
    ReportDocument d(QStringLiteral("Detail"));
    XmlNode v = AddXmlElement(d.doc(), d.root(), QStringLiteral("Value"), QString());
    DetCalcLine(ps, field, rows, d.doc(), v);
    return attrs(v);
}

} // namespace

TEST(DetCalcLine, CellsByUnitAndField)
{
    const Rows one = emissionRows({{QStringLiteral("Annual"), 12345.6}});
    EXPECT_EQ(cells(QStringLiteral("RADIUS"), one, QStringLiteral("Annual")), QStringList{"month_0=6,172.8000"});
    EXPECT_EQ(cells(QStringLiteral("TOTAL_LOSS"), one, QStringLiteral("Annual")), QStringList{"month_0=30.5000"});
    EXPECT_EQ(cells(QStringLiteral("|_10.731"), one, QStringLiteral("Annual")), QStringList{"month_0=10.731"});
    EXPECT_EQ(cells(QStringLiteral("|_"), one, QStringLiteral("Annual")), QStringList{"month_0="});
    EXPECT_EQ(cells(QString(), one, QStringLiteral("Annual")), QStringList{"month_0=" + NB});
    EXPECT_EQ(cells(QStringLiteral("K_P"), one, QStringLiteral("Annual")), QStringList{"month_0="}); // no value: empty cell
    EXPECT_TRUE(cells(QStringLiteral("S_LOSS"), Rows(), QStringLiteral("Annual")).isEmpty());

    // March and May only: blanks before and between, nothing after the last row.
    const Rows mm = emissionRows({{QStringLiteral("March"), 2}, {QStringLiteral("May"), 4}});
    EXPECT_EQ(cells(QStringLiteral("DIAMETER"), mm, QStringLiteral("Monthly")),
              (QStringList{"month_1=" + NB, "month_2=" + NB, "month_3=2.0000", "month_4=" + NB, "month_5=4.0000"}));
    // Two rows in one month: the walk takes the first and never moves on.
    const Rows twice = emissionRows({{QStringLiteral("January"), 2}, {QStringLiteral("January"), 4}});
    const QStringList t = cells(QStringLiteral("DIAMETER"), twice, QStringLiteral("Monthly"));
    ASSERT_EQ(t.size(), 12);
    EXPECT_EQ(t[0], QStringLiteral("month_1=2.0000"));
    EXPECT_EQ(t[11], "month_12=" + NB);

    // A field the rows lack: "error: " and the field, and no further cells.
    QStringList boxes;
    EXPECT_TRUE(cells(QStringLiteral("XYZ"), mm, QStringLiteral("Monthly"), &boxes).size() == 2);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("error: XYZ")});
}

TEST(OneFit, LossByTankTypeAndUnit)
{
    const QStringList fitFields = {"QUANTITY", "K_FA", "K_FB", "K_M"};
    const QStringList emFields = {"TANK_TYPE", "MONTH", "M_V", "M_P", "VP_MOLWT", "M_KC"};
    struct Case {
        const char *type;
        double qty, kfa, kfb, km, mv, expected;
    } cases[] = {
        {"Internal Floating Roof Tank", 2, 1.5, 9, 9, 10, 9.0},               // 2 x 1.5 x .05 x 60 x 1
        {"External Floating Roof Tank", 1, 1.2, 0.5, 1, 10, 4.7 * 3.0},       // factor 1.2 + .5 x 7
        {"Domed External Floating Roof Tank", 2, 1.5, 9, 9, 10, 9.0},
        {"External Floating Roof Tank", 1, 1.2, 0.5, 0, 0, 1.7 * 3.0},        // 0^0 counts as 1
        {"External Floating Roof Tank", 1, 1.2, 0.5, 1, 0, 1.2 * 3.0},
        {"Vertical Fixed Roof Tank", 1, 1.2, 0.5, 1, 10, 0.0},
    };
    for (const Case &c : cases) {
        ReportUi noWindow;
        const PageState annual{noWindow, QStringLiteral("Annual"), QString(), QString()};
        const Rows fit(fitFields, {{c.qty, c.kfa, c.kfb, c.km}});
        const Rows em(emFields, {{QString::fromLatin1(c.type), QStringLiteral("Annual"), c.mv, 0.05, 60.0, 1.0}});
        EXPECT_NEAR(OneFit(annual, fit, 0, em), c.expected, 1e-9) << c.type << " km " << c.km << " v " << c.mv;
    }
    // Monthly: rows for January to March, weighted by their days.
    ReportUi noWindow;
    const PageState monthly{noWindow, QStringLiteral("Monthly"), QString(), QString()};
    const Rows fit(fitFields, {{2.0, 1.5, 0.0, 0.0}});
    std::vector<QVariantList> rows;
    for (const char *m : {"January", "February", "March"})
        rows.push_back({QStringLiteral("Internal Floating Roof Tank"), QString::fromLatin1(m), 0.0, 0.05, 60.0, 1.0});
    EXPECT_NEAR(OneFit(monthly, fit, 0, Rows(emFields, rows)), 9.0 * 90 / 365, 1e-12);
    // All twelve months give the annual loss.
    rows.clear();
    for (const char *m : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                          "October", "November", "December"})
        rows.push_back({QStringLiteral("Internal Floating Roof Tank"), QString::fromLatin1(m), 0.0, 0.05, 60.0, 1.0});
    EXPECT_NEAR(OneFit(monthly, fit, 0, Rows(emFields, rows)), 9.0, 1e-12);
}

TEST(ChemOpt, BasisTextByCategoryOptionAndTemperature)
{
    reporttest::Fixture f;
    oxtest::ReportRecorder rec;
    db::Database &t = f.tankData();
    f.add(t, QStringLiteral("chemical"), {{"NAME", "Opt1"}, {"CATEGORY", "Organic Liquids"}, {"VP_40", 0.052}, {"VP_50", 0.07},
                                          {"VP_60", 0.1}, {"VP_70", 0.2}, {"VP_80", 0.3}, {"VP_90", 0.4}, {"VP_100", 0.5}});
    f.add(t, QStringLiteral("chemical"), {{"NAME", "Opt3"}, {"CATEGORY", "Organic Liquids"}, {"VP_2_A", 12.5}, {"VP_2_B", -3000.0},
                                          {"VP_40", 0.1}, {"VP_50", 0.1}, {"VP_60", 0.1}, {"VP_70", 0.1}, {"VP_80", 0.1},
                                          {"VP_90", 0.1}, {"VP_100", 0.1}});
    f.add(t, QStringLiteral("chemical"), {{"NAME", "Gap"}, {"CATEGORY", "Organic Liquids"}, {"VP_40", 0.1}, {"VP_50", 0.0},
                                          {"VP_60", 0.1}, {"VP_70", 0.1}, {"VP_80", 0.1}, {"VP_90", 0.1}, {"VP_100", 0.1}});
    f.add(t, QStringLiteral("chemical"), {{"NAME", "Dist"}, {"CATEGORY", "Petroleum Distillates"}, {"REID", 8.3}, {"ASTM_SLOPE", 3.0}});
    f.add(t, QStringLiteral("chemical"), {{"NAME", "DistNoSlope"}, {"CATEGORY", "Petroleum Distillates"}, {"REID", 8.3},
                                          {"ASTM_SLOPE", 0.0}, {"VP_2_A", 1.5}, {"VP_2_B", 2.0}});
    f.add(t, QStringLiteral("chemical"), {{"NAME", "CrudeNoReid"}, {"CATEGORY", "Crude Oils"}, {"REID", 0.0}, {"VP_COEF_A", 1.0},
                                          {"VP_COEF_B", 2.0}, {"VP_COEF_C", 3.0}});
    f.add(t, QStringLiteral("chemical"), {{"NAME", "OrgReid"}, {"CATEGORY", "Organic Liquids"}, {"REID", 9.0}});
    f.add(t, QStringLiteral("chemical"), {{"NAME", "Lower"}, {"CATEGORY", "organic liquids"}, {"VP_COEF_B", 2.0}});
    struct Case {
        const char *name;
        double t;
        const char *text;
    } cases[] = {
        {"Opt1", 39.99, "Option 1: VP40 = .052"},
        {"Opt1", 40, "Option 1: VP40 = .052 VP50 = .07"},
        {"Opt1", 50, "Option 1: VP40 = .052 VP50 = .07"},
        {"Opt1", 50.01, "Option 1: VP50 = .07 VP60 = .1"},
        {"Opt1", 80.5, "Option 1: VP80 = .3 VP90 = .4"},
        {"Opt1", 95, "Option 1: VP90 = .4 VP100 = .5"},
        {"Opt1", 120, "Option 1: VP100 = .5"},
        {"Benzene", 60, "Option 2: A=6.905, B=1211.033, C=220.79"},
        {"Opt3", 60, "Option 3: A=12.5, B=-3000"},
        {"Gap", 60, ""},
        {"Dist", 60, "Option 4: RVP=8.3, ASTM Slope=3"},
        {"DistNoSlope", 60, "Option 3: A=1.5, B=2"},
        {"CrudeNoReid", 60, "Option 2: A=1, B=2, C=3"},
        {"Crude oil (RVP 5)", 60, "Option 4: RVP=5"},
        {"OrgReid", 60, ""},
        {"Lower", 60, ""},
        {"Not a chemical", 60, ""},
    };
    ReportUi noWindow;
    for (const Case &c : cases)
        EXPECT_EQ(ChemOpt(noWindow, t, QString::fromLatin1(c.name), c.t), QString::fromLatin1(c.text)) << c.name << " " << c.t;
    EXPECT_TRUE(rec.errors.empty());
}

TEST(DetailPage1, ConditionalElements)
{
    reporttest::Fixture f;
    oxtest::ReportRecorder rec;
    db::Database &c = f.client();
    const long ifr = db::toLong(f.add(c, QStringLiteral("tank"), {
        {"USER ID", "  IFR  "}, {"TANK_TYPE", " internal floating roof tank "}, {"COL_NO", 0.0}, {"COL_DIAM", 1.1},
        {"DECK_TYPE", "Welded"}, {"MET CTYST", "Nowhere, ZZ"}, {"FITTING", "Typical"}}));
    ReportDocument d(QStringLiteral("Detail"));
    XmlNode tank = AddXmlElement(d.doc(), d.root(), QStringLiteral("Tank"), QString());
    ReportUi noWindow;
    PageState ps{noWindow, QStringLiteral("Annual"), QString(), QString()};
    DetailReportPage1(ps, c, f.tankData(), ifr, d.doc(), tank);
    const QString xml = QString::fromUtf8(serializeNode(tank));
    EXPECT_TRUE(xml.contains(QStringLiteral("<TankName>IFR   -   internal floating roof tank</TankName>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<UserID>  IFR  </UserID>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Dimensions Type=\" internal floating roof tank \">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<NumCols>0.00</NumCols>\r\n<ColDiam>0.00</ColDiam>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<City/>")));           // no value: empty element
    EXPECT_FALSE(xml.contains(QStringLiteral("<ShellColor>")));    // text without a value: no element
    EXPECT_FALSE(xml.contains(QStringLiteral("<Construction>")));  // welded deck
    EXPECT_TRUE(xml.contains(QStringLiteral("<DeckFitting/>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("MeteorologicalData"))); // station not in met
    EXPECT_EQ(ps.tankName, QStringLiteral("IFR   -   internal floating roof tank"));
    EXPECT_TRUE(rec.errors.empty());
}
