// The report commands, choosers and report type dialog driven as a user would, down to the
// output dialog and the page the browser is asked to open.
#include "tests/report/GeneratedTanks.h"

#include "exchange/frmprintrep.h"
#include "platform/db/Schema.h"
#include "platform/ui/Help.h"
#include "tests/report/WorkersForced.h"
#include "report/ReportFolder.h"
#include "report/ReportWriters.h"
#include "report/forms/ReportForms.h"
#include "report/forms/WindowReportUi.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Each test hands a handler to `whenModal` before the call that opens a dialog, because that call
// does not return until the dialog closes. The handlers nest the same way the dialogs do, and the
// checks on pages, messages and data files follow once the outermost call is back.
class ReportForms : public reporttest::GeneratedTanks {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: `addTanks`, `client` and `tankData` used below all
        // come from it.
        GeneratedTanks::SetUp();
        // Eight tanks in all, and the run's and the report's workers start for them (`workers`):
        // a run over every one checks and computes them on worker threads.
        keys = addTanks({{0, QStringLiteral("tank-5")}, {1, QStringLiteral("tank-4")}, {2, QStringLiteral("tank-3")},
                         {3, QStringLiteral("tank-2")}, {4, QStringLiteral("tank-1")}, {2, QStringLiteral("tank-6")}});
        // The two records share a name, so only their ids can tell them apart. They are kept in
        // the order given, and the city update needs the first one.
        const std::vector<long> dups = addTanks({{0, QStringLiteral("DUP")}, {1, QStringLiteral("DUP")}});
        dupA = dups[0];
        dupB = dups[1];
        // Tell the two "DUP" tanks apart by their city.
        client->execute(QStringLiteral("UPDATE tank SET CITY = 'Austin' WHERE ID = ?"), {qlonglong(dupA)});
        // The environment holds a pointer to this fixture's own `window`, so it must not be used
        // after the fixture is gone.
        env = ReportEnv{client, tankData, &window};
    }
    void TearDown() override
    {
        GeneratedTanks::TearDown();
    }
    // Being a member, it takes effect before SetUp and lasts until after TearDown, so the whole
    // test runs under the forced setting. Its threshold of two tanks is met even by the test that
    // chooses exactly two.
    reporttest::WorkersForced workers;
    std::vector<long> keys;
    long dupA = 0, dupB = 0;
    WindowReportUi window;
    ReportEnv env;
    ReportRequest ran; // the request of the last Run Report
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
};

// In the output dialog: OK to the window (answering the landscape reminder), then Close.
void sendToWindowAndClose(oxtest::UiDriver &ui, QWidget *dialog)
{
    auto *out = dynamic_cast<exchange::frmprintrep *>(dialog);
    // A fatal assertion leaves only the function it stands in, which must return void. The caller
    // carries on after it, here as in the dialog handlers below.
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->windowTitle(), QStringLiteral("Print Report"));
    EXPECT_TRUE(out->optWindow->isChecked());
    // The answer is lined up before the click, since the reminder appears while the click on OK is
    // still being handled.
    ui.answer(ui::MsgResult::OK);
    ui.click(out->cmdOK);
    ui.click(out->cmdClose);
}

} // namespace

// Drives the shortest path, from menu to tank chooser to output dialog, then checks the result at
// three levels: the request, the page opened and the data behind it.
TEST_F(ReportForms, AnnualBriefFromTheMenuRunsAndOpensThePage)
{
    ui.whenModal([&](QWidget *w) {
        auto *chooser = dynamic_cast<Frmtankrep *>(w);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Choose Tank(s) For Report"));
        EXPECT_FALSE(chooser->cmdRunReport->isEnabled());
        ui.click(chooser->cmdSelectAll);
        EXPECT_EQ(chooser->lstChosenTanks->listCount(), 8);
        // Set just before the click that needs it: running the report opens the output dialog from
        // inside the chooser's own handler.
        ui.whenModal([&](QWidget *d) { sendToWindowAndClose(ui, d); });
        ui.click(chooser->cmdRunReport);
        // The request is copied while the chooser is still open. The checks below run after the
        // menu call has returned, when the pointer can no longer be relied on.
        ran = chooser->request;
        ui.click(chooser->cmdClose);
    });
    mnuAnnBrief_Click(env);
    // Recorded errors are added as non-fatal failures, so their text is shown and the checks below
    // still run to show how far the report got.
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    EXPECT_EQ(ran.kind, QStringLiteral("Brief"));
    EXPECT_EQ(ran.period, QStringLiteral("Annual"));
    ASSERT_EQ(ui.openedPages(), QStringList{briefPagePath()});
    EXPECT_EQ(ui.messageTexts().value(0), QStringLiteral("Please set your Page Setup to Landscape before printing these reports."));
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Use Landscape!"));
    QFile page(briefPagePath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(html.contains(QStringLiteral("tank-%1   -   ").arg(i))) << i;
    EXPECT_TRUE(html.contains(QStringLiteral("Total Emissions for all Tanks")));
    // Both tanks named DUP were computed, each once.
    QFile data(briefDataPath());
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray xml = data.readAll();
    EXPECT_TRUE(xml.contains("<TankName>DUP   -   Vertical Fixed Roof Tank</TankName>"));
    EXPECT_TRUE(xml.contains("<TankName>DUP   -   Horizontal Tank</TankName>"));
    // The trailing space makes this match only opening tags that carry attributes, not closing
    // tags. Six numbered tanks and the two named DUP give eight.
    EXPECT_EQ(xml.count("<TankSum "), 8);
}

// Three dialogs are nested here: months, then tanks, then output. Each inner one has to be closed
// before the click that opened it returns to the outer handler.
TEST_F(ReportForms, MonthlyDetailGoesThroughTheMonthChooser)
{
    ui.whenModal([&](QWidget *w) {
        auto *months = dynamic_cast<Frmmonth *>(w);
        ASSERT_NE(months, nullptr);
        EXPECT_FALSE(months->cmdRunReport->isEnabled());
        // The boxes count from zero, so index 2 is March. The clicks tick it, clear it and tick it
        // again, showing that the run button follows the current state and not merely the first
        // click.
        ui.click(months->months.chk[2]);
        EXPECT_TRUE(months->cmdRunReport->isEnabled());
        ui.click(months->months.chk[2]);
        EXPECT_FALSE(months->cmdRunReport->isEnabled());
        ui.click(months->months.chk[2]);
        ui.click(months->months.chk[6]);
        ui.whenModal([&](QWidget *c) {
            auto *chooser = dynamic_cast<Frmtankrep *>(c);
            ASSERT_NE(chooser, nullptr);
            // "tank-1" is the domed tank; pick it and the internal one ("tank-3").
            for (int i = 0; i < chooser->lstTanks->listCount(); ++i)
                chooser->lstTanks->setSelected(i, chooser->lstTanks->list(i) == QStringLiteral("tank-1") ||
                                                      chooser->lstTanks->list(i) == QStringLiteral("tank-3"));
            ui.click(chooser->cmdSelect);
            ui.click(chooser->cmdSelect); // already chosen: nothing added
            EXPECT_EQ(chooser->lstChosenTanks->listCount(), 2);
            ui.whenModal([&](QWidget *d) { sendToWindowAndClose(ui, d); });
            ui.click(chooser->cmdRunReport);
            ran = chooser->request;
            ui.click(chooser->cmdClose);
        });
        // This click returns only after the tank chooser, and the output dialog inside it, have
        // closed. Only then can the month dialog be closed.
        ui.click(months->cmdRunReport);
        ui.click(months->cmdClose);
    });
    mnuDetail_Click(env);
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    std::array<bool, 12> expected{};
    // Indexes 2 and 6 are the boxes ticked above, and they come out as "March, July" in the data
    // file.
    expected[2] = expected[6] = true;
    EXPECT_EQ(ran.months, expected);
    // The order is that of the sorted list, not of creation: the fixture adds tank-3 before
    // tank-1.
    EXPECT_EQ(ran.tankIds, (QStringList{QStringLiteral("tank-1"), QStringLiteral("tank-3")}));
    ASSERT_EQ(ui.openedPages(), QStringList{summaryPagePath()});
    QFile data(summaryDataPath());
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray xml = data.readAll();
    EXPECT_TRUE(xml.contains("<TimePeriod>March, July</TimePeriod>"));
    // There is one element for each tank, not one for each tank and month: two tanks over two
    // months give two, not four.
    EXPECT_EQ(xml.count("<Detail>"), 2);
}

TEST_F(ReportForms, TankChooserListsEveryRecordSortedAndItsDetailsCannotBeEdited)
{
    Frmtankrep chooser(nullptr, ReportRequest{}, env);
    ui.show(&chooser);
    QStringList shown;
    for (int i = 0; i < chooser.lstTanks->listCount(); ++i)
        shown << chooser.lstTanks->list(i);
    EXPECT_EQ(shown, (QStringList{"DUP", "DUP", "tank-1", "tank-2", "tank-3", "tank-4", "tank-5", "tank-6"}));
    ui.select(chooser.lstTanks, 0);
    const QString city0 = chooser.txtCity->text();
    ui.select(chooser.lstTanks, 1);
    EXPECT_NE(chooser.txtCity->text(), city0); // two records, two sets of details
    EXPECT_TRUE(chooser.txtCity->isReadOnly());
    EXPECT_TRUE(chooser.txtID->isReadOnly());
    // Typing is tried on the read-only field, and then another row is selected, so that a change
    // kept until the user moves on would also have reached the table by the time it is counted.
    ui.type(chooser.txtCity, QStringLiteral("Typed"));
    ui.select(chooser.lstTanks, 2);
    auto rs = client->openDynaset(QStringLiteral("SELECT Count(*) FROM tank WHERE CITY = 'Typed'"));
    rs->moveFirst();
    EXPECT_EQ(db::toLong(rs->value(0)), 0);

    // Both DUP entries can be chosen: they are two tanks.
    for (int i = 0; i < chooser.lstTanks->listCount(); ++i)
        chooser.lstTanks->setSelected(i, false);
    // The loop above clears what the earlier selections left marked, so exactly rows 0 and 1, the
    // two DUP entries, are moved.
    chooser.lstTanks->setSelected(0, true);
    chooser.lstTanks->setSelected(1, true);
    ui.click(chooser.cmdSelect);
    EXPECT_EQ(chooser.lstChosenTanks->listCount(), 2);
    chooser.lstChosenTanks->setSelected(0, true);
    ui.click(chooser.cmdRemove);
    EXPECT_EQ(chooser.lstChosenTanks->listCount(), 1);
    ui.click(chooser.cmdRemoveAll);
    EXPECT_FALSE(chooser.cmdRunReport->isEnabled());
    chooser.unload();
}

// OK needs a report type and a period, and for Monthly at least one ticked month as well. The
// steps add one condition at a time so that each is seen to hold the button back.
TEST_F(ReportForms, ReportTypeDialogEnablesOkByItsRules)
{
    ReportRequest tanks;
    tanks.setTanks({QStringLiteral("tank-5")}, {});
    Frmreptyp dlg(nullptr, tanks, env);
    ui.show(&dlg);
    EXPECT_FALSE(dlg.cmdOK->isEnabled());
    EXPECT_FALSE(dlg.fraMonths->isEnabled());
    ui.select(dlg.cboRepType, QStringLiteral("Detail"));
    EXPECT_FALSE(dlg.cmdOK->isEnabled());
    ui.select(dlg.cboRepTime, QStringLiteral("Monthly"));
    EXPECT_TRUE(dlg.fraMonths->isEnabled());
    EXPECT_FALSE(dlg.cmdOK->isEnabled());
    ui.click(dlg.months.chk[1]);
    EXPECT_TRUE(dlg.cmdOK->isEnabled());
    ui.select(dlg.cboRepTime, QStringLiteral("Annual"));
    EXPECT_FALSE(dlg.fraMonths->isEnabled());
    // Annual needs no month, so OK stays enabled although the month frame is now disabled.
    EXPECT_TRUE(dlg.cmdOK->isEnabled());
    ui.select(dlg.cboRepTime, QStringLiteral("Monthly"));
    EXPECT_TRUE(dlg.cmdOK->isEnabled()); // the kept tick still counts

    ui.whenModal([&](QWidget *d) { sendToWindowAndClose(ui, d); });
    ui.click(dlg.cmdOK);
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    EXPECT_EQ(dlg.request.kind, QStringLiteral("Detail"));
    EXPECT_EQ(dlg.request.period, QStringLiteral("Monthly"));
    std::array<bool, 12> expected{};
    // Index 1 is the box ticked before the switch to Annual and back, so the tick has to survive
    // both changes to reach the request.
    expected[1] = true;
    EXPECT_EQ(dlg.request.months, expected);
    EXPECT_EQ(ui.openedPages(), QStringList{summaryPagePath()});
    dlg.unload();
}

TEST_F(ReportForms, F1OpensTheTopicOfTheFocusedControlOrItsDialog)
{
    ui::setHelpFolder(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/help")));
    // Taking `value` at size minus one gives an empty string when no page has been opened, so a
    // missing page fails the comparison instead of reading out of range.
    const auto lastPage = [&] { return QFileInfo(ui.openedPages().value(ui.openedPages().size() - 1)).fileName(); };
    {
        Frmtankrep chooser(nullptr, ReportRequest{}, env);
        ui.show(&chooser);
        // The casts give the three different control types one common pointer type, which the
        // braced list needs in order to be looped over.
        for (QWidget *w : {static_cast<QWidget *>(chooser.lstTanks), static_cast<QWidget *>(chooser.cmdSelectAll),
                           static_cast<QWidget *>(chooser.cmdHelp)}) {
            ui.focus(w);
            ui.pressF1(w);
            EXPECT_EQ(lastPage(), QStringLiteral("topic21.html")) << w->objectName().toStdString();
        }
        chooser.unload();
    }
    {
        Frmmonth months(nullptr, ReportRequest{}, env);
        ui.show(&months);
        ui.focus(months.months.chk[4]);
        ui.pressF1(months.months.chk[4]);
        EXPECT_EQ(lastPage(), QStringLiteral("topic19.html"));
        months.unload();
    }
    {
        exchange::frmprintrep out(nullptr, exchange::OutputContext(QStringLiteral("Error"), {}, QString(),
                                                                   exchange::OutputPlaces(env.client, env.tankData, QString())));
        ui.show(&out);
        ui.focus(out.optFile);
        ui.pressF1(out.optFile);
        EXPECT_EQ(lastPage(), QStringLiteral("topic24.html"));
        ui.click(out.cmdHelp);
        EXPECT_EQ(lastPage(), QStringLiteral("topic24.html"));
        // Esc closes the dialog; it does not send the output again.
        const int pages = int(ui.openedPages().size());
        // Focus is put on the window choice, and the counts of messages and pages are then
        // compared, so an Esc that acted like OK would show up as a reminder or another page.
        ui.focus(out.optWindow);
        ui.pressEscape(out.optWindow);
        EXPECT_FALSE(out.isVisible());
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_EQ(int(ui.openedPages().size()), pages);
    }
    // The help folder is a setting outside the fixture, so it is set back here for the tests that
    // follow.
    ui::setHelpFolder(QString());
}


TEST_F(ReportForms, ProgramFolderTheUserCannotWriteSendsTheFilesToTheUsersDataFolder)
{
    // An installed program folder: stylesheets in it, then closed to writing.
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    for (const QString &xsl : {QStringLiteral("summarydisplay.xsl"), QStringLiteral("briefdisplay.xsl")})
        QFile::copy(dir.filePath(xsl), QDir(program).filePath(xsl));
    // Write permission is removed only after the stylesheets are copied in. Read and execute stay,
    // so the folder can still be entered and its files read.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("home-data"))));
    setProgramFolder(program);
    setReportFolder(QString());
    // The guard is declared after `root` and so runs before it is destroyed: the folder is
    // writable again when the temporary tree is deleted. It also runs when a fatal assertion ends
    // the test early. A null old value means the variable was not set, which differs from set but
    // empty.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setProgramFolder(QString());
        if (oldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldDataHome);
    });
    {
        oxtest::AsOrdinaryUser asAUser;
        // Permission bits do not stop a superuser, so the test first makes sure that the folder
        // really is closed to the account in force. Otherwise the run would not exercise the
        // fallback at all.
        ASSERT_FALSE(canWriteIn(program));
        ui.whenModal([&](QWidget *w) {
            auto *chooser = dynamic_cast<Frmtankrep *>(w);
            ASSERT_NE(chooser, nullptr);
            ui.click(chooser->cmdSelectAll);
            ui.whenModal([&](QWidget *d) { sendToWindowAndClose(ui, d); });
            ui.click(chooser->cmdRunReport);
            ui.click(chooser->cmdClose);
        });
        mnuAnnSummary_Click(env);
    }
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    const QString data = userDataFolder();
    EXPECT_TRUE(data.startsWith(root.filePath(QStringLiteral("home-data")))) << data.toStdString();
    ASSERT_EQ(ui.openedPages(), QStringList{QDir(data).filePath(QStringLiteral("summarydisplay.htm"))});
    QFile page(ui.openedPages().front());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("Total Emissions for all Tanks"));
    EXPECT_TRUE(QFileInfo::exists(QDir(data).filePath(QStringLiteral("summarydata.xml"))));
    // Only the two copied stylesheets may be there, in name order; any page or data file written
    // beside them would lengthen the list.
    EXPECT_EQ(QDir(program).entryList(QDir::Files), (QStringList{"briefdisplay.xsl", "summarydisplay.xsl"}));
    EXPECT_EQ(rec.statuses.back(), QStringLiteral("Report files are in ") + QDir::toNativeSeparators(data));
}
