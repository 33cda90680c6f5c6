#pragma once
// Two internal floating-roof tanks (two mixtures of four components, three fittings each); the
// first is shown in the tank form, opened through Data > Tanks > Edit Record, with its mixture's
// name and its Description typed and not yet written.
#include "TankFormFixture.h"

#include "tankform/contents/ContentsTab.h"

#include <QTest>

namespace tanktest {

struct ShownTankTyped {
    Fixture fx;
    long shown = 0, other = 0;
    tankform::frmTank *form = nullptr; // nullptr when the form did not open

    ShownTankTyped()
    {
        using oxtest::UiDriver;
        shown = fx.addTank(2, QStringLiteral("SHOWN"));
        other = fx.addTank(2, QStringLiteral("OTHER"));
        fx.editFromMenu(shown);
        form = fx.form();
        if (!form)
            return;
        form->tabDataEntry->setTab(3);
        typeAtPace(form->contents->dbcboMixNameFull, QStringLiteral("Typed here"), 0);
        UiDriver::key(Qt::Key_Tab, Qt::NoModifier, form->contents->dbcboMixNameFull);
        form->tabDataEntry->setTab(0);
        UiDriver::focus(form->txtDesc);
        UiDriver::key(Qt::Key_End, Qt::NoModifier, form->txtDesc);
        QTest::keyClicks(form->txtDesc, QStringLiteral(" typed here"));
    }
};

} // namespace tanktest
