// With one copy of the program, its own writes to one mixture's components are never taken for
// another program's change to another mixture's: Copy Speciation Profile into the first mixture,
// then Delete Mixture on the third, goes through with no box.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tankform/components/ProfilePicker.h"

#include <QApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

TEST(OwnWrites, CopySpeciationProfileIntoOneMixtureThenDeleteAnother)
{
    SharedFolder s;
    addOtherBlendProfile(*s.fx.tankData);
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    showMixture(f, QStringLiteral("Solvent blend A"));
    oxtest::ReportRecorder reported;

    bool picked = false;
    s.fx.ui.whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { closeIfOpen(w); });
        auto *p = dynamic_cast<tankform::Frmspecpro *>(w);
        ASSERT_NE(p, nullptr);
        picked = true;
        UiDriver::select(p->cboProfile, QStringLiteral("Other Blend"));
        UiDriver::click(p->cmdOK);
    });
    UiDriver::click(f->contents->cmdCopySpecFull);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(picked);
    ASSERT_EQ(componentNames(s.fx, s.shown, 1), (QStringList{QStringLiteral("heptane"), QStringLiteral("ethylbenzene")}));

    showMixture(f, QStringLiteral("Solvent blend C"));
    UiDriver::click(f->contents->cmdDelete);

    EXPECT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
    EXPECT_EQ(s.fx.ui.messageTexts(), QStringList());
    EXPECT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")),
              (QStringList{QStringLiteral("Solvent blend A"), QStringLiteral("Solvent blend B")}));
    EXPECT_EQ(componentNames(s.fx, s.shown, 1), (QStringList{QStringLiteral("heptane"), QStringLiteral("ethylbenzene")}));
    EXPECT_EQ(componentNames(s.fx, s.shown, 3), QStringList());
    EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
    EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
    f->closeDecided = true;
    f->unload();
}
