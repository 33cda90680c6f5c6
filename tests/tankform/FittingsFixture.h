#pragma once
// The fittings editor's tests: fitting types in the tank reference database, a tank's editor
// opened from the physical tab, and the tank's rows read back.
#include "TankFormFixture.h"

#include "tankform/fittings/frmrecfit.h"
#include "tankform/physical/PhysicalTab.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QLocale>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

namespace tanktest {

struct RefFitting {
    const char *type, *status; // status nullptr: a type without statuses
    double kfa, kfb, km, qty;
    bool typicalInternal;
};

// In stored order. The three that the generated floating-roof tanks carry have the generator's
// texts and factors; the internal typical set is the access hatch and the column well.
inline const RefFitting kRefFittings[] = {
    {"Access Hatch", "Bolted Cover, Gasketed", 1.6, 0, 0, 1, true},
    {"Access Hatch", "Unbolted Cover, Ungasketed", 36, 5.9, 1.2, 1, false},
    {"Column Well (24-in. Diam.)", "Round pipe, ungasketed sliding cover", 31, 0, 0, 0, true},
    {"Gauge-Float Well", "Unbolted Cover, Ungasketed", 2.3, 5.9, 1.2, 1, false},
    {"Vacuum Breaker", "Weighted Mech. Actuation, Gask.", 6.2, 1.2, 0.94, 1, false},
    {"Vacuum Breaker", "Weighted Mech. Actuation, Ungask.", 7.8, 0.01, 4.0, 1, false},
    {"Stub Drain (1-in. Diam.)", nullptr, 1.2, 0, 0, 0, false},
    {"Roof Leg (EFR Type)", "Adjustable, Pontoon Area, Gasketed", 1.3, 0.08, 0.65, 0, false},
    {"Ladder Well (36-in. Diam.)", "Sliding cover, gasketed", 56, 0, 0, 1, false},
};

inline void addFittingTypes(db::Database &tankData)
{
    auto rs = tankData.openTable(QStringLiteral("fitting"));
    for (const RefFitting &f : kRefFittings) {
        rs->addNew();
        rs->setValue(QStringLiteral("FIT_TYPE"), QString::fromLatin1(f.type));
        rs->setValue(QStringLiteral("COVR_TYPE"), f.status ? QVariant(QString::fromLatin1(f.status)) : QVariant());
        rs->setValue(QStringLiteral("K_FA"), f.kfa);
        rs->setValue(QStringLiteral("K_FB"), f.kfb);
        rs->setValue(QStringLiteral("K_M"), f.km);
        rs->setValue(QStringLiteral("QUANTITY"), f.qty);
        rs->setValue(QStringLiteral("TYP_IFLT"), db::yesNo(f.typicalInternal));
        rs->setValue(QStringLiteral("USER_DEF"), db::yesNo(false));
        rs->update();
    }
}

struct EditorFixture : Fixture {
    EditorFixture()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        addFittingTypes(*tankData);
    }
    ~EditorFixture() { QLocale::setDefault(QLocale::c()); }

    oxtest::ReportRecorder rec;

    // Opens the tank on the physical tab, presses its "View/Add Fittings" and lets `action` drive
    // the editor; the editor is closed afterwards if the action left it open.
    void editFittings(long id, std::function<void(tankform::frmrecfit &)> action)
    {
        open(id);
        ASSERT_NE(form(), nullptr);
        form()->tabDataEntry->setTab(1);
        const bool internal = form()->tankType() == QLatin1String("Internal Floating Roof Tank");
        bool shown = false;
        ui.whenModal([&](QWidget *w) {
            auto *e = dynamic_cast<tankform::frmrecfit *>(w);
            const auto closeOnFailure = qScopeGuard([w] {
                if (auto *f = dynamic_cast<::ui::Form *>(w); f && f->isVisible())
                    f->unload();
            });
            ASSERT_NE(e, nullptr);
            shown = true;
            oxtest::UiDriver::show(e); // the active window, as the user sees it
            action(*e);
        });
        oxtest::UiDriver::click(form()->physical->button(internal ? QStringLiteral("cmdSpecFitIT") : QStringLiteral("cmdSpecFitET")));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shown);
        EXPECT_EQ(tankform::frmrecfit::openEditor(), nullptr);
        for (const ox::ReportedError &err : rec.errors)
            ADD_FAILURE() << "reported: " << err.description.toStdString() << " in " << err.where.toStdString();
        rec.errors.clear();
    }
    // "FIT ID:type:status:quantity" of the tank's rows in FIT ID order.
    QStringList fits(long id)
    {
        QStringList out;
        auto rs = client->openDynaset(QStringLiteral("SELECT [FIT ID], FIT_TYPE, COVR_TYPE, QUANTITY FROM fittings "
                                                     "WHERE ID = ? ORDER BY [FIT ID]"),
                                      {qlonglong(id)});
        for (; !rs->eof(); rs->moveNext())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(rs->value(0).toInt())
                       .arg(rs->value(1).toString(), rs->value(2).toString())
                       .arg(rs->value(3).toDouble());
        return out;
    }
    QString factors(long id, int fitId)
    {
        auto rs = client->openDynaset(QStringLiteral("SELECT K_FA, K_FB, K_M FROM fittings WHERE ID = ? AND [FIT ID] = ?"),
                                      {qlonglong(id), fitId});
        return rs->eof() ? QString()
                         : QStringLiteral("%1/%2/%3").arg(rs->value(0).toDouble()).arg(rs->value(1).toDouble()).arg(rs->value(2).toDouble());
    }
};

} // namespace tanktest
