// The tank form writes its record, the tank row and the shown mixture row, together or not at
// all. With another copy of the program on the folder, a write of the record refused for the
// mixture (the other copy renamed it) stores nothing of the tank row either: the box that says
// "your changes were not saved" is true, and the operation that wrote goes no further.
#include "OtherCopy.h"
#include "ShownTankTyped.h"

#include "tankform/contents/ContentsTab.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiPrint.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

const QString kRenamed = QStringLiteral("Renamed elsewhere");

// The other copy opens the tank, renames its first mixture on the Tank Contents tab and saves.
const bool kSteps = registerOtherCopyStep(QStringLiteral("rename the first mixture"), [](Fixture &fx, long tank) {
    fx.editFromMenu(tank);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    typeAtPace(f->contents->dbcboMixNameFull, kRenamed, 0);
    UiDriver::key(Qt::Key_Tab, Qt::NoModifier, f->contents->dbcboMixNameFull);
    UiDriver::click(f->cmdSave);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(db::nzText(fx.value(QStringLiteral("mixtures"), tank, QStringLiteral("MIX NAME"),
                                  QStringLiteral("AND [MIX ID] = 1"))),
              kRenamed);
});

// The shown tank typed in, and the other copy has since renamed its first mixture.
struct RenamedWhileTyped : ShownTankTyped {
    std::vector<std::vector<QVariantList>> shownStored, otherStored;

    RenamedWhileTyped()
    {
        if (!form)
            return;
        otherCopy(QStringLiteral("rename the first mixture"), fx.dir.path(), shown);
        shownStored = fx.tankState(shown);
        otherStored = fx.tankState(other);
    }
    QString refusal() const
    {
        return QStringLiteral("Mixture Solvent blend A was changed by another program after it was opened here: your "
                              "changes were not saved. Open it again to see what is stored.");
    }
};

} // namespace

// Data > Tanks > Edit Record of another tank: the shown tank's write is refused for its mixture,
// the box says so, no row of either tank changes, and the form stays on the shown tank with what
// the user typed (nothing of the other tank opens over edits the user has not yet seen refused).
TEST(WholeRecord, OpeningAnotherTankAfterTheOtherCopyRenamedTheMixtureWritesNothingAndSaysSo)
{
    RenamedWhileTyped t;
    ASSERT_NE(t.form, nullptr);
    ASSERT_EQ(db::nzText(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("DESC"))),
              QStringLiteral("Generated tank"));
    oxtest::ReportRecorder reported;
    t.fx.editFromMenu(t.other);
    EXPECT_EQ(toldOfOtherPrograms(reported), QStringList{t.refusal()});
    EXPECT_EQ(t.fx.tankState(t.shown), t.shownStored);
    EXPECT_EQ(t.fx.tankState(t.other), t.otherStored);
    ASSERT_EQ(t.fx.form(), t.form);
    EXPECT_EQ(t.form->tankId(), t.shown);
    EXPECT_EQ(t.form->txtDesc->text(), QStringLiteral("Generated tank typed here"));
    EXPECT_EQ(t.form->txtMixName->text(), QStringLiteral("Typed here"));
    // Closed without saving, the other copy's rename stays and nothing of this copy's edits is
    // stored on the way out.
    t.fx.closeWith(MsgResult::No);
    EXPECT_EQ(t.fx.form(), nullptr);
    EXPECT_EQ(t.fx.tankState(t.shown), t.shownStored);
    EXPECT_EQ(t.fx.tankState(t.other), t.otherStored);
}

// Run Report from the form saves first: refused for the mixture, nothing of the tank row is
// stored and no report runs (a report dialog would fail the test, unanswered).
TEST(WholeRecord, RunReportAfterTheOtherCopyRenamedTheMixtureWritesNothingAndRunsNoReport)
{
    RenamedWhileTyped t;
    ASSERT_NE(t.form, nullptr);
    oxtest::ReportRecorder reported;
    UiDriver::click(t.form->cmdRunReport);
    // The mixture named as the form showed it.
    EXPECT_EQ(toldOfOtherPrograms(reported), QStringList{t.refusal()});
    EXPECT_EQ(t.fx.tankState(t.shown), t.shownStored);
    EXPECT_EQ(t.fx.tankState(t.other), t.otherStored);
    EXPECT_EQ(t.fx.count(QStringLiteral("emission"), t.shown), 0);
    ASSERT_EQ(t.fx.form(), t.form);
    EXPECT_EQ(t.form->txtDesc->text(), QStringLiteral("Generated tank typed here"));
}

// The form closed without asking (as the program's own paths close it once they have decided, the
// change of tank among them): its unload writes the record together or not at all, so here
// nothing, and says so.
TEST(WholeRecord, ClosingWithoutAskingAfterTheOtherCopyRenamedTheMixtureWritesNothingAndSaysSo)
{
    RenamedWhileTyped t;
    ASSERT_NE(t.form, nullptr);
    oxtest::ReportRecorder reported;
    t.form->closeDecided = true;
    t.form->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(t.fx.form(), nullptr);
    EXPECT_EQ(toldOfOtherPrograms(reported), QStringList{t.refusal()});
    EXPECT_EQ(t.fx.tankState(t.shown), t.shownStored);
    EXPECT_EQ(t.fx.tankState(t.other), t.otherStored);
}
