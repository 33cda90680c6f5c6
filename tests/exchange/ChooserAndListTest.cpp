// The reference record chooser and the reference data list: line texts and selections by key,
// then driven as a user would from "Export/Print" to the page in the browser.
#include "ExchangeFixture.h"

#include "exchange/DataList.h"
#include "exchange/OutputActions.h"
#include "exchange/frmprintrep.h"
#include "exchange/frmrepselect.h"
#include "exchange/rules/ChooserRules.h"
#include "tests/support/HeadlessChromium.h"
#include "tests/support/ScreenReader.h"
#include "tests/support/UiDriver.h"

#include <QRegularExpression>

using namespace exchange;
using exchangetest::kApostrophe;

namespace {

QVariantMap fields(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

std::optional<QString> line(const QString &subject, const QVariantMap &m)
{
    return rules::lineText(subject, [&](const QString &c) { return m.value(c); });
}

int rowOf(QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return i;
    ADD_FAILURE() << "no line " << text.toStdString();
    return -1;
}

// Chooses the given lines of the chooser and sends them to the window or to a file.
void chooseAndPrint(oxtest::UiDriver &ui, const QStringList &lines, bool all = false,
                    std::function<void(frmprintrep *)> output = {})
{
    ui.whenModal([&ui, lines, all, output](QWidget *w) {
        auto *chooser = dynamic_cast<frmrepselect *>(w);
        ASSERT_NE(chooser, nullptr);
        EXPECT_FALSE(chooser->cmdPrint->isEnabled());
        if (all) {
            ui.click(chooser->cmdSelectAll);
        } else {
            for (const QString &l : lines) {
                ui.select(chooser->lstItems, rowOf(chooser->lstItems, l));
                ui.click(chooser->cmdSelect);
            }
        }
        EXPECT_TRUE(chooser->cmdPrint->isEnabled());
        ui.whenModal([&ui, output](QWidget *d) {
            auto *out = dynamic_cast<frmprintrep *>(d);
            ASSERT_NE(out, nullptr);
            if (output) {
                output(out);
            } else {
                ui.click(out->cmdOK); // " Window/Printer" is selected when the dialog opens
            }
            ui.click(out->cmdClose);
        });
        ui.click(chooser->cmdPrint);
    });
}

QString renderedPage(const QString &page)
{
    if (!QFile::exists(oxtest::kChromium)) {
        ADD_FAILURE() << "headless Chromium (/usr/bin/chromium) is not installed";
        return QString();
    }
    return oxtest::chromiumDom(page);
}

} // namespace

TEST(ChooserRules, LineTextsKeepEveryRecordListable)
{
    const QVariant null;
    struct Case {
        const char *subject;
        QVariantMap record;
        std::optional<QString> line;
    } cases[] = {
        {"Chemical", fields({{"NAME", kApostrophe}}), kApostrophe},
        {"Chemical", fields({{"NAME", null}}), std::nullopt},
        {"Met", fields({{"CTYST", QStringLiteral("Akron, OH")}}), QStringLiteral("Akron, OH")},
        {"Fit", fields({{"FIT_TYPE", QStringLiteral("Vacuum/Breaker")}, {"COVR_TYPE", QStringLiteral("Weighted")}}),
         QStringLiteral("Vacuum/Breaker/Weighted")},
        {"Fit", fields({{"FIT_TYPE", QStringLiteral("Gauge")}, {"COVR_TYPE", null}}), QStringLiteral("Gauge")},
        {"Rim", fields({{"PRIM_SEAL", QStringLiteral("Shoe")}, {"SECND_SEAL", QStringLiteral("None")}, {"WELDED", -1}}),
         QStringLiteral("Shoe/None/Welded")},
        {"Rim", fields({{"PRIM_SEAL", QStringLiteral("Shoe")}, {"SECND_SEAL", QStringLiteral("None")}, {"WELDED", 0}}),
         QStringLiteral("Shoe/None/Riveted")},
        // An unfinished new row: empty pieces, listed, no error.
        {"Rim", fields({{"PRIM_SEAL", null}, {"SECND_SEAL", null}, {"WELDED", null}}), QStringLiteral("//Riveted")},
        {"Deck", fields({{"Name", QStringLiteral("Panel: 5 x 7.5")}}), QStringLiteral("Panel: 5 x 7.5")},
        {"Profile", fields({{"Profile Name", null}}), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line(QString::fromLatin1(c.subject), c.record), c.line) << c.subject;
}

TEST(ChooserRules, SelectionsNameKeysNeverTexts)
{
    exchangetest::Fixture f;
    const auto *profile = rules::chooserSubject(QStringLiteral("Profile"));
    const auto lines = rules::chooserLines(*f.tankData, *profile);
    ASSERT_EQ(lines.size(), 3u); // two "Gasoline" records share one line
    EXPECT_EQ(lines[0].text, QStringLiteral("Gasoline"));
    EXPECT_EQ(lines[0].keys, (std::vector<qint64>{1, 3}));
    // Every profile chosen: still a selection, never the whole table.
    const auto all = rules::buildSelection(*profile, {&lines[0], &lines[1], &lines[2]}, true);
    EXPECT_EQ(all.criteria, QStringLiteral("[profile names].[Spec ID] IN (1, 3, 2, 4)"));
    EXPECT_EQ(all.source, QStringLiteral("Select * from [profile names] where ") + all.criteria);
    EXPECT_EQ(all.openType, QStringLiteral("dbOpenDynaset"));

    const auto *chem = rules::chooserSubject(QStringLiteral("Chemical"));
    const auto chems = rules::chooserLines(*f.tankData, *chem);
    ASSERT_EQ(chems.size(), 3u); // the Null name is not listed
    const auto whole = rules::buildSelection(*chem, {&chems[0], &chems[1], &chems[2]}, true);
    EXPECT_EQ(whole.source, QStringLiteral("Chemical"));
    EXPECT_EQ(whole.openType, QStringLiteral("dbOpenTable"));
    EXPECT_TRUE(whole.criteria.isEmpty());
    const auto one = rules::buildSelection(*chem, {&chems[1]}, false);
    EXPECT_EQ(one.criteria, QStringLiteral("Chemical.[Counter] IN (2)"));

    // Rim seals marked both or neither welded and riveted, and the unfinished row, are selected.
    const auto *rim = rules::chooserSubject(QStringLiteral("Rim"));
    const auto rims = rules::chooserLines(*f.tankData, *rim);
    ASSERT_EQ(rims.size(), 4u);
    std::vector<const rules::ChooserLine *> odd;
    for (const auto &l : rims)
        if (l.text == QStringLiteral("Vapor-mounted/Rim-mounted/Welded") || l.text == QStringLiteral("//Riveted"))
            odd.push_back(&l);
    ASSERT_EQ(odd.size(), 2u);
    const auto sel = rules::buildSelection(*rim, odd, false);
    auto rs = f.tankData->openDynaset(sel.source);
    int n = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        ++n;
    EXPECT_EQ(n, 2);
}

TEST(ReferenceList, TwoChemicalsFromTheMenuToThePage)
{
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    chooseAndPrint(ui, {QStringLiteral("Benzene"), kApostrophe});
    showRecordChooser(QStringLiteral("Chemical"), f.env());
    ASSERT_TRUE(rec.errors.empty()) << rec.errors[0].description.toStdString();
    ASSERT_EQ(ui.openedPages(), QStringList{f.path(QStringLiteral("data_display.htm"))});

    // The document, element by element: the two records, their fields in table order, the
    // number formats, Y/N, empty zeros and Nulls, and the running number.
    auto record = [](const QString &values, int recNo) {
        QString out = QStringLiteral("<Chemical>");
        const QStringList names{QStringLiteral("Counter"), QStringLiteral("NAME"), QStringLiteral("CAS"),
                                QStringLiteral("CATEGORY"), QStringLiteral("USER_DEF"), QStringLiteral("MOLWT"),
                                QStringLiteral("L_DENS"), QStringLiteral("VP_MOLWT"), QStringLiteral("VP_40"),
                                QStringLiteral("VP_50"), QStringLiteral("VP_60"), QStringLiteral("VP_70"),
                                QStringLiteral("VP_80"), QStringLiteral("VP_90"), QStringLiteral("VP_100"),
                                QStringLiteral("VP_COEF_A"), QStringLiteral("VP_COEF_B"), QStringLiteral("VP_COEF_C"),
                                QStringLiteral("VP_2_A"), QStringLiteral("VP_2_B"), QStringLiteral("REID"),
                                QStringLiteral("ASTM_SLOPE"), QStringLiteral("REC_NO")};
        const QStringList v = values.split(QLatin1Char('|'));
        for (int i = 0; i < names.size(); ++i) {
            const QString t = i == names.size() - 1 ? QString::number(recNo) : v.value(i);
            out += t.isEmpty() ? QStringLiteral("<%1/>").arg(names[i]) : QStringLiteral("<%1>%2</%1>").arg(names[i], t);
            out += QStringLiteral("\r\n");
        }
        return out + QStringLiteral("</Chemical>");
    };
    const QString expected = QStringLiteral("<?xml version=\"1.0\"?>\r\n<DataExport Type=\"Chemical\">\r\n\r\n") +
                             record(QStringLiteral("1|Benzene|71-43-2|Organic Liquids|N|78.11|7.37||1.40"), 1) +
                             record(QStringLiteral("2|O'Brien's Oil||Crude Oils|Y|1,234.50"), 2) +
                             QStringLiteral("</DataExport>\r\n");
    EXPECT_EQ(QString::fromUtf8(f.bytes(QStringLiteral("data_export.xml"))), expected);

    const QString dom = renderedPage(f.path(QStringLiteral("data_display.htm")));
    EXPECT_TRUE(dom.contains(QStringLiteral("Chemical Report")));
    EXPECT_TRUE(dom.contains(QStringLiteral("2 record(s)")));
    EXPECT_TRUE(dom.contains(QStringLiteral("1. Benzene")));
    EXPECT_TRUE(dom.contains(QStringLiteral("2. O'Brien's Oil")));
    EXPECT_TRUE(dom.contains(QStringLiteral("1,234.50")));
    EXPECT_FALSE(dom.contains(QStringLiteral("thanol")));
}

TEST(ReferenceList, SelectAllListsTheWholeTableAndProfilesTheirComponents)
{
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    f.reportType = QStringLiteral("Brief");
    chooseAndPrint(ui, {}, true);
    showRecordChooser(QStringLiteral("Chemical"), f.env());
    const QString all = QString::fromUtf8(f.bytes(QStringLiteral("data_export.xml")));
    EXPECT_EQ(all.count(QStringLiteral("<Chemical>Brief<Counter>")), 4); // the record without a name too
    EXPECT_TRUE(all.contains(QStringLiteral("<REC_NO>4</REC_NO>")));

    f.reportType.clear();
    chooseAndPrint(ui, {QStringLiteral("Gasoline"), QStringLiteral("Empty")});
    showRecordChooser(QStringLiteral("Profile"), f.env());
    const QString profiles = QString::fromUtf8(f.bytes(QStringLiteral("data_export.xml")));
    EXPECT_TRUE(profiles.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\r\n<DataExport Type=\"Profile\">\r\n\r\n"
                                                   "<Speciation><ProfileName>Gasoline</ProfileName>\r\n<TYPE>Full</TYPE>\r\n"
                                                   "<COMPONENTS><COMPONENT specid=\"1\" Name=\"Benzene\" CAS=\"71-43-2\" "
                                                   "WT_FRACT=\"1.50\" VP_FRACT=\"0.00\" Weight=\"0.00\" MOLWT=\"0.00\" "
                                                   "VP_MOLWT=\"0.00\"/>\r\n<COMPONENT specid=\"1\" Name=\"Toluene\"")))
        << profiles.left(600).toStdString();
    EXPECT_EQ(profiles.count(QStringLiteral("<Speciation>")), 3); // both "Gasoline" profiles and "Empty"
    EXPECT_TRUE(profiles.contains(QStringLiteral("<ProfileName>Gasoline</ProfileName>\r\n<TYPE>Partial</TYPE>\r\n"
                                                 "<COMPONENTS><COMPONENT specid=\"3\" Name=\"Xylene\" CAS=\"\"")));
    EXPECT_TRUE(profiles.contains(QStringLiteral("<ProfileName>Empty</ProfileName>\r\n<TYPE>Full</TYPE>\r\n<COMPONENTS/>\r\n"
                                                 "<REC_NO>3</REC_NO>")));
    const QString dom = renderedPage(f.path(QStringLiteral("data_display.htm")));
    EXPECT_TRUE(dom.contains(QStringLiteral("Toluene")));
    EXPECT_TRUE(dom.contains(QStringLiteral("No components.")));
    EXPECT_TRUE(rec.errors.empty());
}

TEST(ReferenceList, ImportLogAndEmptySelections)
{
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    f.tankData->execute(QStringLiteral("INSERT INTO [import errors] (IDX_ID, ID, Error) VALUES (1, 'A<1>', 'Record was successfully imported.')"));
    // As the imports' output dialog holds it.
    const OutputContext log(QStringLiteral("Import"), {}, QString(), OutputPlaces(f.client, f.tankData, f.dir.path()));
    listInBrowser(log);
    const QString doc = QString::fromUtf8(f.bytes(QStringLiteral("data_export.xml")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<Import><IDX_ID>1</IDX_ID>\r\n<ID>A&lt;1&gt;</ID>\r\n<Error>Record was "
                                            "successfully imported.</Error>\r\n<REC_NO>1</REC_NO>\r\n</Import>")))
        << doc.toStdString();
    EXPECT_EQ(ui.openedPages().size(), 1);

    // An empty source writes nothing and opens no page.
    QFile::remove(f.path(QStringLiteral("data_export.xml")));
    f.tankData->execute(QStringLiteral("DELETE FROM [import errors]"));
    listInBrowser(log);
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("data_export.xml"))));
    EXPECT_EQ(ui.openedPages().size(), 1);
    EXPECT_TRUE(rec.errors.empty());
}

// Each chooser's two lists often carry one heading: a screen reader reads the upper list by its
// heading and the lower one as the chosen ones, never the two alike.
TEST(ReferenceList, TheChoosersTwoListsAreReadApart)
{
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    for (const char *subject : {"Chemical", "Met", "Fit", "Rim", "Deck", "Profile"}) {
        SCOPED_TRACE(subject);
        ui.whenModal([&ui](QWidget *d) {
            auto *chooser = dynamic_cast<frmrepselect *>(d);
            ASSERT_NE(chooser, nullptr);
            const QString upper = oxtest::accessibleName(chooser->lstItems);
            const QString lower = oxtest::accessibleName(chooser->lstSelectItems);
            EXPECT_EQ(upper, chooser->lblField->text());
            EXPECT_EQ(lower, QStringLiteral("Chosen ") + chooser->lblFieldChosen->text());
            EXPECT_NE(upper, lower);
            ui.click(chooser->cmdClose);
        });
        showRecordChooser(QString::fromLatin1(subject), f.env());
    }
}

TEST(ReferenceList, ChooserListCommandsAndClose)
{
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    frmrepselect chooser(nullptr, QStringLiteral("Fit"), f.env());
    ui.show(&chooser);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Report Selection"));
    EXPECT_EQ(chooser.lblTable->text(), QStringLiteral("Fitting Report"));
    EXPECT_EQ(chooser.lblField->text(), QStringLiteral("Fitting Type/Cover Type"));
    ASSERT_EQ(chooser.lstItems->count(), 3);
    EXPECT_EQ(chooser.lstItems->item(0)->text(), QStringLiteral("Access Hatch/Bolted Cover, Gasketed"));
    EXPECT_EQ(chooser.lstItems->item(2)->text(), QStringLiteral("Vacuum/Breaker/Weighted, Gasketed"));
    ui.click(chooser.cmdSelectAll);
    ui.click(chooser.cmdSelectAll); // no duplicates
    EXPECT_EQ(chooser.lstSelectItems->count(), 3);
    chooser.lstSelectItems->setSelected(0, true);
    chooser.lstSelectItems->setSelected(1, true);
    ui.click(chooser.cmdRemove);
    ASSERT_EQ(chooser.lstSelectItems->count(), 1);
    EXPECT_EQ(chooser.lstSelectItems->item(0)->text(), QStringLiteral("Vacuum/Breaker/Weighted, Gasketed"));
    ui.click(chooser.cmdRemoveAll);
    EXPECT_FALSE(chooser.cmdPrint->isEnabled());
    ui.click(chooser.cmdClose);
    EXPECT_FALSE(chooser.printed()); // Close shows no output dialog
}
