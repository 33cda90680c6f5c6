// The values the program works out itself (a component's chemical data, its temperature and its
// vapour pressure at it) are rewritten by every copy's Save and load: another copy's plain Save is
// no change of the user's, and no write of this copy is refused for it. This copy showed Solvent
// blend A's components in the component editor (which stores the mixture's temperature with each
// one as it steps Next and Previous); the other copy of the program (a process of its own) opens
// the tank and presses Save, typing nothing. Single, None, Delete All, Copy Speciation Profile,
// Delete Mixture, the amount-unit button and an amount typed here then go through with no box.
// Where the other copy also typed an amount of that mixture, each is still refused.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"


#include <QApplication>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

const QString kPlainSave = QStringLiteral("recalculated: open and Save");
// Toluene's amount typed anew in the other copy's component editor (RefusedChoiceTest's step).
const QString kTyped = QStringLiteral("refused choice: toluene of Solvent blend A to 45");

const QString kChemicalAndSave = QStringLiteral("recalculated: toluene's density changed, then open and Save");

void plainSave(Fixture &fx, long tank)
{
    fx.editFromMenu(tank);
    ASSERT_NE(fx.form(), nullptr);
    UiDriver::click(fx.form()->cmdSave);
    EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    fx.ui.answer(MsgResult::Yes);
    UiDriver::click(fx.form()->cmdClose);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fx.form(), nullptr);
}

const bool kSteps = [] {
    registerOtherCopyStep(kPlainSave, plainSave);
    // The chemical list edited elsewhere: the Save works out the mixture's properties anew.
    registerOtherCopyStep(kChemicalAndSave, [](Fixture &fx, long tank) {
        fx.tankData->execute(QStringLiteral("UPDATE chemical SET L_DENS = 7.5 WHERE NAME = 'toluene'"));
        plainSave(fx, tank);
    });
    return true;
}();

// The rows of `rows` but the components of Solvent blend A (mixture 1 here: storedRowsOf gives
// the table, the row key, then the columns, the component's mixture fifth) and, with `mixtures`,
// the mixture rows.
QStringList besideMixtureA(const QStringList &rows, bool mixtures, bool componentsOfA = true)
{
    QStringList out;
    for (const QString &row : rows) {
        const QString table = row.section(QLatin1Char('|'), 0, 0);
        if (componentsOfA && table == QLatin1String("components") && row.section(QLatin1Char('|'), 4, 4) == QLatin1String("1:1"))
            continue;
        if (mixtures && table == QLatin1String("mixtures"))
            continue;
        out << row;
    }
    return out;
}

// An amount column of Solvent blend A's components, in their order.
QList<double> amountsOfA(Fixture &fx, long tank, const char *column)
{
    QList<double> out;
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT [%1] FROM components WHERE ID = ? AND [MIX ID] = 1 ORDER BY [COMP ID]").arg(QLatin1String(column)),
        {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext())
        out << rs->value(0).toDouble();
    return out;
}

enum Operation { ChooseSingle, ChooseNone, DeleteAll, CopyProfile, DeleteMixture, AmountUnit, TypeAndMove, MovedSingle };

} // namespace

TEST(RecalculatedValuesBesideAnotherCopy, NoWriteIsRefusedForTheOtherCopysRecalculation)
{
    struct Case {
        const char *title;
        Operation operation;
        bool typed; // after its Save the other copy typed toluene's amount anew
        const char *refusal;
        bool chemical = false; // before its Save toluene's density changed in the chemical list
    };
    const Case cases[] = {
        {"Single after a plain Save", ChooseSingle, false, nullptr},
        {"None after a plain Save", ChooseNone, false, nullptr},
        {"Delete All after a plain Save", DeleteAll, false, nullptr},
        {"Copy Speciation Profile after a plain Save", CopyProfile, false, nullptr},
        {"Delete Mixture after a plain Save", DeleteMixture, false, nullptr},
        {"the amount-unit button after a plain Save", AmountUnit, false, nullptr},
        {"an amount typed here, then Next, after a plain Save", TypeAndMove, false, nullptr},
        {"Single after Next and Previous Mixture here, then a plain Save", MovedSingle, false, nullptr},
        {"Single after the chemical list changed and a plain Save", ChooseSingle, false, nullptr, true},
        {"Delete Mixture after the chemical list changed and a plain Save", DeleteMixture, false, nullptr, true},
        {"Single after toluene typed", ChooseSingle, true, "the components of mixture Solvent blend A were not deleted"},
        {"None after toluene typed", ChooseNone, true, "the components of mixture Solvent blend A were not deleted"},
        {"Delete All after toluene typed", DeleteAll, true, "the components of mixture Solvent blend A were not deleted"},
        {"Copy Speciation Profile after toluene typed", CopyProfile, true,
         "the profile was not copied into mixture Solvent blend A"},
        {"Delete Mixture after toluene typed", DeleteMixture, true, "mixture Solvent blend A was not deleted"},
        {"the amount-unit button after toluene typed", AmountUnit, true,
         "the amounts of mixture Solvent blend A were not changed"},
        {"an amount typed here, then Next, after toluene typed", TypeAndMove, true, "your changes were not saved"},
    };
    const QStringList four{QStringLiteral("toluene"), QStringLiteral("ethylbenzene"), QStringLiteral("hexane"),
                           QStringLiteral("heptane")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        SharedFolder s;
        addOtherBlendProfile(*s.fx.tankData);
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
        ASSERT_EQ(componentNames(s.fx, s.shown, 1), four);

        QStringList before; // the tank's rows as the other copy left them (and this copy's editor wrote since)
        oxtest::ReportRecorder reported;
        const auto otherCopysSave = [&] {
            const QStringList here = storedRowsOf(s.fx, s.shown);
            otherCopy(c.chemical ? kChemicalAndSave : kPlainSave, s.folder(), s.shown);
            // The other copy's Save rewrote what this copy's editor stored.
            ASSERT_NE(storedRowsOf(s.fx, s.shown), here);
            if (c.typed)
                otherCopy(kTyped, s.folder(), s.shown);
            before = storedRowsOf(s.fx, s.shown);
            s.fx.ui.clearMessages();
        };
        // This copy's editor on Solvent blend A: Next and Previous store the mixture's temperature
        // with the components shown.
        const auto stepThrough = [](tankform::Frmcomponent &e) {
            ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("toluene"));
            UiDriver::click(e.cmdNext);
            ASSERT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 2 of 4"));
            UiDriver::click(e.cmdPrevious);
            ASSERT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 4"));
        };
        if (c.operation == DeleteAll || c.operation == AmountUnit || c.operation == TypeAndMove) {
            editComponents(s.fx, [&](tankform::Frmcomponent &e) {
                if (c.operation == TypeAndMove) {
                    stepThrough(e);
                    otherCopysSave();
                } else {
                    // Previous stores the temperature over what the other copy's Save wrote.
                    ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("toluene"));
                    UiDriver::click(e.cmdNext);
                    ASSERT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 2 of 4"));
                    otherCopysSave();
                    UiDriver::click(e.cmdPrevious);
                    ASSERT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 1 of 4"));
                    before = storedRowsOf(s.fx, s.shown);
                }
                if (c.operation == DeleteAll) {
                    UiDriver::click(e.cmdDeleteAll);
                    if (!c.refusal) {
                        // The editor's empty first row is left, which Close asks about and Delete
                        // takes away, closing the editor.
                        EXPECT_EQ(componentNames(s.fx, s.shown, 1), QStringList{QString()});
                        s.fx.ui.answer(MsgResult::OK);
                        UiDriver::click(e.cmdClose);
                        UiDriver::click(e.cmdDelete);
                        return;
                    }
                } else if (c.operation == TypeAndMove) {
                    UiDriver::retype(e.txtPercent, QStringLiteral("30"));
                    UiDriver::click(e.cmdNext);
                    EXPECT_EQ(e.lblCompXofX->text(), c.refusal ? QStringLiteral("Component 1 of 4")
                                                               : QStringLiteral("Component 2 of 4"));
                    if (c.refusal)
                        s.fx.ui.answer(MsgResult::OK); // Close tells it again, and drops the edit
                } else {
                    const QString caption = e.cmdRelative->text();
                    UiDriver::click(e.cmdRelative);
                    EXPECT_EQ(e.cmdRelative->text(), c.refusal ? caption : QStringLiteral("Use Percent of Weight"));
                }
                UiDriver::click(e.cmdClose);
            });
        } else {
            editComponents(s.fx, [&](tankform::Frmcomponent &e) {
                stepThrough(e);
                UiDriver::click(e.cmdClose);
            });
            if (c.operation == MovedSingle) {
                UiDriver::click(f->contents->cmdNextMix);
                UiDriver::click(f->contents->cmdPrevMix);
                ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
            }
            otherCopysSave();
            switch (c.operation) {
            case MovedSingle:
            case ChooseSingle:
                UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
                break;
            case ChooseNone:
                UiDriver::select(f->contents->cboSpecOpt, QStringLiteral("None"));
                break;
            case CopyProfile:
                copyOtherBlend(s.fx, f);
                break;
            case DeleteMixture:
                UiDriver::click(f->contents->cmdDelete);
                break;
            default:
                break;
            }
        }

        const QStringList after = storedRowsOf(s.fx, s.shown);
        if (c.refusal) {
            // The component's own refusal names it; every other names the tank.
            const QString record = c.operation == TypeAndMove ? QStringLiteral("Component toluene") : QStringLiteral("Tank SHOWN");
            EXPECT_EQ(toldOfOtherPrograms(reported), QStringList{changedElsewhere(record, QString::fromLatin1(c.refusal))});
            EXPECT_EQ(reported.errors.size(), 1u);
            // Every row under its key with the values the other copy left.
            EXPECT_EQ(text(after), text(before));
        } else {
            EXPECT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
            // No box but the one the editor's empty first row asks at Close, after Delete All.
            EXPECT_EQ(s.fx.ui.messageTexts().size(), c.operation == DeleteAll ? 1 : 0) << text(s.fx.ui.messageTexts());
            switch (c.operation) {
            case ChooseSingle:
            case MovedSingle:
            case ChooseNone:
            case DeleteAll:
                EXPECT_EQ(componentNames(s.fx, s.shown, 1), QStringList());
                break;
            case CopyProfile:
                EXPECT_EQ(componentNames(s.fx, s.shown, 1),
                          (QStringList{QStringLiteral("heptane"), QStringLiteral("ethylbenzene")}));
                break;
            case DeleteMixture:
                EXPECT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")),
                          (QStringList{QStringLiteral("Solvent blend B"), QStringLiteral("Solvent blend C")}));
                break;
            case AmountUnit:
                // The percents cleared on each of the four; nothing else of them written.
                EXPECT_EQ(componentNames(s.fx, s.shown, 1), four);
                EXPECT_EQ(amountsOfA(s.fx, s.shown, "WT_FRACT"), QList<double>(4, 0.0));
                break;
            case TypeAndMove:
                EXPECT_EQ(componentNames(s.fx, s.shown, 1), four);
                EXPECT_EQ(amountsOfA(s.fx, s.shown, "WT_FRACT").value(0), 30.0);
                break;
            }
            if (c.operation == DeleteMixture) {
                // The others' rows under their keys, numbered anew.
                EXPECT_EQ(text(withoutNumbers(besideMixtureA(after, true, false))),
                          text(withoutNumbers(besideMixtureA(before, true))));
            } else {
                // Every row but Solvent blend A's components as the other copy left it, under its key.
                EXPECT_EQ(text(besideMixtureA(after, false)), text(besideMixtureA(before, false)));
            }
        }
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
        s.fx.form()->closeDecided = true;
        s.fx.form()->unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
