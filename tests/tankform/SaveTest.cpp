// Saving: the required entries with their tabs and focus, the identification unique ignoring
// case, the schedule refusals, and a save that cannot write its row.
#include "TankFormFixture.h"

#include "tankform/TankRecords.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/Messages.h"
#include "tankform/rules/MonthlyRules.h"
#include "tankform/rules/Schedule.h"
#include "tankform/schedule/ScheduleTab.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tanktest;
using ui::MsgResult;
using oxtest::UiDriver;

namespace {

TEST(TankFormSave, RequiredEntriesShowTheirMessageAndTab)
{
    Fixture fx;
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        id = f->tankId();
        UiDriver::type(f->txtDesc, QStringLiteral("no identification yet"));
        f->tabDataEntry->setTab(2);
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(fx.ui.lastMessage(), tankform::msg::kNoIdentification);
        EXPECT_EQ(f->tabDataEntry->tab(), 0);
        EXPECT_EQ(UiDriver::focused(), f->txtUserID);
        // The tank row was written all the same.
        EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(), QStringLiteral("no identification yet"));

        UiDriver::type(f->txtUserID, QStringLiteral("T-7"));
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(fx.ui.lastMessage(), tankform::msg::kNoMixtureName);
        EXPECT_EQ(f->tabDataEntry->tab(), 3);
        EXPECT_TRUE(f->isNewRecord());
        EXPECT_EQ(fx.ui.messages().size(), 2u);
        fx.ui.answer(MsgResult::No);
        UiDriver::click(f->cmdClose);
    });
    fx.menu(QStringLiteral("mnuNewVFRT"));
    EXPECT_EQ(fx.count(QStringLiteral("tank"), id), 0);
}

TEST(TankFormSave, IdentificationUsedByAnotherTankIgnoringCase)
{
    Fixture fx;
    const long other = fx.addTank(1, QStringLiteral("Tank 1"));
    const auto otherRows = fx.tankState(other);
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        id = f->tankId();
        UiDriver::type(f->txtUserID, QStringLiteral("tank 1"));
        f->txtMixName->setText(QStringLiteral("Gasoline"));
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(f->cmdSave);
    });
    fx.menu(QStringLiteral("mnuNewHT"));
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fx.ui.lastMessage(), tankform::msg::kNotUnique);
    EXPECT_EQ(f->txtUserID->text(), QStringLiteral("tank 11"));
    EXPECT_EQ(f->focusWidget(), f->txtUserID); // the focus there once the window is active again
    EXPECT_EQ(f->tabDataEntry->tab(), 0);
    // Never saved: it stays a new record, so leaving it removes it and touches no other tank.
    EXPECT_TRUE(f->isNewRecord());
    fx.closeWith(MsgResult::No);
    EXPECT_EQ(fx.count(QStringLiteral("tank"), id), 0);
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 0);
    EXPECT_EQ(fx.tankState(other), otherRows);
}

TEST(TankFormSave, TrailingBlankMakesAnotherIdentification)
{
    Fixture fx;
    fx.addTank(1, QStringLiteral("Tank 1"));
    const long id = fx.addTank(1, QStringLiteral("Tank 1 "));
    fx.open(id);
    UiDriver::click(fx.form()->cmdSave);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
}

TEST(TankFormSave, ScheduleWrittenToTheMixtureOfEachMonth)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V"));
    fx.open(id);
    tankform::frmTank *f = fx.form();
    tankform::ScheduleTab *s = f->schedule;
    // March to mixture 2 with 1,200, December unticked.
    s->cboMix[2]->setListIndex(1);
    s->txtThru[2]->setText(QStringLiteral("1,200.00"));
    UiDriver::click(s->chk[11]);
    UiDriver::click(f->cmdSave);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    auto flag = [&](int mix, const char *month) {
        return fx.value(QStringLiteral("mixtures"), id, QString::fromLatin1(month), QStringLiteral("AND [MIX ID] = ?"), {mix}).toInt();
    };
    auto thru = [&](int mix, const char *field) {
        return fx.value(QStringLiteral("mixtures"), id, QString::fromLatin1(field), QStringLiteral("AND [MIX ID] = ?"), {mix}).toDouble();
    };
    EXPECT_EQ(flag(1, "March"), 0);
    EXPECT_EQ(flag(2, "March"), -1);
    EXPECT_EQ(thru(2, "MAR_THRU"), 1200.0);
    EXPECT_EQ(thru(1, "MAR_THRU"), 0.0);
    EXPECT_EQ(flag(2, "December"), 0);
    EXPECT_EQ(thru(2, "DEC_THRU"), 0.0);
    EXPECT_EQ(flag(1, "January"), -1);
}

TEST(TankFormSave, ANewTankWithItsAnnualThroughputSpreadOverTheMonthsSavesAtOnce)
{
    Fixture fx;
    oxtest::ReportRecorder reported;
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        id = f->tankId();
        UiDriver::type(f->txtUserID, QStringLiteral("NEW-1"));
        f->tabDataEntry->setTab(1);
        UiDriver::type(f->physical->box(QStringLiteral("txtThruVT")), QStringLiteral("120000"));
        fx.ui.answer(MsgResult::Yes);
        UiDriver::focus(f->physical->combo(QStringLiteral("cboHeatedVT"))); // the throughput's check runs
        EXPECT_TRUE(fx.ui.messageTexts().contains(tankform::rules::kUpdateMonthsQuestion))
            << fx.ui.messageTexts().join('|').toStdString();
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(f->schedule->chk[m]->value(), 1) << m;
            EXPECT_EQ(f->schedule->cboMix[m]->listIndex(), 0) << m; // the tank's one mixture
        }
        f->tabDataEntry->setTab(3);
        UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
        UiDriver::select(f->contents->cboChemCat, QStringLiteral("Organic Liquids"));
        UiDriver::select(f->contents->dbcboChemName, QStringLiteral("toluene"));
        fx.ui.clearMessages();
        UiDriver::click(f->cmdSave);
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
        fx.ui.answer(MsgResult::No);
        UiDriver::click(fx.form()->cmdClose);
    });
    fx.menu(QStringLiteral("mnuNewVFRT"));
    ASSERT_NE(id, 0);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("USER ID")).toString(), QStringLiteral("NEW-1"));
    EXPECT_EQ(fx.value(QStringLiteral("mixtures"), id, QStringLiteral("MIX NAME")).toString(), QStringLiteral("toluene"));
    for (int m = 0; m < 12; ++m) {
        const QString month = tankform::rules::monthNames()[m];
        EXPECT_EQ(fx.value(QStringLiteral("mixtures"), id, month).toInt(), -1) << m;
        EXPECT_DOUBLE_EQ(fx.value(QStringLiteral("mixtures"), id, tankform::rules::throughputFields()[m]).toDouble(),
                         10000.0)
            << m;
    }
    EXPECT_TRUE(reported.errors.empty()) << reported.errors.front().description.toStdString();
}

TEST(TankFormSave, ScheduleThatCannotBeStoredIsRefused)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V"));
    fx.open(id);
    tankform::frmTank *f = fx.form();
    const auto before = fx.rows(QStringLiteral("mixtures"), id);
    f->schedule->cboMix[4]->setListIndex(-1); // May ticked without a mixture
    fx.ui.answer(MsgResult::OK);
    UiDriver::click(f->cmdSave);
    EXPECT_TRUE(fx.ui.lastMessage().startsWith(QStringLiteral("May is ticked"))) << fx.ui.lastMessage().toStdString();
    EXPECT_EQ(f->tabDataEntry->tab(), 4);
    EXPECT_EQ(fx.rows(QStringLiteral("mixtures"), id), before);

    f->schedule->cboMix[4]->setListIndex(0);
    fx.client->execute(QStringLiteral("UPDATE mixtures SET [MIX NAME] = 'Solvent blend A' WHERE ID = ? AND [MIX ID] = 2"),
                       {qlonglong(id)});
    fx.ui.answer(MsgResult::OK);
    UiDriver::click(f->cmdSave);
    EXPECT_TRUE(fx.ui.lastMessage().contains(QStringLiteral("named \"Solvent blend A\""))) << fx.ui.lastMessage().toStdString();
}

TEST(TankFormSave, SaveThatCannotWriteItsRowFails)
{
    Fixture fx;
    oxtest::ReportRecorder errors;
    const long id = fx.addTank(0, QStringLiteral("V"));
    fx.open(id);
    tankform::frmTank *f = fx.form();
    UiDriver::type(f->txtDesc, QStringLiteral("x"));
    fx.client->execute(QStringLiteral("DELETE FROM tank WHERE ID = ?"), {qlonglong(id)});
    EXPECT_FALSE(f->SaveTank());
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(errors.errors[0].where, QStringLiteral("frmTank.SaveTank"));
    // Leaving it restores nothing into a tank that is gone: no orphan rows appear.
    const int mixtures = fx.count(QStringLiteral("mixtures"), id);
    fx.closeWith(MsgResult::No);
    EXPECT_EQ(fx.count(QStringLiteral("tank"), id), 0);
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), mixtures);
}

TEST(TankFormSave, MainWindowMenusWorkWhileASavedRecordIsOpen)
{
    Fixture fx;
    long first = 0, second = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        first = f->tankId();
        UiDriver::type(f->txtUserID, QStringLiteral("first"));
        f->txtMixName->setText(QStringLiteral("Gasoline"));
        UiDriver::click(f->cmdSave);
    });
    fx.menu(QStringLiteral("mnuNewVFRT"));
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_FALSE(fx.form()->isModal());
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("typed after the save"));
    fx.ui.whenModal([&](QWidget *) {
        second = fx.form()->tankId();
        fx.closeWith(MsgResult::No);
    });
    fx.menu(QStringLiteral("mnuNewHT"));
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(fx.count(QStringLiteral("tank"), second), 0);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), first, QStringLiteral("DESC")).toString(), QStringLiteral("typed after the save"));
}

// A box that the save shows waits without the files locked: another program (a second copy of
// this one) can write while the user reads it.
TEST(TankFormSave, NoBoxWaitsWhileTheFilesAreLocked)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V"));
    const long other = fx.addTank(1, QStringLiteral("H"));
    fx.client->execute(QStringLiteral("UPDATE mixtures SET SPEC_OPT = Null WHERE ID = ?"), {qlonglong(id)});
    fx.open(id);
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("Edited"));
    const QByteArray path = fx.client->path().toUtf8();
    QStringList written;
    ui::MessageHandler driver = ui::setMessageHandler(nullptr);
    ui::setMessageHandler([&](const ui::ShownMessage &m) {
        sqlite3 *second = nullptr;
        int rc = sqlite3_open_v2(path.constData(), &second, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(second, QStringLiteral("UPDATE tank SET DESC = 'by another program' WHERE ID = %1")
                                          .arg(other).toUtf8().constData(),
                              nullptr, nullptr, nullptr);
        sqlite3_close(second);
        written << QStringLiteral("%1: %2").arg(m.text).arg(rc == SQLITE_OK ? "written" : sqlite3_errstr(rc));
        return driver(m);
    });
    fx.ui.answer(MsgResult::OK);
    UiDriver::click(fx.form()->cmdSave);
    ui::setMessageHandler(driver);
    EXPECT_EQ(written, QStringList{QStringLiteral("Speciation Option must be selected before properties are "
                                                  "calculated.: written")});
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(), QStringLiteral("Edited"));
    EXPECT_EQ(fx.value(QStringLiteral("tank"), other, QStringLiteral("DESC")).toString(),
              QStringLiteral("by another program"));
}

} // namespace
