// A new tank whose first save stopped at the duplicate identification warning was never saved.
// Leaving it by opening another tank (Data > Tanks > Edit Record, or a new record), or choosing
// it again in Edit Record, asks what Close asks: Yes saves it, No removes every row of it,
// Cancel keeps it in the form.
#include "TankFormFixture.h"

#include "tankform/rules/Messages.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace tanktest;
using ui::MsgResult;

namespace {

const QStringList kTables = {QStringLiteral("tank"), QStringLiteral("mixtures"), QStringLiteral("fittings"),
                             QStringLiteral("components")};

// Tank 1, stored, and a new tank that took its identification, stopped at the warning and shown
// again still new, with the identification extended.
struct NeverSaved {
    explicit NeverSaved(Fixture &fx)
        : other(fx.addTank(1, QStringLiteral("Tank 1"))), id(fx.newTankStoppedAtTheWarning(QStringLiteral("Tank 1")))
    {
        EXPECT_EQ(fx.ui.lastMessage(), tankform::msg::kNotUnique);
        EXPECT_TRUE(fx.form() && fx.form()->isNewRecord() && fx.form()->txtUserID->text() == QStringLiteral("Tank 11"));
        fx.ui.clearMessages();
    }
    long other, id;
};

// Edit Record, whether it chooses the other tank or the new one again: its pending
// identification never renames the other tank.
TEST(LeavingANeverSavedTank, EditRecordAsksWhatCloseAsks)
{
    enum class Shown { None, Other, Itself };
    struct Case {
        bool itself;        // the new tank chosen again, not the other one
        MsgResult answer;
        bool kept;          // the new tank's rows stay
        Shown shown;        // what the form shows afterwards
        const char *userId; // the new tank's stored identification
    };
    const Case cases[] = {
        {false, MsgResult::Yes, true, Shown::Other, "Tank 11"},
        {false, MsgResult::No, false, Shown::Other, nullptr},
        {false, MsgResult::Cancel, true, Shown::Itself, "Tank 1"},
        {true, MsgResult::Yes, true, Shown::Itself, "Tank 11"},
        {true, MsgResult::No, false, Shown::None, nullptr},
        {true, MsgResult::Cancel, true, Shown::Itself, "Tank 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("itself %1, answer %2").arg(c.itself).arg(int(c.answer)).toStdString());
        Fixture fx;
        oxtest::ReportRecorder errors;
        const NeverSaved t(fx);
        ASSERT_NE(fx.form(), nullptr);
        if (c.itself)
            oxtest::UiDriver::type(fx.form()->txtDesc, QStringLiteral("New one"));
        const auto otherBefore = fx.tankState(t.other);

        fx.ui.answer(c.answer);
        fx.editFromMenu(c.itself ? t.id : t.other);
        EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
        EXPECT_TRUE(errors.errors.empty());
        // The new tank has its tank row and its first mixture; no fittings, no components yet.
        for (const QString &table : kTables) {
            const bool expected = c.kept && (table == QLatin1String("tank") || table == QLatin1String("mixtures"));
            EXPECT_EQ(fx.count(table, t.id) > 0, expected) << table.toStdString();
        }
        if (c.kept) {
            EXPECT_EQ(fx.value(QStringLiteral("tank"), t.id, QStringLiteral("USER ID")).toString(),
                      QString::fromLatin1(c.userId));
        }
        if (c.shown == Shown::Other) {
            EXPECT_EQ(fx.rows(QStringLiteral("tank"), t.other), otherBefore[0]);
        } else {
            EXPECT_EQ(fx.tankState(t.other), otherBefore); // not even its properties recomputed
        }
        if (c.shown == Shown::None) {
            EXPECT_EQ(fx.form(), nullptr);
            continue;
        }
        ASSERT_NE(fx.form(), nullptr);
        EXPECT_EQ(fx.form()->tankId(), c.shown == Shown::Other ? t.other : t.id);
        EXPECT_EQ(fx.form()->isNewRecord(), c.answer == MsgResult::Cancel);
        if (c.shown == Shown::Itself) {
            EXPECT_EQ(fx.form()->txtUserID->text(), QStringLiteral("Tank 11"));
        }

        // Cancel left the new tank in the form: its own Close still removes it.
        if (c.answer == MsgResult::Cancel) {
            fx.closeWith(MsgResult::No);
            for (const QString &table : kTables)
                EXPECT_EQ(fx.count(table, t.id), 0) << table.toStdString();
        }
    }
}

// A new record started from the menu leaves the shown one the same way.
TEST(LeavingANeverSavedTank, ANewRecordAsksToo)
{
    Fixture fx;
    const long id = NeverSaved(fx).id;
    fx.ui.answer(MsgResult::No); // the shown tank: not kept
    long second = 0;
    fx.ui.whenModal([&](QWidget *) {
        ASSERT_NE(fx.form(), nullptr);
        second = fx.form()->tankId();
        fx.closeWith(MsgResult::No);
    });
    fx.menu(QStringLiteral("mnuNewVFRT"));
    EXPECT_EQ(fx.ui.messageTexts(), QStringList(2, tankform::msg::kSaveChanges));
    EXPECT_NE(second, id);
    for (const QString &table : kTables) {
        EXPECT_EQ(fx.count(table, id), 0) << table.toStdString();
        EXPECT_EQ(fx.count(table, second), 0) << table.toStdString();
    }
}

} // namespace
