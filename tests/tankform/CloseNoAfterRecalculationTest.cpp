// Close > No after another copy of the program saved the tank typing nothing: that copy's Save
// only worked out anew what the program derives itself (a component's temperature and vapour
// pressure, a mixture's properties), which is no change of its user's. The undo puts back every
// row this copy wrote, as it was at the open and under its key, with no box. A value typed in the
// other copy still leaves its row as that copy saved it, and the user is told.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tankform/rules/Messages.h"

#include <QApplication>
#include <map>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

// Registered in RecalculatedValuesBesideAnotherCopyTest.cpp and RefusedChoiceTest.cpp.
const char *const kPlainSave = "recalculated: open and Save";
// Toluene's density changed in the chemical list first: the Save works out every mixture holding
// toluene anew, the ones this copy only renumbered among them.
const char *const kChemicalAndSave = "recalculated: toluene's density changed, then open and Save";
const QString kTyped = QStringLiteral("refused choice: toluene of Solvent blend A to 45");

enum Write { TypedAmount, DeleteMixture, CopyProfile };

double tolueneAmount(Fixture &fx, long tank)
{
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT WT_FRACT FROM components WHERE ID = ? AND [MIX ID] = 1 AND NAME = 'toluene'"), {qlonglong(tank)});
    return rs->eof() ? -1.0 : rs->value(0).toDouble();
}

} // namespace

TEST(CloseNoAfterAnotherCopysRecalculation, PutsBackWhatTheOtherCopyOnlyWorkedOutAnew)
{
    struct Case {
        const char *title;
        Write write;
        const char *save; // the other copy's Save
        bool typed;       // then the other copy typed toluene's amount as 45
    };
    const Case cases[] = {
        {"toluene typed as 30 here", TypedAmount, kPlainSave, false},
        {"Delete Mixture here", DeleteMixture, kChemicalAndSave, false},
        {"Copy Speciation Profile here", CopyProfile, kPlainSave, false},
        {"toluene typed as 30 here, then as 45 there", TypedAmount, kPlainSave, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        SharedFolder s;
        addOtherBlendProfile(*s.fx.tankData);
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
        const QStringList opened = storedRowsOf(s.fx, s.shown);
        ASSERT_EQ(tolueneAmount(s.fx, s.shown), 25.0);

        // The component editor stores the mixture's temperature with each component it leaves.
        editComponents(s.fx, [&](tankform::Frmcomponent &e) {
            ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("toluene"));
            if (c.write == TypedAmount)
                UiDriver::retype(e.txtPercent, QStringLiteral("30"));
            UiDriver::click(e.cmdNext);
            ASSERT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 2 of 4"));
            UiDriver::click(e.cmdClose);
        });
        if (c.write == DeleteMixture)
            UiDriver::click(f->contents->cmdDelete);
        else if (c.write == CopyProfile)
            copyOtherBlend(s.fx, f);
        ASSERT_EQ(s.fx.ui.messageTexts(), QStringList());
        ASSERT_NE(storedRowsOf(s.fx, s.shown), opened);

        const QStringList written = storedRowsOf(s.fx, s.shown);
        otherCopy(QString::fromLatin1(c.save), s.folder(), s.shown);
        // Its Save rewrote what this copy wrote.
        ASSERT_NE(storedRowsOf(s.fx, s.shown), written);
        if (c.typed)
            otherCopy(kTyped, s.folder(), s.shown);
        const QStringList saved = storedRowsOf(s.fx, s.shown);
        s.fx.ui.clearMessages();

        s.closeWithNo(f, c.typed);
        // Every row this copy wrote as it opened, under its key (toluene's where the other copy
        // typed it: as that copy saved it); every other row as the other copy saved it.
        const auto byKey = [](const QStringList &rows) {
            std::map<QString, QString> out;
            for (const QString &row : rows)
                out[row.section(QLatin1Char('|'), 0, 1)] = row;
            return out;
        };
        const auto atOpen = byKey(opened), here = byKey(written), there = byKey(saved);
        std::map<QString, QString> expected = there;
        for (const auto &[key, row] : atOpen)
            if (!here.count(key) || here.at(key) != row)
                expected[key] = row;
        for (const auto &[key, row] : here)
            if (!atOpen.count(key))
                expected.erase(key);
        QStringList told{tankform::msg::kSaveChanges};
        if (c.typed) {
            told << QStringLiteral("Your changes to these records were not undone: another program changed them after "
                                   "they were written here, and they are left as it saved them: Component toluene of "
                                   "Mixture Solvent blend A.");
            const QString toluene = saved.filter(QStringLiteral("|1:1|1:1|3:toluene|")).value(0);
            ASSERT_FALSE(toluene.isEmpty());
            expected[toluene.section(QLatin1Char('|'), 0, 1)] = toluene;
        }
        EXPECT_EQ(tolueneAmount(s.fx, s.shown), c.typed ? 45.0 : 25.0);
        const auto rows = [](const std::map<QString, QString> &byKey) {
            QStringList out;
            for (const auto &[key, row] : byKey)
                out << row;
            return out;
        };
        EXPECT_EQ(text(rows(byKey(storedRowsOf(s.fx, s.shown)))), text(rows(expected)));
        EXPECT_EQ(s.fx.ui.messageTexts(), told);
        EXPECT_EQ(s.fx.form(), nullptr);
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
    }
}
