// Internal, external and domed external floating roof tanks described through the Physical
// Characteristics tab with the typical fittings compute, in a report run, the same emission rows
// as the calculation tests' tanks with their typical sets built directly.
#include "TankFormFixture.h"

#include "emission/floatroof/TypicalFittings.h"
#include "emission/properties/CalcProp.h"
#include "report/RunReport.h"
#include "tankform/physical/PhysicalTab.h"
#include "tests/emission/floatroof/FloatFixture.h"

#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using tankform::frmTank;
using ui::MsgResult;

namespace {

// The fixture's mixture given to the typed tank, as the Tank Contents tab would.
void copyMixture(db::Database &client, long from, long to)
{
    client.execute(QStringLiteral("DELETE FROM mixtures WHERE ID = ?"), {qlonglong(to)});
    auto source = client.openDynaset(QStringLiteral("SELECT * FROM mixtures WHERE ID = ?"), {qlonglong(from)});
    auto target = client.openTable(QStringLiteral("mixtures"));
    for (; !source->eof(); source->moveNext()) {
        target->addNew();
        for (int i = 0; i < source->fieldCount(); ++i) {
            const QString name = source->fieldName(i);
            target->setValue(name, name == QLatin1String("ID") ? QVariant(qlonglong(to)) : source->value(i));
        }
        target->update();
    }
}

// A tank's emission rows without its key and identification, in a stable order, by field name.
std::vector<std::vector<std::pair<QString, QVariant>>> emissionOf(Fixture &fx, long id)
{
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT * FROM emission WHERE ID = ? ORDER BY [MIX ID], MONTH, NAME, [PRIMARY]"), {qlonglong(id)});
    std::vector<std::vector<std::pair<QString, QVariant>>> out;
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<std::pair<QString, QVariant>> r;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QString name = rs->fieldName(i).toUpper();
            if (name != QLatin1String("ID") && name != QLatin1String("USER ID") && name != QLatin1String("DESC")
                && name != QLatin1String("CITY") && name != QLatin1String("STATE") && name != QLatin1String("COMPANY"))
                r.emplace_back(name, rs->value(i));
        }
        out.push_back(r);
    }
    return out;
}

std::vector<QVariantList> fittingsOf(Fixture &fx, long id)
{
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT [FIT ID], FIT_TYPE, COVR_TYPE, QUANTITY, K_FA, K_FB, K_M "
                                                    "FROM fittings WHERE ID = ? ORDER BY [FIT ID]"),
                                     {qlonglong(id)});
    std::vector<QVariantList> out;
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r << rs->value(i);
        out.push_back(r);
    }
    return out;
}

ui::TextBox *box(frmTank *f, const char *name) { return f->physical->box(QString::fromLatin1(name)); }
ui::ComboBox *combo(frmTank *f, const char *name) { return f->physical->combo(QString::fromLatin1(name)); }

void pick(frmTank *f, const char *name, const char *entry, bool openFirst = false)
{
    ui::ComboBox *c = combo(f, name);
    if (openFirst) { // the seal lists are built when the user opens them
        UiDriver::focus(c);
        c->showPopup();
        c->hidePopup();
    }
    UiDriver::select(c, QString::fromLatin1(entry));
}

// Diameter, volume, turnovers: the throughput is then offered, and its months are not updated.
void typeDimensions(Fixture &fx, frmTank *f, const char *diameter, const char *D, const char *volume,
                    const char *turnovers, const char *throughput)
{
    UiDriver::type(box(f, diameter), QString::fromLatin1(D));
    UiDriver::type(box(f, volume), QStringLiteral("500000"));
    UiDriver::type(box(f, turnovers), QStringLiteral("2"));
    UiDriver::focus(box(f, throughput));
    EXPECT_EQ(box(f, throughput)->text(), QStringLiteral("1,000,000.00"));
    fx.ui.answer(MsgResult::No);
}

} // namespace

TEST(FloatingRoofReport, TypedTanksComputeAsTheCalculationTestsTanks)
{
    floattest::TestDb t;
    floattest::addReferenceRows(t);
    floattest::addTanks(t);
    // The form lists seals by the roof type flags and takes the seam factor from the seam picked.
    t.tankData->execute(QStringLiteral("UPDATE rimseal SET IFLT = True, EFLT = True"));
    t.tankData->execute(QStringLiteral("UPDATE deckseam SET SD = 0.2"));
    t.client->execute(QStringLiteral("UPDATE tank SET RF_TYPE = 'Pontoon' WHERE ID = ?"), {qlonglong(floattest::kExternal)});
    t.client->execute(QStringLiteral("UPDATE tank SET RF_TYPE = 'Double Deck' WHERE ID = ?"), {qlonglong(floattest::kDomed)});
    // The calculation tests' typical sets.
    emission::TypicalFitEFRT(*t.client, *t.tankData, floattest::kExternal, QStringLiteral("Pontoon"),
                             QStringLiteral("Mechanical Shoe"), 100);
    emission::TypicalFitEFRT(*t.client, *t.tankData, floattest::kDomed, QStringLiteral("Double Deck"),
                             QStringLiteral("Liquid-mounted"), 100);
    emission::TypicalFitIFRT(*t.client, *t.tankData, floattest::kInternal, QStringLiteral("Bolted"), false, 50);
    // A report run wants the heated answer, which the calculation tests leave out.
    t.client->execute(QStringLiteral("UPDATE tank SET HEATED = False"));
    // and monthly throughputs that add up to the year's.
    t.client->execute(QStringLiteral("UPDATE mixtures SET MAR_THRU = 1000000"));
    Fixture fx(t.dir.path());

    struct Typed {
        const char *menu;
        long fixture;
        std::function<void(frmTank *)> physical;
        long id = 0;
    };
    Typed typed[] = {
        {"mnuNewIFRT", floattest::kInternal,
         [&](frmTank *f) {
             typeDimensions(fx, f, "txtDiamIT", "50", "txtVolumeIT", "txtTurnoversIT", "txtThruputIT");
             pick(f, "cboSelfSupRoofIT", "No");
             pick(f, "cboIntShlCondIT", "Light Rust (D)");
             pick(f, "cboShlColorIT", "White/White (D)");
             pick(f, "cboExtShlCondIT", "Good (D)");
             pick(f, "cboRoofColorIT", "White/White (D)");
             pick(f, "cboRoofCondIT", "Good (D)");
             pick(f, "cboPrimSealIT", "Vapor-mounted", true);
             pick(f, "cboSecSealIT", "None", true);
             pick(f, "cboDeckTypeIT", "Bolted");
             pick(f, "cboFitCatIT", "Typical");
             pick(f, "cboConstructIT", "Panel");
             fx.ui.answer(MsgResult::No); // the suggested seam length
             pick(f, "cboDeckSeamIT", "Panel: 5 x 7.5 ft");
             fx.ui.answer(MsgResult::No); // offered again on entering the length
             UiDriver::type(box(f, "txtDeckSeamLengthIT"), QStringLiteral("1000"));
         }},
        {"mnuNewEFRT", floattest::kExternal,
         [&](frmTank *f) {
             typeDimensions(fx, f, "txtDiamET", "100", "txtVolumeET", "txtTurnoverET", "txtThruputET");
             pick(f, "cboIntShlCondET", "Light Rust (D)");
             pick(f, "cboShlColorET", "White/White (D)");
             pick(f, "cboExtShlCondET", "Good (D)");
             pick(f, "cboRfTypET", "Pontoon");
             pick(f, "cboFitCatET", "Typical");
             pick(f, "cboTankConstructET", "Welded");
             pick(f, "cboPrimSealET", "Mechanical Shoe", true);
             pick(f, "cboSecSealET", "Rim-mounted", true);
         }},
        {"mnuNewDEFRT", floattest::kDomed,
         [&](frmTank *f) {
             typeDimensions(fx, f, "txtDiamET", "100", "txtVolumeET", "txtTurnoverET", "txtThruputET");
             pick(f, "cboIntShlCondET", "Light Rust (D)");
             pick(f, "cboShlColorET", "White/White (D)");
             pick(f, "cboExtShlCondET", "Good (D)");
             pick(f, "cboFitCatET", "Typical"); // before the roof type: rebuilt again by each later input
             pick(f, "cboRfTypET", "Double Deck");
             pick(f, "cboTankConstructET", "Riveted");
             pick(f, "cboPrimSealET", "Liquid-mounted", true);
             pick(f, "cboSecSealET", "Weather shield", true);
         }},
    };
    for (Typed &ty : typed) {
        SCOPED_TRACE(ty.menu);
        fx.ui.whenModal([&](QWidget *) {
            frmTank *f = fx.form();
            ty.id = f->tankId();
            UiDriver::type(f->txtUserID, QStringLiteral("typed %1").arg(ty.fixture));
            f->tabDataEntry->setTab(1);
            ty.physical(f);
            f->tabDataEntry->setTab(2);
            UiDriver::select(f->dbcboMetCTYST, QStringLiteral("Testville, TS"));
            f->txtMixName->setText(QStringLiteral("Testane")); // the mixture look-up's part
            // The mixture is given its properties below, as the Tank Contents tab would.
            fx.ui.answer(MsgResult::OK);
            UiDriver::click(f->cmdSave);
            EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("Speciation Option must be selected before properties are calculated."));
        });
        fx.menu(QString::fromLatin1(ty.menu));
        ASSERT_NE(ty.id, 0);
        fx.closeWith(MsgResult::No);
        EXPECT_EQ(fx.ui.pendingAnswers(), 0);
        copyMixture(*fx.client, ty.fixture, ty.id);
        // The floating-roof frames do not ask whether the tank is heated: a new record says No.
        EXPECT_EQ(fx.value(QStringLiteral("tank"), ty.id, QStringLiteral("HEATED")), QVariant(db::yesNo(false)));
        // The fixture tank takes the values a tank made on the form has in the columns that the
        // type's frame does not show (the internal frame has no tank construction, the external
        // one no columns and no roof paint).
        const QStringList hidden = ty.fixture == floattest::kInternal
                                       ? QStringList{"TANK_CONSTRUCT"}
                                       : QStringList{"SELF_SUP", "COL_NO", "COL_DIAM", "RF_COLSHD", "RF_COND"};
        for (const QString &column : hidden)
            fx.client->execute(QStringLiteral("UPDATE tank SET [%1] = ? WHERE ID = ?").arg(column),
                               {fx.value(QStringLiteral("tank"), ty.id, column), qlonglong(ty.fixture)});
    }

    QStringList ids;
    std::vector<long> keys;
    for (const Typed &ty : typed) {
        ids << QStringLiteral("fixture %1").arg(ty.fixture) << QStringLiteral("typed %1").arg(ty.fixture);
        keys.push_back(ty.fixture);
        keys.push_back(ty.id);
        // The typed tank's fittings are its typical set, as the fixture's are.
        EXPECT_EQ(fittingsOf(fx, ty.id), fittingsOf(fx, ty.fixture));
        EXPECT_FALSE(fittingsOf(fx, ty.id).empty());
    }
    // As opening them in the form would, the tanks' mixture properties are computed first.
    for (long key : keys)
        emission::CalcProp(*fx.client, *fx.tankData, key);
    report::ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Annual"));
    request.setTanks(ids, keys);
    const report::RunResult result = report::RunReport(request, report::ReportEnv{fx.client, fx.tankData, nullptr});
    ASSERT_EQ(result.printWhat, QStringLiteral("Report"))
        << fx.value(QStringLiteral("error"), 0, QStringLiteral("error"), QStringLiteral("OR 1 = 1")).toString().toStdString();
    for (const Typed &ty : typed) {
        SCOPED_TRACE(ty.menu);
        const auto expected = emissionOf(fx, ty.fixture);
        const auto got = emissionOf(fx, ty.id);
        ASSERT_FALSE(expected.empty());
        EXPECT_GT(fx.value(QStringLiteral("emission"), ty.id, QStringLiteral("DECKF_LOSS"),
                           QStringLiteral("AND [PRIMARY] = True")).toDouble(), 0);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t r = 0; r < got.size(); ++r)
            for (size_t i = 0; i < got[r].size(); ++i)
                EXPECT_EQ(got[r][i].second, expected[r][i].second)
                    << got[r][i].first.toStdString() << ": " << got[r][i].second.toString().toStdString() << " / "
                    << expected[r][i].second.toString().toStdString();
    }
}
