#pragma once
// Close > No with another copy of the program on the same folder: two external floating roof
// tanks, the one shown with three mixtures, and the user's steps on them both copies share.
#include "FittingsFixture.h"

#include "tankform/Links.h"
#include "tankform/contents/ContentsTab.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>

namespace tanktest {

// Replaces a box's text as a user does: all of it selected, then the new text typed.
inline void retype(QWidget *box, const QString &text)
{
    oxtest::UiDriver::focus(box);
    oxtest::UiDriver::key(Qt::Key_A, Qt::ControlModifier, box);
    oxtest::UiDriver::type(box, text);
}

// "View/Add Fittings" of the external floating roof tank shown; `action` drives the editor.
inline void editFittings(Fixture &fx, const std::function<void(tankform::frmrecfit &)> &action)
{
    fx.form()->tabDataEntry->setTab(1);
    bool shown = false;
    fx.ui.whenModal([&](QWidget *w) {
        auto *e = dynamic_cast<tankform::frmrecfit *>(w);
        ASSERT_NE(e, nullptr);
        shown = true;
        oxtest::UiDriver::show(e);
        action(*e);
    });
    oxtest::UiDriver::click(fx.form()->physical->button(QStringLiteral("cmdSpecFitET")));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown);
}

// Two external floating roof tanks on the folder, each with fittings; the one shown has three
// mixtures (the generated two and a third), four, four and two components.
struct SharedFolder {
    Fixture fx;
    long other = 0, shown = 0;
    std::vector<std::vector<QVariantList>> otherBefore;
    SharedFolder()
    {
        addFittingTypes(*fx.tankData);
        other = fx.addTank(3, QStringLiteral("OTHER"));
        shown = fx.addTank(3, QStringLiteral("SHOWN"));
        const qlonglong k = shown;
        fx.client->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME], C_CATEGORY, COMPONENT, SPEC_OPT) "
                                          "VALUES (?, 3, 'Solvent blend C', 'Organic Liquids', 'Multiple', 'Full Speciation')"),
                           {k});
        for (const char *values : {"(?, 3, 1, 'hexane', 50, 50)", "(?, 3, 2, 'heptane', 50, 50)"})
            fx.client->execute(QStringLiteral("INSERT INTO components (ID, [MIX ID], [COMP ID], NAME, WEIGHT, WT_FRACT) VALUES ")
                                   + QLatin1String(values),
                               {k});
        for (long id : {other, shown})
            tankform::recalculateProperties(*fx.session, id);
        otherBefore = fx.tankState(other);
    }
    QString folder() const { return fx.dir.path(); }
    tankform::frmTank *open()
    {
        fx.editFromMenu(shown);
        return fx.form();
    }
    // Close, No; `told`: then OK to a box about records left as the other copy saved them.
    void closeWithNo(tankform::frmTank *f, bool told = false)
    {
        fx.ui.answer(ui::MsgResult::No);
        if (told)
            fx.ui.answer(ui::MsgResult::OK);
        oxtest::UiDriver::click(f->cmdClose);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList names(const QString &table, const QString &field, const QString &order)
    {
        QStringList out;
        auto rs = fx.client->openDynaset(QStringLiteral("SELECT [%1] FROM %2 WHERE ID = ? ORDER BY %3").arg(field, table, order),
                                         {qlonglong(shown)});
        for (; !rs->eof(); rs->moveNext())
            out << db::nzText(rs->value(0));
        return out;
    }
    // Types a new name into the first mixture and moves to the next and back: the form writes it.
    void renameFirstMixtureHere(tankform::frmTank *f)
    {
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
        retype(f->txtMixName, QStringLiteral("Renamed here"));
        oxtest::UiDriver::click(f->contents->cmdNextMix);
        oxtest::UiDriver::click(f->contents->cmdPrevMix);
        ASSERT_EQ(names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")).value(0),
                  QStringLiteral("Renamed here"));
    }
};

enum Table { Tank, Mixtures, Fittings, Components }; // Fixture::tankState's order

} // namespace tanktest
