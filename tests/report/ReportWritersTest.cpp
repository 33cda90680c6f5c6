// The report writers over a small fixture: golden data files for each report kind, the pages made
// from them, escaping of user text, tanks sharing an identification, mixtures sharing a month,
// and the failure paths.
#include "ReportFixture.h"

#include "report/ReportFormat.h"
#include "report/ReportInternal.h"
#include "report/ReportWriters.h"
#include "tests/support/HeadlessChromium.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace report;
using reporttest::Fixture;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares with tests/fixtures/<name>; OX_UPDATE_GOLDEN=1 rewrites the golden file instead.
void expectGolden(const QString &path, const QString &name)
{
    const QByteArray actual = readAll(path);
    ASSERT_FALSE(actual.isEmpty()) << path.toStdString();
    const QString golden = oxtest::fixturePath(name);
    if (qEnvironmentVariableIsSet("OX_UPDATE_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
        return;
    }
    EXPECT_EQ(actual.toStdString(), readAll(golden).toStdString()) << "differs from " << name.toStdString();
}

struct Opened : ReportUi {
    QStringList pages;
    QStringList boxes;
    void openPage(const QString &p) override { pages << p; }
    void messageBox(const QString &t) override { boxes << t; }
};

ReportRequest choose(const QString &type, const QString &period, std::vector<long> keys, const QStringList &ids,
                     std::array<bool, 12> months = {})
{
    ReportRequest r(type, period, months);
    r.setTanks(ids, keys);
    return r;
}

std::array<bool, 12> monthsOf(std::initializer_list<int> m)
{
    std::array<bool, 12> a{};
    for (int i : m)
        a[size_t(i)] = true;
    return a;
}

} // namespace

class ReportWriters : public ::testing::Test {
protected:
    void SetUp() override { f.useAsReportFolder(); }
    QStringList allIds() const
    {
        return {reporttest::kOddId, QStringLiteral("H-2"), QStringLiteral("I-3"), QStringLiteral("E-4"), QStringLiteral("D-5")};
    }
    std::vector<long> allKeys() const { return {f.vfr, f.hor, f.ifr, f.efr, f.dom}; }
    Fixture f;
    oxtest::ReportRecorder rec;
    Opened opened;
    ReportEnv env = f.env(&opened);
    ReportRequest request;
};

TEST_F(ReportWriters, BriefAnnualMatchesGoldenFile)
{
    request = choose(QStringLiteral("Brief"), QStringLiteral("Annual"), allKeys(), allIds());
    ASSERT_TRUE(BriefReport(request, env));
    EXPECT_TRUE(rec.errors.empty());
    expectGolden(briefDataPath(), QStringLiteral("report_brief_annual.xml"));
    ASSERT_EQ(opened.pages, QStringList{briefPagePath()});
    EXPECT_FALSE(QFile::exists(summaryDataPath())); // the brief report leaves summarydata.xml alone
}

TEST_F(ReportWriters, DetailAnnualMatchesGoldenFile)
{
    request = choose(QStringLiteral("Detail"), QStringLiteral("Annual"), allKeys(), allIds());
    ASSERT_TRUE(DetailReport(request, env));
    EXPECT_TRUE(rec.errors.empty());
    expectGolden(summaryDataPath(), QStringLiteral("report_detail_annual.xml"));
    ASSERT_EQ(opened.pages, QStringList{summaryPagePath()});
    EXPECT_FALSE(QFile::exists(briefDataPath()));
    const QString page = QString::fromUtf8(readAll(summaryPagePath()));
    for (const char *name : {"H-2   -   Horizontal Tank", "I-3   -   Internal Floating Roof Tank",
                             "E-4   -   External Floating Roof Tank", "D-5   -   Domed External Floating Roof Tank"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"num\">16,435.86</td>")));
    // OX_KEEP_REPORTS=<folder> keeps the page for a look in a browser.
    if (qEnvironmentVariableIsSet("OX_KEEP_REPORTS"))
        QFile::copy(summaryPagePath(), QDir(qEnvironmentVariable("OX_KEEP_REPORTS")).filePath(QStringLiteral("summarydisplay.htm")));
}

TEST_F(ReportWriters, SummaryMonthlyMatchesGoldenFileAndDiffersFromDetailOnlyByPage3)
{
    request = choose(QStringLiteral("Summary"), QStringLiteral("Monthly"), {f.hor, f.dom}, {QStringLiteral("H-2"), QStringLiteral("D-5")},
           monthsOf({0, 2, 6}));
    ASSERT_TRUE(DetailReport(request, env));
    EXPECT_TRUE(rec.errors.empty());
    expectGolden(summaryDataPath(), QStringLiteral("report_summary_monthly.xml"));
    QByteArray summary = readAll(summaryDataPath());
    EXPECT_TRUE(summary.contains("<TimePeriod>January, March, July</TimePeriod>"));
    EXPECT_TRUE(summary.contains("<Summary months=\"January, March, July\">"));
    EXPECT_FALSE(summary.contains("<Detail>"));

    request.kind = QStringLiteral("Detail");
    ASSERT_TRUE(DetailReport(request, env));
    QByteArray detail = readAll(summaryDataPath());
    // Cut every page-3 element out of the detailed report: what is left is the summary report.
    while (true) {
        const qsizetype a = detail.indexOf("<Detail>");
        if (a < 0)
            break;
        const qsizetype b = detail.indexOf("</Detail>\r\n", a);
        detail.remove(a, b + 11 - a);
    }
    detail.replace("<TYPE>Detail</TYPE>", "<TYPE>Summary</TYPE>");
    EXPECT_EQ(detail.toStdString(), summary.toStdString());
}

TEST_F(ReportWriters, UserTextIsEscapedInDataAndPlainTextOnPage)
{
    request = choose(QStringLiteral("Detail"), QStringLiteral("Annual"), {f.vfr, f.hor}, {reporttest::kOddId, QStringLiteral("H-2")});
    ASSERT_TRUE(DetailReport(request, env));
    const QByteArray xml = readAll(summaryDataPath());
    EXPECT_TRUE(xml.contains(QStringLiteral("<UserID>V-1 &lt;\u00C4&amp;\"B\"&gt;</UserID>").toUtf8()));
    EXPECT_TRUE(xml.contains(QStringLiteral("company=\"M\u00FCller &amp; S\u00F6hne &lt;GmbH&gt; &quot;Tanks&quot;\"").toUtf8()));
    EXPECT_TRUE(xml.contains(QStringLiteral("Ester &lt;\u00C9&gt; &amp; \"x\"").toUtf8()));
    const QByteArray page = readAll(summaryPagePath());
    EXPECT_TRUE(page.contains(QStringLiteral("V-1 &lt;\u00C4&amp;\"B\"&gt;").toUtf8()));
    EXPECT_TRUE(page.contains(QStringLiteral("M\u00FCller &amp; S\u00F6hne &lt;GmbH&gt;").toUtf8()));
    EXPECT_FALSE(page.contains("<GmbH>"));
    EXPECT_FALSE(page.contains("<ester>"));
    // Tank names and the total.
    EXPECT_TRUE(page.contains("H-2   -   Horizontal Tank"));
    EXPECT_TRUE(page.contains("3,580.18"));                                       // the first tank's loss
    EXPECT_TRUE(page.contains("Total Emissions for all Tanks (lb)</td><td class=\"num\">3,628.18")); // the total
}

TEST_F(ReportWriters, TanksSharingAnIdentificationAreReportedEachFromItsOwnRows)
{
    request = choose(QStringLiteral("Brief"), QStringLiteral("Annual"), {f.dup1, f.dup2}, {QStringLiteral("DUP"), QStringLiteral("DUP")});
    ASSERT_TRUE(BriefReport(request, env));
    const QByteArray xml = readAll(briefDataPath());
    EXPECT_TRUE(xml.contains("<TankName>DUP   -   Vertical Fixed Roof Tank</TankName>"));
    EXPECT_TRUE(xml.contains("<TankName>DUP   -   Horizontal Tank</TankName>"));
    EXPECT_EQ(xml.count("<TankSum "), 2);
    EXPECT_TRUE(xml.contains("<Total>73.00</Total>")); // 1 + 2 + 30 + 40, each tank once

    request.kind = QStringLiteral("Detail");
    ASSERT_TRUE(DetailReport(request, env));
    const QByteArray detail = readAll(summaryDataPath());
    EXPECT_TRUE(detail.contains("<City>Austin</City>"));
    EXPECT_TRUE(detail.contains("<City>Dallas</City>"));

    // Without keys both entries reach the first tank of that identification: it is reported
    // once, never twice into the total.
    request = choose(QStringLiteral("Brief"), QStringLiteral("Annual"), {}, {QStringLiteral("DUP"), QStringLiteral("DUP")});
    ASSERT_TRUE(BriefReport(request, env));
    const QByteArray once = readAll(briefDataPath());
    EXPECT_EQ(once.count("<Tank>"), 1);
    EXPECT_EQ(once.count("<TankSum "), 1);
    EXPECT_TRUE(once.contains("<Total>3.00</Total>"));
}

TEST_F(ReportWriters, KeysOfAnEarlierChoiceAreNotUsedForTextsSetAlone)
{
    request = choose(QStringLiteral("Brief"), QStringLiteral("Annual"), {f.efr}, {QStringLiteral("E-4")});
    request.tankIds = {QStringLiteral("I-3")}; // as a caller that knows only the text would
    EXPECT_FALSE(request.tankKeysValid());
    ASSERT_TRUE(BriefReport(request, env));
    const QByteArray xml = readAll(briefDataPath());
    EXPECT_TRUE(xml.contains("<TankName>I-3   -   Internal Floating Roof Tank</TankName>"));
    EXPECT_FALSE(xml.contains("E-4"));
}

TEST_F(ReportWriters, MixturesSharingAMonthGetATableEachAndTheFittingCountsEveryRow)
{
    request = choose(QStringLiteral("Detail"), QStringLiteral("Annual"), {f.dom}, {QStringLiteral("D-5")});
    ASSERT_TRUE(DetailReport(request, env));
    const QByteArray xml = readAll(summaryDataPath());
    EXPECT_TRUE(xml.contains("<Data Type=\"Domed External Floating Roof Tank\" Unit=\"Monthly\" Mixture=\"Benzene\">"));
    EXPECT_TRUE(xml.contains("<Data Type=\"Domed External Floating Roof Tank\" Unit=\"Monthly\" Mixture=\"Toluene\">"));
    // Toluene's table: blanks for January and February, values for March and April.
    const qsizetype tol = xml.indexOf("Mixture=\"Toluene\"");
    const qsizetype line = xml.indexOf("label=\"Rim Seal Losses (lb):\"", tol);
    const QByteArray value = xml.mid(line, xml.indexOf("/>", line) - line);
    EXPECT_TRUE(value.contains(QStringLiteral("month_1=\"\u00A0\" month_2=\"\u00A0\" month_3=\"7.0000\" month_4=\"8.0000\"").toUtf8()))
        << value.toStdString();
    EXPECT_FALSE(value.contains("month_5"));

    // Every mixture-level row counts in the fitting loss, weighted by its month: Benzene in
    // January to March, Toluene in March and April.
    Rows rows = primaryRows(f.client(), f.dom, QStringLiteral("Monthly"));
    ASSERT_EQ(rows.size(), 5);
    auto fit = f.client().openDynaset(QStringLiteral("SELECT * FROM fittings WHERE ID = ?"), {qlonglong(f.dom)});
    const Rows fits(*fit);
    const PageState ps{opened, QStringLiteral("Monthly"), QString(), QString()};
    const int rowDays[] = {31, 28, 31, 31, 30};
    double expected = 0;
    for (int r = 0; r < rows.size(); ++r)
        expected += 6.2 * 2.0 * db::toDouble(rows.value(r, QStringLiteral("M_P"))) *
                    db::toDouble(rows.value(r, QStringLiteral("VP_MOLWT"))) * db::toDouble(rows.value(r, QStringLiteral("M_KC"))) *
                    rowDays[r] / 365.0;
    EXPECT_NEAR(OneFit(ps, fits, 0, rows), expected, 1e-9 * expected);
}

TEST_F(ReportWriters, DetailedReportEndsItsReadTransactionWhetherItSucceedsOrFails)
{
    request = choose(QStringLiteral("Detail"), QStringLiteral("Annual"), {f.vfr, f.dom}, {reporttest::kOddId, QStringLiteral("D-5")});
    for (const bool folderExists : {true, false}) {
        setReportFolder(folderExists ? f.folder() : QDir(f.folder()).filePath(QStringLiteral("no/such/folder")));
        EXPECT_EQ(DetailReport(request, env), folderExists);
        EXPECT_EQ(f.engine().transactionDepth(), 0) << folderExists;
    }
    setReportFolder(f.folder());
}

TEST_F(ReportWriters, SharedSeekCursorFindsItsRowAgainAfterBeingMovedOrMissing)
{
    SeekTables scope;
    const SeekTable first(f.client(), QStringLiteral("tank"), QStringLiteral("ID"));
    const SeekTable second(f.client(), QStringLiteral("tank"), QStringLiteral("ID")); // the same cursor
    const QList<qlonglong> keys = {qlonglong(f.vfr), qlonglong(f.hor), -1, -1, qlonglong(f.hor)};
    for (const qlonglong key : keys) {
        first.seek({key});
        first->seek(QStringLiteral("="), {qlonglong(f.dom)}); // moved on: the next seek must not trust it
        second.seek({key});
        ASSERT_EQ(second->noMatch(), key < 0) << key;
        if (key >= 0) {
            EXPECT_EQ(db::toLong(second->value(QStringLiteral("ID"))), key);
        }
        second.seek({key}); // left in place
        EXPECT_EQ(second->noMatch(), key < 0) << key;
    }
}

TEST_F(ReportWriters, FailedSaveKeepsTheEarlierFileAndOpensNoPage)
{
    request = choose(QStringLiteral("Brief"), QStringLiteral("Annual"), {f.vfr}, {reporttest::kOddId});
    ASSERT_TRUE(BriefReport(request, env));
    const QByteArray before = readAll(briefDataPath());
    opened.pages.clear();
    setReportFolder(QDir(f.folder()).filePath(QStringLiteral("no/such/folder")));
    EXPECT_FALSE(BriefReport(request, env));
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("frmPreview.BriefReport"));
    EXPECT_TRUE(opened.pages.isEmpty());
    setReportFolder(f.folder());
    EXPECT_EQ(readAll(briefDataPath()), before);
}

TEST_F(ReportWriters, PageRenderedByHeadlessChromiumShowsTanksAndTotal)
{
    if (!QFile::exists(oxtest::kChromium)) {
        OX_SKIP_OUTSIDE_CI("headless Chromium (/usr/bin/chromium) is not installed");
    }
    request = choose(QStringLiteral("Summary"), QStringLiteral("Annual"), allKeys(), allIds());
    ASSERT_TRUE(DetailReport(request, env));
    const QString dom = oxtest::chromiumDom(summaryPagePath());
    EXPECT_TRUE(dom.contains(QStringLiteral("V-1 &lt;\u00C4&amp;\"B\"&gt;")));
    EXPECT_TRUE(dom.contains(QStringLiteral("E-4   -   External Floating Roof Tank")));
    EXPECT_TRUE(dom.contains(QStringLiteral("Total Emissions for all Tanks")));
    EXPECT_TRUE(dom.contains(QStringLiteral("16,435.86")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<GmbH>")));
}

// -- helpers with tables of cases --------------------------------------------------------------

TEST(ReportFormat, PatternsAndPlainNumbers)
{
    EXPECT_EQ(fmt2(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(fmt2(0), QStringLiteral("0.00"));
    EXPECT_EQ(fmt2(0.004), QStringLiteral("0.00"));
    EXPECT_EQ(fmt2(12345.678), QStringLiteral("12,345.68"));
    EXPECT_EQ(fmt4(1234.75), QStringLiteral("1,234.7500"));
    EXPECT_EQ(fmt0(1234.5), QStringLiteral("1,235"));
    EXPECT_EQ(plainNumber(0.5), QStringLiteral(".5"));
    EXPECT_EQ(plainNumber(-0.25), QStringLiteral("-.25"));
    EXPECT_EQ(plainNumber(8.3), QStringLiteral("8.3"));
    EXPECT_EQ(plainNumber(3), QStringLiteral("3"));
    EXPECT_EQ(plainNumber(0.052), QStringLiteral(".052"));
    EXPECT_EQ(plainDecimal(14.7), QStringLiteral("14.7"));
    EXPECT_EQ(plainDecimal(14), QStringLiteral("14"));
    EXPECT_EQ(plainDecimal(1.5), QStringLiteral("1.5"));
}

// Over more tanks than a browser shows quickly on one page, the page is an index (the totals and
// a link to every tank) and part pages of a bounded number of tanks; the data file is as ever.
TEST_F(ReportWriters, LargeDetailedReportIsAnIndexAndLinkedPartPages)
{
    const int n = kSinglePageTanks + 5;
    QStringList ids;
    std::vector<long> keys;
    {
        db::Transaction t(f.engine());
        for (int i = 1; i <= n; ++i) {
            const QString id = QStringLiteral("T-%1 <&>").arg(i, 3, 10, QLatin1Char('0'));
            keys.push_back(db::toLong(f.add(f.client(), QStringLiteral("tank"),
                {{"USER ID", id}, {"TANK_TYPE", "Vertical Fixed Roof Tank"}, {"CITY", "Houston"}, {"STATE", "TX"}})));
            ids << id;
            f.addEmission(keys.back(), 1, true, QStringLiteral("Benzene"), QStringLiteral("Annual"),
                          {{"S_LOSS", 1.0}, {"W_LOSS", 2.0}, {"TANK_TYPE", "Vertical Fixed Roof Tank"}});
        }
        t.commit();
    }
    request = choose(QStringLiteral("Summary"), QStringLiteral("Annual"), keys, ids);
    ASSERT_TRUE(DetailReport(request, env));
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(opened.pages, QStringList{summaryPagePath()});
    EXPECT_EQ(readAll(summaryDataPath()).count("<Tank>"), n);

    const QString index = QString::fromUtf8(readAll(summaryPagePath()));
    EXPECT_TRUE(index.contains(QStringLiteral("Total Emissions for all Tanks (lb)</td><td class=\"num\">%1").arg(fmt2(3.0 * n))));
    EXPECT_EQ(index.count(QStringLiteral("<section class=\"tank\">")), 0);
    const int parts = (n + kTanksPerPart - 1) / kTanksPerPart;
    int linked = 0;
    for (int p = 1; p <= parts; ++p) {
        const QString part = QString::fromUtf8(readAll(pagePartPath(summaryPagePath(), p)));
        const int tanks = int(part.count(QStringLiteral("<section class=\"tank\">")));
        EXPECT_EQ(tanks, p < parts ? kTanksPerPart : n - (parts - 1) * kTanksPerPart) << p;
        EXPECT_TRUE(part.contains(QStringLiteral("<a href=\"summarydisplay.htm\">Index and totals</a>")));
        EXPECT_TRUE(part.trimmed().endsWith(QStringLiteral("</html>")));
        // Every tank on this part is linked from the index, to its anchor, by its escaped name.
        for (int i = (p - 1) * kTanksPerPart + 1; i <= std::min(n, p * kTanksPerPart); ++i) {
            const QString anchor = QStringLiteral("t%1").arg(i);
            EXPECT_TRUE(part.contains(QStringLiteral("<a id=\"%1\"></a>").arg(anchor))) << i;
            const QString link = QStringLiteral("<a href=\"summarydisplay_%1.htm#%2\">T-%3 &lt;&amp;&gt;   -   Vertical Fixed Roof Tank</a>")
                                     .arg(p).arg(anchor).arg(i, 3, 10, QLatin1Char('0'));
            linked += index.contains(link) ? 1 : 0;
        }
    }
    EXPECT_EQ(linked, n);
    EXPECT_FALSE(QFile::exists(pagePartPath(summaryPagePath(), parts + 1)));

    // A later small report leaves no stale part pages behind.
    request = choose(QStringLiteral("Summary"), QStringLiteral("Annual"), {f.hor}, {QStringLiteral("H-2")});
    ASSERT_TRUE(DetailReport(request, env));
    EXPECT_FALSE(QFile::exists(pagePartPath(summaryPagePath(), 1)));
}

// The calculation tables show the report's months only, at most six to a table, and every page
// carries the run date and the program version.
TEST_F(ReportWriters, DetailPageShowsTheReportsMonthsAndTheRunInformation)
{
    struct Case {
        std::array<bool, 12> months;
        QStringList headers; // of the first table of the domed tank
        int tables;          // calculation tables of that mixture
    };
    std::array<bool, 12> all;
    all.fill(true);
    const Case cases[] = {
        {monthsOf({1}), {"Feb"}, 1},
        {monthsOf({0, 2, 6}), {"Jan", "Mar", "Jul"}, 1},
        {monthsOf({0, 1, 2, 3, 4, 5, 6}), {"Jan", "Feb", "Mar", "Apr", "May", "Jun"}, 2},
        {all, {"Jan", "Feb", "Mar", "Apr", "May", "Jun"}, 2},
    };
    for (const Case &c : cases) {
        request = choose(QStringLiteral("Detail"), QStringLiteral("Monthly"), {f.hor}, {QStringLiteral("H-2")}, c.months);
        ASSERT_TRUE(DetailReport(request, env));
        const QString page = QString::fromUtf8(readAll(summaryPagePath()));
        const qsizetype start = page.indexOf(QStringLiteral("<th>Calculation</th>"));
        ASSERT_GE(start, 0);
        const QString head = page.mid(start, page.indexOf(QStringLiteral("</tr>"), start) - start);
        QStringList headers;
        for (qsizetype at = head.indexOf(QStringLiteral("<th class=\"num\">")); at >= 0;
             at = head.indexOf(QStringLiteral("<th class=\"num\">"), at + 1)) {
            const qsizetype from = at + 16;
            headers << head.mid(from, head.indexOf(QLatin1Char('<'), from) - from);
        }
        EXPECT_EQ(headers, c.headers) << c.headers.join(' ').toStdString();
        EXPECT_EQ(page.count(QStringLiteral("<th>Calculation</th>")), c.tables) << c.headers.join(' ').toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Program version 4.0.9d")));
        EXPECT_TRUE(page.contains(QStringLiteral("@top-left { content: \"Run date: ")));
    }
}

// The detailed page fits the printable width of a landscape Letter page (11 in less two 12 mm
// margins: 965 CSS pixels), measured by headless Chromium, at twelve months.
TEST_F(ReportWriters, DetailPageFitsALandscapePageInChromium)
{
    if (!QFile::exists(oxtest::kChromium)) {
        OX_SKIP_OUTSIDE_CI("headless Chromium (/usr/bin/chromium) is not installed");
    }
    std::array<bool, 12> all;
    all.fill(true);
    request = choose(QStringLiteral("Detail"), QStringLiteral("Monthly"), allKeys(), allIds(), all);
    ASSERT_TRUE(DetailReport(request, env));
    // The page with a script that puts the widest extent of the page into its title.
    QByteArray page = readAll(summaryPagePath());
    // Every tank laid out, not only those in view.
    page.replace("content-visibility: auto", "content-visibility: visible");
    page.replace("</body>", "<script>document.title = 'width ' + document.documentElement.scrollWidth;</script></body>");
    const QString measured = QDir(f.folder()).filePath(QStringLiteral("measured.htm"));
    QFile out(measured);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(page);
    out.close();
    const QString dom = oxtest::chromiumDom(measured, {QStringLiteral("--window-size=965,800")});
    const qsizetype at = dom.indexOf(QStringLiteral("<title>width "));
    ASSERT_GE(at, 0) << dom.left(300).toStdString();
    const int width = dom.mid(at + 13, dom.indexOf(QLatin1Char('<'), at + 13) - at - 13).toInt();
    EXPECT_GT(width, 0);
    EXPECT_LE(width, 965);
}
