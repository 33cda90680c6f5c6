// A composition or option whose write is refused leaves nothing of itself on the form. This copy
// shows Solvent blend A (Multiple, Full Speciation); the other copy of the program (a process of
// its own, through its component editor) changes its toluene to 45, or adds benzene to it. Here
// "Single", or the option "None", would delete components this copy never saw: refused, naming
// the tank. The form shows the mixture as stored again, and neither a Save nor Close > Yes, nor the
// load after them, carries the refused choice out: the other copy's components stand under their
// keys with its values.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tankform/rules/Messages.h"

#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// The other copy's steps on Solvent blend A, the first mixture, through View/Add Components.
const bool kSteps = [] {
    registerOtherCopyStep(QStringLiteral("refused choice: toluene of Solvent blend A to 45"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        ASSERT_NE(fx.form(), nullptr);
        ASSERT_EQ(fx.form()->txtMixName->text(), QStringLiteral("Solvent blend A"));
        editComponents(fx, [](tankform::Frmcomponent &e) {
            ASSERT_EQ(e.dbcboChemName->text(), QStringLiteral("toluene"));
            UiDriver::retype(e.txtPercent, QStringLiteral("45"));
            UiDriver::click(e.cmdClose);
        });
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    registerOtherCopyStep(QStringLiteral("refused choice: benzene added to Solvent blend A"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        ASSERT_NE(fx.form(), nullptr);
        ASSERT_EQ(fx.form()->txtMixName->text(), QStringLiteral("Solvent blend A"));
        editComponents(fx, [](tankform::Frmcomponent &e) {
            UiDriver::click(e.cmdAdd);
            ASSERT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 5 of 5"));
            UiDriver::select(e.dbcboChemName, QStringLiteral("benzene"));
            UiDriver::retype(e.txtPercent, QStringLiteral("10"));
            UiDriver::click(e.cmdClose);
        });
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
    });
    return true;
}();

// Benzene in the chemical list, with toluene's values.
void addBenzene(db::Database &tankData)
{
    auto from = tankData.openDynaset(QStringLiteral("SELECT * FROM chemical WHERE NAME = 'toluene'"));
    ASSERT_FALSE(from->eof());
    auto to = tankData.openTable(QStringLiteral("chemical"));
    to->addNew();
    for (int i = 0; i < from->fieldCount(); ++i)
        if (from->fieldName(i) != QLatin1String("_rowkey") && from->fieldName(i) != QLatin1String("Counter"))
            to->setValue(from->fieldName(i), from->value(i));
    to->setValue(QStringLiteral("NAME"), QStringLiteral("benzene"));
    to->setValue(QStringLiteral("CAS"), QStringLiteral("71-43-2"));
    to->update();
}

// The tank's component rows as the file stores them, each with its row key, as far as the user
// gives them (numbers, chemical, amounts): the properties after them are the program's, worked out
// again by every load.
QStringList componentRows(Fixture &fx, long tank)
{
    QStringList rows;
    for (const QString &row :
         oxtest::storedRows(fx.client->path(), QStringLiteral("components"), QStringLiteral("WHERE ID = ?"), tank))
        rows << row.section(QLatin1Char('|'), 0, 9);
    return rows;
}

// Whether toluene, Solvent blend A's first component, is stored at 45 (by weight or percent).
bool tolueneAt45(Fixture &fx, long tank)
{
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT COUNT(*) FROM components WHERE ID = ? AND [MIX ID] = 1 AND "
                                                    "[COMP ID] = 1 AND NAME = 'toluene' AND (WEIGHT = 45 OR WT_FRACT = 45)"),
                                     {qlonglong(tank)});
    return rs->value(0).toInt() == 1;
}

// What the contents tab shows of the mixture's composition and option, and what its bound boxes hold.
QStringList shownChoice(tankform::frmTank *f)
{
    const tankform::ContentsTab &c = *f->contents;
    return {f->txtMixName->text(), c.cboSingleMultiple->text(), f->txtSingleMultiple->text(), c.cboSpecOpt->text(),
            f->txtSpecOpt->text(), c.fraFull->isVisibleTo(f) ? QStringLiteral("full frame") : QStringLiteral("no full frame"),
            c.fraSingleComp->isVisibleTo(f) ? QStringLiteral("single frame") : QStringLiteral("no single frame")};
}

} // namespace

TEST(RefusedChoice, ARefusedSingleOrNoneIsTakenBackAndNothingCarriesItOut)
{
    struct Case {
        const char *title;
        bool single; // else the option "None"
        QString otherCopy;
        QStringList components; // Solvent blend A's, as the other copy left them
    };
    const QString changed = QStringLiteral("refused choice: toluene of Solvent blend A to 45");
    const QString added = QStringLiteral("refused choice: benzene added to Solvent blend A");
    const QStringList four{QStringLiteral("toluene"), QStringLiteral("ethylbenzene"), QStringLiteral("hexane"),
                           QStringLiteral("heptane")};
    const QStringList five = four + QStringList{QStringLiteral("benzene")};
    const Case cases[] = {
        {"Single, toluene changed", true, changed, four},
        {"Single, benzene added", true, added, five},
        {"None, toluene changed", false, changed, four},
        {"None, benzene added", false, added, five},
    };
    const QStringList stored{QStringLiteral("Solvent blend A"), QStringLiteral("Multiple"), QStringLiteral("Multiple"),
                             QStringLiteral("Full Speciation"), QStringLiteral("Full Speciation"),
                             QStringLiteral("full frame"),      QStringLiteral("no single frame")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        SharedFolder s;
        addBenzene(*s.fx.tankData);
        tankform::frmTank *f = s.open();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        ASSERT_EQ(shownChoice(f), stored);
        otherCopy(c.otherCopy, s.folder(), s.shown);
        ASSERT_EQ(componentNames(s.fx, s.shown, 1), c.components);
        ASSERT_EQ(tolueneAt45(s.fx, s.shown), c.otherCopy == changed);
        const QStringList leftByTheOtherCopy = componentRows(s.fx, s.shown);

        s.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        if (c.single)
            UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
        else
            UiDriver::select(f->contents->cboSpecOpt, QStringLiteral("None"));
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"),
                                               QStringLiteral("the components of mixture Solvent blend A were not deleted"))});
        EXPECT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(shownChoice(f), stored);

        UiDriver::click(f->cmdSave);
        EXPECT_EQ(s.fx.ui.messageTexts(), QStringList());
        f = s.fx.form(); // the Save shows the tank anew
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        EXPECT_EQ(shownChoice(f), stored);
        s.fx.closeWith(MsgResult::Yes);
        EXPECT_EQ(s.fx.form(), nullptr);
        EXPECT_EQ(s.fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
        EXPECT_EQ(reported.errors.size(), 1u);

        EXPECT_EQ(text(componentRows(s.fx, s.shown)), text(leftByTheOtherCopy));
        EXPECT_EQ(tolueneAt45(s.fx, s.shown), c.otherCopy == changed);
        EXPECT_EQ(s.fx.value(QStringLiteral("mixtures"), s.shown, QStringLiteral("COMPONENT"), QStringLiteral("AND [MIX ID] = 1")),
                  QStringLiteral("Multiple"));
        EXPECT_EQ(s.fx.value(QStringLiteral("mixtures"), s.shown, QStringLiteral("SPEC_OPT"), QStringLiteral("AND [MIX ID] = 1")),
                  QStringLiteral("Full Speciation"));
        EXPECT_EQ(numberingFaults(s.fx, s.shown), "");
        EXPECT_EQ(s.fx.tankState(s.other), s.otherBefore);
    }
}
