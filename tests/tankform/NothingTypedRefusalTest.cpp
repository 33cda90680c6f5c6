// Two copies of the program on one folder. Some values go into the boxes without the user: the
// component editor puts the mixture's temperature in its box when it shows a component, and the
// mixture buttons calculate the shown mixture's properties before they leave it. They are stored
// with the row like any edit, but they are not the user's: where the other copy changed or
// deleted what they would go into, they stay out of the file, and no box says "your changes were
// not saved" unless the user typed something. The save, which writes the schedule by mixture
// numbers, is refused all the same, even with nothing to write, saying the tank was not saved.
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tankform/components/Frmcomponent.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/schedule/ScheduleTab.h"
#include "platform/format/NumberFormat.h"

#include <QApplication>
#include <QScopeGuard>
#include <functional>
#include <map>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

const QString kNotSaved = QStringLiteral("your changes were not saved");

// The stored temperature of component 1 of mixture `mixId`.
QVariant componentTemperature(Fixture &fx, long tank, int mixId)
{
    return fx.value(QStringLiteral("components"), tank, QStringLiteral("ALS_TEMP"),
                    QStringLiteral("AND [MIX ID] = ? AND [COMP ID] = 1"), {mixId});
}

// Each mixture row's month flags and throughputs, by its hidden key.
std::map<qlonglong, QVariantList> monthsByRow(Fixture &fx, long tank)
{
    std::map<qlonglong, QVariantList> out;
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT _rowkey, * FROM mixtures WHERE ID = ?"), {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList months;
        for (int m = 0; m < 12; ++m)
            months << rs->value(ox::monthNames()[m]) << rs->value(tankform::rules::throughputFields()[m]);
        out[rs->value(0).toLongLong()] = months;
    }
    return out;
}

// The other copy's steps, through its windows: Delete Mixture on mixture 2 (mixture 3 becomes
// mixture 2), and in the second step an Add after it (the new mixture is mixture 3).
const bool kSteps = [] {
    const auto deleteMixture2 = [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        UiDriver::click(f->contents->cmdNextMix);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("M2"));
        UiDriver::click(f->contents->cmdDelete);
        EXPECT_EQ(f->txtMixName->text(), QStringLiteral("M1"));
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    };
    registerOtherCopyStep(QStringLiteral("numbering: delete mixture 2"), deleteMixture2);
    registerOtherCopyStep(QStringLiteral("numbering: delete mixture 2, add a mixture"), [deleteMixture2](Fixture &fx, long tank) {
        deleteMixture2(fx, tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::click(f->contents->cmdAdd);
        EXPECT_EQ(f->txtMixName->text(), QString());
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    return true;
}();

} // namespace

// The component editor is opened on mixture M2 and closed with its Close button, with nothing
// typed or with an amount typed; meanwhile the other copy saved the tank, deleted it, or deleted
// mixture M1 (M2 is then mixture 1). Nothing typed: no box, and no row of the tank changes. An
// amount typed: the box says the changes were not saved, naming what changed, and no row changes
// either. Without the other copy the mixture's temperature is stored in the component.
TEST(NothingTyped, TheComponentEditorClosedWithNothingTypedTellsNothing)
{
    struct Case {
        const char *title;
        const char *otherCopy; // none: no other copy
        bool typed;
        QStringList told;
    };
    const QString tankChanged = changedElsewhere(QStringLiteral("Tank SHOWN"), kNotSaved);
    const QString tankDeleted =
        QStringLiteral("Tank SHOWN was deleted by another program after it was opened here: %1.").arg(kNotSaved);
    const QString mixtureChanged = changedElsewhere(QStringLiteral("Mixture M2"), kNotSaved);
    const Case cases[] = {
        {"no other copy", nullptr, false, {}},
        {"the tank saved", "save", false, {}},
        {"the tank saved, an amount typed", "save", true, {tankChanged}},
        {"the tank deleted", "delete", false, {}},
        {"the tank deleted, an amount typed", "delete", true, {tankDeleted}},
        {"the mixtures renumbered", "renumbered: delete mixture 1", false, {}},
        {"the mixtures renumbered, an amount typed", "renumbered: delete mixture 1", true, {mixtureChanged}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TwoTanks t(0, threeMixtures);
        tankform::frmTank *f = showM2(t);
        ASSERT_NE(f, nullptr);
        const QString temperature = f->contents->txtALSTFull->text();
        ASSERT_FALSE(temperature.isEmpty());
        const QVariant storedBefore = componentTemperature(t.fx, t.shown, 2);
        std::vector<std::vector<QVariantList>> leftByTheOtherCopy;
        bool shown = false;
        t.fx.ui.whenModal([&](QWidget *w) {
            const auto close = qScopeGuard([w] { closeIfOpen(w); });
            auto *e = dynamic_cast<tankform::Frmcomponent *>(w);
            ASSERT_NE(e, nullptr);
            shown = true;
            ASSERT_EQ(e->dbcboChemName->text(), QStringLiteral("heptane"));
            EXPECT_EQ(e->txtALST->text(), temperature); // put in the box by the editor
            if (c.typed) {
                UiDriver::focus(e->txtPercent);
                UiDriver::key(Qt::Key_A, Qt::ControlModifier, e->txtPercent);
                UiDriver::type(e->txtPercent, QStringLiteral("33"));
            }
            if (c.otherCopy)
                otherCopy(QString::fromLatin1(c.otherCopy), t.folder(), t.shown);
            leftByTheOtherCopy = t.fx.tankState(t.shown);
            t.fx.ui.clearMessages();
            t.fx.ui.answer(MsgResult::OK, int(c.told.size()));
            oxtest::ReportRecorder reported;
            UiDriver::click(e->cmdClose);
            EXPECT_FALSE(e->isVisible());
            EXPECT_EQ(t.fx.ui.messageTexts(), c.told);
            EXPECT_TRUE(reported.errors.empty());
        });
        UiDriver::click(f->contents->cmdSpecCompFull);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(shown);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
        if (c.otherCopy) {
            EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
            continue;
        }
        // Alone, the editor stores the mixture's temperature in the component, as it always did.
        const QVariant stored = componentTemperature(t.fx, t.shown, 2);
        ASSERT_NE(stored, storedBefore);
        EXPECT_DOUBLE_EQ(db::nzDouble(stored), ox::format::toDouble(temperature));
    }
}

// The tank form shows mixture M2 and the other copy deletes mixture M1, so that M2 is mixture 1
// and M3 mixture 2. Next Mixture, with nothing typed, leaves M2 without a box (the properties it
// calculated for M2 stay out of its row) and shows M3; no row of the tank changes. With a name
// typed over M2's, the box says the changes were not saved, naming M2, and the form stays on it.
TEST(NothingTyped, NextMixtureAfterTheOtherCopyRenumberedTheMixturesTellsOnlyOfWhatWasTyped)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a name typed" : "nothing typed");
        TwoTanks t(0, threeMixtures);
        tankform::frmTank *f = showM2(t);
        ASSERT_NE(f, nullptr);
        otherCopy(QStringLiteral("renumbered: delete mixture 1"), t.folder(), t.shown);
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
        if (typed) {
            typeAtPace(f->contents->dbcboMixNameFull, QStringLiteral("Typed here"), 0);
            UiDriver::key(Qt::Key_Tab, Qt::NoModifier, f->contents->dbcboMixNameFull);
        }
        t.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        UiDriver::click(f->contents->cmdNextMix);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  typed ? QStringList{changedElsewhere(QStringLiteral("Mixture M2"), kNotSaved)} : QStringList());
        EXPECT_EQ(reported.errors.size(), typed ? 1u : 0u);
        EXPECT_EQ(f->txtMixName->text(), typed ? QStringLiteral("Typed here") : QStringLiteral("M3"));
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// The tank form shows mixture M2 and the other copy deletes mixture M1, so that M2 is mixture 1
// and M3 mixture 2: the schedule on screen goes by numbers that now name other mixtures, so the
// save is refused and writes no row. Save, Close > Yes and Run Report, which save: where the user changed
// nothing, the box says the tank was not saved, never "your changes were not saved", and says so
// again when pressed again; a description typed, a mixture name typed or a month unticked on the
// schedule is the user's change, and the box says it was not saved. Where nothing was typed,
// another tank chosen then opens without a box.
TEST(NothingTyped, SaveAfterTheOtherCopyRenumberedTheMixturesIsRefusedInTrueWords)
{
    enum class Press { Save, CloseYes, RunReport };
    struct Case {
        const char *title;
        std::function<void(tankform::frmTank *)> edit; // none: nothing typed
        Press press;
    };
    const Case cases[] = {
        {"nothing typed, Save", nullptr, Press::Save},
        {"nothing typed, Close > Yes", nullptr, Press::CloseYes},
        {"nothing typed, Run Report", nullptr, Press::RunReport},
        {"a description typed, Save",
         [](tankform::frmTank *f) {
             f->tabDataEntry->setTab(0);
             UiDriver::type(f->txtDesc, QStringLiteral(" typed"));
         },
         Press::Save},
        {"a mixture name typed, Close > Yes",
         [](tankform::frmTank *f) {
             typeAtPace(f->contents->dbcboMixNameFull, QStringLiteral("Typed here"), 0);
             UiDriver::key(Qt::Key_Tab, Qt::NoModifier, f->contents->dbcboMixNameFull);
         },
         Press::CloseYes},
        {"a month unticked, Save",
         [](tankform::frmTank *f) {
             f->tabDataEntry->setTab(4);
             int month = 0;
             while (month < 12 && f->schedule->chk[month]->value() != 1)
                 ++month;
             ASSERT_LT(month, 12);
             UiDriver::click(f->schedule->chk[month]);
         },
         Press::RunReport},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TwoTanks t(0, threeMixtures);
        tankform::frmTank *f = showM2(t);
        ASSERT_NE(f, nullptr);
        otherCopy(QStringLiteral("renumbered: delete mixture 1"), t.folder(), t.shown);
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
        if (c.edit)
            c.edit(f);
        const QString told =
            changedElsewhere(QStringLiteral("Mixture M2"), c.edit ? kNotSaved : QStringLiteral("the tank was not saved"));
        // Pressed twice: a refused save leaves the form as the user left it.
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            t.fx.ui.clearMessages();
            oxtest::ReportRecorder reported;
            const bool close = c.press == Press::CloseYes;
            if (close)
                t.fx.ui.answer(MsgResult::Yes);
            UiDriver::click(close ? f->cmdClose : c.press == Press::Save ? f->cmdSave : f->cmdRunReport);
            ASSERT_EQ(t.fx.form(), f); // the form stays; no report runs
            EXPECT_EQ(toldOfOtherPrograms(reported), QStringList{told});
            EXPECT_EQ(reported.errors.size(), 1u);
            EXPECT_EQ(t.fx.ui.messageTexts().size(), close ? 1 : 0); // the close's question alone
            EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
            EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
        }
        if (c.edit)
            continue;
        // Nothing of the user's waits: the other tank, chosen, opens without a box, and no row of
        // the tank left changes.
        t.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        t.fx.editFromMenu(t.next);
        EXPECT_TRUE(reported.errors.empty()) << toldOfOtherPrograms(reported).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        ASSERT_NE(t.fx.form(), nullptr);
        EXPECT_EQ(t.fx.form()->tankId(), t.next);
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
    }
}

// A heated tank keeps its typed temperatures, so the save calculates nothing into the boxes and
// none waits to be written. The stored months are M2's alone; the other copy deletes M1, so that
// M2 is mixture 1 and M3 mixture 2. Saved by the numbers the form shows, M2's months would go to
// M3: the save is refused, saying the tank was not saved, and no row changes.
TEST(NothingTyped, SaveWithNothingToWriteAfterTheOtherCopyRenumberedTheMixturesIsRefused)
{
    TwoTanks t(0, [](TwoTanks &t) {
        threeMixtures(t);
        db::Database &c = *t.fx.client;
        c.execute(QStringLiteral("UPDATE tank SET HEATED = -1 WHERE ID = ?"), {qlonglong(t.shown)});
        for (const QString &month : ox::monthNames())
            c.execute(QStringLiteral("UPDATE mixtures SET [%1] = 0 WHERE ID = ? AND [MIX ID] = 3").arg(month),
                      {qlonglong(t.shown)});
    });
    tankform::frmTank *f = showM2(t);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->txtHeated->text(), QStringLiteral("-1"));
    otherCopy(QStringLiteral("renumbered: delete mixture 1"), t.folder(), t.shown);
    const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
    t.fx.ui.clearMessages();
    oxtest::ReportRecorder reported;
    UiDriver::click(f->cmdSave);
    EXPECT_EQ(toldOfOtherPrograms(reported),
              QStringList{changedElsewhere(QStringLiteral("Mixture M2"), QStringLiteral("the tank was not saved"))});
    EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
    EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
}

// This copy shows mixture M1; the other copy deletes M2, so that M3 is mixture 2, and in the
// second case adds a mixture, numbered 3. The months on screen name M2 and M3 by numbers that
// now belong to M3 and the new mixture: Save is refused, naming the tank in the words the save
// uses for the user's changes or for none, and no row of either tank changes. So too where this
// form then deletes M1 itself: its own renumbering does not make the other copy's its own. The
// tank opened again shows the new numbering, and Save goes through, each row keeping its months.
TEST(NothingTyped, SaveAfterTheOtherCopyRenumberedAnotherMixtureIsRefused)
{
    struct Case {
        const char *otherCopy;
        bool typed;      // a description typed before the save
        bool deleteHere; // M1 deleted here after the other copy's change
    };
    const Case cases[] = {
        {"numbering: delete mixture 2", false, false},
        {"numbering: delete mixture 2", true, false},
        {"numbering: delete mixture 2, add a mixture", false, false},
        {"numbering: delete mixture 2", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.otherCopy);
        SCOPED_TRACE(c.typed ? "a description typed" : "nothing typed");
        SCOPED_TRACE(c.deleteHere ? "M1 deleted here" : "nothing deleted here");
        TwoTanks t(0, threeMixtures);
        t.fx.editFromMenu(t.shown);
        tankform::frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("M1"));
        otherCopy(QString::fromLatin1(c.otherCopy), t.folder(), t.shown);
        if (c.deleteHere) {
            UiDriver::click(f->contents->cmdDelete);
            ASSERT_EQ(f->txtMixName->text(), QStringLiteral("M3"));
            ASSERT_EQ(t.fx.ui.messageTexts(), QStringList());
        }
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
        const auto months = monthsByRow(t.fx, t.shown);
        if (c.typed) {
            f->tabDataEntry->setTab(0);
            UiDriver::type(f->txtDesc, QStringLiteral(" typed"));
        }
        {
            t.fx.ui.clearMessages();
            oxtest::ReportRecorder reported;
            UiDriver::click(f->cmdSave);
            EXPECT_EQ(toldOfOtherPrograms(reported),
                      QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"),
                                                   c.typed || c.deleteHere ? kNotSaved
                                                                           : QStringLiteral("the tank was not saved"))});
            EXPECT_EQ(reported.errors.size(), 1u);
            EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
            EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
            EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
        }
        // Opened again (the other tank shown between), the form knows the new numbers.
        t.fx.editFromMenu(t.next);
        t.fx.editFromMenu(t.shown);
        f = t.fx.form();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->tankId(), t.shown);
        t.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        UiDriver::click(f->cmdSave);
        EXPECT_TRUE(reported.errors.empty()) << toldOfOtherPrograms(reported).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        EXPECT_EQ(monthsByRow(t.fx, t.shown), months);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// Save pressed right after the tank opened, nothing typed, after the other copy saved the tank:
// the values the load formats for showing (volume, turnovers, throughput) and the station's
// values it fills in are the program's, not the user's: the box says the tank was not saved.
TEST(NothingTyped, SaveRightAfterOpeningIsNotToldAsTheUsersChanges)
{
    TwoTanks t(0);
    t.fx.editFromMenu(t.shown);
    tankform::frmTank *f = t.fx.form();
    ASSERT_NE(f, nullptr);
    otherCopy(QStringLiteral("save"), t.folder(), t.shown);
    const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
    t.fx.ui.clearMessages();
    oxtest::ReportRecorder reported;
    UiDriver::click(f->cmdSave);
    EXPECT_EQ(toldOfOtherPrograms(reported),
              QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"), QStringLiteral("the tank was not saved"))});
    EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
}
