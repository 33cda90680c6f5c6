// The Save and Run Report of the tank form beside another copy of the program (a process of its
// own, through its menus and forms) on the same folder: a tank the other copy deleted is named as
// the tank, as is a tank whose mixtures the other copy replaced (Copy Data), a tank the other copy
// makes meanwhile keeps all its rows whichever saves first, and a refused Run Report tells of the
// properties it could not calculate as well (refused for the other copy's change or for a refusal
// of its own).
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tankform/rules/Messages.h"

#include "tankform/schedule/ScheduleTab.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// The other copy's step: New Record (a vertical fixed roof tank), its identification NEW-T, a
// mixture of toluene, Save, Close > Yes.
const bool kSteps = registerOtherCopyStep(QStringLiteral("save beside: new tank NEW-T"), [](Fixture &fx, long) {
    bool shown = false;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        shown = true;
        UiDriver::type(f->txtUserID, QStringLiteral("NEW-T"));
        f->tabDataEntry->setTab(3);
        UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
        UiDriver::select(f->contents->cboChemCat, QStringLiteral("Organic Liquids"));
        UiDriver::select(f->contents->dbcboChemName, QStringLiteral("toluene"));
        UiDriver::click(f->cmdSave);
        ASSERT_NE(fx.form(), nullptr);
        fx.closeWith(MsgResult::Yes);
    });
    fx.menu(QStringLiteral("mnuNewVFRT"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
    EXPECT_EQ(fx.form(), nullptr);
});

// The key of the tank whose identification is `userId` (0: none), and its mixtures' names.
long tankKey(Fixture &fx, const QString &userId);

// The other copy's step: the tank opened, Copy Data of the liquid data of the tank NEXT, Close > Yes.
const bool kCopySteps = registerOtherCopyStep(QStringLiteral("save beside: copy the liquid data of NEXT"),
                                              [](Fixture &fx, long tank) {
    fx.editFromMenu(tank);
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_TRUE(copyDataFrom(fx, fx.form(), tankKey(fx, QStringLiteral("NEXT")), &tankform::FrmCopyData::optLiquidData));
    ASSERT_NE(fx.form(), nullptr);
    fx.closeWith(MsgResult::Yes);
    EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
    EXPECT_EQ(fx.form(), nullptr);
});

long tankKey(Fixture &fx, const QString &userId)
{
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT ID FROM tank WHERE [USER ID] = ?"), {userId});
    return rs->eof() ? 0 : rs->value(0).toLongLong();
}
QStringList mixtureNames(Fixture &fx, long tank)
{
    QStringList names;
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT [MIX NAME] FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"),
                                     {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext())
        names << rs->value(0).toString();
    return names;
}

// Types `typed` at the end of the Description of the form shown.
void typeDescription(tankform::frmTank *f, const QString &typed)
{
    UiDriver::focus(f->txtDesc);
    UiDriver::key(Qt::Key_End, Qt::NoModifier, f->txtDesc);
    QTest::keyClicks(f->txtDesc, typed);
}

} // namespace

// Save pressed, after a first Save, with nothing typed since, and again after the other copy
// deleted the tank shown (Delete Record):
// the box names the tank, which is what was deleted, not its first mixture; no row comes back.
TEST(SaveBesideAnotherCopy, SaveOfATankItDeletedNamesTheTank)
{
    TwoTanks t(0, threeMixtures);
    t.fx.editFromMenu(t.shown);
    ASSERT_NE(t.fx.form(), nullptr);
    // Saved once, the form shown anew holds nothing to write.
    UiDriver::click(t.fx.form()->cmdSave);
    ASSERT_EQ(t.fx.ui.messageTexts(), QStringList());
    tankform::frmTank *f = t.fx.form();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->txtMixName->text(), QStringLiteral("M1"));
    otherCopy(QStringLiteral("delete"), t.folder(), t.shown);
    oxtest::ReportRecorder reported;
    UiDriver::click(f->cmdSave);
    EXPECT_EQ(toldOfOtherPrograms(reported),
              QStringList{QStringLiteral("Tank SHOWN was deleted by another program after it was opened here: the tank "
                                         "was not saved.")});
    for (const char *table : {"tank", "mixtures", "components", "fittings"})
        EXPECT_EQ(t.fx.count(QString::fromLatin1(table), t.shown), 0) << table;
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
}

// The other copy makes a new tank (New Record, a mixture, Save, Close > Yes) before or after this
// copy saves the tank it shows, a Description typed: both saves stand whole. The new tank keeps its
// tank row and its mixture, also after this copy's Close > No.
TEST(SaveBesideAnotherCopy, ANewTankOfTheOtherCopyKeepsAllItsRowsWhicheverSavesFirst)
{
    for (const bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "the other copy saves first" : "this copy saves first");
        TwoTanks t(0);
        t.fx.editFromMenu(t.shown);
        tankform::frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        typeDescription(f, QStringLiteral(" saved here"));
        if (otherFirst)
            otherCopy(QStringLiteral("save beside: new tank NEW-T"), t.folder());
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        if (!otherFirst)
            otherCopy(QStringLiteral("save beside: new tank NEW-T"), t.folder());
        const auto check = [&] {
            const long added = tankKey(t.fx, QStringLiteral("NEW-T"));
            EXPECT_NE(added, 0);
            EXPECT_EQ(mixtureNames(t.fx, added), QStringList{QStringLiteral("toluene")});
            auto orphans = t.fx.client->openDynaset(
                QStringLiteral("SELECT COUNT(*) FROM mixtures WHERE ID NOT IN (SELECT ID FROM tank)"));
            EXPECT_EQ(orphans->value(0).toInt(), 0);
            EXPECT_TRUE(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("DESC")).toString().endsWith(
                QStringLiteral(" saved here")));
            EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
        };
        check();
        ASSERT_NE(t.fx.form(), nullptr);
        t.fx.closeWith(MsgResult::No);
        EXPECT_EQ(t.fx.form(), nullptr);
        check();
    }
}

// Run Report on the tank shown, whose station has lost its annual maximum temperature, so that
// its mixtures' properties cannot be calculated; the save is refused: after the other copy saved
// the tank (a Description typed here), for a month ticked without its mixture, or for an
// identification another tank bears. The user is told that the properties could not be calculated
// as well as why the save was refused (not only at the next attempt), and no report runs. The
// refusal for the other copy's change writes no row.
TEST(SaveBesideAnotherCopy, RunReportRefusedTellsOfTheFailedCalculationToo)
{
    struct Case {
        const char *title;
        std::function<void(TwoTanks &, tankform::frmTank *)> refuse; // makes the save refused
        QStringList told;  // of other programs
        QStringList boxes; // the refusal's own box
    };
    const Case cases[] = {
        {"the other copy saved the tank",
         [](TwoTanks &t, tankform::frmTank *f) {
             typeDescription(f, QStringLiteral(" typed here"));
             otherCopy(QStringLiteral("save"), t.folder(), t.shown);
         },
         {changedElsewhere(QStringLiteral("Tank SHOWN"), QStringLiteral("your changes were not saved"))},
         {}},
        {"July ticked again without its mixture",
         [](TwoTanks &, tankform::frmTank *f) {
             f->tabDataEntry->setTab(4);
             ASSERT_EQ(f->schedule->chk[6]->value(), 1);
             UiDriver::click(f->schedule->chk[6]); // unticked, its mixture gone
             UiDriver::click(f->schedule->chk[6]);
             ASSERT_EQ(f->schedule->cboMix[6]->text(), QString());
         },
         {},
         {QStringLiteral("July is ticked but no mixture is chosen for it.  Please choose its mixture on the Monthly "
                         "Calculations tab, or untick the month.")}},
        {"the identification of the other tank",
         [](TwoTanks &, tankform::frmTank *f) { UiDriver::retype(f->txtUserID, QStringLiteral("NEXT")); },
         {},
         {tankform::msg::kNotUnique}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TwoTanks t(0);
        t.fx.editFromMenu(t.shown);
        tankform::frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        c.refuse(t, f);
        const auto before = t.fx.tankState(t.shown);
        const QVariant station = t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("MET CTYST"));
        ASSERT_FALSE(station.toString().isEmpty());
        t.fx.tankData->execute(QStringLiteral("UPDATE met SET TAX_ANN = NULL WHERE CTYST = ?"), {station});
        t.fx.ui.clearMessages();
        t.fx.ui.answer(MsgResult::OK, int(c.boxes.size()));
        oxtest::ReportRecorder reported;
        UiDriver::click(f->cmdRunReport); // a report dialog would be a modal window nobody answers
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(toldOfOtherPrograms(reported), c.told);
        EXPECT_EQ(t.fx.ui.messageTexts(), c.boxes);
        bool calculationTold = false;
        for (const ox::ReportedError &e : reported.errors)
            if (e.where == QLatin1String("modEmission.CalcProp") && e.description.contains(QStringLiteral("TAX_ANN")))
                calculationTold = true;
        EXPECT_TRUE(calculationTold);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(t.fx.tankState(t.shown), before);
        }
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// This copy shows the tank, a Description typed or nothing; the other copy copies the liquid data
// of the next tank into it (Copy Data), which puts other mixtures in place of those shown here.
// Save here is refused naming the tank, as the save's other refusals do, never its first mixture
// alone; no row changes.
TEST(SaveBesideAnotherCopy, SaveAfterTheOtherCopysCopyDataNamesTheTank)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a Description typed" : "nothing typed");
        TwoTanks t(0);
        t.fx.editFromMenu(t.shown);
        tankform::frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        if (typed)
            typeDescription(f, QStringLiteral(" typed here"));
        otherCopy(QStringLiteral("save beside: copy the liquid data of NEXT"), t.folder(), t.shown);
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
        t.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"), typed ? QStringLiteral("your changes were not saved")
                                                                                   : QStringLiteral("the tank was not saved"))});
        EXPECT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}
