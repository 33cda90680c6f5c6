// The chooser, the copy dialog and the delete dialog, driven through the main window and the
// tank form. Tanks sharing an identification, or differing only in letter case, are each
// reached on their own: every entry carries its tank's key.
#include "TankFormFixture.h"

#include "tankform/records/FrmCopyData.h"
#include "tankform/records/frmeditrec.h"
#include "tankform/records/frmrecdelete.h"
#include "tankform/rules/RecordMessages.h"
#include "tankform/rules/Messages.h"

#include <QApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <set>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

const QString kTank = QStringLiteral("tank");

// Two tanks of one identification (of two types) and two differing only in letter case.
struct LookAlikes {
    // The four tanks get the types 2, 3, 0 and 1, so the type text tells any of them apart even
    // where the identification does not. Members are initialised in the order they are declared,
    // which is the order written here.
    explicit LookAlikes(Fixture &fx)
        : sameIfr(fx.addTank(2, QStringLiteral("Same"))), sameEfr(fx.addTank(3, QStringLiteral("Same"))),
          lower(fx.addTank(0, QStringLiteral("tank 1"))), upper(fx.addTank(1, QStringLiteral("Tank 1")))
    {
    }
    long sameIfr, sameEfr, lower, upper;
    // As a set this ignores the order of the entries but not a tank reached twice: four picks that
    // open only three different tanks give a set of three, and the comparison fails.
    std::set<long> all() const { return {sameIfr, sameEfr, lower, upper}; }
};

// Puts one row under the tank's key into `emission`, so that a delete of the tank has something to
// remove there too.
void addEmission(Fixture &fx, long id)
{
    fx.client->execute(QStringLiteral("INSERT INTO emission (ID, [MIX ID], NAME) VALUES (?, 1, 'x')"), {qlonglong(id)});
}

TEST(TankChooser, EachEntryOpensItsOwnTank)
{
    Fixture fx;
    const LookAlikes t(fx);
    std::set<long> opened;
    for (int entry = 0; entry < 4; ++entry) {
        QString shownType;
        // The handler is set before the menu call because the dialog runs inside that call.
        // `shownType` is filled there and read once the menu returns.
        fx.ui.whenModal([&](QWidget *w) {
            auto *d = dynamic_cast<tankform::frmeditrec *>(w);
        // A failed ASSERT only returns from this lambda. The guard then closes the dialog, which
        // would otherwise stay open with nobody left to answer it.
        const auto closeOnFailure = qScopeGuard([w] { closeIfOpen(w); });
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d->dbcboID->listCount(), 4);
            EXPECT_FALSE(d->cmdEdit->isEnabled());
            UiDriver::select(d->dbcboID, entry);
            EXPECT_TRUE(d->cmdEdit->isEnabled());
            // The details are for display: typing there changes no tank.
            EXPECT_TRUE(d->fraTankInfo->txtID->isReadOnly());
            EXPECT_TRUE(d->fraTankInfo->txtTankType->isReadOnly());
            // The text is read back after the typing. Had the box taken the "x", `shownType` would
            // no longer equal the stored TANK_TYPE compared below.
            UiDriver::type(d->fraTankInfo->txtTankType, QStringLiteral("x"));
            shownType = d->fraTankInfo->txtTankType->text();
            UiDriver::click(d->cmdEdit);
        });
        fx.menu(QStringLiteral("mnuEditTank"));
        ASSERT_NE(fx.form(), nullptr);
        const long id = fx.form()->tankId();
        opened.insert(id);
        // Ties the three views together: the type the chooser showed for the entry, the type
        // stored under the key the form opened, and the form's caption.
        EXPECT_EQ(fx.value(kTank, id, QStringLiteral("TANK_TYPE")).toString(), shownType);
        EXPECT_EQ(fx.form()->caption(), shownType);
    }
    EXPECT_EQ(opened, t.all());
    EXPECT_TRUE(fx.ui.messageTexts().isEmpty()) << fx.ui.messageTexts().join('|').toStdString();
}

TEST(TankChooser, CloseOpensNothing)
{
    Fixture fx;
    fx.addTank(0, QStringLiteral("A"));
    fx.ui.whenModal([&](QWidget *w) {
        auto *d = dynamic_cast<tankform::frmeditrec *>(w);
        const auto closeOnFailure = qScopeGuard([w] { closeIfOpen(w); });
        ASSERT_NE(d, nullptr);
        // An entry is selected first, so that Edit could be pressed and it is the choice of Close
        // alone that leaves the form unopened.
        UiDriver::select(d->dbcboID, 0);
        UiDriver::click(d->cmdClose);
    });
    fx.menu(QStringLiteral("mnuEditTank"));
    EXPECT_EQ(fx.form(), nullptr);
}

// Picks left entries, moves them right, deletes with the answer given.
void deleteThrough(Fixture &fx, const std::vector<int> &leftEntries, MsgResult answer, QStringList *leftAfter = nullptr)
{
    fx.ui.whenModal([&](QWidget *w) {
        auto *d = dynamic_cast<tankform::frmrecdelete *>(w);
        const auto closeOnFailure = qScopeGuard([w] { closeIfOpen(w); });
        ASSERT_NE(d, nullptr);
        // With nothing moved to the right there is nothing to delete, so the button starts
        // disabled.
        EXPECT_FALSE(d->cmdDelete->isEnabled());
        for (int e : leftEntries) {
            UiDriver::select(d->lstTanks, e);
            UiDriver::click(d->cmdSelect);
        }
        EXPECT_EQ(d->lstDelTanks->listCount(), int(leftEntries.size()));
        // The answer is queued before the click, since the message comes up while the click is
        // still being handled. It serves the question (Yes or No) as well as the refusal (OK).
        fx.ui.answer(answer);
        UiDriver::click(d->cmdDelete);
        // Read after the delete but before Close, so the caller sees the left list as the open
        // dialog shows it once the answer has been acted on.
        if (leftAfter) {
            leftAfter->clear();
            for (int i = 0; i < d->lstTanks->listCount(); ++i)
                *leftAfter << d->lstTanks->list(i);
        }
        UiDriver::click(d->cmdClose);
    });
    fx.menu(QStringLiteral("mnuDeleteTank"));
}

TEST(TankDelete, EachEntryDeletesItsOwnTankWithAllItsRows)
{
    Fixture fx;
    const LookAlikes t(fx);
    const long keep = fx.addTank(2, QStringLiteral("keep"));
    for (long id : t.all())
        addEmission(fx, id);
    addEmission(fx, keep);
    // Taken after every row is added and before the first delete, to be compared once both deletes
    // are done. The emission row of this tank is checked by its own count at the end.
    const auto kept = fx.tankState(keep);
    // Left list, sorted ignoring case: keep, Same, Same, tank 1 / Tank 1.
    QStringList left;
    deleteThrough(fx, {1, 2}, MsgResult::Yes, &left);
    for (long id : {t.sameIfr, t.sameEfr})
        for (const char *table : {"tank", "emission", "mixtures", "fittings", "components"})
            EXPECT_EQ(fx.count(QString::fromLatin1(table), id), 0) << table;
    EXPECT_EQ(left.size(), 3);
    // The two counts are added because the sort ignores case and so does not say which of the two
    // comes first. The sum is 2 while both stand.
    EXPECT_EQ(fx.count(kTank, t.lower) + fx.count(kTank, t.upper), 2);

    // One of the two differing in case goes, the other stays.
    deleteThrough(fx, {1}, MsgResult::Yes);
    // Entry 1 of the remaining keep, tank 1 / Tank 1 is one of the pair. A sum of 1 shows one
    // deleted; a delete matching the text without regard to case would take both and give 0.
    EXPECT_EQ(fx.count(kTank, t.lower) + fx.count(kTank, t.upper), 1);
    EXPECT_EQ(fx.tankState(keep), kept);
    EXPECT_EQ(fx.count(QStringLiteral("emission"), keep), 1);
}

TEST(TankDelete, NoDeletesNothing)
{
    Fixture fx;
    const long id = fx.addTank(2, QStringLiteral("A"));
    const auto before = fx.tankState(id);
    deleteThrough(fx, {0}, MsgResult::No);
    EXPECT_EQ(fx.tankState(id), before);
    // Shows that the question was really asked and that nothing was reported after the No.
    EXPECT_EQ(fx.ui.lastMessage(), tankform::msg::kSureToDelete);
}

TEST(TankDelete, RefusesTheTankOpenInTheForm)
{
    Fixture fx;
    const long open = fx.addTank(2, QStringLiteral("A"));
    const long other = fx.addTank(2, QStringLiteral("B"));
    fx.open(open);
    // Taken after the open, because loading a tank works out its mixtures' properties, and that
    // must not count as a change made by the delete.
    const auto before = fx.tankState(open);
    deleteThrough(fx, {0, 1}, MsgResult::OK); // the refusal's OK
    EXPECT_EQ(fx.ui.lastMessage(), tankform::msg::tankIsOpen(QStringLiteral("A")));
    EXPECT_EQ(fx.tankState(open), before);
    EXPECT_EQ(fx.count(kTank, other), 1); // all or nothing
    ASSERT_NE(fx.form(), nullptr);
    // The form is still usable after the refusal, and closing it without saving leaves the tank's
    // rows as they were.
    fx.closeWith(MsgResult::No);
    EXPECT_EQ(fx.tankState(open), before);
}

// -- copy

enum class Choice { Tank, Liquid, All };

// Presses Copy on the open form and copies from the entry whose key is `source`.
void copyFrom(Fixture &fx, long source, Choice choice, QStringList *entries = nullptr)
{
    fx.ui.whenModal([&](QWidget *w) {
        auto *d = dynamic_cast<tankform::FrmCopyData *>(w);
        const auto closeOnFailure = qScopeGuard([w] { closeIfOpen(w); });
        ASSERT_NE(d, nullptr);
        if (entries)
            for (int i = 0; i < d->cboTankName->listCount(); ++i)
                *entries << d->cboTankName->list(i);
        // The entry is found by the key it carries, not by its text, since "Src" and "src" may
        // both be listed. If no entry has the key, -1 remains and the ASSERT below stops the
        // handler.
        int entry = -1;
        for (int i = 0; i < d->cboTankName->listCount(); ++i)
            if (d->cboTankName->itemData(i) == source)
                entry = i;
        ASSERT_GE(entry, 0);
        EXPECT_FALSE(d->cmdOK->isEnabled());
        UiDriver::select(d->cboTankName, entry);
        // OK needs both a tank and a kind of data: choosing the tank alone leaves it disabled, and
        // the option clicked next enables it.
        EXPECT_FALSE(d->cmdOK->isEnabled());
        EXPECT_TRUE(d->fraTankInfo->txtID->isReadOnly());
        UiDriver::click(choice == Choice::Tank ? d->optTankData : choice == Choice::Liquid ? d->optLiquidData : d->optAllData);
        ASSERT_TRUE(d->cmdOK->isEnabled());
        UiDriver::click(d->cmdOK);
    });
    UiDriver::click(fx.form()->cmdCopy);
    // Objects released with deleteLater are normally deleted only back in the event loop. Sending
    // those events here finishes that before the checks, so callers ask `fx.form()` again instead
    // of keeping a pointer from before the copy.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows of a tank as another tank would hold them: the key replaced.
std::vector<QVariantList> asTank(std::vector<QVariantList> rows, long id)
{
    // The rows were passed by value, so the caller's own copy keeps the source's key. Column 0 is
    // the key.
    for (QVariantList &r : rows)
        r[0] = qlonglong(id);
    return rows;
}

class TankCopy : public ::testing::TestWithParam<Choice> {};

// Runs once for each choice. The copy is written to the tables at once, so the rows are compared
// while the form is still open, and Close with No must then bring back the target's earlier rows.
TEST_P(TankCopy, GivesExactlyTheSourcesRowsAndCloseNoUndoesIt)
{
    const Choice choice = GetParam();
    Fixture fx;
    const long target = fx.addTank(2, QStringLiteral("target"));
    const long source = fx.addTank(2, QStringLiteral("Src"));
    const long sameText = fx.addTank(2, QStringLiteral("src"));
    const long otherType = fx.addTank(3, QStringLiteral("Src"));
    // The source differs from the target in its tank row, its mixtures and its fittings.
    fx.client->execute(QStringLiteral("UPDATE tank SET DIAMETER = 61, CITY = 'Copied City', [DESC] = 'Copied description', "
                                      "COMPANY = 'Copied company' WHERE ID = ?"),
                       {qlonglong(source)});
    // The source loses mixture 2 with its components, so a liquid copy has to remove rows from the
    // target as well as overwrite them.
    fx.client->execute(QStringLiteral("DELETE FROM mixtures WHERE ID = ? AND [MIX ID] = 2"), {qlonglong(source)});
    fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = 2"), {qlonglong(source)});
    fx.client->execute(QStringLiteral("UPDATE fittings SET QUANTITY = 9 WHERE ID = ?"), {qlonglong(source)});
    fx.open(source); // its mixtures' properties computed as the reload computes the target's
    fx.open(target);
    const auto before = fx.tankState(target);
    const auto src = fx.tankState(source);
    QStringList entries;
    copyFrom(fx, source, choice, &entries);
    entries.sort(Qt::CaseInsensitive);
    // Only the two other tanks of type 2 are offered: neither the target itself nor the type 3
    // tank, although that one is also called "Src".
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Src"), QStringLiteral("src")}));
    (void)sameText;
    (void)otherType;

    ASSERT_NE(fx.form(), nullptr);
    EXPECT_EQ(fx.form()->tankId(), target);
    const auto after = fx.tankState(target);
    // The expected row is the source's with two columns kept from the target: the key and the
    // identification. Copying tank data never renames the tank.
    QVariantList tankRow = src[0].front();
    tankRow[0] = qlonglong(target);
    tankRow[1] = QStringLiteral("target");
    // Tank gives true and false, Liquid false and true, All true twice. Below, groups 0 and 2 of
    // the state follow the tank data and groups 1 and 3 the liquid; a group not chosen must equal
    // `before`.
    const bool tankData = choice != Choice::Liquid, liquid = choice != Choice::Tank;
    EXPECT_EQ(after[0].front(), tankData ? tankRow : before[0].front());
    EXPECT_EQ(after[1], liquid ? asTank(src[1], target) : before[1]);
    EXPECT_EQ(after[2], tankData ? asTank(src[2], target) : before[2]);
    EXPECT_EQ(after[3], liquid ? asTank(src[3], target) : before[3]);
    EXPECT_EQ(fx.tankState(source), src);
    if (tankData) {
        // The stored rows alone would not show this: the open form must display the copied values
        // too.
        EXPECT_EQ(fx.form()->dbcboCity->text(), QStringLiteral("Copied City"));
    }

    fx.closeWith(MsgResult::No);
    EXPECT_EQ(fx.tankState(target), before);
}

INSTANTIATE_TEST_SUITE_P(Choices, TankCopy, ::testing::Values(Choice::Tank, Choice::Liquid, Choice::All));

TEST(TankCopyLiquid, ASourceWithoutComponentsLeavesNoOldComponents)
{
    Fixture fx;
    const long target = fx.addTank(2, QStringLiteral("target"));
    const long source = fx.addTank(2, QStringLiteral("source"));
    // The source keeps its mixtures but has no components. The target's components must go all the
    // same, although no source row replaces them.
    fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ?"), {qlonglong(source)});
    fx.open(target);
    copyFrom(fx, source, Choice::Liquid);
    EXPECT_EQ(fx.count(QStringLiteral("components"), target), 0);
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), target), fx.count(QStringLiteral("mixtures"), source));
}

TEST(TankCopyNone, NoOtherTankOfTheTypeSaysSo)
{
    Fixture fx;
    const long target = fx.addTank(2, QStringLiteral("target"));
    fx.addTank(3, QStringLiteral("other type"));
    fx.open(target);
    // No handler for a dialog is set, because the click brings up a message instead of the copy
    // dialog. The tank of type 3 does not count as a source.
    fx.ui.answer(MsgResult::OK);
    UiDriver::click(fx.form()->cmdCopy);
    EXPECT_EQ(fx.ui.lastMessage(), tankform::msg::noOtherTanks(QStringLiteral("Internal Floating Roof Tank")));
}

TEST(TankCopyNew, ANewRecordStaysNew)
{
    Fixture fx;
    const long source = fx.addTank(2, QStringLiteral("source"));
    long id = 0;
    // The form of a new tank is itself modal here, so the copy dialog opens inside this handler,
    // and `copyFrom` sets its own handler for it.
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        id = f->tankId();
        copyFrom(fx, source, Choice::All);
        ASSERT_NE(fx.form(), nullptr);
        // The copy must not turn the record into a stored one: Close with No still has to discard
        // it, copied rows included.
        EXPECT_TRUE(fx.form()->isNewRecord());
        EXPECT_EQ(fx.count(QStringLiteral("fittings"), id), fx.count(QStringLiteral("fittings"), source));
        fx.ui.answer(MsgResult::No);
        UiDriver::click(fx.form()->cmdClose);
    });
    fx.menu(QStringLiteral("mnuNewIFRT"));
    // `id` stays 0 if the handler never reached the form. Without this check the counts below
    // could be 0 for a key that was never used.
    ASSERT_NE(id, 0);
    for (const char *table : {"tank", "mixtures", "fittings", "components"})
        EXPECT_EQ(fx.count(QString::fromLatin1(table), id), 0) << table;
}

} // namespace
