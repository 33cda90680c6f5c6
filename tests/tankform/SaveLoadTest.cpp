// Saving a new record and opening a stored one: the basic road through the form.
#include "TankFormFixture.h"

#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/Messages.h"
#include "tankform/TankRecords.h"
#include "tankform/schedule/ScheduleTab.h"

#include <gtest/gtest.h>

using namespace tanktest;
using ui::MsgResult;
using oxtest::UiDriver;

TEST(TankFormSave, NewRecordSavedThenShownWithoutBlocking)
{
    Fixture fx;
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        id = f->tankId();
        UiDriver::type(f->txtUserID, QStringLiteral("T-100"));
        f->txtMixName->setText(QStringLiteral("Gasoline"));
        UiDriver::click(f->cmdSave);
    });
    fx.menu(QStringLiteral("mnuNewHT"));
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_FALSE(f->isNewRecord());
    EXPECT_EQ(fx.ui.messages().size(), 0u) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("USER ID")).toString(), QStringLiteral("T-100"));
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("HEATED")).toInt(), 0);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("UNDER")).toInt(), 0);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("ATMOS_PRS")).toDouble(), 0.0);
    EXPECT_EQ(fx.value(QStringLiteral("mixtures"), id, QStringLiteral("MIX NAME")).toString(), QStringLiteral("Gasoline"));
    EXPECT_EQ(tankform::snapshot().tankId, id);
}

TEST(TankFormLoad, StoredTankShowsItsValues)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V-1"));
    tankform::editRecord(*fx.session, fx.main.get(), id, QStringLiteral("Vertical Fixed Roof Tank"), true);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fx.ui.messages().size(), 0u) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->caption(), QStringLiteral("Vertical Fixed Roof Tank"));
    EXPECT_EQ(f->txtUserID->text(), QStringLiteral("V-1"));
    EXPECT_EQ(f->physical->box(QStringLiteral("txtVolumeVT"))->text(), QStringLiteral("190,356.00"));
    EXPECT_EQ(f->physical->combo(QStringLiteral("cboShellColorVT"))->text(), QStringLiteral("White/White (D)"));
    EXPECT_EQ(f->physical->combo(QStringLiteral("cboHeatedVT"))->text(), QStringLiteral("No"));
    EXPECT_EQ(f->physical->combo(QStringLiteral("cboRoofTypeVT"))->text(), QStringLiteral("Cone"));
    EXPECT_EQ(f->txtPA->text(), QStringLiteral("14.70"));
    EXPECT_EQ(f->contents->lblMixtureXofX->text(), QStringLiteral("Mixture 1 of 2"));
    EXPECT_TRUE(f->contents->cmdNextMix->isEnabled());
    EXPECT_EQ(f->contents->cboSpecOpt->text(), QStringLiteral("Full Speciation"));
    EXPECT_EQ(f->schedule->chk[0]->value(), 1);
    EXPECT_EQ(f->schedule->cboMix[0]->text(), QStringLiteral("Solvent blend A"));
    EXPECT_EQ(f->schedule->cboMix[11]->text(), QStringLiteral("Solvent blend B"));
    EXPECT_EQ(f->schedule->txtTotalMonths->text(), QStringLiteral("1,903,560.00"));
    EXPECT_FALSE(f->isNewRecord());
    EXPECT_EQ(tankform::snapshot().tankId, id);
}
