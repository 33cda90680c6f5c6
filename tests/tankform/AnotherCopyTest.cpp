// Two copies of the program on one folder. This one shows a tank in its form, with an edit typed
// and not saved, while the other copy (a process of its own, through its menus and its forms)
// restores the file from its backup, saves the same tank or deletes it. The Save here then writes
// into the tank shown, or tells the user it did not; never into another tank, and never over what
// the other copy stored.
#include "TankFormFixture.h"

#include "tankform/Links.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/records/frmrecdelete.h"
#include "tankform/rules/TankTypes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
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

constexpr char kStep[] = "OX_OTHER_COPY_STEP";
constexpr char kFolder[] = "OX_OTHER_COPY_FOLDER";
constexpr char kTankKey[] = "OX_OTHER_COPY_TANK";

ui::TextBox *volumeBox(tankform::frmTank *f)
{
    const tankform::rules::TankTypeInfo *type = tankform::rules::findTankType(f->txtTankType->text());
    return type ? f->physical->box(type->volumeBox) : nullptr;
}

// The other copy: one step through its own windows on the files in the folder, then it ends.
TEST(OtherCopy, DISABLED_Step)
{
    const QString step = qEnvironmentVariable(kStep);
    const QString folder = qEnvironmentVariable(kFolder);
    ASSERT_FALSE(folder.isEmpty());
    Fixture fx(folder);
    const QString backup = QDir(folder).filePath(QStringLiteral("backup.mdb"));
    const long tank = qEnvironmentVariable(kTankKey).toLong();
    if (step == QLatin1String("backup")) {
        fx.ui.answerFile(backup);
        fx.ui.answer(MsgResult::OK);
        fx.menu(QStringLiteral("mnuBackupClient"));
        EXPECT_TRUE(fx.ui.lastMessage().endsWith(QStringLiteral(" was copied to ") + backup + QLatin1Char('.')))
            << fx.ui.lastMessage().toStdString();
    } else if (step == QLatin1String("restore")) {
        fx.ui.answerFile(backup);
        fx.ui.answer(MsgResult::OK);
        fx.menu(QStringLiteral("mnuRestoreClient"));
        EXPECT_TRUE(fx.ui.lastMessage().contains(QStringLiteral(" was restored from ") + backup))
            << fx.ui.lastMessage().toStdString();
    } else if (step == QLatin1String("save")) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::type(volumeBox(f), QStringLiteral("12345"));
        UiDriver::type(f->dbcboCompany, QStringLiteral("Other Co"));
        UiDriver::click(f->cmdSave);
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    } else if (step == QLatin1String("delete")) {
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
    } else {
        ADD_FAILURE() << "no such step: " << step.toStdString();
    }
}

// This copy waits for its user a moment, in its event loop.
void waitForUser()
{
    QEventLoop waiting;
    QTimer::singleShot(20, &waiting, &QEventLoop::quit);
    waiting.exec();
}

// Runs one step of the other copy to its end.
void otherCopy(const QString &step, const QString &folder, long tank = 0)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kStep), step);
    env.insert(QString::fromLatin1(kFolder), folder);
    env.insert(QString::fromLatin1(kTankKey), QString::number(tank));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // This copy waits for its user meanwhile, in its event loop, as a program does.
    QEventLoop waiting;
    QObject::connect(&child, &QProcess::finished, &waiting, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &waiting, &QEventLoop::quit);
    QTimer::singleShot(120000, &waiting, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=OtherCopy.DISABLED_Step")});
    waiting.exec();
    ASSERT_EQ(child.state(), QProcess::NotRunning) << step.toStdString();
    const QByteArray out = child.readAll();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    ASSERT_EQ(child.exitCode(), 0) << step.toStdString() << "\n" << out.toStdString();
}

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

// What the user was told of records another program changed or deleted, as the boxes show it.
QStringList toldOfOtherPrograms(const oxtest::ReportRecorder &reported)
{
    QStringList told;
    for (const ox::ReportedError &e : reported.errors)
        if (ox::isToldPlainly(e.number))
            told << ox::errorBoxText(e);
    return told;
}

} // namespace

// The other copy restores the file from a backup while this copy shows a tank, its Description
// edited: the Save lands in the tank shown, and nowhere else. The backup is the other copy's own
// (Backup Client Database), or a colleague's copy of the file whose rows another program numbered
// its own way, so that the shown tank's old row key holds the next tank: the record shown is
// found by its key columns.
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
        oxtest::ReportRecorder reported;
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(toldOfOtherPrograms(reported), QStringList());
        EXPECT_EQ(t.stored(t.shown, QStringLiteral("DESC")), QStringLiteral("the shown tank B1"));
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
