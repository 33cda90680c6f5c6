// A new tank whose first save stopped at the duplicate identification warning was never saved.
// Leaving it by opening another tank (Data > Tanks > Edit Record, or a new record) asks what
// Close asks: Yes saves it, No removes every row of it, Cancel keeps it in the form.
#include "TankFormFixture.h"

#include "tankform/rules/Messages.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace tanktest;
using ui::MsgResult;

namespace {

const QStringList kTables = {QStringLiteral("tank"), QStringLiteral("mixtures"), QStringLiteral("fittings"),
                             QStringLiteral("components")};

TEST(LeavingANeverSavedTank, EditRecordAsksWhatCloseAsks)
{
    struct Case {
        MsgResult answer;
        bool kept;         // the new tank's rows stay
        bool otherShown;   // the form went on to the chosen tank
        const char *userId; // the new tank's stored identification
    };
    const Case cases[] = {
        {MsgResult::Yes, true, true, "Tank 11"},
        {MsgResult::No, false, true, nullptr},
        {MsgResult::Cancel, true, false, "Tank 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        Fixture fx;
        oxtest::ReportRecorder errors;
        const long other = fx.addTank(1, QStringLiteral("Tank 1"));
        const long id = fx.newTankStoppedAtTheWarning(QStringLiteral("Tank 1"));
        ASSERT_EQ(fx.ui.lastMessage(), tankform::msg::kNotUnique);
        ASSERT_NE(fx.form(), nullptr);
        ASSERT_TRUE(fx.form()->isNewRecord());
        ASSERT_EQ(fx.form()->txtUserID->text(), QStringLiteral("Tank 11"));
        const auto otherBefore = fx.tankState(other);

        fx.ui.clearMessages();
        fx.ui.answer(c.answer);
        fx.editFromMenu(other);
        EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
        ASSERT_NE(fx.form(), nullptr);
        EXPECT_EQ(fx.form()->tankId(), c.otherShown ? other : id);
        EXPECT_EQ(fx.form()->isNewRecord(), !c.otherShown);
        // The new tank has its tank row and its first mixture; no fittings, no components yet.
        for (const QString &table : kTables) {
            const bool expected = c.kept && (table == QLatin1String("tank") || table == QLatin1String("mixtures"));
            EXPECT_EQ(fx.count(table, id) > 0, expected) << table.toStdString();
        }
        if (c.kept) {
            EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("USER ID")).toString(),
                      QString::fromLatin1(c.userId));
        }
        if (c.otherShown) {
            EXPECT_EQ(fx.rows(QStringLiteral("tank"), other), otherBefore[0]);
        } else {
            EXPECT_EQ(fx.tankState(other), otherBefore); // not even its properties recomputed
        }
        EXPECT_TRUE(errors.errors.empty());

        // Cancel left the new tank in the form: its own Close still removes it.
        if (c.answer == MsgResult::Cancel) {
            fx.closeWith(MsgResult::No);
            for (const QString &table : kTables)
                EXPECT_EQ(fx.count(table, id), 0) << table.toStdString();
        }
    }
}

// A new record started from the menu leaves the shown one the same way.
TEST(LeavingANeverSavedTank, ANewRecordAsksToo)
{
    Fixture fx;
    fx.addTank(1, QStringLiteral("Tank 1"));
    const long id = fx.newTankStoppedAtTheWarning(QStringLiteral("Tank 1"));
    ASSERT_EQ(fx.ui.lastMessage(), tankform::msg::kNotUnique);
    fx.ui.clearMessages();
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
