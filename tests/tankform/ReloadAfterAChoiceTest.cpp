// A choice of "Single" deletes the mixture's components at once; the load that follows each Save
// deletes the components of a first mixture that takes none, but never one another program wrote
// after the choice: the mixture is stored Single and that program's component stays under its key.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

const QString kAddBenzene = QStringLiteral("after a choice: another program adds benzene to Solvent blend A");

const bool kSteps = registerOtherCopyStep(kAddBenzene, [](Fixture &fx, long tank) {
    fx.client->execute(QStringLiteral("INSERT INTO components (ID, [MIX ID], [COMP ID], NAME, WEIGHT, WT_FRACT) "
                                      "VALUES (?, 1, 1, 'benzene', 0, 100)"),
                       {qlonglong(tank)});
});

// The components rows of Solvent blend A as stored, each with its row key.
QStringList rowsOfA(Fixture &fx, long tank)
{
    return oxtest::storedRows(fx.client->path(), QStringLiteral("components"),
                              QStringLiteral("WHERE ID = ? AND [MIX ID] = 1"), tank);
}

} // namespace

TEST(ReloadAfterAChoice, TheSaveKeepsAComponentAnotherProgramAddedAfterSingle)
{
    SharedFolder s;
    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
    oxtest::ReportRecorder reported;

    UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
    ASSERT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
    ASSERT_EQ(componentNames(s.fx, s.shown, 1), QStringList());
    UiDriver::select(f->contents->dbcboChemName, QStringLiteral("toluene"));

    otherCopy(kAddBenzene, s.folder(), s.shown);
    const QStringList benzene = rowsOfA(s.fx, s.shown);
    ASSERT_EQ(benzene.size(), 1);
    const QStringList others = storedRowsOf(s.fx, s.other);

    // The Save, and a second Save of the tank as it is shown again.
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        s.fx.ui.clearMessages();
        UiDriver::click(s.fx.form()->cmdSave);
        EXPECT_EQ(s.fx.ui.messageTexts(), QStringList());
        EXPECT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
        f = s.fx.form();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(s.fx.value(QStringLiteral("mixtures"), s.shown, QStringLiteral("COMPONENT"), QStringLiteral("AND [MIX ID] = 1")),
                  QStringLiteral("Single"));
        EXPECT_EQ(f->contents->cboSingleMultiple->text(), QStringLiteral("Single"));
        // The other program's component under its key, with its name and amounts (the CAS number
        // after the name is the program's).
        const QStringList now = rowsOfA(s.fx, s.shown);
        ASSERT_EQ(now.size(), 1);
        for (const auto &[from, to] : {std::pair{0, 5}, std::pair{7, 9}})
            EXPECT_EQ(now[0].section(QLatin1Char('|'), from, to), benzene[0].section(QLatin1Char('|'), from, to));
        EXPECT_EQ(componentNames(s.fx, s.shown, 2).size(), 4);
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(storedRowsOf(s.fx, s.other), others);
    }
    EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
    s.fx.form()->closeDecided = true;
    s.fx.form()->unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
