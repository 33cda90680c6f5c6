// Close > No where the other copy (a process of its own, through its forms) wrote rows this copy
// wrote too: this copy's renumbering of the other copy's row is taken back with the rest where the
// set stays whole, a component comes back under its own mixture, and the box names only what the
// user changed here, by what the user wrote, in one form. Every row of the tank is read
// afterwards; the other tank never changes.
#include "CloseNoFolder.h"
#include "OtherCopy.h"

#include "platform/db/RowJournal.h"
#include "tankform/rules/Messages.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

// Add Mixture, a name typed, and a move to the mixture before: the form writes the name.
void addMixture(tankform::frmTank *f, const QString &name)
{
    UiDriver::click(f->contents->cmdAdd);
    oxtest::UiDriver::retype(f->txtMixName, name);
    UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
    UiDriver::click(f->contents->cmdPrevMix);
}

const bool kSteps = [] {
    registerOtherCopyStep(QStringLiteral("rows: delete NEW-1, add B-OWN and save"), [](Fixture &fx, long tank) {
        replaceMixtureAndSave(fx, tank, QStringLiteral("NEW-1"), QStringLiteral("B-OWN"));
    });
    registerOtherCopyStep(QStringLiteral("rows: rename NEW-1 and save"), [](Fixture &fx, long tank) {
        renameMixtureAndSave(fx, tank, QStringLiteral("NEW-1"), QStringLiteral("NEW-1 renamed elsewhere"));
    });
    registerOtherCopyStep(QStringLiteral("rows: delete the second mixture"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::click(f->contents->cmdNextMix);
        UiDriver::click(f->contents->cmdDelete);
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    registerOtherCopyStep(QStringLiteral("rows: delete the first mixture"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
        UiDriver::click(f->contents->cmdDelete);
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    registerOtherCopyStep(QStringLiteral("rows: rename the first mixture and save"), [](Fixture &fx, long tank) {
        renameMixtureAndSave(fx, tank, QStringLiteral("Solvent blend A"), QStringLiteral("Renamed elsewhere"));
    });
    registerOtherCopyStep(QStringLiteral("rows: add toluene to Solvent blend C"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        showMixture(f, QStringLiteral("Solvent blend C"));
        editComponents(fx, [](tankform::Frmcomponent &e) {
            UiDriver::click(e.cmdAdd);
            ASSERT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 3 of 3"));
            UiDriver::select(e.dbcboChemName, QStringLiteral("toluene"));
            oxtest::UiDriver::retype(e.txtPercent, QStringLiteral("10"));
            UiDriver::click(e.cmdClose);
        });
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    registerOtherCopyStep(QStringLiteral("rows: change fitting 2's quantity"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        ASSERT_NE(fx.form(), nullptr);
        editFittings(fx, [](tankform::frmrecfit &e) {
            UiDriver::click(e.cmdNext);
            ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Gauge-Float Well"));
            oxtest::UiDriver::retype(e.txtQuantity, QStringLiteral("7"));
            UiDriver::click(e.cmdClose);
        });
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    registerOtherCopyStep(QStringLiteral("rows: delete fitting 1"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        ASSERT_NE(fx.form(), nullptr);
        editFittings(fx, [](tankform::frmrecfit &e) {
            ASSERT_EQ(e.lblRecord->text().left(9), QStringLiteral("Record 1 "));
            UiDriver::click(e.cmdDelete);
            UiDriver::click(e.cmdClose);
        });
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    return true;
}();

// The tank's rows sorted, for a comparison that does not go by the order they are read in.
QStringList sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

// The tank's rows but those of one table.
QStringList rowsBut(const QStringList &rows, const QString &table)
{
    QStringList out;
    for (const QString &row : rows)
        if (!row.startsWith(table + QLatin1Char('|')))
            out << row;
    return out;
}

struct RenumberedCase {
    const char *what;
    const char *table; // the set this copy adds to and deletes from
    std::function<void(SharedFolder &, tankform::frmTank *, const std::function<void()> &otherCopyAdds)> addThenDelete;
    QStringList names; // the set's rows afterwards, by name in number order
};

} // namespace

// This copy renames a mixture and types a Description (both stored), adds a row to a set, and
// the other copy adds one after it; this copy deletes its own row, which renumbers the other
// copy's row through this copy's connection. Close > No: the tank row and the rename are put
// back, the set is numbered whole with the other copy's row stored (at the number this copy gave
// it: its own would leave a gap), and no box but the question.
TEST(CloseNoOtherCopysRows, TheOtherCopysRowRenumberedHereKeepsTheNumberThatLeavesTheSetWhole)
{
    const RenumberedCase cases[] = {
        {"fittings", "fittings",
         [](SharedFolder &s, tankform::frmTank *, const std::function<void()> &otherCopyAdds) {
             editFittings(s.fx, [&](tankform::frmrecfit &e) {
                 UiDriver::click(e.cmdAdd);
                 ASSERT_EQ(e.lblRecord->text(), QStringLiteral("Record 4 of 4"));
                 otherCopyAdds();
                 UiDriver::click(e.cmdDelete);
                 UiDriver::click(e.cmdClose);
             });
         },
         {"Access Hatch", "Gauge-Float Well", "Vacuum Breaker", "Ladder Well (36-in. Diam.)"}},
        {"mixtures", "mixtures",
         [](SharedFolder &, tankform::frmTank *f, const std::function<void()> &otherCopyAdds) {
             f->tabDataEntry->setTab(3);
             addMixture(f, QStringLiteral("NEW-HERE"));
             otherCopyAdds();
             showMixture(f, QStringLiteral("NEW-HERE"));
             UiDriver::click(f->contents->cmdDelete);
         },
         {"Renamed here", "Solvent blend B", "Solvent blend C", "Added elsewhere"}},
    };
    for (const RenumberedCase &c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder s;
        const QStringList otherOpened = storedRowsOf(s.fx, s.other);
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        const QStringList opened = storedRowsOf(s.fx, s.shown);
        s.renameFirstMixtureHere(f);
        UiDriver::type(f->txtDesc, QStringLiteral("typed here"));
        ASSERT_TRUE(f->UpdateTank());
        const QString table = QString::fromLatin1(c.table);
        c.addThenDelete(s, f, [&] {
            otherCopy(table == QLatin1String("fittings") ? QStringLiteral("sets: add a fitting")
                                                          : QStringLiteral("sets: add a mixture and save"),
                      s.folder(), s.shown);
        });
        const QString name = table == QLatin1String("fittings") ? QStringLiteral("FIT_TYPE") : QStringLiteral("MIX NAME");
        const QString number = table == QLatin1String("fittings") ? QStringLiteral("[FIT ID]") : QStringLiteral("[MIX ID]");
        ASSERT_EQ(text(s.names(table, name, number)), text(c.names)); // the other copy's row renumbered here
        const QStringList byTheOtherCopy = storedRowsOf(s.fx, s.shown);
        s.closeWithNo(f);

        EXPECT_EQ(text(s.fx.ui.messageTexts()), text({tankform::msg::kSaveChanges}));
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        const QStringList after = storedRowsOf(s.fx, s.shown);
        // The set as this copy's delete left it, the other copy's row in it; the rest as opened.
        QStringList expected = rowsBut(opened, table);
        for (const QString &row : byTheOtherCopy)
            if (row.startsWith(table + QLatin1Char('|')))
                expected << row;
        if (table == QLatin1String("mixtures")) { // the rename is put back in the set too
            expected = rowsBut(expected, table);
            for (const QString &row : opened)
                if (row.startsWith(QStringLiteral("mixtures|")))
                    expected << row;
            const QString theirs = byTheOtherCopy.filter(QStringLiteral("Added elsewhere")).value(0);
            expected << theirs;
        }
        QStringList sortedAfter = after, sortedExpected = expected;
        sortedAfter.sort();
        sortedExpected.sort();
        EXPECT_EQ(text(sortedAfter), text(sortedExpected));
        EXPECT_EQ(db::nzText(s.fx.value(QStringLiteral("tank"), s.shown, QStringLiteral("DESC"))), QStringLiteral("Generated tank"));
        EXPECT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")).value(0),
                  QStringLiteral("Solvent blend A"));
        EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
    }
}

// Two mixtures hold the same components; this copy deletes heptane from the first of them, and
// the other copy deletes a mixture before it (renumbering both, so that the second's heptane
// now stands where the deleted one stood). Close > No puts heptane back under its own mixture,
// under its own row key; no box but the question.
TEST(CloseNoOtherCopysRows, PutsAComponentBackUnderItsOwnMixtureThoughAnEqualOneStandsWhereItWas)
{
    SharedFolder s;
    // Solvent blend D: a copy of Solvent blend C, its components with it.
    copyRows(*s.fx.client, QStringLiteral("mixtures"), s.shown, 3,
             {{QStringLiteral("MIX ID"), 4}, {QStringLiteral("MIX NAME"), QStringLiteral("Solvent blend D")}});
    copyRows(*s.fx.client, QStringLiteral("components"), s.shown, 3, {{QStringLiteral("MIX ID"), 4}});
    const QStringList otherOpened = storedRowsOf(s.fx, s.other);
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    const auto heptaneKey = [&] {
        auto rs = s.fx.client->openDynaset(
            QStringLiteral("SELECT _rowkey FROM components WHERE ID = ? AND [MIX ID] = 3 AND NAME = 'heptane'"), {qlonglong(s.shown)});
        return rs->value(0).toLongLong();
    }();
    f->tabDataEntry->setTab(3);
    showMixture(f, QStringLiteral("Solvent blend C"));
    editComponents(s.fx, [](tankform::Frmcomponent &e) {
        UiDriver::click(e.cmdNext);
        ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("heptane"));
        UiDriver::click(e.cmdDelete);
        UiDriver::click(e.cmdClose);
    });
    otherCopy(QStringLiteral("delete mixture 2"), s.folder(), s.shown);
    s.closeWithNo(f);

    EXPECT_EQ(text(s.fx.ui.messageTexts()), text({tankform::msg::kSaveChanges}));
    EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
    EXPECT_EQ(text(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]"))),
              text({"Solvent blend A", "Solvent blend C", "Solvent blend D"}));
    EXPECT_EQ(text(s.names(QStringLiteral("components"), QStringLiteral("NAME"), QStringLiteral("[MIX ID], [COMP ID]"))),
              text({"toluene", "ethylbenzene", "hexane", "heptane", "hexane", "heptane", "hexane", "heptane"}));
    auto rs = s.fx.client->openDynaset(QStringLiteral("SELECT [MIX ID], [COMP ID], NAME FROM components WHERE _rowkey = ?"),
                                       {heptaneKey});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toInt(), 2); // Solvent blend C, renumbered by the other copy
    EXPECT_EQ(rs->value(1).toInt(), 2);
    EXPECT_EQ(rs->value(2).toString(), QStringLiteral("heptane"));
    EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
}

// The box names only what the user changed here, by what the user wrote: never a row written
// with the values it held, a row this copy only renumbered, or a component the other copy
// deleted; a row added here is told gone where the other copy deleted it, and left as it saved
// it where it renamed it. The rows afterwards are as the other copy left them, with this copy's
// own changes put back.
TEST(CloseNoOtherCopysRows, TheBoxNamesOnlyWhatTheUserChangedHere)
{
    struct Case {
        const char *what;
        std::function<void(SharedFolder &, tankform::frmTank *)> here;
        const char *otherStep;
        std::function<void(SharedFolder &, tankform::frmTank *)> thenHere;
        QStringList boxes; // after the question
        QStringList mixtures;
        bool asTheOtherCopyLeftThem; // nothing of this copy's stood to put back
        std::function<void(SharedFolder &)> prepare = {}; // the tank's rows before it opens
    };
    const Case cases[] = {
        {"another tab clicked (the tank row written as it was); the other copy saves the tank",
         [](SharedFolder &, tankform::frmTank *f) { f->tabDataEntry->setTab(1); },
         "save another volume",
         {},
         {},
         {"Solvent blend A", "Solvent blend B", "Solvent blend C"},
         true},
        {"a mixture added here; the other copy deletes it and adds its own",
         [](SharedFolder &, tankform::frmTank *f) {
             f->tabDataEntry->setTab(3);
             addMixture(f, QStringLiteral("NEW-1"));
         },
         "rows: delete NEW-1, add B-OWN and save",
         {},
         {QStringLiteral("Mixture NEW-1 was added here and is gone: another program deleted it.")},
         {"Solvent blend A", "Solvent blend B", "Solvent blend C", "B-OWN"},
         true},
        {"a mixture added here; the other copy renames it: it stands, as the other copy saved it",
         [](SharedFolder &, tankform::frmTank *f) {
             f->tabDataEntry->setTab(3);
             addMixture(f, QStringLiteral("NEW-1"));
         },
         "rows: rename NEW-1 and save",
         {},
         {db::notUndoneMessage({QStringLiteral("Mixture NEW-1")})},
         {"Solvent blend A", "Solvent blend B", "Solvent blend C", "NEW-1 renamed elsewhere"},
         true},
        {"Solvent blend B deleted here (C renumbered); the other copy deletes C: B comes back",
         [](SharedFolder &, tankform::frmTank *f) {
             f->tabDataEntry->setTab(3);
             showMixture(f, QStringLiteral("Solvent blend B"));
             UiDriver::click(f->contents->cmdDelete);
         },
         "rows: delete the second mixture",
         {},
         {},
         {"Solvent blend A", "Solvent blend B"},
         false},
        {"mixture 3 shown here; the other copy deletes mixture 1 with its components; Delete Mixture refused here",
         [](SharedFolder &, tankform::frmTank *f) {
             f->tabDataEntry->setTab(3);
             showMixture(f, QStringLiteral("Solvent blend C"));
         },
         "rows: delete the first mixture",
         [](SharedFolder &, tankform::frmTank *f) {
             oxtest::ReportRecorder reported;
             UiDriver::click(f->contents->cmdDelete);
             EXPECT_EQ(toldOfOtherPrograms(reported).size(), 1); // refused, and said so
         },
         {},
         {"Solvent blend B", "Solvent blend C"},
         true,
         [](SharedFolder &s) { // Solvent blend A holds one component
             s.fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = 1 AND [COMP ID] > 1"),
                                  {qlonglong(s.shown)});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder s;
        if (c.prepare)
            c.prepare(s);
        const QStringList otherOpened = storedRowsOf(s.fx, s.other);
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        c.here(s, f);
        otherCopy(QString::fromLatin1(c.otherStep), s.folder(), s.shown);
        const QStringList byTheOtherCopy = storedRowsOf(s.fx, s.shown);
        if (c.thenHere)
            c.thenHere(s, f);
        s.closeWithNo(f, !c.boxes.isEmpty());

        EXPECT_EQ(text(s.fx.ui.messageTexts()), text(QStringList{tankform::msg::kSaveChanges} + c.boxes));
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(text(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]"))),
                  text(c.mixtures));
        if (c.asTheOtherCopyLeftThem) {
            EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(byTheOtherCopy));
        }
        EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
    }
}

// One copy: a tank stored with a gap in its fittings' numbers (1, 2, 4). A fitting's Delete
// renumbers the rest; Close > No brings the tank back exactly, row keys and the gap included,
// with no box but the question.
TEST(CloseNoOtherCopysRows, WithOneCopyATankStoredWithAGapComesBackExactly)
{
    SharedFolder s;
    s.fx.client->execute(QStringLiteral("UPDATE fittings SET [FIT ID] = 4 WHERE ID = ? AND [FIT ID] = 3"), {qlonglong(s.shown)});
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    const QStringList opened = storedRowsOf(s.fx, s.shown);
    editFittings(s.fx, [](tankform::frmrecfit &e) {
        ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Access Hatch"));
        UiDriver::click(e.cmdDelete);
        UiDriver::click(e.cmdClose);
    });
    ASSERT_NE(storedRowsOf(s.fx, s.shown), opened);
    s.closeWithNo(f);
    EXPECT_EQ(text(s.fx.ui.messageTexts()), text({tankform::msg::kSaveChanges}));
    EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(opened));
}

// This copy deletes a mixture; the other copy changes the mixtures. The deleted mixture comes back
// with its components under it where the mixtures stay numbered 1..n (its components judged by
// the mixture they had when the tank opened); where it would leave a gap, nothing of the mixtures
// is put back and the box names what was deleted here.
TEST(CloseNoOtherCopysRows, ADeletedMixtureComesBackOnlyWhereTheMixturesStayNumberedWhole)
{
    const auto deleteMixture = [](tankform::frmTank *f, const QString &name) {
        f->tabDataEntry->setTab(3);
        showMixture(f, name);
        UiDriver::click(f->contents->cmdDelete);
    };
    const QString line = QStringLiteral("%1 was deleted here and is not put back: another program changed the tank's mixtures.");
    const struct {
        const char *what;
        QString deleted;
        const char *otherStep;
        QStringList boxes, mixtures, components;
        QString renamedB = {}; // Solvent blend B's new name, typed here first
    } cases[] = {
        {"Solvent blend B deleted here; the other copy renames Solvent blend A: B comes back",
         QStringLiteral("Solvent blend B"),
         "rows: rename the first mixture and save",
         {},
         {"Renamed elsewhere", "Solvent blend B", "Solvent blend C"},
         {"toluene", "ethylbenzene", "hexane", "heptane", "heptane", "hexane", "toluene", "ethylbenzene", "hexane", "heptane"}},
        {"Solvent blend C deleted here; the other copy deletes Solvent blend A: C as mixture 3 would leave a gap",
         QStringLiteral("Solvent blend C"),
         "rows: delete the first mixture",
         {QStringList{line.arg(QStringLiteral("Mixture Solvent blend C")),
                      line.arg(QStringLiteral("Component hexane of Mixture Solvent blend C")),
                      line.arg(QStringLiteral("Component heptane of Mixture Solvent blend C"))}
              .join(QLatin1Char('\n'))},
         {"Solvent blend B"},
         {"heptane", "hexane", "toluene", "ethylbenzene"}},
        // The rename stays with the rest of the set, named as changed here by the name typed.
        {"Solvent blend B renamed B-HERE and Solvent blend C deleted here; the other copy deletes Solvent blend A",
         QStringLiteral("Solvent blend C"),
         "rows: delete the first mixture",
         {QStringList{QStringLiteral("Mixture B-HERE was changed here and is not put back: another program changed the "
                                     "tank's mixtures."),
                      line.arg(QStringLiteral("Mixture Solvent blend C")),
                      line.arg(QStringLiteral("Component hexane of Mixture Solvent blend C")),
                      line.arg(QStringLiteral("Component heptane of Mixture Solvent blend C"))}
              .join(QLatin1Char('\n'))},
         {"B-HERE"},
         {"heptane", "hexane", "toluene", "ethylbenzene"},
         QStringLiteral("B-HERE")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder s;
        const QStringList otherOpened = storedRowsOf(s.fx, s.other);
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        if (!c.renamedB.isEmpty()) {
            f->tabDataEntry->setTab(3);
            showMixture(f, QStringLiteral("Solvent blend B"));
            oxtest::UiDriver::retype(f->txtMixName, c.renamedB);
            UiDriver::click(f->contents->cmdPrevMix);
        }
        deleteMixture(f, c.deleted);
        otherCopy(QString::fromLatin1(c.otherStep), s.folder(), s.shown);
        const QStringList byTheOtherCopy = storedRowsOf(s.fx, s.shown);
        s.closeWithNo(f, !c.boxes.isEmpty());

        EXPECT_EQ(text(s.fx.ui.messageTexts()), text(QStringList{tankform::msg::kSaveChanges} + c.boxes));
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(text(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]"))),
                  text(c.mixtures));
        EXPECT_EQ(text(s.names(QStringLiteral("components"), QStringLiteral("NAME"), QStringLiteral("[MIX ID], [COMP ID]"))),
                  text(c.components));
        if (!c.boxes.isEmpty()) { // nothing of the mixtures is written
            EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(byTheOtherCopy));
        }
        EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
    }
}

// The other copy adds a row to a set, and this copy then deletes a row before it, which renumbers
// the other copy's row through this copy's connection; this copy also renames a mixture and types
// a Description. Close > No: the deleted row comes back to its number, this copy's renumbering of
// the other copy's row is taken back with the rest (the set numbered 1..n, the other copy's row
// stored as it saved it, under its own mixture), the tank row and the rename are put back, and no
// box but the question. Every row of the tank is as the other copy left it.
TEST(CloseNoOtherCopysRows, ARowDeletedHereComesBackAndTheOtherCopysRowTakesItsOwnNumberAgain)
{
    const struct {
        const char *what;
        // Runs the other copy's step between two readings of the tank's rows.
        std::function<void(SharedFolder &, tankform::frmTank *, const std::function<void(const QString &)> &otherCopyStep)> here;
        QStringList fittings, components;
    } cases[] = {
        {"fitting 2 deleted in the fittings editor the other copy added fitting 4 behind",
         [](SharedFolder &s, tankform::frmTank *f, const auto &otherCopyStep) {
             editFittings(s.fx, [&](tankform::frmrecfit &e) {
                 otherCopyStep(QStringLiteral("sets: add a fitting"));
                 UiDriver::click(e.cmdNext);
                 ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Gauge-Float Well"));
                 UiDriver::click(e.cmdDelete);
                 UiDriver::click(e.cmdClose);
             });
             ASSERT_EQ(text(s.names(QStringLiteral("fittings"), QStringLiteral("FIT_TYPE"), QStringLiteral("[FIT ID]"))),
                       text({"Access Hatch", "Vacuum Breaker", "Ladder Well (36-in. Diam.)"}));
             f->tabDataEntry->setTab(3);
             s.renameFirstMixtureHere(f);
         },
         {"Access Hatch", "Gauge-Float Well", "Vacuum Breaker", "Ladder Well (36-in. Diam.)"},
         {"toluene", "ethylbenzene", "hexane", "heptane", "heptane", "hexane", "toluene", "ethylbenzene", "hexane", "heptane"}},
        {"component 1 of Solvent blend C deleted after the other copy added toluene to it",
         [](SharedFolder &s, tankform::frmTank *f, const auto &otherCopyStep) {
             otherCopyStep(QStringLiteral("rows: add toluene to Solvent blend C"));
             f->tabDataEntry->setTab(3);
             s.renameFirstMixtureHere(f);
             showMixture(f, QStringLiteral("Solvent blend C"));
             editComponents(s.fx, [](tankform::Frmcomponent &e) {
                 ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("hexane"));
                 UiDriver::click(e.cmdDelete);
                 UiDriver::click(e.cmdClose);
             });
         },
         {"Access Hatch", "Gauge-Float Well", "Vacuum Breaker"},
         {"toluene", "ethylbenzene", "hexane", "heptane", "heptane", "hexane", "toluene", "ethylbenzene", "hexane", "heptane",
          "toluene"}},
        {"Solvent blend B deleted (Solvent blend C renumbered), the other copy adds toluene to C, its component 1 deleted",
         [](SharedFolder &s, tankform::frmTank *f, const auto &otherCopyStep) {
             f->tabDataEntry->setTab(3);
             showMixture(f, QStringLiteral("Solvent blend B"));
             UiDriver::click(f->contents->cmdDelete);
             otherCopyStep(QStringLiteral("rows: add toluene to Solvent blend C"));
             showMixture(f, QStringLiteral("Solvent blend C"));
             editComponents(s.fx, [](tankform::Frmcomponent &e) {
                 ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("hexane"));
                 UiDriver::click(e.cmdDelete);
                 UiDriver::click(e.cmdClose);
             });
         },
         {"Access Hatch", "Gauge-Float Well", "Vacuum Breaker"},
         {"toluene", "ethylbenzene", "hexane", "heptane", "heptane", "hexane", "toluene", "ethylbenzene", "hexane", "heptane",
          "toluene"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder s;
        const QStringList otherOpened = storedRowsOf(s.fx, s.other);
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        const QStringList opened = storedRowsOf(s.fx, s.shown);
        QStringList beforeOther, afterOther;
        c.here(s, f, [&](const QString &step) {
            beforeOther = storedRowsOf(s.fx, s.shown);
            otherCopy(step, s.folder(), s.shown);
            afterOther = storedRowsOf(s.fx, s.shown);
        });
        UiDriver::type(f->txtDesc, QStringLiteral("typed here"));
        ASSERT_TRUE(f->UpdateTank());
        ASSERT_NE(beforeOther, afterOther);
        s.closeWithNo(f);

        EXPECT_EQ(text(s.fx.ui.messageTexts()), text({tankform::msg::kSaveChanges}));
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        // Nothing of this copy's stays: every row as opened with the other copy's writes, whose
        // numbers the names below check.
        EXPECT_EQ(text(withoutNumbers(storedRowsOf(s.fx, s.shown))),
                  text(withoutNumbers(withTheOtherCopysWrites(opened, beforeOther, afterOther))));
        EXPECT_EQ(text(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]"))),
                  text({"Solvent blend A", "Solvent blend B", "Solvent blend C"}));
        EXPECT_EQ(text(s.names(QStringLiteral("components"), QStringLiteral("NAME"), QStringLiteral("[MIX ID], [COMP ID]"))),
                  text(c.components));
        EXPECT_EQ(text(s.names(QStringLiteral("fittings"), QStringLiteral("FIT_TYPE"), QStringLiteral("[FIT ID]"))),
                  text(c.fittings));
        EXPECT_EQ(db::nzText(s.fx.value(QStringLiteral("tank"), s.shown, QStringLiteral("DESC"))), QStringLiteral("Generated tank"));
        EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
    }
}

// What the box says of rows the user did not change, or changed in one way: a fittings editor
// moved through without typing, whose rows the other copy then changed and this copy renumbered,
// is named nowhere; fittings deleted here on both sides of the other copy's delete are all put
// back; a fitting that cannot come back is named by its number and type.
TEST(CloseNoOtherCopysRows, TheBoxNamesOnlyRowsTheUserChangedOnceInOneForm)
{
    const struct {
        const char *what;
        std::function<void(SharedFolder &, tankform::frmTank *)> before;
        const char *otherStep;
        std::function<void(SharedFolder &, tankform::frmTank *)> after;
        QStringList boxes; // after the question
        QStringList fittings;
        bool asTheOtherCopyLeftThem;
        std::function<void(SharedFolder &)> prepare = {}; // the tank's rows before it opens
    } cases[] = {
        {"the fittings editor opened and moved through without typing; the other copy changes fitting 2; fitting 1 "
         "deleted here (fitting 2 renumbered)",
         [](SharedFolder &s, tankform::frmTank *) {
             editFittings(s.fx, [](tankform::frmrecfit &e) {
                 UiDriver::click(e.cmdNext);
                 UiDriver::click(e.cmdNext);
                 UiDriver::click(e.cmdClose);
             });
         },
         "rows: change fitting 2's quantity",
         [](SharedFolder &s, tankform::frmTank *) {
             editFittings(s.fx, [](tankform::frmrecfit &e) {
                 ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Access Hatch"));
                 UiDriver::click(e.cmdDelete);
                 UiDriver::click(e.cmdClose);
             });
         },
         {},
         {"Access Hatch", "Gauge-Float Well", "Vacuum Breaker"},
         true},
        {"fitting 1 deleted here, the other copy deletes fitting 1, fitting 1 deleted here again",
         [](SharedFolder &s, tankform::frmTank *) {
             editFittings(s.fx, [](tankform::frmrecfit &e) {
                 ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Access Hatch"));
                 UiDriver::click(e.cmdDelete);
                 UiDriver::click(e.cmdClose);
             });
         },
         "rows: delete fitting 1",
         [](SharedFolder &s, tankform::frmTank *) {
             editFittings(s.fx, [](tankform::frmrecfit &e) {
                 ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Vacuum Breaker"));
                 UiDriver::click(e.cmdDelete);
                 UiDriver::click(e.cmdClose);
             });
         },
         {},
         {"Access Hatch", "Vacuum Breaker", "Roof Leg (EFR Type)"},
         false,
         [](SharedFolder &s) { // a fourth fitting, left when this copy deletes twice
             s.fx.client->execute(QStringLiteral("INSERT INTO fittings (ID, [FIT ID], FIT_TYPE, COVR_TYPE, QUANTITY) VALUES "
                                                 "(?, 4, 'Roof Leg (EFR Type)', 'Adjustable, Pontoon Area, Gasketed', 2)"),
                                  {qlonglong(s.shown)});
         }},
        {"fitting 3 deleted here, the other copy deletes fitting 1: fitting 3 of 2 cannot be",
         [](SharedFolder &s, tankform::frmTank *) {
             editFittings(s.fx, [](tankform::frmrecfit &e) {
                 UiDriver::click(e.cmdNext);
                 UiDriver::click(e.cmdNext);
                 ASSERT_EQ(e.dbcboFitType->text(), QStringLiteral("Vacuum Breaker"));
                 UiDriver::click(e.cmdDelete);
                 UiDriver::click(e.cmdClose);
             });
         },
         "rows: delete fitting 1",
         {},
         {QStringLiteral("Fitting 3 (Vacuum Breaker) was deleted here and is not put back: another program changed the "
                         "tank's fittings.")},
         {"Gauge-Float Well"},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder s;
        if (c.prepare)
            c.prepare(s);
        const QStringList otherOpened = storedRowsOf(s.fx, s.other);
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        const QStringList opened = storedRowsOf(s.fx, s.shown);
        c.before(s, f);
        otherCopy(QString::fromLatin1(c.otherStep), s.folder(), s.shown);
        const QStringList byTheOtherCopy = storedRowsOf(s.fx, s.shown);
        if (c.after)
            c.after(s, f);
        s.closeWithNo(f, !c.boxes.isEmpty());

        EXPECT_EQ(text(s.fx.ui.messageTexts()), text(QStringList{tankform::msg::kSaveChanges} + c.boxes));
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(text(s.names(QStringLiteral("fittings"), QStringLiteral("FIT_TYPE"), QStringLiteral("[FIT ID]"))),
                  text(c.fittings));
        EXPECT_EQ(text(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]"))),
                  text({"Solvent blend A", "Solvent blend B", "Solvent blend C"}));
        if (c.asTheOtherCopyLeftThem) {
            EXPECT_EQ(text(sorted(storedRowsOf(s.fx, s.shown))), text(sorted(byTheOtherCopy)));
        } else { // the fittings as checked above; the rest as opened
            EXPECT_EQ(text(rowsBut(storedRowsOf(s.fx, s.shown), QStringLiteral("fittings"))),
                      text(rowsBut(opened, QStringLiteral("fittings"))));
        }
        EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherOpened));
    }
}
