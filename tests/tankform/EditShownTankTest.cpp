// Data > Tanks > Edit Record on the tank the form already shows, with edits pending in it, asks
// what Close asks: Yes saves them into that tank, No drops them, Cancel keeps the form as it is.
// Whatever the answer, no other tank's row and no other mixture takes them.
#include "TankFormFixture.h"

#include "tankform/contents/ContentsTab.h"
#include "tankform/rules/Messages.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiPrint.h"

#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

const QString kTank = QStringLiteral("tank");

// A tank's rows in the four tables as text, so that a difference shows readably.
QString stateText(Fixture &fx, long id)
{
    QStringList out;
    for (const auto &table : fx.tankState(id))
        for (const QVariantList &row : table) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
    return out.join(QLatin1Char('\n'));
}

// Two stored tanks, "RESTORED-1" (Description "r1") and "RESTORED-2" ("r2"), whose first mixture
// is speciated in part under a name that is no chemical, so its vapour pressure is typed.
struct TwoTanks {
    explicit TwoTanks(Fixture &fx) : first(fx.addTank(0, QStringLiteral("RESTORED-1"))), second(fx.addTank(0, QStringLiteral("RESTORED-2")))
    {
        for (auto [id, desc] : {std::pair{first, "r1"}, std::pair{second, "r2"}}) {
            fx.client->execute(QStringLiteral("UPDATE tank SET [DESC] = ? WHERE ID = ?"),
                               {QString::fromLatin1(desc), qlonglong(id)});
            fx.client->execute(QStringLiteral("UPDATE mixtures SET SPEC_OPT = 'Partial Speciation' WHERE ID = ?"),
                               {qlonglong(id)});
        }
    }
    long first, second;
};

TEST(EditingTheShownTank, AsksWhatCloseAsksAndTouchesNoOtherTank)
{
    struct Case {
        MsgResult answer;
        const char *storedDesc; // tank 2's Description in the file afterwards
        bool formKeepsTheEdit;  // Cancel: the same form, its edits still pending
    };
    const Case cases[] = {
        {MsgResult::Yes, "r2Q", false},
        {MsgResult::No, "r2", false},
        {MsgResult::Cancel, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        Fixture fx;
        oxtest::ReportRecorder errors;
        const TwoTanks t(fx);
        fx.open(t.second);
        tankform::frmTank *shown = fx.form();
        ASSERT_NE(shown, nullptr);
        const QString firstBefore = stateText(fx, t.first);
        const QString secondOpened = stateText(fx, t.second); // as its opening computed it

        UiDriver::type(shown->txtDesc, QStringLiteral("r2Q"));
        shown->tabDataEntry->setTab(3);
        ASSERT_TRUE(shown->contents->txtVPPartial->isEnabled());
        UiDriver::type(shown->contents->txtVPPartial, QStringLiteral("1.9"));
        // Moving between tabs wrote the tank row already (Close > No undoes that).
        const QString secondAsked = stateText(fx, t.second);

        fx.ui.answer(c.answer);
        fx.editFromMenu(t.second);
        EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
        EXPECT_TRUE(errors.errors.empty());

        EXPECT_EQ(stateText(fx, t.first), firstBefore);
        if (c.answer == MsgResult::Yes) {
            EXPECT_EQ(fx.value(kTank, t.second, QStringLiteral("DESC")).toString(), QStringLiteral("r2Q"));
            EXPECT_DOUBLE_EQ(fx.value(QStringLiteral("mixtures"), t.second, QStringLiteral("VP"),
                                      QStringLiteral("AND [MIX ID] = 1"))
                                 .toDouble(),
                             1.9);
        } else if (c.answer == MsgResult::No) {
            EXPECT_EQ(stateText(fx, t.second), secondOpened);
        } else {
            EXPECT_EQ(stateText(fx, t.second), secondAsked);
        }

        ASSERT_NE(fx.form(), nullptr);
        EXPECT_EQ(fx.form()->tankId(), t.second);
        EXPECT_EQ(fx.form() == shown, c.formKeepsTheEdit);
        EXPECT_EQ(fx.form()->txtDesc->text(), c.storedDesc ? QString::fromLatin1(c.storedDesc) : QStringLiteral("r2Q"));
        if (c.formKeepsTheEdit) {
            EXPECT_EQ(fx.form()->contents->txtVPPartial->text(), QStringLiteral("1.9"));
        }
    }
}

} // namespace
