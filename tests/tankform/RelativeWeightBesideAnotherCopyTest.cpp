// The component editor's "Use Relative Weight" / "Use Percent of Weight" clears the amounts of the
// way it leaves on every component of the mixture. Where the other copy of the program (a process
// of its own, through its component editor) changed or added a component of that mixture since
// this editor showed them, the press is refused, naming the tank: nothing is written and the
// editor stays as it was. Another mixture's change is no reason, nor are this copy's own writes.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

// An amount column of a mixture's components, in their order.
QList<double> amounts(Fixture &fx, long tank, int mixId, const char *column)
{
    QList<double> out;
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT [%1] FROM components WHERE ID = ? AND [MIX ID] = ? ORDER BY [COMP ID]").arg(QLatin1String(column)),
        {qlonglong(tank), mixId});
    for (; !rs->eof(); rs->moveNext())
        out << rs->value(0).toDouble();
    return out;
}

// What the editor shows of its way of entering amounts and of the row and total.
QStringList shownMode(const tankform::Frmcomponent &e)
{
    return {e.lblWeight->text(), e.cmdRelative->text(), e.lblPercent->text(), e.lblLiquid->text(),
            e.txtPercent->text(), e.txtTotPercent->text()};
}

// The rows but the components of the mixture `mixId` (storedRowsOf: table, row key, then the
// columns, the component's mixture fifth).
QStringList withoutMixture(const QStringList &rows, int mixId)
{
    QStringList out;
    for (const QString &row : rows)
        if (!(row.startsWith(QLatin1String("components|"))
              && row.section(QLatin1Char('|'), 4, 4) == QStringLiteral("1:%1").arg(mixId)))
            out << row;
    return out;
}

const QString kPercentCaption = QStringLiteral("Percent of Total Liquid Weight");
const QString kWeightCaption = QStringLiteral("Weight (lbs)");

} // namespace

TEST(RelativeWeightBesideAnotherCopy, TheModeButtonIsRefusedWhereTheOtherCopyChangedTheMixtureUnseen)
{
    const QString changeA = QStringLiteral("refused choice: toluene of Solvent blend A to 45");
    const QString addToC = QStringLiteral("rows: add toluene to Solvent blend C");
    struct Case {
        const char *title;
        const char *mixture; // the one the editor is opened on
        QString otherCopy;   // its step, or none: this copy's own edits in the editor first
        bool beforeTheEditor; // the other copy's step before the editor opened (the editor showed it)
        const char *refusal; // what was not done, or none
    };
    const Case cases[] = {
        {"on A, the other copy changed A's toluene while the editor is open", "Solvent blend A", changeA, false,
         "the amounts of mixture Solvent blend A were not changed"},
        {"on C, the other copy added toluene to C while the editor is open", "Solvent blend C", addToC, false,
         "the amounts of mixture Solvent blend C were not changed"},
        {"on A, the other copy added toluene to C while the editor is open", "Solvent blend A", addToC, false, nullptr},
        {"on A, the other copy changed A's toluene before the editor opened", "Solvent blend A", changeA, true, nullptr},
        {"on C, one copy: an amount changed and a component added here", "Solvent blend C", QString(), false, nullptr},
    };
    const QStringList mixtureNames{QStringLiteral("Solvent blend A"), QStringLiteral("Solvent blend B"),
                                   QStringLiteral("Solvent blend C")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        SharedFolder s;
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        showMixture(f, QString::fromLatin1(c.mixture));
        const int mixId = int(mixtureNames.indexOf(QString::fromLatin1(c.mixture))) + 1;
        if (c.beforeTheEditor)
            otherCopy(c.otherCopy, s.folder(), s.shown);

        QStringList before; // the tank's rows just before the press
        oxtest::ReportRecorder reported;
        editComponents(s.fx, [&](tankform::Frmcomponent &e) {
            if (!c.beforeTheEditor && !c.otherCopy.isEmpty())
                otherCopy(c.otherCopy, s.folder(), s.shown);
            if (c.otherCopy.isEmpty()) {
                // This copy's writes: the first amount typed anew, then Add and a chemical with its amount.
                ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("hexane"));
                UiDriver::retype(e.txtPercent, QStringLiteral("40"));
                UiDriver::click(e.cmdAdd);
                ASSERT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 3 of 3"));
                UiDriver::select(e.dbcboChemName, QStringLiteral("toluene"));
                UiDriver::retype(e.txtPercent, QStringLiteral("10"));
            }
            ASSERT_EQ(e.lblWeight->text(), kPercentCaption);
            const QStringList modeBefore = shownMode(e);
            before = storedRowsOf(s.fx, s.shown);
            s.fx.ui.clearMessages();
            UiDriver::click(e.cmdRelative);
            if (c.refusal) {
                EXPECT_EQ(shownMode(e), modeBefore);
            } else {
                EXPECT_EQ(e.lblWeight->text(), kWeightCaption);
                EXPECT_EQ(e.cmdRelative->text(), QStringLiteral("Use Percent of Weight"));
                EXPECT_EQ(e.txtTotPercent->text(), QStringLiteral("100")); // the pounds stored: 4 x 25, or 50 + 50 + 0
                UiDriver::retype(e.txtPercent, QStringLiteral("5")); // pounds, which Close takes
            }
            UiDriver::click(e.cmdClose);
        });
        if (c.refusal) {
            EXPECT_EQ(toldOfOtherPrograms(reported),
                      QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"), QString::fromLatin1(c.refusal))});
            EXPECT_EQ(reported.errors.size(), 1u);
            // Every row under its key with its values, as the other copy left them.
            EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(before));
        } else {
            EXPECT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
            EXPECT_EQ(s.fx.ui.messageTexts(), QStringList());
            // No percent stays in the mixture; the pounds typed are the row's on screen.
            const int count = int(componentNames(s.fx, s.shown, mixId).size());
            ASSERT_GT(count, 0);
            EXPECT_EQ(amounts(s.fx, s.shown, mixId, "WT_FRACT"), QList<double>(count, 0.0));
            EXPECT_EQ(amounts(s.fx, s.shown, mixId, "WEIGHT").value(c.otherCopy.isEmpty() ? 2 : 0), 5.0);
            if (c.otherCopy.isEmpty() || c.otherCopy == addToC) {
                EXPECT_EQ(componentNames(s.fx, s.shown, 3),
                          (QStringList{QStringLiteral("hexane"), QStringLiteral("heptane"), QStringLiteral("toluene")}));
            }
            // Every other row is as it was before the press.
            EXPECT_EQ(text(withoutMixture(storedRowsOf(s.fx, s.shown), mixId)), text(withoutMixture(before, mixId)));
        }
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
    }
}
