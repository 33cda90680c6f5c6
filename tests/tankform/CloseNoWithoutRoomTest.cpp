// Close > No whose undo the file refuses (both files held at the pages they have, or a write
// error): the form stays open with the user's edits, the error names the client file the undo
// writes, a box says the changes are still in the file, and the file keeps them. Once there is
// room, No again puts the tank back as it opened (Yes saves the edits); the other tank is
// untouched throughout. The main window's Exit, Change Database Locations and the record
// chooser's Edit of the tank shown stop the same way.
#include "CloseNoFolder.h"

#include "platform/db/DbInternal.h"
#include "shell/MDIForm1.h"
#include "tankform/schedule/ScheduleTab.h"
#include "tankform/rules/Messages.h"
#include "tests/support/FailingFiles.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <optional>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// Components added to the shown tank's second mixture: deleting the first mixture renumbers them
// all, and putting that back needs pages the files no longer have.
constexpr int kMany = 3000;

const QString kNotUndone = QStringLiteral(
    "The changes made to tank SHOWN since it was opened or last saved could not be undone: they are still in the "
    "file. The tank stays open: close it again and answer No to undo them, or Yes to keep them.");

// Holds every file of the program's connection at the pages it has, or (`room`) gives them room.
void holdFiles(Fixture &fx, bool room)
{
    for (db::Database *d : {fx.client, fx.tankData}) {
        const QString pages = room ? QStringLiteral("1073741823") : oxtest::queriedValue(d->path(), "PRAGMA page_count");
        fx.engine.impl()->conn->exec(
            QStringLiteral("PRAGMA %1.max_page_count = %2").arg(db::detail::quoteId(d->alias()), pages));
    }
}

enum class Way { CloseButton, CloseBox, Exit, ChooseAgain, ChangeLocations };

// Leaves the tank form the way given (ChooseAgain: the record chooser's Edit on the tank shown,
// which opens it afresh; ChangeLocations: File > Change Database Locations, whose dialog is closed
// once it opens), answering `answer` to "Save Changes?" and OK to the box of a failed undo
// (`undone` false); at Exit, No to the backup once the form closed.
void leave(SharedFolder &s, Way way, MsgResult answer, bool undone)
{
    Fixture &fx = s.fx;
    fx.ui.answer(answer);
    if (!undone)
        fx.ui.answer(MsgResult::OK);
    else if (way == Way::Exit)
        fx.ui.answer(MsgResult::No);
    switch (way) {
    case Way::CloseButton: UiDriver::click(fx.form()->cmdClose); break;
    case Way::CloseBox: UiDriver::pressCloseBox(fx.form()); break;
    case Way::Exit: fx.menu(QStringLiteral("mnuExit")); break;
    case Way::ChooseAgain: fx.editFromMenu(s.shown); break;
    case Way::ChangeLocations:
        if (undone)
            fx.ui.whenModal([](QWidget *dialog) { closeIfOpen(dialog); });
        fx.menu(QStringLiteral("mnuChangeDBLOc"));
        break;
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(TankFormCloseNoWithoutRoom, TheFormStaysWithTheChangesInTheFileAndCanBeAnsweredAgainOnceThereIsRoom)
{
    const struct {
        const char *what;
        Way way;
        MsgResult again; // the answer once there is room
        bool ioError = false; // the undo's first write into the client file fails instead
    } cases[] = {
        {"Close, then No again", Way::CloseButton, MsgResult::No},
        {"the close box, then No again", Way::CloseBox, MsgResult::No},
        {"File > Exit, then No again", Way::Exit, MsgResult::No},
        {"Edit Record of the tank shown, then No again", Way::ChooseAgain, MsgResult::No},
        {"Change Database Locations, then No again", Way::ChangeLocations, MsgResult::No},
        {"Close, then Yes: the typed identification is saved", Way::CloseButton, MsgResult::Yes},
        {"a write error at Close, then No again", Way::CloseButton, MsgResult::No, true},
        {"a write error at File > Exit, then No again", Way::Exit, MsgResult::No, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on its own: a failed assertion ends that case alone.
        [&] {
            SharedFolder s;
            Fixture &fx = s.fx;
            fx.engine.impl()->conn->exec(
                QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                               "INSERT INTO %2.components (ID, [MIX ID], [COMP ID], NAME, WEIGHT, WT_FRACT) "
                               "SELECT %3, 2, i, 'heptane', 1, 1 FROM k")
                    .arg(kMany + 4)
                    .arg(db::detail::quoteId(fx.client->alias()))
                    .arg(s.shown));
            tankform::frmTank *f = s.open();
            ASSERT_NE(f, nullptr);
            const QStringList opened = storedRowsOf(fx, s.shown);

            // Mixture A deleted (written at once); the identification typed and the months' mixture,
            // cleared with it, chosen again, neither saved.
            f->tabDataEntry->setTab(3);
            ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
            UiDriver::click(f->contents->cmdDelete);
            ASSERT_EQ(fx.ui.messageTexts(), QStringList());
            f->tabDataEntry->setTab(4);
            for (ui::ComboBox *month : f->schedule->cboMix)
                if (month->listIndex() < 0 && month->isEnabled())
                    UiDriver::select(month, QStringLiteral("Solvent blend B"));
            f->tabDataEntry->setTab(0);
            UiDriver::retype(f->txtUserID, QStringLiteral("TYPED"));
            const QStringList deleted = storedRowsOf(fx, s.shown);
            ASSERT_NE(deleted, opened);

            // Or the undo's first write into the client file (its journal's) fails as a disk would.
            std::optional<oxtest::FailingFiles> failing;
            if (c.ioError)
                failing.emplace(fx.client->path(), 1, EIO, oxtest::FailingFiles::Match::PathStartsWith);
            else
                holdFiles(fx, false);
            {
                oxtest::ReportRecorder errors;
                leave(s, c.way, MsgResult::No, false);
                ASSERT_EQ(errors.errors.size(), 1u);
                const ox::ReportedError &e = errors.errors.front();
                EXPECT_EQ(e.where, QStringLiteral("mDatabase.RestoreRecordCopy"));
                const QString said = c.ioError ? QStringLiteral("disk I/O error")
                                               : QStringLiteral("Could not write '%1': %2.")
                                                     .arg(QDir::toNativeSeparators(fx.client->path()),
                                                          QString::fromLocal8Bit(std::strerror(ENOSPC)));
                EXPECT_EQ(e.description.toStdString(), said.toStdString());
                if (c.ioError)
                    EXPECT_TRUE(failing->failed());
                EXPECT_FALSE(e.description.contains(QStringLiteral("tankdata.mdb"))) << e.description.toStdString();
            }
            EXPECT_EQ(fx.ui.messageTexts(), (QStringList{tankform::msg::kSaveChanges, kNotUndone}));
            ASSERT_EQ(fx.form(), f);
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->txtUserID->text(), QStringLiteral("TYPED"));
            EXPECT_EQ(fx.session->dbClient, fx.client); // the program goes on
            EXPECT_EQ(text(storedRowsOf(fx, s.shown)), text(deleted));
            EXPECT_EQ(fx.tankState(s.other), s.otherBefore);

            // Room again: No puts the tank back as it opened, the typed identification dropped; Yes
            // keeps the deletion and saves the identification typed before the first answer.
            failing.reset();
            holdFiles(fx, true);
            fx.ui.clearMessages();
            const QString clientPath = fx.client->path();
            leave(s, c.way, c.again, true);
            if (c.way == Way::ChooseAgain)
                EXPECT_TRUE(fx.form() && fx.form()->txtUserID->text() == QStringLiteral("SHOWN")); // opened afresh
            else
                EXPECT_EQ(fx.form(), nullptr);
            const QStringList asked = c.way == Way::Exit ? QStringList{tankform::msg::kSaveChanges, shell::msg::kBackupQuestion}
                                                         : QStringList{tankform::msg::kSaveChanges};
            EXPECT_EQ(fx.ui.messageTexts(), asked);
            db::Engine engine; // after Exit the program has closed its files: they are read afresh
            if (c.way == Way::Exit) {
                EXPECT_EQ(fx.session->dbClient, nullptr);
                fx.client = engine.open(clientPath);
            }
            if (c.again == MsgResult::No) {
                EXPECT_EQ(text(storedRowsOf(fx, s.shown)), text(opened));
            } else {
                EXPECT_EQ(fx.value(QStringLiteral("tank"), s.shown, QStringLiteral("USER ID")).toString(), QStringLiteral("TYPED"));
                EXPECT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")),
                          (QStringList{QStringLiteral("Solvent blend B"), QStringLiteral("Solvent blend C")}));
                EXPECT_EQ(fx.count(QStringLiteral("components"), s.shown), kMany + 4 + 2);
            }
            EXPECT_EQ(numberingFaults(fx, s.shown), "");
            EXPECT_EQ(fx.tankState(s.other), s.otherBefore);
        }();
    }
}
