// A "Typical" floating-roof tank holds its typical set: opening it builds the same set again, which
// writes nothing. After another copy of the program (a process of its own, through its menus)
// opened and closed the tank, this copy's writes that replace the fittings as it showed them (the
// fittings editor's Delete All, Copy Data's Tank Data, a choice on the physical tab, and the Save,
// whose reload of an external roof's tank builds the set again) go through with no box. After the
// other copy typed a quantity into its fittings editor, each is refused naming the tank and the
// other copy's fittings stand under their keys. The tank after the shown one is never touched.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"
#include "TypicalSets.h"

#include "tankform/rules/Messages.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

const QString kOpenedAndClosed = QStringLiteral("typical set: opened and closed");
// Registered with the choices' tests: the first fitting's quantity typed to 3, the editor closed.
const QString kQuantityTyped = QStringLiteral("choice replacing fittings: fitting 1 to 3");

const bool kSteps = registerOtherCopyStep(kOpenedAndClosed, [](Fixture &fx, long tank) {
    fx.editFromMenu(tank);
    ASSERT_NE(fx.form(), nullptr);
    fx.closeWith(MsgResult::Yes);
    EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
    EXPECT_EQ(fx.form(), nullptr);
});

// The hidden row keys of a tank's fittings, in key order.
QList<qlonglong> fittingKeys(Fixture &fx, long tank)
{
    QList<qlonglong> keys;
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT _rowkey FROM fittings WHERE ID = ? ORDER BY _rowkey"),
                                     {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext())
        keys << rs->value(0).toLongLong();
    return keys;
}

const QString kEmptyRowBox =
    QStringLiteral("This fitting must have a type and status.  Delete this fitting if you do not wish to save it.");

enum class Write { DeleteAll, CopyTankData, Choice, Save };

struct Case {
    const char *title;
    int type;
    Write write;
    const char *notDone; // the words of its refusal after the other copy typed a quantity
};

const Case kCases[] = {
    {"internal, Delete All", kInternal, Write::DeleteAll, "its fittings were not deleted"},
    {"external, Delete All", kExternal, Write::DeleteAll, "its fittings were not deleted"},
    {"internal, Copy Data's Tank Data", kInternal, Write::CopyTankData, "nothing was copied"},
    {"external, Copy Data's Tank Data", kExternal, Write::CopyTankData, "nothing was copied"},
    {"internal, deck type", kInternal, Write::Choice, "its typical fittings were not set"},
    {"external, roof type", kExternal, Write::Choice, "its typical fittings were not set"},
    {"external, Save", kExternal, Write::Save, "its typical fittings were not set"},
};

// The shown tank "Typical", in the reference data's typical sets; the external set's gauge-float
// well only with a mechanical shoe, so that each set has an input selected after its category.
TwoTanks typicalTanks(int type)
{
    return TwoTanks(type, [](TwoTanks &t) {
        typicalSets(t);
        t.fx.tankData->execute(QStringLiteral("UPDATE fitting SET P_SEAL = True WHERE FIT_TYPE = 'Gauge-Float Well'"));
        t.fx.client->execute(QStringLiteral("UPDATE tank SET FITTING = 'Typical' WHERE ID = ?"), {qlonglong(t.shown)});
    });
}

// The write, as the user makes it, with the other copy's step (`others`) before it: for Delete All
// while the fittings editor is open, as what the editor shows is what Delete All deletes. Returns
// the shown tank's fittings it leaves where it goes through.
QStringList write(TwoTanks &t, tankform::frmTank *f, const Case &c, const std::function<void()> &others)
{
    switch (c.write) {
    case Write::DeleteAll:
        inFittingsEditor(t.fx, [&](tankform::frmrecfit &e) {
            others();
            t.fx.ui.clearMessages();
            UiDriver::click(e.cmdDeleteAll);
            if (t.fx.count(QStringLiteral("fittings"), t.shown) == 1) {
                // Deleted: the editor's empty first row is left, which Close asks about and Delete
                // takes away, closing the editor.
                t.fx.ui.answer(MsgResult::OK);
                UiDriver::click(e.cmdClose);
                UiDriver::click(e.cmdDelete);
            } else {
                UiDriver::click(e.cmdClose);
            }
        });
        return {};
    case Write::CopyTankData: {
        others();
        t.fx.ui.clearMessages();
        const QStringList copied = t.fx.fits(t.next);
        EXPECT_TRUE(copyDataFrom(t.fx, f, t.next, &tankform::FrmCopyData::optTankData));
        return copied;
    }
    case Write::Choice: {
        const bool internal = c.type == kInternal;
        const QStringList set =
            internal ? internalSet(t.fx, "Welded", false, 50) : externalSet(t.fx, "Double Deck", "Mechanical Shoe", 100);
        others();
        t.fx.ui.clearMessages();
        f->tabDataEntry->setTab(1);
        UiDriver::select(f->physical->combo(internal ? QStringLiteral("cboDeckTypeIT") : QStringLiteral("cboRfTypET")),
                         internal ? QStringLiteral("Welded") : QStringLiteral("Double Deck"));
        return set;
    }
    case Write::Save: {
        others();
        t.fx.ui.clearMessages();
        const QStringList kept = t.fx.fits(t.shown);
        UiDriver::click(f->cmdSave);
        EXPECT_NE(t.fx.form(), nullptr); // the Save shows the tank anew
        return kept;
    }
    }
    return {};
}

} // namespace

TEST(TypicalSetOpenedElsewhere, TheWritesThatReplaceItGoThroughAndTheOtherCopysQuantityStillCounts)
{
    for (const Case &c : kCases) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, the other copy %2")
                             .arg(QString::fromLatin1(c.title),
                                  typed ? QStringLiteral("typed a quantity") : QStringLiteral("opened and closed the tank"))
                             .toStdString());
            TwoTanks t = typicalTanks(c.type);
            const QStringList typicalSet = storedSet(t.fx, c.type);
            t.fx.editFromMenu(t.shown);
            tankform::frmTank *f = t.fx.form();
            ASSERT_NE(f, nullptr);
            // The opening gave the tank its set; it is the one this copy shows.
            ASSERT_EQ(text(t.fx.fits(t.shown)), text(typicalSet));
            const QList<qlonglong> keysShown = fittingKeys(t.fx, t.shown);

            QStringList leftByTheOtherCopy;
            QList<qlonglong> keysLeft;
            oxtest::ReportRecorder reported;
            const QStringList through = write(t, f, c, [&] {
                otherCopy(typed ? kQuantityTyped : kOpenedAndClosed, t.folder(), t.shown);
                leftByTheOtherCopy = t.fx.fits(t.shown);
                keysLeft = fittingKeys(t.fx, t.shown);
                if (typed) {
                    EXPECT_TRUE(leftByTheOtherCopy.value(0).endsWith(QLatin1String(":3"))) << text(leftByTheOtherCopy);
                } else {
                    // Its opening wrote nothing: the set stands under the keys this copy showed.
                    EXPECT_EQ(fittingKeys(t.fx, t.shown), keysShown);
                    EXPECT_EQ(text(leftByTheOtherCopy), text(typicalSet));
                }
            });
            if (typed) {
                EXPECT_EQ(toldOfOtherPrograms(reported),
                          QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"), QString::fromLatin1(c.notDone))});
                EXPECT_EQ(reported.errors.size(), 1u);
                EXPECT_EQ(text(t.fx.fits(t.shown)), text(leftByTheOtherCopy));
                EXPECT_EQ(fittingKeys(t.fx, t.shown), keysLeft);
            } else {
                EXPECT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
                // Delete All's empty first row, asked about as the editor closes, is all.
                EXPECT_EQ(t.fx.ui.messageTexts(),
                          c.write == Write::DeleteAll ? QStringList{kEmptyRowBox} : QStringList());
                EXPECT_EQ(text(t.fx.fits(t.shown)), text(through));
                if (c.write == Write::Save) {
                    EXPECT_EQ(fittingKeys(t.fx, t.shown), keysShown);
                }
            }
            EXPECT_EQ(numberingFaults(t.fx, t.shown), "");
            EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
        }
    }
}
