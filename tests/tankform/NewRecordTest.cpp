// New records by type: the five commands of the Data menu (and the toolbar / welcome menu that
// call the same hook) open the form set up for the type, with the tank and mixture rows added.
#include "TankFormFixture.h"

#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/Messages.h"

#include <gtest/gtest.h>

using namespace tanktest;
using ui::MsgResult;

namespace {

struct NewCase {
    const char *menu;
    const char *type;
    const char *frame;
    int specOptions;
    std::vector<const char *> presetNo;
};

class NewRecord : public ::testing::TestWithParam<NewCase> {};

TEST_P(NewRecord, OpensTheFormForTheTypeWithItsRows)
{
    const NewCase c = GetParam();
    Fixture fx;
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        id = f->tankId();
        EXPECT_EQ(f->caption(), QString::fromLatin1(c.type));
        EXPECT_EQ(f->tabDataEntry->tab(), 0);
        for (const char *frame : {"fraVFRT", "fraHT", "fraIFRT", "fraEFRT"})
            EXPECT_EQ(f->physical->frame(QString::fromLatin1(frame))->isHidden(), QLatin1String(frame) != QLatin1String(c.frame))
                << frame;
        EXPECT_EQ(f->contents->cboSpecOpt->listCount(), c.specOptions);
        EXPECT_EQ(f->contents->cboSpecOpt->listIndex(), -1);
        for (const char *list : c.presetNo)
            EXPECT_EQ(f->physical->combo(QString::fromLatin1(list))->text(), QStringLiteral("No")) << list;
        EXPECT_EQ(f->dbcboMetCTYST->text(), QString());
        EXPECT_EQ(f->txtPA->text(), QStringLiteral("0"));
        EXPECT_TRUE(f->isNewRecord());
        EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("TANK_TYPE")).toString(), QString::fromLatin1(c.type));
        EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 1);
        EXPECT_EQ(fx.value(QStringLiteral("mixtures"), id, QStringLiteral("MIX ID")).toInt(), 1);
        // Leaving the new record without saving removes it.
        fx.ui.answer(MsgResult::No);
        oxtest::UiDriver::click(f->cmdClose);
    });
    fx.menu(QString::fromLatin1(c.menu));
    EXPECT_NE(id, 0);
    EXPECT_TRUE(fx.ui.messageTexts() == QStringList{tankform::msg::kSaveChanges}) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(fx.count(QStringLiteral("tank"), id), 0);
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 0);
    EXPECT_EQ(fx.form(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Types, NewRecord,
    ::testing::Values(NewCase{"mnuNewVFRT", "Vertical Fixed Roof Tank", "fraVFRT", 4, {"cboHeatedVT"}},
                      NewCase{"mnuNewHT", "Horizontal Tank", "fraHT", 4, {"cboHeatedHT", "cboUnderHT"}},
                      NewCase{"mnuNewIFRT", "Internal Floating Roof Tank", "fraIFRT", 3, {}},
                      NewCase{"mnuNewEFRT", "External Floating Roof Tank", "fraEFRT", 3, {}},
                      NewCase{"mnuNewDEFRT", "Domed External Floating Roof Tank", "fraEFRT", 3, {}}));

// A new record left with Close > No gives its key up for good: the next new record gets another,
// so rows keyed by the abandoned one (a report's error rows) never pass to it.
TEST(NewRecordKeys, TwoNewRecordsInARowGetDifferentKeys)
{
    Fixture fx;
    const long stored = fx.addTank(0);
    long keys[2] = {};
    for (long &key : keys) {
        fx.ui.whenModal([&](QWidget *) {
            key = fx.form()->tankId();
            fx.closeWith(MsgResult::No);
        });
        fx.menu(QStringLiteral("mnuNewVFRT"));
        EXPECT_EQ(fx.count(QStringLiteral("tank"), key), 0);
    }
    EXPECT_EQ(keys[0], stored + 1);
    EXPECT_EQ(keys[1], stored + 2);
}

} // namespace
