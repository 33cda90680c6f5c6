// Leaving a record: Close, Escape and the close box ask "Save Changes?"; No puts the tank's rows
// back as they were at opening (or at the last save), also removing rows added meanwhile, each
// row under its own key.
#include "TankFormFixture.h"
#include "tests/support/FileRows.h"

#include "tankform/TankRecords.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/Messages.h"
#include "tankform/rules/TankRows.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace tanktest;
using ui::MsgResult;
using oxtest::UiDriver;

namespace {

// Edits a tank as the form and its sub-editors would: typed fields, a mixture, a fitting and a
// component added, a fitting deleted and one changed.
void editEverything(Fixture &fx, long id)
{
    // The typed fields go through the form's own controls. The rows further down are written
    // straight to the client database, so the form's controls hold no trace of them, and putting
    // them back has to work on the rows and not on what the form shows.
    tankform::frmTank *f = fx.form();
    UiDriver::type(f->txtDesc, QStringLiteral("Generated tank changed"));
    UiDriver::type(f->physical->box(QStringLiteral("txtDiamIT")), QStringLiteral("77"));
    f->UpdateTank();
    const qlonglong k = id;
    fx.client->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME]) VALUES (?, 3, 'added')"), {k});
    fx.client->execute(QStringLiteral("INSERT INTO fittings (ID, [FIT ID], FIT_TYPE) VALUES (?, 9, 'added')"), {k});
    fx.client->execute(QStringLiteral("INSERT INTO components (ID, [MIX ID], [COMP ID], NAME) VALUES (?, 1, 5, 'added')"), {k});
    // The delete comes before the update, and the update has no fitting in its condition, so it
    // also changes the added fitting 9. One table then holds a missing row, changed rows and a row
    // too many, which must all be put right together.
    fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ? AND [FIT ID] = 1"), {k});
    fx.client->execute(QStringLiteral("UPDATE fittings SET QUANTITY = 42 WHERE ID = ?"), {k});
}

// The tank's rows in the four tables as the file stores them, each with its hidden row key.
QStringList storedRowsOf(Fixture &fx, long id)
{
    // Each row is prefixed with its table's name, as in "fittings|...", so equal rows of two
    // tables stay apart and a failed comparison shows which table differs.
    QStringList out;
    for (const char *table : {"tank", "mixtures", "fittings", "components"})
        for (const QString &row : oxtest::storedRows(fx.client->path(), QString::fromLatin1(table),
                                                     QStringLiteral("WHERE ID = ?"), id))
            out << QString::fromLatin1(table) + QLatin1Char('|') + row;
    return out;
}

// The ways out of the form, which must all lead to the same question and the same result.
enum class Way { CloseButton, Escape, CloseBox };

// Carries nothing but the parameter. The test body makes its own Fixture, so each way starts on
// new tanks.
class LeaveWithoutSaving : public ::testing::TestWithParam<Way> {};

// The tank under test is added between two others, so its rows have neighbours on both sides. Rows
// put back merely by appending them would get other row keys and fail the stored comparison, even
// if their values were right.
TEST_P(LeaveWithoutSaving, RestoresTheRowsAsOpened)
{
    Fixture fx;
    const long other = fx.addTank(2, QStringLiteral("other"));
    const long id = fx.addTank(2, QStringLiteral("IFR"));
    fx.addTank(2, QStringLiteral("later")); // its rows follow the tank's in the file
    fx.open(id); // the properties are recomputed by the opening
    // Both states are taken after the opening, because the opening itself writes recomputed
    // values. States taken earlier would differ at the end for that reason alone.
    const auto opened = fx.tankState(id);
    const QStringList openedAsStored = storedRowsOf(fx, id);
    const auto otherRows = fx.tankState(other);
    editEverything(fx, id);
    // Without this check the test could pass with no restore at all, if the edits had changed
    // nothing.
    ASSERT_NE(fx.tankState(id), opened);
    // The answer is set before the closing action, since the question is modal and the click or
    // key press doesn't return until it is answered.
    fx.ui.answer(MsgResult::No);
    switch (GetParam()) {
    case Way::CloseButton: UiDriver::click(fx.form()->cmdClose); break;
    case Way::Escape:
        // The key is pressed in a text box with the focus, as a user in the middle of typing would
        // press it, and must still close the form.
        UiDriver::focus(fx.form()->txtUserID);
        UiDriver::pressEscape(fx.form()->txtUserID);
        break;
    case Way::CloseBox: fx.form()->close(); break;
    }
    // Qt delivers deferred deletes from the event loop, which doesn't run here, so they are sent
    // by hand before the form is expected to be gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comparing the whole list also fails on a second box.
    EXPECT_TRUE(fx.ui.messageTexts() == QStringList{tankform::msg::kSaveChanges});
    EXPECT_EQ(fx.ui.messages().front().title, tankform::msg::kSaveTitle);
    EXPECT_EQ(fx.form(), nullptr);
    EXPECT_EQ(fx.tankState(id), opened);
    EXPECT_EQ(storedRowsOf(fx, id), openedAsStored); // under their own row keys, each value as stored
    EXPECT_EQ(fx.tankState(other), otherRows);
}

// The cases are numbered in this order: 0 is the close button, 1 is Escape and 2 is the close box.
INSTANTIATE_TEST_SUITE_P(Ways, LeaveWithoutSaving, ::testing::Values(Way::CloseButton, Way::Escape, Way::CloseBox));

TEST(TankFormUndo, CancelChangesNothing)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V"));
    fx.open(id);
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("Generated tank kept"));
    fx.ui.answer(MsgResult::Cancel);
    UiDriver::click(fx.form()->cmdClose);
    // An assertion that stops the test, because the lines after it use the form.
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_TRUE(fx.form()->isVisible());
    EXPECT_EQ(fx.form()->txtDesc->text(), QStringLiteral("Generated tank kept"));
    // The snapshot must outlive a Cancel: a later No on the same form still restores from it.
    EXPECT_EQ(tankform::snapshot().tankId, id);
}

TEST(TankFormUndo, YesSavesAndCloses)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V"));
    fx.open(id);
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("Generated tank saved"));
    fx.closeWith(MsgResult::Yes);
    EXPECT_EQ(fx.form(), nullptr);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(), QStringLiteral("Generated tank saved"));
}

TEST(TankFormUndo, AfterASaveNoReturnsToTheSavedState)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V"));
    fx.open(id);
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("Generated tank saved"));
    UiDriver::click(fx.form()->cmdSave);
    // The state to return to moves with the save: the No further down may drop only the second
    // text, not the first.
    const auto saved = fx.tankState(id);
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("Generated tank dropped"));
    fx.closeWith(MsgResult::No);
    EXPECT_EQ(fx.tankState(id), saved);
    // Needed beside the comparison above: had the save stored nothing, both states would hold the
    // old text and still be equal.
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(), QStringLiteral("Generated tank saved"));
}

TEST(TankFormUndo, SnapshotIsRestoredOnlyIntoItsOwnTank)
{
    Fixture fx;
    const long a = fx.addTank(0, QStringLiteral("A"));
    const long b = fx.addTank(1, QStringLiteral("B"));
    const tankform::rules::TankSnapshot ofA = tankform::rules::takeSnapshot(*fx.client, a);
    const auto rowsOfB = fx.tankState(b);
    EXPECT_FALSE(tankform::rules::restoreSnapshot(ofA, b).undone);
    EXPECT_EQ(fx.tankState(b), rowsOfB);
    // An empty snapshot, one never taken from a tank, is refused as well.
    EXPECT_FALSE(tankform::rules::restoreSnapshot(tankform::rules::TankSnapshot{}, b).undone);
}

} // namespace


namespace {

// Identifications that differ only in letter case count as duplicates: "SAME" clashes with "Same"
// and is changed to "SAME1". The Yes doesn't close the form then, so the user can see the changed
// text.
TEST(TankFormUndo, CloseYesWithADuplicateIdentificationKeepsTheFormOpen)
{
    Fixture fx;
    fx.addTank(0, QStringLiteral("Same"));
    const long id = fx.addTank(1, QStringLiteral("Other"));
    fx.open(id);
    fx.form()->txtUserID->setText(QStringLiteral("SAME"));
    // The answers are set in the order the boxes appear, the save question first.
    fx.ui.answer(MsgResult::Yes);
    fx.ui.answer(MsgResult::OK); // the duplicate warning
    UiDriver::click(fx.form()->cmdClose);
    // A form already marked for deletion would disappear here, so the checks that follow really
    // show that it stayed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_TRUE(fx.form()->isVisible());
    EXPECT_EQ(fx.form()->txtUserID->text(), QStringLiteral("SAME1"));
    EXPECT_EQ(fx.ui.lastMessage(), tankform::msg::kNotUnique);
}

} // namespace
