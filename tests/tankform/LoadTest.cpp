// Opening stored tanks: every type shows its stored values, defaults, Yes/No choices, site,
// schedule and mixture buttons; loading changes no stored value; another tank opens in a fresh form.
#include "TankFormFixture.h"

#include "tankform/TankRecords.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/schedule/ScheduleTab.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tanktest;
using ui::MsgResult;
using oxtest::UiDriver;

namespace {

struct LoadCase {
    int type;
    const char *caption;
    const char *frame;
    std::vector<std::pair<const char *, const char *>> shown; // combo or box, text
    const char *monthThroughput;
    const char *total;
};

class LoadStored : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadStored, ShowsTheStoredRecord)
{
    const LoadCase c = GetParam();
    Fixture fx;
    fx.addTank(c.type, QStringLiteral("other"));
    const long id = fx.addTank(c.type, QStringLiteral("shown"));
    const auto tankBefore = fx.rows(QStringLiteral("tank"), id);
    fx.open(id);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->caption(), QString::fromLatin1(c.caption));
    EXPECT_EQ(f->tabDataEntry->tab(), 0);
    EXPECT_FALSE(f->physical->frame(QString::fromLatin1(c.frame))->isHidden());
    EXPECT_EQ(f->txtUserID->text(), QStringLiteral("shown"));
    EXPECT_EQ(f->dbcboCompany->text(), QStringLiteral("Gulf Storage"));
    for (const auto &[name, text] : c.shown) {
        const QString n = QString::fromLatin1(name);
        const QString shown = f->physical->combo(n) ? f->physical->combo(n)->text() : f->physical->box(n)->text();
        EXPECT_EQ(shown, QString::fromLatin1(text)) << name;
    }
    // Site boxes formatted from the station.
    EXPECT_EQ(f->dbcboMetCTYST->text(), QStringLiteral("Gulf City, TX"));
    EXPECT_EQ(f->txtTAA->text(), QStringLiteral("69.50"));
    EXPECT_EQ(f->txtMaxTAA->text(), QStringLiteral("78.50"));
    EXPECT_EQ(f->txtSolar->text(), QStringLiteral("1,405.00"));
    EXPECT_EQ(f->txtPA->text(), QStringLiteral("14.70"));
    // Schedule: mixture 1 January to June, mixture 2 July to December.
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(f->schedule->chk[m]->value(), 1) << m;
        EXPECT_EQ(f->schedule->cboMix[m]->text(), m < 6 ? QStringLiteral("Solvent blend A") : QStringLiteral("Solvent blend B"));
        EXPECT_EQ(f->schedule->txtThru[m]->text(), QString::fromLatin1(c.monthThroughput)) << m;
        EXPECT_TRUE(f->schedule->txtThru[m]->isEnabled());
    }
    EXPECT_EQ(f->schedule->txtTotalMonths->text(), QString::fromLatin1(c.total));
    // First mixture and its buttons.
    EXPECT_EQ(f->contents->lblMixtureXofX->text(), QStringLiteral("Mixture 1 of 2"));
    EXPECT_FALSE(f->contents->cmdPrevMix->isEnabled());
    EXPECT_TRUE(f->contents->cmdNextMix->isEnabled());
    EXPECT_TRUE(f->contents->cmdAdd->isEnabled());
    EXPECT_EQ(f->contents->cboChemCat->text(), QStringLiteral("Organic Liquids"));
    EXPECT_EQ(f->contents->cboSingleMultiple->text(), QStringLiteral("Multiple"));
    EXPECT_EQ(f->contents->cboSpecOpt->text(), QStringLiteral("Full Speciation"));
    EXPECT_FALSE(f->contents->fraFull->isHidden());
    EXPECT_EQ(f->contents->dbcboMixNameFull->text(), QStringLiteral("Solvent blend A"));
    EXPECT_FALSE(f->isNewRecord());
    // Loading wrote nothing into the tank row.
    EXPECT_EQ(fx.rows(QStringLiteral("tank"), id), tankBefore);
    EXPECT_EQ(tankform::snapshot().tankId, id);
}

INSTANTIATE_TEST_SUITE_P(
    Types, LoadStored,
    ::testing::Values(
        LoadCase{0, "Vertical Fixed Roof Tank", "fraVFRT",
                 {{"cboHeatedVT", "No"}, {"cboShellColorVT", "White/White (D)"}, {"cboShellCondVT", "Good (D)"},
                  {"cboRoofColorVT", "White/White (D)"}, {"cboRoofTypeVT", "Cone"}, {"txtVolumeVT", "190,356.00"},
                  {"txtTurnoversVT", "10.00"}, {"txtThruVT", "1,903,560.00"}, {"txtShellHeightVT", "40"}},
                 "158,630.00", "1,903,560.00"},
        LoadCase{1, "Horizontal Tank", "fraHT",
                 {{"cboHeatedHT", "No"}, {"cboUnderHT", "No"}, {"cboShellColorHT", "White/White (D)"},
                  {"cboShellCondHT", "Good (D)"}, {"txtVolumeHT", "7,520.00"}, {"txtVacuumHT", "-0.03"}},
                 "7,520.00", "90,240.00"},
        LoadCase{2, "Internal Floating Roof Tank", "fraIFRT",
                 {{"cboSelfSupRoofIT", "No"}, {"cboColDiamIT", "1"}, {"cboIntShlCondIT", "Light Rust (D)"},
                  {"cboDeckTypeIT", "Bolted"}, {"cboConstructIT", "Sheet"}, {"cboDeckSeamIT", "Sheet: 5 ft Wide"},
                  {"cboFitCatIT", "Detail"}, {"cboPrimSealIT", "Vapor-mounted"}, {"cboSecSealIT", "Rim-mounted"},
                  {"txtThruputIT", "4,000,000.00"}},
                 "333,333.333333", "4,000,000.00"},
        LoadCase{3, "External Floating Roof Tank", "fraEFRT",
                 {{"cboRfTypET", "Pontoon"}, {"cboTankConstructET", "Welded"}, {"cboPrimSealET", "Mechanical Shoe"},
                  {"cboSecSealET", "Rim-mounted"}, {"cboShlColorET", "White/White (D)"}},
                 "1,000,000.00", "12,000,000.00"},
        LoadCase{4, "Domed External Floating Roof Tank", "fraEFRT",
                 {{"cboRfTypET", "Pontoon"}, {"cboTankConstructET", "Riveted"}, {"cboPrimSealET", "Mechanical Shoe"},
                  {"cboSecSealET", "Rim-mounted"}, {"cboExtShlCondET", "Good (D)"}},
                 "1,000,000.00", "12,000,000.00"}));

TEST(TankFormLoad, EmptyNumbersAndYesNoNeverStopALoad)
{
    Fixture fx;
    const long id = fx.addTank(2, QStringLiteral("IFR"));
    fx.client->execute(QStringLiteral("UPDATE tank SET SELF_SUP = NULL, HEATED = NULL, COL_NO = NULL, VOLUME = NULL, "
                                      "[MET CTYST] = NULL WHERE ID = ?"),
                       {qlonglong(id)});
    fx.open(id);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->physical->combo(QStringLiteral("cboSelfSupRoofIT"))->listIndex(), -1);
    EXPECT_EQ(f->physical->box(QStringLiteral("txtVolumeIT"))->text(), QString());
    // No station: the six site boxes read 0 once the form is shown.
    for (ui::TextBox *b : {f->txtTAA, f->txtMaxTAA, f->txtMinTAA, f->txtAvgWind, f->txtSolar, f->txtPA})
        EXPECT_EQ(b->text(), QStringLiteral("0"));
}

TEST(TankFormLoad, FloatingRoofSavedWithoutSelfSupportAnswerReopens)
{
    Fixture fx;
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        id = f->tankId();
        UiDriver::type(f->txtUserID, QStringLiteral("IFR-new"));
        f->txtMixName->setText(QStringLiteral("Gasoline")); // the mixture look-up's part
        UiDriver::click(f->cmdSave);
    });
    fx.menu(QStringLiteral("mnuNewIFRT"));
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    fx.closeWith(MsgResult::No);
    fx.open(id);
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_TRUE(fx.form()->isVisible());
    EXPECT_TRUE(fx.ui.messageTexts() == QStringList{QStringLiteral("Save Changes?")});
    EXPECT_EQ(fx.form()->txtUserID->text(), QStringLiteral("IFR-new"));
}

TEST(TankFormLoad, AnotherTankOpensInAFreshFormAfterWritingTheEdits)
{
    Fixture fx;
    const long a = fx.addTank(2, QStringLiteral("A"));
    const long b = fx.addTank(0, QStringLiteral("B"));
    fx.open(a);
    QPointer<tankform::frmTank> first = fx.form();
    UiDriver::type(first->txtDesc, QStringLiteral("Generated tank edited"));
    fx.open(b);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_EQ(fx.form()->tankId(), b);
    EXPECT_EQ(fx.form()->caption(), QStringLiteral("Vertical Fixed Roof Tank"));
    // A fresh form: nothing of the internal floating roof tank's choices is carried over.
    EXPECT_EQ(fx.form()->physical->combo(QStringLiteral("cboPrimSealIT"))->listCount(), 0);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), a, QStringLiteral("DESC")).toString(), QStringLiteral("Generated tank edited"));
    EXPECT_TRUE(fx.ui.messages().empty());
}

} // namespace
