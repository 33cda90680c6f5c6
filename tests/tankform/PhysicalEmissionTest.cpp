// A tank described through the Physical Characteristics tab, as a user types it, computes the
// same emission rows as the same tank written straight into the database by the calculation
// tests' generator.
#include "TankFormFixture.h"

#include "emission/fixedroof/EmissFix.h"
#include "emission/properties/CalcProp.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/DimensionRules.h"
#include "tankform/rules/MonthlyRules.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using tankform::frmTank;
using ui::MsgResult;

namespace {

// The reference tank's first mixture and its components, given to the typed tank's mixture as
// the Tank Contents tab would.
void copyFirstMixture(db::Database &client, long from, long to)
{
    auto source = client.openTable(QStringLiteral("mixtures"));
    source->setIndex(QStringLiteral("idmix"));
    source->seek(QStringLiteral("="), {qlonglong(from), 1});
    auto target = client.openTable(QStringLiteral("mixtures"));
    target->setIndex(QStringLiteral("idmix"));
    target->seek(QStringLiteral("="), {qlonglong(to), 1});
    ASSERT_FALSE(source->noMatch());
    ASSERT_FALSE(target->noMatch());
    target->edit();
    for (int i = 0; i < source->fieldCount(); ++i)
        if (source->fieldName(i) != QLatin1String("ID"))
            target->setValue(i, source->value(i));
    target->update();
    auto parts = client.openDynaset(QStringLiteral("SELECT * FROM components WHERE ID = ? AND [MIX ID] = 1"),
                                    {qlonglong(from)});
    auto added = client.openTable(QStringLiteral("components"));
    for (; !parts->eof(); parts->moveNext()) {
        added->addNew();
        for (int i = 0; i < parts->fieldCount(); ++i)
            added->setValue(parts->fieldName(i), parts->fieldName(i) == QLatin1String("ID") ? QVariant(qlonglong(to))
                                                                                             : parts->value(i));
        added->update();
    }
}

std::vector<std::pair<QString, QVariant>> emissionRow(db::Database &client, long id, const QString &month)
{
    auto rs = client.openDynaset(QStringLiteral("SELECT * FROM emission WHERE ID = ? AND MONTH = ? AND [PRIMARY] = True"),
                                 {qlonglong(id), month});
    std::vector<std::pair<QString, QVariant>> out;
    if (rs->eof())
        return out;
    for (int i = 0; i < rs->fieldCount(); ++i)
        out.emplace_back(rs->fieldName(i), rs->value(i));
    return out;
}

} // namespace

TEST(PhysicalTabEmission, TypedTankGivesTheGeneratedTanksRows)
{
    Fixture fx;
    oxtest::ReportRecorder rec;
    // D 30 ft, H 40 ft, liquid 36 / 18 ft, 190,356 gal turned over 10 times, cone roof 0.9375 ft
    const long reference = fx.addTank(0);
    long typed = 0;
    fx.ui.whenModal([&](QWidget *) {
        frmTank *f = fx.form();
        typed = f->tankId();
        auto box = [f](const char *name) { return f->physical->box(QString::fromLatin1(name)); };
        auto combo = [f](const char *name) { return f->physical->combo(QString::fromLatin1(name)); };
        f->tabDataEntry->setTab(1);
        UiDriver::type(box("txtShellHeightVT"), QStringLiteral("40"));
        UiDriver::pressTab(f);
        UiDriver::type(box("txtShellDiamVT"), QStringLiteral("30"));
        UiDriver::pressTab(f);
        UiDriver::type(box("txtMaxLiqHgtVT"), QStringLiteral("36"));
        UiDriver::pressTab(f);
        UiDriver::type(box("txtAvgLiqHgtVT"), QStringLiteral("18"));
        UiDriver::pressTab(f);
        // the volume of the shell to the liquid height is offered; the user types the tank's own
        EXPECT_EQ(box("txtVolumeVT")->text(), tankform::rules::quantityText(tankform::rules::volumeOf(30, 36)));
        UiDriver::type(box("txtVolumeVT"), QStringLiteral("190356"));
        UiDriver::pressTab(f);
        UiDriver::type(box("txtTurnoversVT"), QStringLiteral("10"));
        UiDriver::pressTab(f);
        // the throughput is offered; taking it, the months are offered it too
        EXPECT_EQ(box("txtThruVT")->text(), QStringLiteral("1,903,560.00"));
        fx.ui.answer(MsgResult::No);
        UiDriver::pressTab(f);
        EXPECT_EQ(fx.ui.lastMessage(), tankform::rules::kUpdateMonthsQuestion);
        UiDriver::select(combo("cboShellColorVT"), QStringLiteral("White/White (D)"));
        UiDriver::select(combo("cboShellCondVT"), QStringLiteral("Good (D)"));
        UiDriver::select(combo("cboRoofColorVT"), QStringLiteral("White/White (D)"));
        UiDriver::select(combo("cboRoofCondVT"), QStringLiteral("Good (D)"));
        UiDriver::select(combo("cboRoofTypeVT"), QStringLiteral("Cone"));
        UiDriver::type(box("txtRoofHeightVT"), QStringLiteral("0.9375"));
        fx.ui.answer(MsgResult::No); // the calculated slope 0.06: the tank's is 0.0625
        UiDriver::pressTab(f);
        EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("The calculated value is 0.06. Use This Value?"));
        UiDriver::type(box("txtConeSlopeVT"), QStringLiteral("0.0625"));
        UiDriver::pressTab(f);
        UiDriver::type(box("txtVacuumVT"), QStringLiteral("-0.03"));
        UiDriver::pressTab(f);
        UiDriver::type(box("txtPressureVT"), QStringLiteral("0.03"));
        f->tabDataEntry->setTab(2);
        UiDriver::select(f->dbcboMetCTYST, QStringLiteral("Gulf City, TX"));
        f->tabDataEntry->setTab(0);
        EXPECT_EQ(fx.ui.messages().size(), 2u) << fx.ui.messageTexts().join('|').toStdString();

        copyFirstMixture(*fx.client, reference, typed);
        for (long id : {reference, typed}) {
            emission::CalcProp(*fx.client, *fx.tankData, id);
            for (const char *period : {"Annual", "January"})
                EXPECT_EQ(emission::EmissFix(*fx.client, *fx.tankData, id, 1, QString::fromLatin1(period)),
                          emission::FixOutcome::RowWritten);
        }
        for (const char *period : {"Annual", "January"}) {
            const auto expected = emissionRow(*fx.client, reference, QString::fromLatin1(period));
            const auto got = emissionRow(*fx.client, typed, QString::fromLatin1(period));
            ASSERT_EQ(got.size(), expected.size()) << period;
            ASSERT_FALSE(got.empty()) << period;
            for (size_t i = 0; i < got.size(); ++i) {
                const QString &field = got[i].first;
                // the tanks' own identification differs; everything computed from them may not
                if (field == QLatin1String("ID") || field == QLatin1String("USER ID") || field == QLatin1String("DESC")
                    || field == QLatin1String("CITY") || field == QLatin1String("STATE")
                    || field == QLatin1String("COMPANY"))
                    continue;
                EXPECT_EQ(got[i].second, expected[i].second) << period << " " << field.toStdString();
            }
        }
        EXPECT_TRUE(rec.errors.empty()) << (rec.errors.empty() ? "" : rec.errors[0].description.toStdString());
        fx.ui.answer(MsgResult::No);
        UiDriver::click(f->cmdClose);
    });
    fx.menu(QStringLiteral("mnuNewVFRT"));
    EXPECT_NE(typed, 0);
}
