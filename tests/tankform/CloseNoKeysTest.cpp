// The other copy (a process of its own, through its forms) adds rows after this copy deleted the
// newest row of a table: its rows take keys of their own, never the key of a row this copy
// deleted, so that Close > No puts this copy's rows back, each component under its own mixture,
// and the Save finds the mixtures it knows by their keys. Every row of both tanks is read
// afterwards.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tankform/rules/Messages.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

// The row keys of a tank's rows of a table.
QList<qlonglong> rowKeys(Fixture &fx, const QString &table, long tank)
{
    QList<qlonglong> keys;
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT _rowkey FROM %1 WHERE ID = ? ORDER BY _rowkey").arg(table),
                                     {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext())
        keys << rs->value(0).toLongLong();
    return keys;
}

// The highest row key of a table in the file: the newest row.
qlonglong newestKey(Fixture &fx, const QString &table)
{
    return fx.client->openDynaset(QStringLiteral("SELECT MAX(_rowkey) FROM %1").arg(table))->value(0).toLongLong();
}

// Moves the tank form back to its first mixture, then with Next to the mixture `name`.
void showMixtureFromFirst(tankform::frmTank *f, const QString &name)
{
    f->tabDataEntry->setTab(3);
    for (int i = 0; i < 5; ++i)
        UiDriver::click(f->contents->cmdPrevMix);
    showMixture(f, name);
}

void deleteMixtureShown(tankform::frmTank *f, const QString &name)
{
    showMixtureFromFirst(f, name);
    ASSERT_EQ(f->txtMixName->text(), name);
    UiDriver::click(f->contents->cmdDelete);
}

// Types a new name into the mixture shown and moves to the next and back: the form writes it.
void renameMixtureShown(tankform::frmTank *f, const QString &name)
{
    oxtest::UiDriver::retype(f->txtMixName, name);
    UiDriver::click(f->contents->cmdNextMix);
    UiDriver::click(f->contents->cmdPrevMix);
}

const bool kSteps = [] {
    registerOtherCopyStep(QStringLiteral("keys: delete the last mixture, add one and save"), [](Fixture &fx, long tank) {
        replaceMixtureAndSave(fx, tank, QStringLiteral("Solvent blend C"), QStringLiteral("Added elsewhere"));
    });
    registerOtherCopyStep(QStringLiteral("keys: rename Solvent blend B and save"), [](Fixture &fx, long tank) {
        renameMixtureAndSave(fx, tank, QStringLiteral("Solvent blend B"), QStringLiteral("Renamed elsewhere"));
    });
    return true;
}();

struct Case {
    const char *what;
    const char *table; // where this copy deletes the newest row of the file
    std::function<void(SharedFolder &, tankform::frmTank *)> here;
    const char *otherStep;
    bool otherTank; // the other copy writes the other tank, not the one shown
    std::function<void(SharedFolder &, tankform::frmTank *)> thenHere;
    QStringList mixtures, components, fittings; // the shown tank's afterwards, by name in number order
};

} // namespace

// This copy deletes the newest row of a table (a mixture with its components, or a fitting), the
// other copy adds a row to the same tank or to the other one, and this copy may delete more.
// Close > No puts back every row this copy deleted, components under their own mixture, numbered
// 1..n with the other copy's row kept, and asks nothing but the question; the other copy's row
// has a key of its own.
TEST(CloseNoKeys, RowsDeletedHereComeBackWhateverTheOtherCopyAddedSince)
{
    const QStringList kAllComponents{"toluene", "ethylbenzene", "hexane",  "heptane", "heptane",
                                     "hexane",  "toluene",      "ethylbenzene", "hexane", "heptane"};
    const QStringList kMixtures{"Solvent blend A", "Solvent blend B", "Solvent blend C"};
    const QStringList kFittings{"Access Hatch", "Gauge-Float Well", "Vacuum Breaker"};
    const auto deleteC = [](SharedFolder &, tankform::frmTank *f) { deleteMixtureShown(f, QStringLiteral("Solvent blend C")); };
    const auto deleteLastFitting = [](SharedFolder &s, tankform::frmTank *) {
        editFittings(s.fx, [](tankform::frmrecfit &e) {
            UiDriver::click(e.cmdNext);
            UiDriver::click(e.cmdNext);
            ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Vacuum Breaker"));
            UiDriver::click(e.cmdDelete);
            UiDriver::click(e.cmdClose);
        });
    };
    const Case cases[] = {
        {"Solvent blend C deleted here; the other copy adds a mixture to this tank; Solvent blend A deleted here",
         "mixtures", deleteC, "sets: add a mixture and save", false,
         [](SharedFolder &, tankform::frmTank *f) { deleteMixtureShown(f, QStringLiteral("Solvent blend A")); },
         {"Solvent blend A", "Solvent blend B", "Solvent blend C", "Added elsewhere"}, kAllComponents, kFittings},
        {"Solvent blend C deleted here; the other copy adds a mixture to the other tank", "mixtures", deleteC,
         "sets: add a mixture and save", true, {}, kMixtures, kAllComponents, kFittings},
        {"Solvent blend B renamed here, C deleted; the other copy adds a mixture to the other tank", "mixtures",
         [](SharedFolder &, tankform::frmTank *f) {
             showMixtureFromFirst(f, QStringLiteral("Solvent blend B"));
             renameMixtureShown(f, QStringLiteral("B here"));
             deleteMixtureShown(f, QStringLiteral("Solvent blend C"));
         },
         "sets: add a mixture and save", true, {}, kMixtures, kAllComponents, kFittings},
        {"the last fitting deleted here; the other copy adds a fitting to the other tank", "fittings", deleteLastFitting,
         "sets: add a fitting", true, {}, kMixtures, kAllComponents, kFittings},
        {"the last fitting deleted here; the other copy adds a fitting to this tank", "fittings", deleteLastFitting,
         "sets: add a fitting", false, {}, kMixtures, kAllComponents,
         {"Access Hatch", "Gauge-Float Well", "Vacuum Breaker", "Ladder Well (36-in. Diam.)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder s;
        const QString table = QString::fromLatin1(c.table);
        const QStringList otherOpened = storedRowsOf(s.fx, s.other);
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        const QStringList opened = storedRowsOf(s.fx, s.shown);
        const qlonglong newest = newestKey(s.fx, table);
        ASSERT_EQ(rowKeys(s.fx, table, s.shown).last(), newest) << "the shown tank holds the newest row";
        c.here(s, f);
        ASSERT_LT(newestKey(s.fx, table), newest) << "the newest row deleted here";
        const long written = c.otherTank ? s.other : s.shown;
        const QStringList beforeOther = storedRowsOf(s.fx, written);
        otherCopy(QString::fromLatin1(c.otherStep), s.folder(), written);
        const QStringList afterOther = storedRowsOf(s.fx, written);
        EXPECT_GT(newestKey(s.fx, table), newest) << "the other copy's row took the key of the row deleted here";
        if (c.thenHere)
            c.thenHere(s, f);
        s.closeWithNo(f);

        EXPECT_EQ(text(s.fx.ui.messageTexts()), text({tankform::msg::kSaveChanges}));
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        expectSetNames(s, c.mixtures, c.components, c.fittings);
        if (c.otherTank) { // both tanks exactly: this one as it opened, the other as the other copy left it
            EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(opened));
            EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(afterOther));
        } else { // every row as opened with the other copy's, numbered as the names above say
            EXPECT_EQ(text(withoutNumbers(storedRowsOf(s.fx, s.shown))),
                      text(withoutNumbers(withTheOtherCopysWrites(opened, beforeOther, afterOther))));
            EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
        }
    }
}

// This copy renames Solvent blend B, deletes Solvent blend A (B is numbered 1) and renames B
// back: its only change to B is the number, which is no change of the user's. The other copy
// then renames B. Close > No puts A back, leaves the other copy's name, and names nothing.
TEST(CloseNoKeys, ARowThisCopyOnlyRenumberedIsNamedNowhere)
{
    SharedFolder s;
    const QStringList otherOpened = storedRowsOf(s.fx, s.other);
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    showMixtureFromFirst(f, QStringLiteral("Solvent blend B"));
    renameMixtureShown(f, QStringLiteral("B here"));
    deleteMixtureShown(f, QStringLiteral("Solvent blend A"));
    showMixtureFromFirst(f, QStringLiteral("B here"));
    renameMixtureShown(f, QStringLiteral("Solvent blend B"));
    ASSERT_EQ(text(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]"))),
              text({"Solvent blend B", "Solvent blend C"}));
    otherCopy(QStringLiteral("keys: rename Solvent blend B and save"), s.folder(), s.shown);
    s.closeWithNo(f);

    EXPECT_EQ(text(s.fx.ui.messageTexts()), text({tankform::msg::kSaveChanges}));
    EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
    EXPECT_EQ(text(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]"))),
              text({"Solvent blend A", "Renamed elsewhere", "Solvent blend C"}));
    EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
}

// The other copy deletes the tank's last mixture (the newest mixture row of the file) and adds
// one through its windows, which stands under the same number. This copy's Save, nothing typed,
// is refused naming the tank: the mixture under that number is not the one its Monthly tab
// knows. No row of either tank changes.
TEST(CloseNoKeys, TheSaveRefusesAMixtureAddedElsewhereUnderTheNumberOfOneItKnew)
{
    SharedFolder s;
    const QStringList otherOpened = storedRowsOf(s.fx, s.other);
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    const qlonglong newest = newestKey(s.fx, QStringLiteral("mixtures"));
    otherCopy(QStringLiteral("keys: delete the last mixture, add one and save"), s.folder(), s.shown);
    ASSERT_EQ(text(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]"))),
              text({"Solvent blend A", "Solvent blend B", "Added elsewhere"}));
    EXPECT_GT(newestKey(s.fx, QStringLiteral("mixtures")), newest) << "the new mixture took the deleted one's key";
    const QStringList byTheOtherCopy = storedRowsOf(s.fx, s.shown);
    oxtest::ReportRecorder reported;
    UiDriver::click(f->cmdSave);

    EXPECT_EQ(text(toldOfOtherPrograms(reported)),
              text({changedElsewhere(QStringLiteral("Tank SHOWN"), QStringLiteral("the tank was not saved"))}));
    EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(byTheOtherCopy));
    EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
}
