// Internal, external and domed external floating roof tanks described through the Physical
// Characteristics tab compute, in a report run, the same emission rows as the calculation tests'
// tanks: with the typical fittings the form builds, and with detailed fittings typed in the
// fittings editor.
#include "TankFormFixture.h"

#include "emission/floatroof/TypicalFittings.h"
#include "emission/properties/CalcProp.h"
#include "report/RunReport.h"
#include "tankform/fittings/frmrecfit.h"
#include "tankform/physical/PhysicalTab.h"
#include "tests/emission/floatroof/FloatFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using tankform::frmTank;
using ui::MsgResult;

namespace {

struct Fitting {
    const char *type, *status;
    double quantity;
};

// The fixture's detailed fittings of a tank, with the reference factors of their type and status.
void writeFittings(db::Database &client, db::Database &tankData, long id, const std::vector<Fitting> &fits)
{
    client.execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(id)});
    client.execute(QStringLiteral("UPDATE tank SET FITTING = 'Detail' WHERE ID = ?"), {qlonglong(id)});
    int fitId = 0;
    for (const Fitting &f : fits) {
        auto ref = tankData.openDynaset(QStringLiteral("SELECT K_FA, K_FB, K_M FROM fitting WHERE FIT_TYPE = ? AND COVR_TYPE = ?"),
                                        {QString::fromLatin1(f.type), QString::fromLatin1(f.status)});
        ASSERT_FALSE(ref->eof()) << f.type;
        client.execute(QStringLiteral("INSERT INTO fittings (ID, [FIT ID], FIT_TYPE, COVR_TYPE, QUANTITY, K_FA, K_FB, K_M) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {qlonglong(id), ++fitId, QString::fromLatin1(f.type), QString::fromLatin1(f.status), f.quantity,
                        ref->value(0), ref->value(1), ref->value(2)});
    }
}

// The user types the fittings in the editor, one row each.
void typeFittings(frmTank *f, oxtest::UiDriver &ui, const std::vector<Fitting> &fits, bool internal)
{
    ui.whenModal([&](QWidget *w) {
        auto *e = dynamic_cast<tankform::frmrecfit *>(w);
        ASSERT_NE(e, nullptr);
        for (size_t i = 0; i < fits.size(); ++i) {
            if (i > 0)
                UiDriver::click(e->cmdAdd);
            UiDriver::select(e->dbcboFitType, QString::fromLatin1(fits[i].type));
            UiDriver::select(e->cboStatus, QString::fromLatin1(fits[i].status));
            UiDriver::type(e->txtQuantity, QString::number(fits[i].quantity));
        }
        EXPECT_EQ(e->lblRecord->text(), QStringLiteral("Record %1 of %1").arg(fits.size()));
        UiDriver::click(e->cmdClose);
        if (e->isVisible())
            e->unload();
    });
    UiDriver::click(f->physical->button(internal ? QStringLiteral("cmdSpecFitIT") : QStringLiteral("cmdSpecFitET")));
}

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

// A tank's rows of a table without its key and identification, in a stable order, as text.
std::vector<QStringList> rowsOf(Fixture &fx, const QString &sql, long id)
{
    auto rs = fx.client->openDynaset(sql, {qlonglong(id)});
    std::vector<QStringList> out;
    for (; !rs->eof(); rs->moveNext()) {
        QStringList r;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QString name = rs->fieldName(i).toUpper();
            if (name != QLatin1String("ID") && name != QLatin1String("USER ID") && name != QLatin1String("DESC")
                && name != QLatin1String("CITY") && name != QLatin1String("STATE") && name != QLatin1String("COMPANY"))
                r << name + QLatin1Char('=') + rs->value(i).toString();
        }
        out.push_back(r);
    }
    return out;
}

ui::TextBox *box(frmTank *f, const char *name) { return f->physical->box(QString::fromLatin1(name)); }

void pick(frmTank *f, const char *name, const QString &entry, bool openFirst = false)
{
    ui::ComboBox *c = f->physical->combo(QString::fromLatin1(name));
    if (openFirst) { // the seal lists are built when the user opens them
        UiDriver::focus(c);
        c->showPopup();
        c->hidePopup();
    }
    UiDriver::select(c, entry);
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

// One of the calculation tests' tanks, typed on the form with the fitting category `category`;
// `fittings` are the detailed ones (none for "Typical").
struct Typed {
    const char *menu;
    long fixture;
    std::vector<Fitting> fittings;
    std::function<void(Fixture &, frmTank *, const QString &category)> physical;
    long id = 0;
};

std::vector<Typed> typedTanks()
{
    return {
        {"mnuNewIFRT", floattest::kInternal,
         {{"Access Hatch", "Bolted Cover, Gasketed", 1},
          {"Column Well", "Built-Up Col-Sliding Cover, Gask.", 3},
          {"Ladder Well", "Sliding Cover, Gasketed", 1},
          {"Roof Leg or Hanger Well", "Adjustable", 12}},
         [](Fixture &fx, frmTank *f, const QString &category) {
             typeDimensions(fx, f, "txtDiamIT", "50", "txtVolumeIT", "txtTurnoversIT", "txtThruputIT");
             pick(f, "cboSelfSupRoofIT", QStringLiteral("No"));
             pick(f, "cboIntShlCondIT", QStringLiteral("Light Rust (D)"));
             pick(f, "cboShlColorIT", QStringLiteral("White/White (D)"));
             pick(f, "cboExtShlCondIT", QStringLiteral("Good (D)"));
             pick(f, "cboRoofColorIT", QStringLiteral("White/White (D)"));
             pick(f, "cboRoofCondIT", QStringLiteral("Good (D)"));
             pick(f, "cboPrimSealIT", QStringLiteral("Vapor-mounted"), true);
             pick(f, "cboSecSealIT", QStringLiteral("None"), true);
             pick(f, "cboDeckTypeIT", QStringLiteral("Bolted"));
             pick(f, "cboFitCatIT", category);
             pick(f, "cboConstructIT", QStringLiteral("Panel"));
             fx.ui.answer(MsgResult::No); // the suggested seam length
             pick(f, "cboDeckSeamIT", QStringLiteral("Panel: 5 x 7.5 ft"));
             fx.ui.answer(MsgResult::No); // offered again on entering the length
             UiDriver::type(box(f, "txtDeckSeamLengthIT"), QStringLiteral("1000"));
         }},
        {"mnuNewEFRT", floattest::kExternal,
         {{"Access Hatch", "Bolted Cover, Gasketed", 2},
          {"Vacuum Breaker", "Weighted Mech. Actuation, Gask.", 1},
          {"Roof Leg or Hanger Well", "Adjustable, Pontoon Area", 20},
          {"Roof Leg or Hanger Well", "Adjustable, Center Area", 7}},
         [](Fixture &fx, frmTank *f, const QString &category) {
             typeDimensions(fx, f, "txtDiamET", "100", "txtVolumeET", "txtTurnoverET", "txtThruputET");
             pick(f, "cboIntShlCondET", QStringLiteral("Light Rust (D)"));
             pick(f, "cboShlColorET", QStringLiteral("White/White (D)"));
             pick(f, "cboExtShlCondET", QStringLiteral("Good (D)"));
             pick(f, "cboRfTypET", QStringLiteral("Pontoon"));
             pick(f, "cboFitCatET", category);
             pick(f, "cboTankConstructET", QStringLiteral("Welded"));
             pick(f, "cboPrimSealET", QStringLiteral("Mechanical Shoe"), true);
             pick(f, "cboSecSealET", QStringLiteral("Rim-mounted"), true);
         }},
        {"mnuNewDEFRT", floattest::kDomed,
         {{"Gauge-Float Well", "Unbolted Cover, Ungasketed", 1},
          {"Roof Drain", "Open", 2},
          {"Roof Leg or Hanger Well", "Adjustable, Double Deck Roofs", 16.5}},
         [](Fixture &fx, frmTank *f, const QString &category) {
             typeDimensions(fx, f, "txtDiamET", "100", "txtVolumeET", "txtTurnoverET", "txtThruputET");
             pick(f, "cboIntShlCondET", QStringLiteral("Light Rust (D)"));
             pick(f, "cboShlColorET", QStringLiteral("White/White (D)"));
             pick(f, "cboExtShlCondET", QStringLiteral("Good (D)"));
             pick(f, "cboFitCatET", category); // before the roof type: a typical set is rebuilt by each later input
             pick(f, "cboRfTypET", QStringLiteral("Double Deck"));
             pick(f, "cboTankConstructET", QStringLiteral("Riveted"));
             pick(f, "cboPrimSealET", QStringLiteral("Liquid-mounted"), true);
             pick(f, "cboSecSealET", QStringLiteral("Weather shield"), true);
         }},
    };
}

// Types the three tanks with `category` and compares their fittings and emission rows with the
// calculation tests' tanks.
void expectTypedTanksComputeAsTheFixture(const QString &category)
{
    const bool typical = category == QLatin1String("Typical");
    std::vector<Typed> tanks = typedTanks();
    floattest::TestDb t;
    floattest::addReferenceRows(t);
    floattest::addTanks(t);
    // The form lists seals by the roof type flags and takes the seam factor from the seam picked.
    t.tankData->execute(QStringLiteral("UPDATE rimseal SET IFLT = True, EFLT = True"));
    t.tankData->execute(QStringLiteral("UPDATE deckseam SET SD = 0.2"));
    t.client->execute(QStringLiteral("UPDATE tank SET RF_TYPE = 'Pontoon' WHERE ID = ?"), {qlonglong(floattest::kExternal)});
    t.client->execute(QStringLiteral("UPDATE tank SET RF_TYPE = 'Double Deck' WHERE ID = ?"), {qlonglong(floattest::kDomed)});
    if (typical) { // the calculation tests' typical sets
        emission::TypicalFitEFRT(*t.client, *t.tankData, floattest::kExternal, QStringLiteral("Pontoon"),
                                 QStringLiteral("Mechanical Shoe"), 100);
        emission::TypicalFitEFRT(*t.client, *t.tankData, floattest::kDomed, QStringLiteral("Double Deck"),
                                 QStringLiteral("Liquid-mounted"), 100);
        emission::TypicalFitIFRT(*t.client, *t.tankData, floattest::kInternal, QStringLiteral("Bolted"), false, 50);
    } else {
        for (const Typed &ty : tanks)
            writeFittings(*t.client, *t.tankData, ty.fixture, ty.fittings);
    }
    // A report run wants the heated answer, which the calculation tests leave out,
    t.client->execute(QStringLiteral("UPDATE tank SET HEATED = False"));
    // and monthly throughputs that add up to the year's.
    t.client->execute(QStringLiteral("UPDATE mixtures SET MAR_THRU = 1000000"));

    Fixture fx(t.dir.path());
    oxtest::ReportRecorder rec;
    for (Typed &ty : tanks) {
        SCOPED_TRACE(ty.menu);
        fx.ui.whenModal([&](QWidget *) {
            frmTank *f = fx.form();
            ty.id = f->tankId();
            UiDriver::type(f->txtUserID, QStringLiteral("typed %1").arg(ty.fixture));
            f->tabDataEntry->setTab(1);
            ty.physical(fx, f, category);
            if (!typical)
                typeFittings(f, fx.ui, ty.fittings, ty.fixture == floattest::kInternal);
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

    const QString fittingsSql = QStringLiteral("SELECT * FROM fittings WHERE ID = ? ORDER BY [FIT ID]");
    QStringList ids;
    std::vector<long> keys;
    for (const Typed &ty : tanks) {
        ids << QStringLiteral("fixture %1").arg(ty.fixture) << QStringLiteral("typed %1").arg(ty.fixture);
        keys.push_back(ty.fixture);
        keys.push_back(ty.id);
        EXPECT_EQ(fx.value(QStringLiteral("tank"), ty.id, QStringLiteral("FITTING")).toString(), category);
        EXPECT_FALSE(rowsOf(fx, fittingsSql, ty.id).empty());
        EXPECT_EQ(rowsOf(fx, fittingsSql, ty.id), rowsOf(fx, fittingsSql, ty.fixture)) << ty.menu;
    }
    // As opening them in the form would, the tanks' mixture properties are computed first.
    for (long key : keys)
        emission::CalcProp(*fx.client, *fx.tankData, key);
    report::ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Annual"));
    request.setTanks(ids, keys);
    const report::RunResult result = report::RunReport(request, report::ReportEnv{fx.client, fx.tankData, nullptr});
    ASSERT_EQ(result.printWhat, QStringLiteral("Report"))
        << fx.value(QStringLiteral("error"), 0, QStringLiteral("error"), QStringLiteral("OR 1 = 1")).toString().toStdString();
    const QString emissionSql =
        QStringLiteral("SELECT * FROM emission WHERE ID = ? ORDER BY [MIX ID], MONTH, NAME, [PRIMARY]");
    for (const Typed &ty : tanks) {
        SCOPED_TRACE(ty.menu);
        const auto expected = rowsOf(fx, emissionSql, ty.fixture);
        ASSERT_FALSE(expected.empty());
        EXPECT_GT(fx.value(QStringLiteral("emission"), ty.id, QStringLiteral("DECKF_LOSS"),
                           QStringLiteral("AND [PRIMARY] = True")).toDouble(), 0);
        const auto got = rowsOf(fx, emissionSql, ty.id);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t r = 0; r < got.size(); ++r)
            EXPECT_EQ(got[r].join(QLatin1Char(' ')).toStdString(), expected[r].join(QLatin1Char(' ')).toStdString());
    }
    for (const ox::ReportedError &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
}

} // namespace

TEST(FloatingRoofEmission, TypedTanksWithTypicalFittingsComputeAsTheCalculationTestsTanks)
{
    expectTypedTanksComputeAsTheFixture(QStringLiteral("Typical"));
}

TEST(FloatingRoofEmission, TypedTanksWithDetailedFittingsComputeAsTheCalculationTestsTanks)
{
    expectTypedTanksComputeAsTheFixture(QStringLiteral("Detail"));
}
