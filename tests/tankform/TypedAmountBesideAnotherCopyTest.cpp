// The component editor's amount-unit button looks for another copy's change before it writes
// anything: with an amount typed into a component nobody else touched, a refusal for the other
// copy's change to another component names the tank alone, writes nothing, and leaves the typed
// amount waiting on the form, which Close then stores.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

// Solvent blend A's rows but ethylbenzene, its second component (storedRowsOf: table, row key,
// then the columns, the component's mixture fifth and its number sixth).
QStringList besideEthylbenzene(const QStringList &rows)
{
    QStringList out;
    for (const QString &row : rows)
        if (!(row.startsWith(QLatin1String("components|")) && row.section(QLatin1Char('|'), 4, 5) == QLatin1String("1:1|1:2")))
            out << row;
    return out;
}

double amountOf(Fixture &fx, long tank, int compId)
{
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT WT_FRACT FROM components WHERE ID = ? AND [MIX ID] = 1 AND [COMP ID] = ?"),
        {qlonglong(tank), compId});
    return rs->eof() ? -1 : rs->value(0).toDouble();
}

} // namespace

TEST(TypedAmountBesideAnotherCopy, TheRefusalComesBeforeTheTypedAmountIsWritten)
{
    SharedFolder s;
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
    oxtest::ReportRecorder reported;
    QStringList before;
    double typedBefore = 0;
    editComponents(s.fx, [&](tankform::Frmcomponent &e) {
        UiDriver::click(e.cmdNext);
        ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("ethylbenzene"));
        typedBefore = amountOf(s.fx, s.shown, 2);
        ASSERT_NE(typedBefore, 30.0);
        // The other copy's toluene, component 1.
        otherCopy(QStringLiteral("refused choice: toluene of Solvent blend A to 45"), s.folder(), s.shown);
        before = storedRowsOf(s.fx, s.shown);
        s.fx.ui.clearMessages();

        UiDriver::retype(e.txtPercent, QStringLiteral("30"));
        const QString caption = e.cmdRelative->text();
        UiDriver::click(e.cmdRelative);
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"),
                                               QStringLiteral("the amounts of mixture Solvent blend A were not changed"))});
        EXPECT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(before));
        // The editor as it was: its way of entering amounts, and the amount typed.
        EXPECT_EQ(e.cmdRelative->text(), caption);
        EXPECT_EQ(e.dbcboChemName->text(), QStringLiteral("ethylbenzene"));
        EXPECT_EQ(e.txtPercent->text(), QStringLiteral("30"));
        UiDriver::click(e.cmdClose);
    });
    // Close stored the typed amount, into ethylbenzene alone; toluene holds the other copy's 45.
    EXPECT_EQ(reported.errors.size(), 1u);
    EXPECT_EQ(s.fx.ui.messageTexts(), QStringList());
    EXPECT_EQ(amountOf(s.fx, s.shown, 2), 30.0);
    EXPECT_EQ(amountOf(s.fx, s.shown, 1), 45.0);
    EXPECT_EQ(text(besideEthylbenzene(storedRowsOf(s.fx, s.shown))), text(besideEthylbenzene(before)));
    EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
    EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
    f->closeDecided = true;
    f->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
