// A double-deck external floating roof described on the form with "Typical" fittings, on the
// shipped reference data: its typical set holds the roof's legs, counted for its diameter, and the
// report from the menu gives it the deck-fitting loss of the same tank whose legs are described in
// the fittings editor under the construction a stored tank names them by.
#include "TankFormFixture.h"

#include "platform/db/Schema.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/fittings/frmrecfit.h"
#include "tankform/physical/PhysicalTab.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using tankform::frmTank;
using ui::MsgResult;

namespace {

const QString kLegType = QStringLiteral("Roof Leg (EFR Type)");
const QString kDoubleDeckLeg = QStringLiteral("Adjustable, Double Deck, Ungasketed");
const QString kCentreOrDoubleDeckLeg = QStringLiteral("Adjustable, Center Area or Double Deck, Ungasketed");

// A program folder holding a copy of the built program's reference database and an empty client one.
struct ShippedFolder {
    QTemporaryDir dir;
    bool ok = false;
    ShippedFolder()
    {
        const QString copy = dir.filePath(QStringLiteral("tankdata.mdb"));
        ok = QFile::copy(QDir(oxtest::programDir()).filePath(QStringLiteral("tankdata.mdb")), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        db::Engine engine;
        engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        engine.closeAll();
    }
};

void pick(frmTank *f, const char *name, const char *entry)
{
    ui::ComboBox *c = f->physical->combo(QString::fromLatin1(name));
    UiDriver::focus(c); // the seal lists are built when the user opens them
    c->showPopup();
    c->hidePopup();
    UiDriver::select(c, QString::fromLatin1(entry));
}

// In the fittings editor: the last row, the roof legs of the typical set, given the construction
// that covers the centre area and the double deck alike.
void describeLegsInDetail(oxtest::UiDriver &ui, frmTank *f)
{
    ui.whenModal([](QWidget *w) {
        auto *e = dynamic_cast<tankform::frmrecfit *>(w);
        ASSERT_NE(e, nullptr);
        while (e->cmdNext->isEnabled())
            UiDriver::click(e->cmdNext);
        EXPECT_EQ(e->dbcboFitType->text(), kLegType);
        EXPECT_EQ(e->cboStatus->text(), kDoubleDeckLeg);
        UiDriver::focus(e->cboStatus);
        e->cboStatus->showPopup();
        e->cboStatus->hidePopup();
        UiDriver::select(e->cboStatus, kCentreOrDoubleDeckLeg);
        EXPECT_EQ(e->txtQuantity->text(), QStringLiteral("74"));
        UiDriver::click(e->cmdClose);
    });
    UiDriver::click(f->physical->button(QStringLiteral("cmdSpecFitET")));
}

// A new external floating roof tank typed on the form: 180 ft, double deck, "Typical" fittings,
// benzene all year at Birmingham. `detailLegs` then describes its legs in the fittings editor.
long typeTank(Fixture &fx, const char *userId, bool detailLegs)
{
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        frmTank *f = fx.form();
        id = f->tankId();
        UiDriver::type(f->txtUserID, QString::fromLatin1(userId));
        f->tabDataEntry->setTab(1);
        UiDriver::type(f->physical->box(QStringLiteral("txtDiamET")), QStringLiteral("180"));
        UiDriver::type(f->physical->box(QStringLiteral("txtVolumeET")), QStringLiteral("2000000"));
        UiDriver::type(f->physical->box(QStringLiteral("txtTurnoverET")), QStringLiteral("6"));
        UiDriver::focus(f->physical->box(QStringLiteral("txtThruputET"))); // offers volume x turnovers
        fx.ui.answer(MsgResult::No); // and, on leaving, to spread it over the months: not now
        pick(f, "cboIntShlCondET", "Light Rust (D)");
        pick(f, "cboShlColorET", "White/White (D)");
        pick(f, "cboExtShlCondET", "Good (D)");
        pick(f, "cboFitCatET", "Typical");
        pick(f, "cboRfTypET", "Double Deck");
        pick(f, "cboTankConstructET", "Welded");
        pick(f, "cboPrimSealET", "Mechanical Shoe");
        pick(f, "cboSecSealET", "Rim-mounted");
        if (detailLegs) {
            describeLegsInDetail(fx.ui, f);
            EXPECT_EQ(f->physical->combo(QStringLiteral("cboFitCatET"))->text(), QStringLiteral("Detail"));
        }
        f->tabDataEntry->setTab(2);
        UiDriver::select(f->dbcboMetCTYST, QStringLiteral("BIRMINGHAM AP, AL"));
        f->tabDataEntry->setTab(3);
        UiDriver::select(f->contents->cboChemCat, QStringLiteral("Organic Liquids"));
        UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
        UiDriver::select(f->contents->dbcboChemName, QStringLiteral("Benzene"));
        UiDriver::click(f->cmdSave);
    });
    fx.menu(QStringLiteral("mnuNewEFRT"));
    fx.closeWith(MsgResult::No);
    // Stored all year, the months' throughputs adding up to the year's.
    const double year = fx.value(QStringLiteral("tank"), id, QStringLiteral("Q_NET")).toDouble();
    QString months;
    for (const char *m : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                          "October", "November", "December"})
        months += QStringLiteral("[%1] = True, %2_THRU = %3, ").arg(QLatin1String(m), QLatin1String(m).left(3)).arg(year / 12.0, 0, 'g', 17);
    months.chop(2);
    fx.client->execute(QStringLiteral("UPDATE mixtures SET %1 WHERE ID = ?").arg(months), {qlonglong(id)});
    return id;
}

std::vector<std::pair<QString, long>> legsOf(Fixture &fx, long id)
{
    std::vector<std::pair<QString, long>> legs;
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT COVR_TYPE, QUANTITY FROM fittings WHERE ID = ? AND FIT_TYPE LIKE '*Roof Leg*' ORDER BY [FIT ID]"),
        {qlonglong(id)});
    for (; !rs->eof(); rs->moveNext())
        legs.emplace_back(db::nzText(rs->value(0)), db::toLong(rs->value(1)));
    return legs;
}

} // namespace

TEST(DoubleDeckRoofLegs, ATypicalSetCountsTheLegsAndLosesAsTheSameLegsDescribedInDetail)
{
    ShippedFolder folder;
    ASSERT_TRUE(folder.ok) << "no tankdata.mdb in " << oxtest::programDir().toStdString();
    Fixture fx(folder.dir.path());
    oxtest::ReportRecorder rec;
    const long typical = typeTank(fx, "DD-typical", false);
    const long detail = typeTank(fx, "DD-detail", true);
    ASSERT_NE(typical, 0);
    ASSERT_NE(detail, 0);

    // 74 legs: the typical number of a double-deck roof from 175 to below 185 ft.
    using Legs = std::vector<std::pair<QString, long>>;
    EXPECT_EQ(legsOf(fx, typical), (Legs{{kDoubleDeckLeg, 74}}));
    EXPECT_EQ(legsOf(fx, detail), (Legs{{kCentreOrDoubleDeckLeg, 74}}));
    EXPECT_EQ(fx.value(QStringLiteral("tank"), typical, QStringLiteral("FITTING")).toString(), QStringLiteral("Typical"));
    EXPECT_EQ(fx.value(QStringLiteral("tank"), detail, QStringLiteral("FITTING")).toString(), QStringLiteral("Detail"));

    ASSERT_EQ(fx.reportAllFromMenu(), QStringLiteral("Report"));
    auto deckFittingLoss = [&](long id) {
        return fx.value(QStringLiteral("emission"), id, QStringLiteral("DECKF_LOSS"), QStringLiteral("AND [PRIMARY] = True"));
    };
    ASSERT_FALSE(db::isNull(deckFittingLoss(typical)));
    EXPECT_GT(deckFittingLoss(typical).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(deckFittingLoss(typical).toDouble(), deckFittingLoss(detail).toDouble());
    for (const ox::ReportedError &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
}
