// The composition and speciation choices that delete a mixture's components ("Single", and the
// option "None") act on the mixture the tank form shows, as the file holds it. Another copy of
// the program (a process of its own, through its forms) may have renumbered the tank's mixtures
// since: the number on the screen then belongs to another mixture, whose components stay.
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tankform/contents/ContentsTab.h"
#include "tankform/rules/Messages.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// "MIX ID:NAME" of the shown tank's components, in their order.
QStringList components(Fixture &fx, long tank)
{
    QStringList out;
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT [MIX ID], NAME FROM components WHERE ID = ? ORDER BY [MIX ID], [COMP ID]"), {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext())
        out << QStringLiteral("%1:%2").arg(rs->value(0).toInt()).arg(rs->value(1).toString());
    return out;
}

struct Choice {
    const char *name;
    std::function<void(tankform::frmTank *)> choose;
};

const Choice kChoices[] = {
    {"Single", [](tankform::frmTank *f) { UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single")); }},
    {"None", [](tankform::frmTank *f) { UiDriver::select(f->contents->cboSpecOpt, QStringLiteral("None")); }},
};

} // namespace

// With one copy, each choice deletes M2's own components and no other mixture's.
TEST(ShownMixtureChoices, DeleteTheShownMixturesOwnComponents)
{
    for (const Choice &c : kChoices) {
        SCOPED_TRACE(c.name);
        TwoTanks t(0, threeMixtures);
        tankform::frmTank *f = showM2(t);
        ASSERT_NE(f, nullptr);
        QStringList kept = components(t.fx, t.shown);
        kept.erase(std::remove_if(kept.begin(), kept.end(), [](const QString &r) { return r.startsWith(QLatin1String("2:")); }),
                   kept.end());
        ASSERT_EQ(kept.size(), 6);
        c.choose(f);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        EXPECT_EQ(components(t.fx, t.shown), kept);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// This copy shows M2; the other copy deletes M1, so that M2 and M3 are mixtures 1 and 2. Each
// choice here refuses, naming M2: M3's components (now under the number shown) and M2's stay,
// and no row of either tank changes, on Close > No either.
TEST(ShownMixtureChoices, AfterAnotherCopyRenumberedTheMixturesDeleteNoOtherMixturesComponents)
{
    for (const Choice &c : kChoices) {
        SCOPED_TRACE(c.name);
        TwoTanks t(0, threeMixtures);
        tankform::frmTank *f = showM2(t);
        ASSERT_NE(f, nullptr);

        otherCopy(QStringLiteral("renumbered: delete mixture 1"), t.folder(), t.shown);
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
        ASSERT_EQ(components(t.fx, t.shown),
                  (QStringList{"1:heptane", "1:hexane", "1:toluene", "1:ethylbenzene", "2:hexane", "2:toluene"}))
            << "M2's components are now mixture 1's, M3's mixture 2's";

        oxtest::ReportRecorder reported;
        c.choose(f);
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{QStringLiteral("Mixture M2 was changed by another program after it was opened here: its "
                                             "components were not deleted. Open it again to see what is stored.")});
        EXPECT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);

        t.fx.ui.answer(MsgResult::No);
        UiDriver::click(f->cmdClose);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(t.fx.form(), nullptr);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}
