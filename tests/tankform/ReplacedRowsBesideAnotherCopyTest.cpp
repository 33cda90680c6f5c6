// Writes that put other rows in place of the shown tank's, or delete a set of them: Copy Data
// (Tank Data: the tank row and its fittings; Liquid Data: the mixtures with their components; All
// Data: both) and the fittings editor's Delete All. Where the other copy of the program (a process
// of its own, through its forms) added, deleted or changed a row of what the write replaces since
// this copy showed it, the write is refused whole, naming the tank, and the other copy's rows stand
// under their keys. A set the write leaves alone is no reason, nor are this copy's own writes.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tankform/rules/Messages.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// The hidden row keys of a tank's rows of a table, in key order.
QList<qlonglong> rowKeys(Fixture &fx, const QString &table, long tank)
{
    QList<qlonglong> keys;
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT _rowkey FROM [%1] WHERE ID = ? ORDER BY _rowkey").arg(table),
                                     {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext())
        keys << rs->value(0).toLongLong();
    return keys;
}

// Add on the Contents tab, then a single chemical picked from the Organic Liquids.
void addSingleMixture(tankform::frmTank *f, const QString &chemical)
{
    f->tabDataEntry->setTab(3);
    UiDriver::click(f->contents->cmdAdd);
    UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
    UiDriver::select(f->contents->cboChemCat, QStringLiteral("Organic Liquids"));
    UiDriver::select(f->contents->dbcboChemName, chemical);
}

// The other copy's step: the tank opened, a mixture of toluene added, Save, Close > Yes.
const bool kSteps = registerOtherCopyStep(QStringLiteral("copy data: add mixture toluene"), [](Fixture &fx, long tank) {
    fx.editFromMenu(tank);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    addSingleMixture(f, QStringLiteral("toluene"));
    UiDriver::click(f->cmdSave);
    fx.closeWith(MsgResult::Yes);
    EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
    EXPECT_EQ(fx.form(), nullptr);
});

using Choice = ui::OptionButton *tankform::FrmCopyData::*;

} // namespace

TEST(ReplacedRowsBesideAnotherCopy, CopyDataIsRefusedWholeWhereTheOtherCopyChangedWhatItReplaces)
{
    struct Case {
        const char *title;
        Choice choice;
        bool liquid, tank; // what the choice replaces
        // The other copy's step, or this copy's own writes (none: `here`).
        const char *otherCopy;
        std::function<void(SharedFolder &, tankform::frmTank *)> here;
        bool sourceWithoutFittings; // the tank copied from has none: the shown tank's stay
        bool refused;
    };
    const Choice liquid = &tankform::FrmCopyData::optLiquidData;
    const Choice tank = &tankform::FrmCopyData::optTankData;
    const Choice all = &tankform::FrmCopyData::optAllData;
    const Case cases[] = {
        {"Liquid Data, the other copy added a mixture", liquid, true, false, "copy data: add mixture toluene", {}, false, true},
        {"Liquid Data, the other copy deleted a component", liquid, true, false, "renumbered: delete component 1", {},
         false, true},
        {"All Data, the other copy added a mixture", all, true, true, "copy data: add mixture toluene", {}, false, true},
        {"Tank Data, the other copy added a fitting", tank, false, true, "sets: add a fitting", {}, false, true},
        {"Tank Data from a tank without fittings, the other copy added a fitting", tank, false, true,
         "sets: add a fitting", {}, true, false},
        {"Tank Data, the other copy added a mixture", tank, false, true, "copy data: add mixture toluene", {}, false,
         false},
        {"Liquid Data, this copy added a mixture and a fitting", liquid, true, false, nullptr,
         [](SharedFolder &s, tankform::frmTank *f) {
             addSingleMixture(f, QStringLiteral("toluene"));
             UiDriver::click(f->cmdSave);
             editFittings(s.fx, [](tankform::frmrecfit &e) {
                 UiDriver::click(e.cmdAdd);
                 UiDriver::select(e.dbcboFitType, QStringLiteral("Ladder Well (36-in. Diam.)"));
                 UiDriver::select(e.cboStatus, QStringLiteral("Sliding cover, gasketed"));
                 UiDriver::retype(e.txtQuantity, QStringLiteral("2"));
                 UiDriver::click(e.cmdClose);
             });
         },
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        SharedFolder s;
        if (c.sourceWithoutFittings) {
            s.fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(s.other)});
            s.otherBefore = s.fx.tankState(s.other);
        }
        s.open();
        ASSERT_NE(s.fx.form(), nullptr);
        if (c.otherCopy)
            otherCopy(QString::fromLatin1(c.otherCopy), s.folder(), s.shown);
        else
            c.here(s, s.fx.form());
        tankform::frmTank *f = s.fx.form();
        ASSERT_NE(f, nullptr);
        const auto before = s.fx.tankState(s.shown);
        const QList<qlonglong> mixtureKeys = rowKeys(s.fx, QStringLiteral("mixtures"), s.shown);
        const QList<qlonglong> fittingKeys = rowKeys(s.fx, QStringLiteral("fittings"), s.shown);
        s.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        EXPECT_TRUE(copyDataFrom(s.fx, f, s.other, c.choice));
        const auto after = s.fx.tankState(s.shown);
        if (c.refused) {
            EXPECT_EQ(toldOfOtherPrograms(reported),
                      QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"), QStringLiteral("nothing was copied"))});
            EXPECT_EQ(reported.errors.size(), 1u);
            EXPECT_EQ(after, before);
            EXPECT_EQ(rowKeys(s.fx, QStringLiteral("mixtures"), s.shown), mixtureKeys);
            EXPECT_EQ(rowKeys(s.fx, QStringLiteral("fittings"), s.shown), fittingKeys);
        } else {
            EXPECT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
            EXPECT_EQ(s.fx.ui.messageTexts(), QStringList());
            // What the choice replaces is the other tank's; the rest stands under its keys.
            for (const Table table : {Mixtures, Components}) {
                if (c.liquid) {
                    EXPECT_EQ(after[table].size(), s.otherBefore[table].size()) << table;
                } else {
                    EXPECT_EQ(after[table], before[table]) << table;
                }
            }
            if (!c.liquid) {
                EXPECT_EQ(rowKeys(s.fx, QStringLiteral("mixtures"), s.shown), mixtureKeys);
            }
            if (c.tank && !c.sourceWithoutFittings) {
                EXPECT_EQ(after[Fittings].size(), s.otherBefore[Fittings].size());
            } else {
                EXPECT_EQ(after[Fittings], before[Fittings]);
            }
        }
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
    }
}

// Delete All in the fittings editor, which this copy opened on the tank shown: the other copy adds
// a fitting while the editor is open (refused, naming the tank: the new fitting stands), or before
// it opened (the editor showed it: every fitting goes).
TEST(ReplacedRowsBesideAnotherCopy, DeleteAllFittingsIsRefusedWhereTheOtherCopyAddedOneUnseen)
{
    for (const bool whileOpen : {true, false}) {
        SCOPED_TRACE(whileOpen ? "added while the editor is open" : "added before the editor opened");
        SharedFolder s;
        s.open();
        ASSERT_NE(s.fx.form(), nullptr);
        if (!whileOpen)
            otherCopy(QStringLiteral("sets: add a fitting"), s.folder(), s.shown);
        std::vector<std::vector<QVariantList>> before;
        QList<qlonglong> fittingKeys;
        oxtest::ReportRecorder reported;
        editFittings(s.fx, [&](tankform::frmrecfit &e) {
            if (whileOpen)
                otherCopy(QStringLiteral("sets: add a fitting"), s.folder(), s.shown);
            before = s.fx.tankState(s.shown);
            fittingKeys = rowKeys(s.fx, QStringLiteral("fittings"), s.shown);
            ASSERT_EQ(fittingKeys.size(), 4);
            UiDriver::click(e.cmdDeleteAll);
            if (!whileOpen) {
                // Deleted: the editor's empty first row is left, which Close asks about and
                // Delete takes away, closing the editor.
                EXPECT_EQ(s.fx.count(QStringLiteral("fittings"), s.shown), 1);
                s.fx.ui.answer(MsgResult::OK);
                UiDriver::click(e.cmdClose);
                UiDriver::click(e.cmdDelete);
            } else {
                UiDriver::click(e.cmdClose);
            }
        });
        const auto after = s.fx.tankState(s.shown);
        if (whileOpen) {
            EXPECT_EQ(toldOfOtherPrograms(reported),
                      QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"), QStringLiteral("its fittings were not deleted"))});
            EXPECT_EQ(after, before);
            EXPECT_EQ(rowKeys(s.fx, QStringLiteral("fittings"), s.shown), fittingKeys);
        } else {
            EXPECT_EQ(toldOfOtherPrograms(reported), QStringList());
            EXPECT_TRUE(after[Fittings].empty());
        }
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
    }
}

// Writes that replace or delete one mixture's components: the component editor's Delete All,
// Copy Speciation Profile, Delete Mixture, "Single" chosen as the mixture's composition and
// "None" as its option, on Solvent blend C, A or B, or on a mixture Add Mixture gave the tank
// after the other copy's write. The other copy adds toluene to Solvent blend C after this copy
// showed it (for Delete All: while the editor is open, or before it opened, when the editor
// showed it). Refused, naming the tank, where the write would take toluene: it stands under its
// key. A change to another mixture's components is no reason.
TEST(ReplacedRowsBesideAnotherCopy, AMixturesComponentsAreNotReplacedWhereTheOtherCopyAddedOneUnseen)
{
    enum Operation { DeleteAll, CopyProfile, DeleteMixture, ChooseSingle, ChooseNone };
    struct Case {
        const char *title;
        Operation operation;
        const char *mixture; // the one shown; none: a mixture added here
        bool beforeTheEditor; // Delete All: the other copy's add before the editor opened
        const char *refusal;  // what was not done, or none
    };
    const Case cases[] = {
        {"Delete All on C, added to C while the editor is open", DeleteAll, "Solvent blend C", false,
         "the components of mixture Solvent blend C were not deleted"},
        {"Delete All on C, added to C before the editor opened", DeleteAll, "Solvent blend C", true, nullptr},
        {"Delete All on A, added to C", DeleteAll, "Solvent blend A", false, nullptr},
        {"Copy Speciation Profile into C, added to C", CopyProfile, "Solvent blend C", false,
         "the profile was not copied into mixture Solvent blend C"},
        {"Copy Speciation Profile into A, added to C", CopyProfile, "Solvent blend A", false, nullptr},
        {"Delete Mixture C, added to C", DeleteMixture, "Solvent blend C", false, "mixture Solvent blend C was not deleted"},
        {"Delete Mixture A, added to C", DeleteMixture, "Solvent blend A", false, nullptr},
        {"Delete Mixture B, added to C", DeleteMixture, "Solvent blend B", false, nullptr},
        {"Single chosen for C, added to C", ChooseSingle, "Solvent blend C", false,
         "the components of mixture Solvent blend C were not deleted"},
        {"Single chosen for A, added to C", ChooseSingle, "Solvent blend A", false, nullptr},
        {"Single chosen for a mixture added here, added to C", ChooseSingle, nullptr, false, nullptr},
        {"None chosen for C, added to C", ChooseNone, "Solvent blend C", false,
         "the components of mixture Solvent blend C were not deleted"},
        {"None chosen for A, added to C", ChooseNone, "Solvent blend A", false, nullptr},
    };
    const QStringList mixtureNames{QStringLiteral("Solvent blend A"), QStringLiteral("Solvent blend B"),
                                   QStringLiteral("Solvent blend C")};
    const QString addToC = QStringLiteral("rows: add toluene to Solvent blend C");
    const QStringList cWithToluene{QStringLiteral("hexane"), QStringLiteral("heptane"), QStringLiteral("toluene")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        SharedFolder s;
        addOtherBlendProfile(*s.fx.tankData);
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        if (c.mixture)
            showMixture(f, QString::fromLatin1(c.mixture));
        // Mixture 4 is the one added here.
        const int shownMix = c.mixture ? int(mixtureNames.indexOf(QString::fromLatin1(c.mixture))) + 1 : 4;
        if (c.operation != DeleteAll || c.beforeTheEditor)
            otherCopy(addToC, s.folder(), s.shown);
        if (!c.mixture) {
            UiDriver::click(f->contents->cmdAdd);
            ASSERT_EQ(f->contents->lblMixtureXofX->text(), QStringLiteral("Mixture 4 of 4"));
        }

        std::vector<std::vector<QVariantList>> before;
        QList<qlonglong> componentKeys;
        const auto takeBefore = [&] {
            ASSERT_EQ(componentNames(s.fx, s.shown, 3), cWithToluene);
            before = s.fx.tankState(s.shown);
            componentKeys = rowKeys(s.fx, QStringLiteral("components"), s.shown);
        };
        oxtest::ReportRecorder reported;
        switch (c.operation) {
        case DeleteAll:
            editComponents(s.fx, [&](tankform::Frmcomponent &e) {
                if (!c.beforeTheEditor)
                    otherCopy(addToC, s.folder(), s.shown);
                takeBefore();
                UiDriver::click(e.cmdDeleteAll);
                if (!c.refusal) {
                    // Deleted: the editor's empty first row is left, which Close asks about and
                    // Delete takes away, closing the editor.
                    EXPECT_EQ(componentNames(s.fx, s.shown, shownMix), QStringList{QString()});
                    s.fx.ui.answer(MsgResult::OK);
                    UiDriver::click(e.cmdClose);
                    UiDriver::click(e.cmdDelete);
                } else {
                    UiDriver::click(e.cmdClose);
                }
            });
            break;
        case CopyProfile:
            takeBefore();
            copyOtherBlend(s.fx, f);
            break;
        case DeleteMixture:
            takeBefore();
            UiDriver::click(f->contents->cmdDelete);
            break;
        case ChooseSingle:
            takeBefore();
            UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
            break;
        case ChooseNone:
            takeBefore();
            UiDriver::select(f->contents->cboSpecOpt, QStringLiteral("None"));
            break;
        }
        if (c.refusal) {
            EXPECT_EQ(toldOfOtherPrograms(reported),
                      QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"), QString::fromLatin1(c.refusal))});
            EXPECT_EQ(reported.errors.size(), 1u);
            EXPECT_EQ(s.fx.tankState(s.shown), before);
            EXPECT_EQ(rowKeys(s.fx, QStringLiteral("components"), s.shown), componentKeys);
        } else {
            EXPECT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
            // What the operation replaced or deleted, and Solvent blend C with the other copy's toluene.
            const QStringList shownNow = componentNames(s.fx, s.shown, shownMix);
            switch (c.operation) {
            case DeleteAll:
            case ChooseSingle:
            case ChooseNone:
                EXPECT_EQ(shownNow, QStringList());
                break;
            case CopyProfile:
                EXPECT_EQ(shownNow, (QStringList{QStringLiteral("heptane"), QStringLiteral("ethylbenzene")}));
                break;
            case DeleteMixture: {
                QStringList left = mixtureNames;
                left.removeAt(shownMix - 1);
                EXPECT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")), left);
                break;
            }
            }
            if (shownMix != 3) {
                EXPECT_EQ(componentNames(s.fx, s.shown, c.operation == DeleteMixture ? 2 : 3), cWithToluene);
            }
        }
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
    }
}
