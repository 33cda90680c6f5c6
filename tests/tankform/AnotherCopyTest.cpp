// Two copies of the program on one folder. This one shows a tank in its form, with an edit typed
// and not saved, while the other copy (a process of its own, through its menus and its forms)
// restores the file from its backup, saves the same tank or deletes it. The Save here then writes
// into the tank shown, or tells the user it did not; never into another tank, and never over what
// the other copy stored.
#include "OtherCopy.h"

#include "tankform/Links.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/records/frmrecdelete.h"
#include "tankform/rules/TankTypes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

ui::TextBox *volumeBox(tankform::frmTank *f)
{
    const tankform::rules::TankTypeInfo *type = tankform::rules::findTankType(f->txtTankType->text());
    return type ? f->physical->box(type->volumeBox) : nullptr;
}

// The other copy's steps of these tests, each through its own windows.
const bool kSteps = [] {
    // Beside the files the other copy works on.
    const auto backupOf = [](Fixture &fx) {
        return QFileInfo(fx.client->path()).dir().filePath(QStringLiteral("backup.mdb"));
    };
    registerOtherCopyStep(QStringLiteral("backup"), [backupOf](Fixture &fx, long) {
        const QString backup = backupOf(fx);
        fx.ui.answerFile(backup);
        fx.ui.answer(MsgResult::OK);
        fx.menu(QStringLiteral("mnuBackupClient"));
        EXPECT_TRUE(fx.ui.lastMessage().endsWith(QStringLiteral(" was copied to ") + backup + QLatin1Char('.')))
            << fx.ui.lastMessage().toStdString();
    });
    registerOtherCopyStep(QStringLiteral("restore"), [backupOf](Fixture &fx, long) {
        const QString backup = backupOf(fx);
        fx.ui.answerFile(backup);
        fx.ui.answer(MsgResult::OK);
        fx.menu(QStringLiteral("mnuRestoreClient"));
        EXPECT_TRUE(fx.ui.lastMessage().contains(QStringLiteral(" was restored from ") + backup))
            << fx.ui.lastMessage().toStdString();
    });
    registerOtherCopyStep(QStringLiteral("save"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::type(volumeBox(f), QStringLiteral("12345"));
        UiDriver::type(f->dbcboCompany, QStringLiteral("Other Co"));
        UiDriver::click(f->cmdSave);
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    });
    registerOtherCopyStep(QStringLiteral("delete"), [](Fixture &fx, long tank) {
        fx.ui.whenModal([&fx](QWidget *w) {
            auto *d = dynamic_cast<tankform::frmrecdelete *>(w);
            const auto close = qScopeGuard([w] {
                if (w->isVisible())
                    w->close();
            });
            ASSERT_NE(d, nullptr);
            for (int i = 0; i < d->lstTanks->listCount(); ++i)
                if (d->lstTanks->list(i).startsWith(QStringLiteral("SHOWN"))) {
                    UiDriver::select(d->lstTanks, i);
                    UiDriver::click(d->cmdSelect);
                    break;
                }
            fx.ui.answer(MsgResult::Yes);
            UiDriver::click(d->cmdDelete);
            UiDriver::click(d->cmdClose);
        });
        fx.menu(QStringLiteral("mnuDeleteTank"));
        EXPECT_EQ(fx.count(QStringLiteral("tank"), tank), 0);
    });
    return true;
}();

// Three tanks, the first since deleted (as any Delete Record leaves the file: the rows after it
// numbered one higher than their place), the one after the shown one right behind it.
struct TwoCopies {
    Fixture fx;
    long shown = 0, next = 0;
    std::vector<std::vector<QVariantList>> nextBefore;
    TwoCopies()
    {
        const long gone = fx.addTank(0, QStringLiteral("GONE"));
        shown = fx.addTank(0, QStringLiteral("SHOWN"));
        next = fx.addTank(0, QStringLiteral("NEXT"));
        fx.client->execute(QStringLiteral("UPDATE tank SET [DESC] = 'the shown tank', VOLUME = 101523.55 WHERE ID = ?"),
                           {qlonglong(shown)});
        fx.client->execute(QStringLiteral("UPDATE tank SET [DESC] = 'the next tank', VOLUME = 6000 WHERE ID = ?"),
                           {qlonglong(next)});
        for (const char *table : {"tank", "mixtures", "components", "fittings"})
            fx.client->execute(QStringLiteral("DELETE FROM [%1] WHERE ID = ?").arg(QLatin1String(table)), {qlonglong(gone)});
        // Saved once, as tanks are: their mixtures hold the properties the form computes.
        for (long id : {shown, next})
            tankform::recalculateProperties(*fx.session, id);
        nextBefore = fx.tankState(next);
    }
    QString folder() const { return fx.dir.path(); }
    tankform::frmTank *openAndType(const QString &typed)
    {
        fx.editFromMenu(shown);
        tankform::frmTank *f = fx.form();
        if (f) {
            UiDriver::focus(f->txtDesc);
            UiDriver::key(Qt::Key_End, Qt::NoModifier, f->txtDesc);
            QTest::keyClicks(f->txtDesc, typed);
        }
        return f;
    }
    QString stored(long id, const QString &field) { return db::nzText(fx.value(QStringLiteral("tank"), id, field)); }
};

} // namespace

// The other copy restores the file from a backup while this copy shows a tank, its Description
// edited. From the other copy's own backup (Backup Client Database), which keeps the row keys, the
// Save lands in the tank shown and nowhere else, and a second Save there is no other program's
// change. From a colleague's copy of the file whose rows another program numbered its own way, so
// that the shown tank's row key holds the next tank, the record shown is no longer under its key:
// the Save is refused naming the tank, and the rows stay as the restore left them.
TEST(AnotherCopy, SavingAfterItRestoredTheFileWritesIntoTheTankShownOnly)
{
    for (const bool numberedElsewhere : {false, true}) {
        SCOPED_TRACE(numberedElsewhere ? "a file numbered elsewhere" : "the other copy's backup");
        TwoCopies t;
        if (numberedElsewhere) {
            const QString colleagues = QDir(t.folder()).filePath(QStringLiteral("backup.mdb"));
            ASSERT_TRUE(QFile::copy(t.fx.client->path(), colleagues));
            sqlite3 *h = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(colleagues).constData(), &h, SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(h, "UPDATE tank SET _rowkey = _rowkey + 100; UPDATE tank SET _rowkey = _rowkey - 101;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(h);
        } else {
            otherCopy(QStringLiteral("backup"), t.folder());
        }
        tankform::frmTank *f = t.openAndType(QStringLiteral(" B1"));
        ASSERT_NE(f, nullptr);
        otherCopy(QStringLiteral("restore"), t.folder());
        const auto shownRestored = t.fx.tankState(t.shown);
        oxtest::ReportRecorder reported;
        UiDriver::click(f->cmdSave);
        if (numberedElsewhere) {
            EXPECT_EQ(toldOfOtherPrograms(reported),
                      QStringList{QStringLiteral("Tank SHOWN was changed by another program after it was opened here: "
                                                 "your changes were not saved. Open it again to see what is stored.")});
            EXPECT_EQ(t.stored(t.shown, QStringLiteral("DESC")), QStringLiteral("the shown tank"));
            EXPECT_EQ(t.fx.tankState(t.shown), shownRestored);
            EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
            // Closed without saving, nothing of the form reaches the file either.
            t.fx.ui.answer(MsgResult::No);
            UiDriver::click(f->cmdClose);
            EXPECT_EQ(t.fx.tankState(t.shown), shownRestored);
            EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
            continue;
        }
        EXPECT_EQ(toldOfOtherPrograms(reported), QStringList());
        EXPECT_EQ(t.stored(t.shown, QStringLiteral("DESC")), QStringLiteral("the shown tank B1"));
        // Still under its row key, the tank is this copy's: its next Save is its own.
        UiDriver::focus(f->txtDesc);
        UiDriver::key(Qt::Key_End, Qt::NoModifier, f->txtDesc);
        QTest::keyClicks(f->txtDesc, QStringLiteral(" B2"));
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(toldOfOtherPrograms(reported), QStringList());
        EXPECT_EQ(t.stored(t.shown, QStringLiteral("DESC")), QStringLiteral("the shown tank B1 B2"));
        EXPECT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("VOLUME")).toDouble(), 101523.55);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// The other copy saves the tank shown here (another volume and company): this copy's Save writes
// nothing of it, says so naming the tank, and the other copy's values stay.
TEST(AnotherCopy, SavingATankItSavedSinceTellsTheUserAndOverwritesNothing)
{
    TwoCopies t;
    tankform::frmTank *f = t.openAndType(QStringLiteral("Q"));
    ASSERT_NE(f, nullptr);
    otherCopy(QStringLiteral("save"), t.folder(), t.shown);
    ASSERT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("VOLUME")).toDouble(), 12345.0);
    oxtest::ReportRecorder reported;
    UiDriver::click(f->cmdSave);
    EXPECT_EQ(toldOfOtherPrograms(reported),
              QStringList{QStringLiteral("Tank SHOWN was changed by another program after it was opened here: your "
                                         "changes were not saved. Open it again to see what is stored.")});
    EXPECT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("VOLUME")).toDouble(), 12345.0);
    EXPECT_EQ(t.stored(t.shown, QStringLiteral("COMPANY")), QStringLiteral("Other Co"));
    EXPECT_EQ(t.stored(t.shown, QStringLiteral("DESC")), QStringLiteral("the shown tank"));
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    // Closed without saving, the other copy's save stays; opened again, the form shows it.
    t.fx.ui.answer(MsgResult::No);
    UiDriver::click(f->cmdClose);
    EXPECT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("VOLUME")).toDouble(), 12345.0);
    t.fx.editFromMenu(t.shown);
    ASSERT_NE(t.fx.form(), nullptr);
    EXPECT_EQ(volumeBox(t.fx.form())->text(), QStringLiteral("12,345.00"));
}

// The other copy deletes the tank shown here: the Save says so and writes no row of it.
TEST(AnotherCopy, SavingATankItDeletedTellsTheUserAndWritesNoRow)
{
    TwoCopies t;
    tankform::frmTank *f = t.openAndType(QStringLiteral("Q"));
    ASSERT_NE(f, nullptr);
    otherCopy(QStringLiteral("delete"), t.folder(), t.shown);
    oxtest::ReportRecorder reported;
    UiDriver::click(f->cmdSave);
    EXPECT_EQ(toldOfOtherPrograms(reported),
              QStringList{QStringLiteral("Tank SHOWN was deleted by another program after it was opened here: your "
                                         "changes were not saved.")});
    for (const char *table : {"tank", "mixtures", "components", "fittings"})
        EXPECT_EQ(t.fx.count(QString::fromLatin1(table), t.shown), 0) << table;
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    // Closed without saving: the tank stays deleted, no row of it comes back.
    t.fx.ui.answer(MsgResult::No);
    UiDriver::click(f->cmdClose);
    for (const char *table : {"tank", "mixtures", "components", "fittings"})
        EXPECT_EQ(t.fx.count(QString::fromLatin1(table), t.shown), 0) << table;
}

// The other copy renames a mixture of the tank shown here: moving back to it shows the new name.
TEST(AnotherCopy, MovingBackToAMixtureItChangedShowsWhatIsStored)
{
    TwoCopies t;
    ASSERT_GE(t.fx.count(QStringLiteral("mixtures"), t.shown), 2);
    t.fx.editFromMenu(t.shown);
    tankform::frmTank *f = t.fx.form();
    ASSERT_NE(f, nullptr);
    const QString first = f->txtMixName->text();
    UiDriver::click(f->contents->cmdNextMix);
    ASSERT_NE(f->txtMixName->text(), first);
    UiDriver::click(f->contents->cmdPrevMix);
    ASSERT_EQ(f->txtMixName->text(), first);
    UiDriver::click(f->contents->cmdNextMix);
    waitForUser();
    {
        db::Engine otherProgram;
        otherProgram.open(t.fx.client->path())
            ->execute(QStringLiteral("UPDATE mixtures SET [MIX NAME] = 'renamed elsewhere' WHERE ID = ? AND [MIX ID] = 1"),
                      {qlonglong(t.shown)});
    }
    UiDriver::click(f->contents->cmdPrevMix);
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("renamed elsewhere"));
}
