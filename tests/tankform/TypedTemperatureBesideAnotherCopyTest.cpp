// A mixture's temperatures are the program's own where the tank is not heated (every load and Save
// works them out anew) and the user's where it is. Another program writes M2's average liquid
// surface temperature: in a heated tank, this copy's "Single" on M2 is refused, naming the mixture,
// and its components stay; in a tank not heated, the choice goes through.
#include "OtherCopy.h"
#include "TwoTanks.h"

#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

const QString kTemperature = QStringLiteral("temperature: another program writes M2's to 99");

const bool kSteps = registerOtherCopyStep(kTemperature, [](Fixture &fx, long tank) {
    fx.client->execute(QStringLiteral("UPDATE mixtures SET ALS_TEMP = 99 WHERE ID = ? AND [MIX ID] = 2"), {qlonglong(tank)});
});

} // namespace

TEST(TypedTemperatureBesideAnotherCopy, CountsWhereTheTankIsHeated)
{
    for (const bool heated : {true, false}) {
        SCOPED_TRACE(heated ? "heated" : "not heated");
        TwoTanks t(0, [heated](TwoTanks &t) {
            threeMixtures(t);
            t.fx.client->execute(QStringLiteral("UPDATE tank SET HEATED = ? WHERE ID = ?"),
                                 {db::yesNo(heated), qlonglong(t.shown)});
        });
        tankform::frmTank *f = showM2(t);
        ASSERT_NE(f, nullptr);
        const QStringList components = componentNames(t.fx, t.shown, 2);
        ASSERT_FALSE(components.isEmpty());
        otherCopy(kTemperature, t.folder(), t.shown);
        const auto leftByTheOtherProgram = t.fx.tankState(t.shown);
        t.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
        if (heated) {
            EXPECT_EQ(toldOfOtherPrograms(reported),
                      QStringList{changedElsewhere(QStringLiteral("Mixture M2"), QStringLiteral("its components were not deleted"))});
            EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherProgram);
        } else {
            EXPECT_TRUE(reported.errors.empty()) << toldOfOtherPrograms(reported).join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(componentNames(t.fx, t.shown, 2), QStringList());
            EXPECT_EQ(componentNames(t.fx, t.shown, 3), (QStringList{QStringLiteral("hexane"), QStringLiteral("toluene")}));
        }
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
        f->closeDecided = true;
        f->unload();
    }
}
