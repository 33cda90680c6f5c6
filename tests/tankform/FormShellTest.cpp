// The form's shell: keyboard tab switching, the site choice and its sort, the display format of
// the large quantities, the toolbar's new records and a key that names no tank.
#include "TankFormFixture.h"

#include "tankform/TankRecords.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/schedule/ScheduleTab.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tanktest;
using ui::MsgResult;
using oxtest::UiDriver;

namespace {

// Most of these tests put a tank row in a fresh Fixture, open the form on it, drive its controls
// and compare two separate states: what the boxes show and what the tank row holds. An edit lives
// in the boxes until UpdateTank writes it, so the stored values are read after that call, or
// without it to prove that nothing was written. A modal form or message box blocks the call that
// opens it, so its handler or answer has to be registered beforehand.
TEST(TankFormShell, PageKeysSwitchTabs)
{
    Fixture fx;
    fx.open(fx.addTank(0, QStringLiteral("V")));
    tankform::frmTank *f = fx.form();
    UiDriver::focus(f->txtUserID);
    // The first tab is a hard stop: Page Up on tab 0 stays there and does not wrap round to tab 4.
    UiDriver::key(Qt::Key_PageUp, Qt::NoModifier, f->txtUserID);
    EXPECT_EQ(f->tabDataEntry->tab(), 0);
    for (int t = 1; t <= 4; ++t) {
        UiDriver::key(Qt::Key_PageDown, Qt::NoModifier, f->txtUserID);
        EXPECT_EQ(f->tabDataEntry->tab(), t);
    }
    // The last tab stops in the same way, so a fifth Page Down leaves tab 4 showing.
    UiDriver::key(Qt::Key_PageDown, Qt::NoModifier, f->txtUserID);
    EXPECT_EQ(f->tabDataEntry->tab(), 4);
}

TEST(TankFormShell, SiteChoiceFillsTheBoxesAndSortKeepsIt)
{
    Fixture fx;
    const long id = fx.addTank(1, QStringLiteral("H"));
    // A generated tank already has a station and its site values, so both are cleared before the
    // form opens. The 69.50 and 14.70 expected below can then come only from the choice in the
    // list.
    fx.client->execute(QStringLiteral("UPDATE tank SET [MET CTYST] = NULL, ATMOS_PRS = 0 WHERE ID = ?"), {qlonglong(id)});
    fx.open(id);
    tankform::frmTank *f = fx.form();
    EXPECT_EQ(f->txtTAA->text(), QStringLiteral("0"));
    f->tabDataEntry->setTab(2);
    UiDriver::select(f->dbcboMetCTYST, QStringLiteral("Gulf City, TX"));
    EXPECT_EQ(f->txtTAA->text(), QStringLiteral("69.50"));
    EXPECT_EQ(f->txtMinTAA->text(), QStringLiteral("60.50"));
    EXPECT_EQ(f->txtAvgWind->text(), QStringLiteral("7.50"));
    EXPECT_EQ(f->txtPA->text(), QStringLiteral("14.70"));
    // Two clicks take the list through both sort orders and bring the caption back, and the chosen
    // station has to survive both.
    UiDriver::click(f->cmdSortMet);
    EXPECT_EQ(f->cmdSortMet->text(), QStringLiteral("Sort by City Name"));
    UiDriver::click(f->cmdSortMet);
    EXPECT_EQ(f->cmdSortMet->text(), QStringLiteral("Sort by State Name"));
    EXPECT_EQ(f->dbcboMetCTYST->text(), QStringLiteral("Gulf City, TX"));
    // Writes the boxes to the row, replacing the NULL station and the zero pressure set at the
    // start.
    f->UpdateTank();
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("MET CTYST")).toString(), QStringLiteral("Gulf City, TX"));
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("ATMOS_PRS")).toDouble(), 14.7);
}

TEST(TankFormShell, AStationReachedByArrowKeysIsTakenOnLeavingTheBox)
{
    Fixture fx;
    // The second station is added before the form opens, so that it is there when the list is
    // read. Its figures all differ from one another, so a value put in the wrong box would show.
    fx.tankData->execute(QStringLiteral("INSERT INTO met (CTYST, CITY, STATE, A_TEMP_DAA, TAX_ANN, TAN_ANN, WIND_ANN, "
                                        "INSOL_ANN, ATMOS_PRS) VALUES ('Ridge Town, CO', 'Ridge Town', 'CO', 45.5, "
                                        "60.25, 30.75, 9.5, 1500, 12.1)"));
    const long id = fx.addTank(1, QStringLiteral("H"));
    fx.open(id);
    tankform::frmTank *f = fx.form();
    f->tabDataEntry->setTab(2);
    EXPECT_EQ(f->txtTAA->text(), QStringLiteral("69.50"));
    UiDriver::focus(f->dbcboMetCTYST);
    UiDriver::key(Qt::Key_Down, Qt::NoModifier, f->dbcboMetCTYST);
    EXPECT_EQ(f->dbcboMetCTYST->text(), QStringLiteral("Ridge Town, CO"));
    EXPECT_EQ(f->txtTAA->text(), QStringLiteral("69.50")); // nothing taken while arrowing
    EXPECT_EQ(f->txtPA->text(), QStringLiteral("14.70"));
    // Leaving the box is what takes the station: the site boxes change together here, for example
    // from 69.50 to 45.50.
    UiDriver::pressTab(f);
    EXPECT_NE(UiDriver::focused(), f->dbcboMetCTYST);
    EXPECT_EQ(f->txtTAA->text(), QStringLiteral("45.50"));
    EXPECT_EQ(f->txtMaxTAA->text(), QStringLiteral("60.25"));
    EXPECT_EQ(f->txtMinTAA->text(), QStringLiteral("30.75"));
    EXPECT_EQ(f->txtAvgWind->text(), QStringLiteral("9.50"));
    EXPECT_EQ(f->txtSolar->text(), QStringLiteral("1,500.00"));
    EXPECT_EQ(f->txtPA->text(), QStringLiteral("12.10"));
    f->UpdateTank();
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("MET CTYST")).toString(), QStringLiteral("Ridge Town, CO"));
    EXPECT_DOUBLE_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("ATMOS_PRS")).toDouble(), 12.1);

    // A text that names no station, left behind, changes no site value and shows nothing.
    UiDriver::type(f->dbcboMetCTYST, QStringLiteral("x"));
    UiDriver::pressTab(f);
    EXPECT_EQ(f->txtTAA->text(), QStringLiteral("45.50"));
    EXPECT_TRUE(fx.ui.messages().empty());
}

TEST(TankFormShell, LargeQuantitiesFormatted)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V"));
    fx.open(id);
    tankform::frmTank *f = fx.form();
    ui::TextBox *volume = f->physical->box(QStringLiteral("txtVolumeVT"));
    // Text that already has separators must come out unchanged, because the same box is formatted
    // again and again. Short fractions are padded to two decimals, longer ones are rounded at six
    // (1.123456789 gives 1.123457), and an empty box stays empty instead of turning into 0.00.
    const std::pair<const char *, const char *> cases[] = {
        {"1234.5", "1,234.50"}, {"1,234.50", "1,234.50"}, {"0", "0.00"}, {"1.123456789", "1.123457"},
        {"-5", "-5.00"}, {"", ""}};
    for (const auto &[typed, shown] : cases) {
        volume->setText(QString::fromLatin1(typed));
        f->FormatLarge();
        EXPECT_EQ(volume->text(), QString::fromLatin1(shown)) << typed;
    }
    // UpdateTank writes the row first, then formats; the throughput is copied to the annual box.
    volume->setText(QStringLiteral("1200"));
    f->physical->box(QStringLiteral("txtThruVT"))->setText(QStringLiteral("250000"));
    f->UpdateTank();
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("VOLUME")).toDouble(), 1200.0);
    EXPECT_EQ(volume->text(), QStringLiteral("1,200.00"));
    EXPECT_EQ(f->schedule->txtThruSpec->text(), QStringLiteral("250,000.00"));
    // Month boxes and the total are reformatted, the total not recomputed.
    f->schedule->txtThru[0]->setText(QStringLiteral("100"));
    f->schedule->txtThru[1]->setText(QStringLiteral("2500.5"));
    // Deliberately not the sum of the months: recomputing would give 100 + 2500.5, shown as
    // 2,600.50, where 7.00 is expected.
    f->schedule->txtTotalMonths->setText(QStringLiteral("7"));
    f->FormatLarge();
    EXPECT_EQ(f->schedule->txtThru[0]->text(), QStringLiteral("100.00"));
    EXPECT_EQ(f->schedule->txtThru[1]->text(), QStringLiteral("2,500.50"));
    EXPECT_EQ(f->schedule->txtTotalMonths->text(), QStringLiteral("7.00"));
}

TEST(TankFormShell, ToolbarOpensANewRecord)
{
    Fixture fx;
    QString caption;
    // The form exists only while the toolbar call below is running, so the caption is copied out
    // before the form is closed.
    fx.ui.whenModal([&](QWidget *) {
        caption = fx.form()->caption();
        fx.closeWith(MsgResult::No);
    });
    fx.main->Toolbar1_ButtonClick(QStringLiteral("DEFRT"));
    EXPECT_EQ(caption, QStringLiteral("Domed External Floating Roof Tank"));
    // No tank was added beforehand, so a count of zero shows that answering No leaves no row of
    // the new record behind.
    EXPECT_EQ(fx.count(QStringLiteral("tank")), 0);
}

TEST(TankFormShell, KeyOfNoTankOpensNothing)
{
    Fixture fx;
    // Gives the table a row, so that the key 999 is refused for matching no tank and not because
    // the table is empty.
    fx.addTank(0, QStringLiteral("V"));
    fx.ui.answer(MsgResult::OK);
    tankform::editRecord(*fx.session, fx.main.get(), 999, QStringLiteral("Vertical Fixed Roof Tank"), true);
    EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("The tank record 999 no longer exists: it cannot be opened."));
    EXPECT_EQ(fx.form(), nullptr);
}

// Entering the identification or the description selects its whole text and checks nothing:
// nothing is written to the tank row until a check or the save does it.
TEST(TankFormShell, IdentificationBoxesSelectAllAndCheckNothing)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V-1"));
    fx.open(id);
    tankform::frmTank *f = fx.form();
    UiDriver::focus(f->txtDesc);
    EXPECT_EQ(f->txtDesc->selText(), QStringLiteral("Generated tank"));
    UiDriver::type(f->txtDesc, QStringLiteral("New description"));
    EXPECT_EQ(f->txtDesc->text(), QStringLiteral("New description"));
    // Going back with Shift+Tab and forward with Tab enters each box by keyboard, where the first
    // entry set the focus directly.
    UiDriver::pressShiftTab(f);
    ASSERT_EQ(UiDriver::focused(), f->txtUserID);
    EXPECT_EQ(f->txtUserID->selText(), QStringLiteral("V-1"));
    UiDriver::pressTab(f);
    // The selection covers the edited text, not the text loaded from the row.
    EXPECT_EQ(f->txtDesc->selText(), QStringLiteral("New description"));
    // The description box has been left once since the edit, yet the row keeps its old text.
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(), QStringLiteral("Generated tank"));
    EXPECT_TRUE(fx.ui.messageTexts().isEmpty());
}

} // namespace
