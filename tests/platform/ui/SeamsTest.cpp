// The seams tests drive instead of a person: message boxes, file dialogs, settings, browser,
// status panel and error box; and the twips conversion.
#include "platform/core/Reporting.h"
#include "platform/ui/Browser.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Form.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Settings.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Twips.h"
#include "tests/support/UiDriver.h"
#include "tests/support/UiPrint.h"

#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace ui;
using oxtest::UiDriver;

// These tests call the dialog, settings, help and status functions as the program does and check
// what came back and what was recorded. Most create a UiDriver first, queue the answers, make the
// calls, then read the driver's records; an answer has to be queued before its call, because the
// call returns with it. The driver also reports a test failure for a box or modal window that
// nothing answers and for an answer left over. Tests that install handlers or a help folder reset
// them at the end, since those settings outlive the driver.
TEST(MessageSeam, QueuedAnswersAndWhatWasShown)
{
    UiDriver ui;
    // Answers are handed out in the order queued, so No goes to the first box, Cancel to the
    // second and Retry to the third. Each must be a button of the box it meets.
    ui.answer(MsgResult::No);
    ui.answer(MsgResult::Cancel);
    ui.answer(MsgResult::Retry);
    EXPECT_EQ(msgBox(QStringLiteral("Save Changes?"), MsgButtons::YesNoCancel, MsgIcon::Question), MsgResult::No);
    EXPECT_EQ(msgBox(QStringLiteral("Go on?"), MsgButtons::OKCancel, MsgIcon::None, QStringLiteral("Backup")), MsgResult::Cancel);
    EXPECT_EQ(msgBox(QStringLiteral("Disk not ready"), MsgButtons::RetryCancel, MsgIcon::Critical), MsgResult::Retry);
    // ASSERT, not EXPECT: with fewer records the indexing below would run past the end.
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Oxtal409d")); // no title of its own
    EXPECT_EQ(ui.messages()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.messages()[1].title, QStringLiteral("Backup"));
    EXPECT_EQ(ui.messages()[2].answer, MsgResult::Retry);
    EXPECT_EQ(ui.messageTexts(), (QStringList{"Save Changes?", "Go on?", "Disk not ready"}));

    // The three earlier answers are used up, so this Yes goes to askYesNo, which turns it into
    // true. Its box is the fourth record, read through back().
    ui.answer(MsgResult::Yes);
    EXPECT_TRUE(askYesNo(QStringLiteral("Delete?")));
    EXPECT_EQ(ui.messages().back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.messages().back().buttons, MsgButtons::YesNo);
}

TEST(MessageSeam, ButtonsAndEscapeAnswers)
{
    // The button lists are compared in order, so a change of sequence fails too. Escape gives
    // Cancel where the box has one, No for a plain Yes/No box, and OK where that is the only
    // button.
    struct Case { MsgButtons b; QList<MsgResult> buttons; MsgResult escape; };
    const Case cases[] = {
        {MsgButtons::OK, {MsgResult::OK}, MsgResult::OK},
        {MsgButtons::OKCancel, {MsgResult::OK, MsgResult::Cancel}, MsgResult::Cancel},
        {MsgButtons::YesNo, {MsgResult::Yes, MsgResult::No}, MsgResult::No},
        {MsgButtons::YesNoCancel, {MsgResult::Yes, MsgResult::No, MsgResult::Cancel}, MsgResult::Cancel},
        {MsgButtons::RetryCancel, {MsgResult::Retry, MsgResult::Cancel}, MsgResult::Cancel},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(buttonsOf(c.b), c.buttons);
        EXPECT_EQ(escapeAnswer(c.b), c.escape);
    }
    // The numeric values are pinned as well as the names, so reordering the enum fails here.
    EXPECT_EQ(int(MsgResult::Yes), 6);
    EXPECT_EQ(int(MsgResult::No), 7);
}

TEST(MessageSeam, NoHandlerOffscreenNeverBlocks)
{
    // Outside a UiDriver nothing answers: the box is not shown, it is counted, and the escape
    // answer comes back at once.
    const int before = unansweredMessageCount();
    EXPECT_EQ(msgBox(QStringLiteral("Nobody here"), MsgButtons::YesNo), MsgResult::No);
    // Compared with the earlier reading rather than with 1, because the count belongs to the whole
    // process and other tests may have raised it.
    EXPECT_EQ(unansweredMessageCount(), before + 1);
}

TEST(FileDialogSeam, RequestRecordedAndCancelDistinct)
{
    UiDriver ui;
    FileDialogRequest r;
    r.title = QStringLiteral("Locate Tank Database");
    r.fileName = QStringLiteral("tankdata.mdb");
    r.filter = QStringLiteral("Access (*.mdb) |*.mdb|");
    // 4100 is 4096 + 4, so two bits are set; the last two checks each look for one flag in the
    // recorded request.
    r.flags = 4100;
    // Open and save dialogs draw on one queue: the open call takes the path, the save call the
    // cancel.
    ui.answerFile(QStringLiteral("/data/tankdata.mdb"));
    ui.cancelFile();
    const FileDialogResult picked = showOpenDialog(r);
    const FileDialogResult cancelled = showSaveDialog(r);
    EXPECT_FALSE(picked.cancelled);
    EXPECT_EQ(picked.fileName, QStringLiteral("/data/tankdata.mdb"));
    EXPECT_EQ(picked.fileTitle, QStringLiteral("tankdata.mdb"));
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.fileName.isEmpty());
    ASSERT_EQ(ui.fileRequests().size(), 2u);
    // Both calls got the same request, so the recorded kind comes from the function called, not
    // from the caller.
    EXPECT_EQ(ui.fileRequests()[0].kind, FileDialogRequest::Open);
    EXPECT_EQ(ui.fileRequests()[1].kind, FileDialogRequest::Save);
    EXPECT_TRUE(ui.fileRequests()[0].flags & FdFileMustExist);
    EXPECT_TRUE(ui.fileRequests()[0].flags & FdHideReadOnly);
}

TEST(FileDialogSeam, ProgramFiltersBecomeQtFilters)
{
    // The input is pairs of description and pattern separated by bars. A description that already
    // shows its pattern in brackets does not get it a second time.
    EXPECT_EQ(qtFilter(QStringLiteral("Access Files (*.mdb)|*.mdb")), QStringLiteral("Access Files (*.mdb)"));
    // The closing bar adds no empty filter, and the space before the first bar is dropped.
    EXPECT_EQ(qtFilter(QStringLiteral("Access (*.mdb) |*.mdb|")), QStringLiteral("Access (*.mdb)"));
    // "dBASE" has no brackets, so its pattern is appended. "Text (*.txt)" has them and is kept as
    // it stands, so *.csv does not appear in the result.
    EXPECT_EQ(qtFilter(QStringLiteral("dBASE|*.dbf|Text (*.txt)|*.txt;*.csv")),
              QStringLiteral("dBASE (*.dbf);;Text (*.txt)"));
    EXPECT_EQ(qtFilter(QString()), QString());
}

TEST(SettingsSeam, StartupKeysInTheTestsOwnFile)
{
    UiDriver ui;
    EXPECT_EQ(getSetting(kKeyTankData, QStringLiteral("default")), QStringLiteral("default"));
    saveSetting(kKeyTankData, QStringLiteral("/Data/TankData.mdb"));
    saveSetting(kKeyClient, QStringLiteral("/Data/client1.mdb"));
    EXPECT_EQ(getSetting(kKeyTankData), QStringLiteral("/Data/TankData.mdb")); // letter case kept
    // Reading through a separate QSettings pins the file's layout, group Startup and key client,
    // which a round trip through getSetting would not show.
    QSettings file(ui.settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("Startup/client")).toString(), QStringLiteral("/Data/client1.mdb"));
}

TEST(BrowserAndHelp, PagesOpenedAreRecorded)
{
    UiDriver ui;
    QTemporaryDir dir;
    setHelpFolder(dir.path());
    // An empty file is enough: topic 96 opens its own page because the file exists, while 12345
    // has none and falls back to index.html.
    QFile page(dir.filePath(QStringLiteral("topic96.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    showHelpContents();
    showHelpSearch();
    showHelpTopic(96);
    showHelpTopic(12345); // no page: contents
    EXPECT_EQ(ui.openedPages(), (QStringList{dir.filePath("index.html"), dir.filePath("keywords.html"),
                                             dir.filePath("topic96.html"), dir.filePath("index.html")}));
    // The temporary folder is deleted when the test ends, so later tests must not be left pointing
    // at it.
    setHelpFolder(QString());
}

TEST(StatusAndErrors, PanelAndErrorBox)
{
    UiDriver ui;
    QLabel panel;
    // The previous handlers are kept so that they can be put back at the end.
    const ox::StatusHandler oldStatus = ox::setStatusHandler({});
    const ox::ErrorHandler oldError = ox::setErrorHandler({});
    installStatusPanel(&panel);
    installErrorBox();
    EXPECT_EQ(panel.text(), QStringLiteral("Ready"));
    ox::StatusMessage(QStringLiteral("Processing"), true);
    EXPECT_EQ(panel.text(), QStringLiteral("Processing, please wait..."));

    // A shown panel is painted at once, with no return to the event loop (a long run).
    {
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                // The comparison adds 1 for a paint event and 0 for others; returning false lets
                // the label still receive the event.
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        panel.show();
        // Works off the paints caused by show() before the counter is installed, so they are not
        // counted.
        QCoreApplication::processEvents();
        panel.installEventFilter(&counter);
        ox::StatusMessage(QStringLiteral("Processing tank 7 of 9"), true);
        // No events are processed between the message and this check, so a repaint that was only
        // queued would leave the count at 0.
        EXPECT_EQ(counter.paints, 1);
        panel.removeEventFilter(&counter);
        panel.hide();
    }

    // Set so that the check after ReportError can see the pointer go back to Normal.
    setPointer(Pointer::Hourglass);
    ui.answer(MsgResult::OK);
    ox::ReportError(QStringLiteral("frmStart."), 3024, QStringLiteral("Could not find file."));
    EXPECT_EQ(pointer(), Pointer::Normal);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              QStringLiteral("The following Error occurred:\n\nCould not find file.\nNumber: 3024\n in frmStart."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Oxtal409d"));
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::None);
    EXPECT_EQ(panel.text(), QStringLiteral("Ready"));
    // The status handler was given the local panel, so the old one has to return before the panel
    // is destroyed.
    ox::setStatusHandler(oldStatus);
    ox::setErrorHandler(oldError);
}

TEST(Twips, FifteenTwipsPerPixel)
{
    EXPECT_EQ(twips(1440), 96);
    EXPECT_EQ(twips(15), 1);
    EXPECT_EQ(twips(360), 24);
    // Rounding is to the nearest pixel: 7 / 15 is about 0.47 and gives 0, 8 / 15 is about 0.53 and
    // gives 1.
    EXPECT_EQ(twips(7), 0);
    EXPECT_EQ(twips(8), 1);
    EXPECT_EQ(toTwips(24), 360);
    // Left, top, width and height are each divided by 15: 1080 gives 72, 300 gives 20, 1455 gives
    // 97 and 315 gives 21.
    EXPECT_EQ(twipsRect(1080, 300, 1455, 315), QRect(72, 20, 97, 21));
}

TEST(HelpPages, EveryContextHasAPageAndEveryLinkResolves)
{
    const QDir help(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/help")));
    ASSERT_TRUE(help.exists(QStringLiteral("index.html")));
    ASSERT_TRUE(help.exists(QStringLiteral("keywords.html")));
    // The help context numbers the program's forms and fields carry.
    const int contexts[] = {3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23, 26, 27, 30, 36, 41, 42, 43,
                            44, 45, 46, 47, 50, 51, 52, 53, 55, 57, 59, 73, 74, 85, 89, 94, 96, 119, 123};
    setHelpFolder(help.path());
    for (int n : contexts)
        EXPECT_EQ(QFileInfo(helpTopicPath(n)).fileName(), QStringLiteral("topic%1.html").arg(n));
    setHelpFolder(QString());

    // The capture stops at a quote or #, so "topic3.html#notes" is checked as topic3.html. A link
    // within the page, such as "#notes", does not match at all.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
    for (const QString &name : help.entryList({QStringLiteral("*.html")})) {
        QFile f(help.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<title>"))) << name.toStdString();
        for (auto it = href.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            // EXPECT lets the loop go on, so one run lists each broken link.
            EXPECT_TRUE(help.exists(target)) << name.toStdString() << " links to missing " << target.toStdString();
        }
    }
}

// Each driver lives inside the checked statement so that its failure is caught there. The short
// timeout keeps the wait brief. The second case queues an action that does nothing, showing that
// running an action is not enough: the window must also be closed.
TEST(ModalSeam, AModalWindowNobodyAnswersFailsTheTestInsteadOfWaiting)
{
    // No action queued for it.
    EXPECT_NONFATAL_FAILURE(
        {
            UiDriver ui;
            ui.setUnattendedModalTimeout(100);
            Form alone(nullptr, QStringLiteral("frmAlone"));
            alone.showModal(); // returns once the harness gives up on it
            EXPECT_FALSE(alone.isVisible());
        },
        "frmAlone is open with nobody to answer it");
    // Its action returned and left it open.
    EXPECT_NONFATAL_FAILURE(
        {
            UiDriver ui;
            ui.setUnattendedModalTimeout(100);
            Form left(nullptr, QStringLiteral("frmLeft"));
            ui.whenModal([](QWidget *) {});
            left.showModal();
        },
        "frmLeft is open with nobody to answer it");
}

TEST(MessageSeam, UnexpectedBoxOrUnusedAnswerFailsTheTest)
{
    // The unanswered box still returns its escape answer, Cancel, so the inner check passes. That
    // matters because EXPECT_NONFATAL_FAILURE wants exactly one failure, here the driver's own.
    EXPECT_NONFATAL_FAILURE(
        {
            UiDriver ui;
            EXPECT_EQ(msgBox(QStringLiteral("Surprise"), MsgButtons::YesNoCancel), MsgResult::Cancel);
        },
        "Message box without a queued answer: \"Surprise\"");
    // No box is opened, so the leftover Yes can only be noticed when the driver is destroyed at
    // the end of the block.
    EXPECT_NONFATAL_FAILURE(
        {
            UiDriver ui;
            ui.answer(MsgResult::Yes);
        },
        "never used");
    // Retry is not among Yes and No. It must not be reported as unused as well, since a second
    // failure would break the expected single one.
    EXPECT_NONFATAL_FAILURE(
        {
            UiDriver ui;
            ui.answer(MsgResult::Retry);
            msgBox(QStringLiteral("Sure?"), MsgButtons::YesNo);
        },
        "is not a button of the box");
}
