#pragma once
// Floating-roof tanks whose fittings follow a typical set, for the tests of the writes that
// replace a tank's fittings: the reference data's typical sets, what the builders give for them,
// and the user's change to the fittings in the fittings editor, in either copy of the program.
#include "TwoTanks.h"

#include "emission/floatroof/TypicalFittings.h"

#include <QApplication>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

namespace tanktest {

inline constexpr int kInternal = 2, kExternal = 3; // the generator's floating-roof tank types

// "View/Add Fittings" of the floating-roof tank shown; `action` drives the editor.
inline void inFittingsEditor(Fixture &fx, const std::function<void(tankform::frmrecfit &)> &action)
{
    tankform::frmTank *f = fx.form();
    f->tabDataEntry->setTab(1);
    const bool internal = f->tankType() == QLatin1String("Internal Floating Roof Tank");
    bool shown = false;
    fx.ui.whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { closeIfOpen(w); });
        auto *e = dynamic_cast<tankform::frmrecfit *>(w);
        ASSERT_NE(e, nullptr);
        shown = true;
        oxtest::UiDriver::show(e);
        action(*e);
    });
    oxtest::UiDriver::click(f->physical->button(internal ? QStringLiteral("cmdSpecFitIT") : QStringLiteral("cmdSpecFitET")));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown);
}

// The user's change to the fittings, in either copy: a "Detail" tank gets a column well of 2; a
// "Typical" tank's first fitting a quantity of 3 (which keeps the category).
inline void changeFittings(Fixture &fx, bool typical)
{
    inFittingsEditor(fx, [&](tankform::frmrecfit &e) {
        if (typical) {
            ASSERT_EQ(e.lblRecord->text().left(9), QStringLiteral("Record 1 "));
            oxtest::UiDriver::retype(e.txtQuantity, QStringLiteral("3"));
        } else {
            oxtest::UiDriver::click(e.cmdAdd);
            oxtest::UiDriver::select(e.dbcboFitType, QStringLiteral("Column Well (24-in. Diam.)"));
            oxtest::UiDriver::select(e.cboStatus, QStringLiteral("Round pipe, ungasketed sliding cover"));
            oxtest::UiDriver::retype(e.txtQuantity, QStringLiteral("2"));
        }
        oxtest::UiDriver::click(e.cmdClose);
    });
}

// The reference data's typical sets: the access hatch, the column well (none on a self-supporting
// roof) and the stub drains inside; the gauge-float well, the vacuum breakers and the pontoon
// roof's legs outside. A second primary seal for the welded external roof.
inline void typicalSets(TwoTanks &t)
{
    db::Database &td = *t.fx.tankData;
    td.execute(QStringLiteral("UPDATE fitting SET TYP_IFLT = True WHERE FIT_TYPE = 'Stub Drain (1-in. Diam.)'"));
    td.execute(QStringLiteral("UPDATE fitting SET SELF_SUP = True WHERE FIT_TYPE Like 'Column Well*'"));
    td.execute(QStringLiteral("UPDATE fitting SET TYP_EFLT = True WHERE FIT_TYPE IN ('Gauge-Float Well', "
                              "'Vacuum Breaker', 'Roof Leg (EFR Type)')"));
    td.execute(QStringLiteral("INSERT INTO rimseal (PRIM_SEAL, SECND_SEAL, WELDED, RIVETED, IFLT, EFLT) "
                              "VALUES ('Liquid-mounted', 'None', True, False, False, True)"));
}

// What the typical-set builders give for those inputs (built for a key no tank has).
inline constexpr long kScratch = 99999;
inline QStringList internalSet(EditorFixture &fx, const char *deck, bool self, double D)
{
    emission::TypicalFitIFRT(*fx.client, *fx.tankData, kScratch, QString::fromLatin1(deck), self, D);
    const QStringList rows = fx.fits(kScratch);
    fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(kScratch)});
    return rows;
}
inline QStringList externalSet(EditorFixture &fx, const char *roof, const char *seal, double D)
{
    emission::TypicalFitEFRT(*fx.client, *fx.tankData, kScratch, QString::fromLatin1(roof), QString::fromLatin1(seal), D);
    const QStringList rows = fx.fits(kScratch);
    fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(kScratch)});
    return rows;
}
// The set of the generated tanks' stored inputs: a bolted deck on columns, 50 ft; a pontoon roof
// with a mechanical shoe, 100 ft.
inline QStringList storedSet(EditorFixture &fx, int type)
{
    return type == kInternal ? internalSet(fx, "Bolted", false, 50) : externalSet(fx, "Pontoon", "Mechanical Shoe", 100);
}

} // namespace tanktest
