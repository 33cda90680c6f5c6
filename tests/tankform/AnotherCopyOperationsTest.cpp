// Two copies of the program on one folder. This one shows a record (a mixture, a component, a
// fitting, a tank) while the other copy (a process of its own, through its menus and its forms)
// deletes a row before it, so that the rows after it are numbered anew, or puts a new row under
// the key of the one shown. An operation this copy then runs on the record shown (a delete, a
// profile copied in, an editor opened on it, a copy of another tank's data into it) acts on that
// record or refuses naming it; it never acts on the row that now holds its number or its key.
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "tankform/components/Frmcomponent.h"
#include "tankform/components/ProfilePicker.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/fittings/frmrecfit.h"
#include "tankform/physical/PhysicalTab.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// "FIT ID:type" of a tank's fittings, in their order.
QStringList fittingTypes(Fixture &fx, long tank)
{
    QStringList out;
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT [FIT ID], FIT_TYPE FROM fittings WHERE ID = ? ORDER BY [FIT ID]"),
                                     {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext())
        out << QStringLiteral("%1:%2").arg(rs->value(0).toInt()).arg(rs->value(1).toString());
    return out;
}

// The hidden row key of one row.
qlonglong rowKey(Fixture &fx, const QString &table, const QString &where, const QVariantList &params)
{
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT _rowkey FROM [%1] WHERE %2").arg(table, where), params);
    return rs->eof() ? -1 : rs->value(0).toLongLong();
}

// The other copy's steps of these tests, each through its own windows.
const bool kSteps = [] {
    // Delete Mixture on the tank's first mixture: the mixtures after it are numbered from 1.
    registerOtherCopyStep(QStringLiteral("renumbered: delete mixture 1"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("M1"));
        UiDriver::click(f->contents->cmdDelete);
        EXPECT_EQ(f->txtMixName->text(), QStringLiteral("M2"));
        UiDriver::click(f->cmdSave);
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    });
    // The component editor's Delete on component 1 of mixture 1: the others are numbered from 1.
    registerOtherCopyStep(QStringLiteral("renumbered: delete component 1"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        fx.ui.whenModal([](QWidget *w) {
            const auto close = qScopeGuard([w] { closeIfOpen(w); });
            auto *e = dynamic_cast<tankform::Frmcomponent *>(w);
            ASSERT_NE(e, nullptr);
            ASSERT_EQ(e->dbcboChemName->text(), QStringLiteral("toluene"));
            UiDriver::click(e->cmdDelete);
            EXPECT_EQ(e->dbcboChemName->text(), QStringLiteral("ethylbenzene"));
            UiDriver::click(e->cmdClose);
        });
        UiDriver::click(f->contents->cmdSpecCompFull);
        EXPECT_EQ(componentNames(fx, tank, 1),
                  (QStringList{QStringLiteral("ethylbenzene"), QStringLiteral("hexane"), QStringLiteral("heptane")}));
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    });
    // The fittings editor's Delete on the last fitting, then Add: the new row takes its number.
    registerOtherCopyStep(QStringLiteral("replaced: last fitting"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(1);
        fx.ui.whenModal([](QWidget *w) {
            const auto close = qScopeGuard([w] { closeIfOpen(w); });
            auto *e = dynamic_cast<tankform::frmrecfit *>(w);
            ASSERT_NE(e, nullptr);
            UiDriver::show(e);
            UiDriver::click(e->cmdNext);
            UiDriver::click(e->cmdNext);
            ASSERT_EQ(e->dbcboFitType->text(), QStringLiteral("Vacuum Breaker"));
            UiDriver::click(e->cmdDelete);
            UiDriver::click(e->cmdAdd);
            ASSERT_EQ(e->lblRecord->text(), QStringLiteral("Record 3 of 3"));
            UiDriver::select(e->dbcboFitType, QStringLiteral("Ladder Well (36-in. Diam.)"));
            UiDriver::select(e->cboStatus, QStringLiteral("Sliding cover, gasketed"));
            UiDriver::click(e->cmdClose);
        });
        UiDriver::click(f->physical->button(QStringLiteral("cmdSpecFitIT")));
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    });
    registerOtherCopyStep(QStringLiteral("renumbered: save the tank"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::type(f->dbcboCompany, QStringLiteral("Other Co"));
        UiDriver::click(f->cmdSave);
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    });
    return true;
}();

} // namespace

// This copy shows mixture M2; the other copy deletes M1, so that M2 and M3 are mixtures 1 and 2.
// Delete Mixture, Copy Speciation Profile and View/Add Components here then refuse, naming M2:
// the mixture numbered 2 now is M3, which none of them may touch. No row of either tank changes.
TEST(AnotherCopy, AfterItRenumberedTheMixturesNoOperationActsOnTheMixtureNowHoldingTheNumberShown)
{
    struct Case {
        const char *operation;
        QString notDone;
        std::function<void(Fixture &, tankform::frmTank *)> press;
    };
    const Case cases[] = {
        {"Delete Mixture", QStringLiteral("it was not deleted"),
         [](Fixture &, tankform::frmTank *f) { UiDriver::click(f->contents->cmdDelete); }},
        {"Copy Speciation Profile", QStringLiteral("the profile was not copied into it"),
         [](Fixture &fx, tankform::frmTank *f) {
             fx.ui.whenModal([](QWidget *w) {
                 const auto close = qScopeGuard([w] { closeIfOpen(w); });
                 auto *p = dynamic_cast<tankform::Frmspecpro *>(w);
                 ASSERT_NE(p, nullptr);
                 UiDriver::select(p->cboProfile, QStringLiteral("Other Blend"));
                 UiDriver::click(p->cmdOK);
                 EXPECT_FALSE(p->isVisible()); // no other pick could be copied either
             });
             UiDriver::click(f->contents->cmdCopySpecFull);
         }},
        // No editor opens: an editor left open here would fail the test.
        {"View/Add Components", QStringLiteral("the component editor was not opened"),
         [](Fixture &, tankform::frmTank *f) { UiDriver::click(f->contents->cmdSpecCompFull); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        TwoTanks t(0, threeMixtures);
        tankform::frmTank *f = showM2(t);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->contents->cmdCopySpecFull->isVisible());

        otherCopy(QStringLiteral("renumbered: delete mixture 1"), t.folder(), t.shown);
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
        ASSERT_EQ(t.fx.count(QStringLiteral("mixtures"), t.shown), 2);
        ASSERT_EQ(componentNames(t.fx, t.shown, 2), (QStringList{QStringLiteral("hexane"), QStringLiteral("toluene")}));

        oxtest::ReportRecorder reported;
        c.press(t.fx, f);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(toldOfOtherPrograms(reported), QStringList{changedElsewhere(QStringLiteral("Mixture M2"), c.notDone)});
        EXPECT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// This copy's component editor shows component 2 (ethylbenzene); the other copy deletes component
// 1 (toluene), so that ethylbenzene is component 1 and hexane component 2. Delete here refuses,
// naming ethylbenzene, and removes no component; the editor still closes.
TEST(AnotherCopy, AfterItRenumberedTheComponentsDeleteRemovesNoOtherComponent)
{
    TwoTanks t(0);
    t.fx.editFromMenu(t.shown);
    tankform::frmTank *f = t.fx.form();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    bool driven = false;
    t.fx.ui.whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { closeIfOpen(w); });
        auto *e = dynamic_cast<tankform::Frmcomponent *>(w);
        ASSERT_NE(e, nullptr);
        driven = true;
        UiDriver::click(e->cmdNext);
        ASSERT_EQ(e->dbcboChemName->text(), QStringLiteral("ethylbenzene"));

        otherCopy(QStringLiteral("renumbered: delete component 1"), t.folder(), t.shown);
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);

        oxtest::ReportRecorder reported;
        UiDriver::click(e->cmdDelete);
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{changedElsewhere(QStringLiteral("Component ethylbenzene"), QStringLiteral("it was not deleted"))});
        EXPECT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        EXPECT_EQ(componentNames(t.fx, t.shown, 1),
                  (QStringList{QStringLiteral("ethylbenzene"), QStringLiteral("hexane"), QStringLiteral("heptane")}));
        // Closing writes nothing into the component either (the mixture's temperature the editor
        // put in its box included); nothing was typed, so no box says changes were not saved.
        t.fx.ui.clearMessages();
        UiDriver::click(e->cmdClose);
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
    });
    UiDriver::click(f->contents->cmdSpecCompFull);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(driven);
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
}

// This copy's fittings editor shows the tank's last fitting (Vacuum Breaker); the other copy
// deletes it and adds a Ladder Well, which takes its number but a row key of its own. Delete here
// refuses, saying the Vacuum Breaker was deleted, and the Ladder Well stays.
TEST(AnotherCopy, AfterItReplacedTheFittingShownDeleteRemovesNotItsNewRow)
{
    TwoTanks t(2);
    const QString lastFitting = QStringLiteral("ID = ? AND [FIT ID] = 3");
    const qlonglong shownKey = rowKey(t.fx, QStringLiteral("fittings"), lastFitting, {qlonglong(t.shown)});
    t.fx.editFromMenu(t.shown);
    tankform::frmTank *f = t.fx.form();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(1);
    bool driven = false;
    t.fx.ui.whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { closeIfOpen(w); });
        auto *e = dynamic_cast<tankform::frmrecfit *>(w);
        ASSERT_NE(e, nullptr);
        driven = true;
        UiDriver::show(e);
        UiDriver::click(e->cmdNext);
        UiDriver::click(e->cmdNext);
        ASSERT_EQ(e->dbcboFitType->text(), QStringLiteral("Vacuum Breaker"));

        otherCopy(QStringLiteral("replaced: last fitting"), t.folder(), t.shown);
        ASSERT_GT(rowKey(t.fx, QStringLiteral("fittings"), lastFitting, {qlonglong(t.shown)}), shownKey)
            << "the new row took the deleted one's key";
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);

        oxtest::ReportRecorder reported;
        UiDriver::click(e->cmdDelete);
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{QStringLiteral("Fitting Vacuum Breaker was deleted by another program after it was opened "
                                             "here: it was not deleted.")});
        EXPECT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        EXPECT_EQ(fittingTypes(t.fx, t.shown),
                  (QStringList{QStringLiteral("1:Access Hatch"), QStringLiteral("2:Gauge-Float Well"),
                               QStringLiteral("3:Ladder Well (36-in. Diam.)")}));
        UiDriver::click(e->cmdClose);
        EXPECT_FALSE(e->isVisible());
    });
    UiDriver::click(f->physical->button(QStringLiteral("cmdSpecFitIT")));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(driven);
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
}

// This copy has typed in the Description of the tank shown; the other copy saves that tank. Copy
// Data here (all of the next tank's data): the tank write is refused, naming the tank, and the
// copy goes no further: the tank's rows stay as the other copy saved them.
TEST(AnotherCopy, CopyDataAfterItsTankWriteWasRefusedCopiesNothing)
{
    TwoTanks t(0);
    t.fx.editFromMenu(t.shown);
    tankform::frmTank *f = t.fx.form();
    ASSERT_NE(f, nullptr);
    UiDriver::focus(f->txtDesc);
    UiDriver::key(Qt::Key_End, Qt::NoModifier, f->txtDesc);
    QTest::keyClicks(f->txtDesc, QStringLiteral(" typed here"));

    otherCopy(QStringLiteral("renumbered: save the tank"), t.folder(), t.shown);
    const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
    ASSERT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("COMPANY")).toString(), QStringLiteral("Other Co"));

    oxtest::ReportRecorder reported;
    copyAllDataFrom(t.fx, f, t.next);
    EXPECT_EQ(toldOfOtherPrograms(reported),
              QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"), QStringLiteral("your changes were not saved"))});
    EXPECT_EQ(reported.errors.size(), 1u);
    EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    // The typed Description is still on the form, not stored: Close > No leaves the tank as the
    // other copy saved it.
    EXPECT_TRUE(f->txtDesc->text().endsWith(QStringLiteral(" typed here")));
    t.fx.ui.answer(MsgResult::No);
    UiDriver::click(f->cmdClose);
    EXPECT_EQ(t.fx.form(), nullptr);
    EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
}

namespace {

// The shown tank's form (threeMixtures) moved with Next to its last mixture, M3; null, after a
// failure, when it did not get there.
tankform::frmTank *showM3(TwoTanks &t)
{
    tankform::frmTank *f = showM2(t);
    if (!f)
        return nullptr;
    UiDriver::click(f->contents->cmdNextMix);
    if (f->txtMixName->text() != QLatin1String("M3")) {
        ADD_FAILURE() << "Next shows mixture " << f->txtMixName->text().toStdString() << ", not M3";
        return nullptr;
    }
    return f;
}

} // namespace

// The other copy deletes the first row of a numbered set, so that the record shown here stands
// under a new number and no row holds its old one. An operation on it here refuses, naming it as
// changed by another program: it was not deleted, and "deleted" would send the user looking for
// a record that is still there. No row of either tank changes.
TEST(AnotherCopy, ARecordItRenumberedIsToldChangedNotDeleted)
{
    struct Case {
        const char *operation;
        bool threeMixtures;  // else the component editor is open on component 4 of mixture 1
        const char *otherCopy;
        QString told;
        // Runs the operation, the other copy's step run once the record is shown; what the user
        // was told of other programs.
        std::function<QStringList(TwoTanks &, const std::function<void()> &otherCopy)> run;
    };
    const auto onM3 = [](const std::function<QAbstractButton *(tankform::frmTank *)> &button) {
        return [button](TwoTanks &t, const std::function<void()> &otherCopy) {
            tankform::frmTank *f = showM3(t);
            if (!f)
                return QStringList{QStringLiteral("M3 not shown")};
            otherCopy();
            oxtest::ReportRecorder reported;
            UiDriver::click(button(f));
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return toldOfOtherPrograms(reported);
        };
    };
    // In the component editor on heptane, the last component of mixture 1; an amount is typed
    // for the Close, whose write is refused.
    const auto onHeptane = [](bool close) {
        return [close](TwoTanks &t, const std::function<void()> &otherCopy) {
            QStringList told;
            t.fx.editFromMenu(t.shown);
            tankform::frmTank *f = t.fx.form();
            if (!f)
                return QStringList{QStringLiteral("no tank form")};
            f->tabDataEntry->setTab(3);
            t.fx.ui.whenModal([&](QWidget *w) {
                const auto closeIt = qScopeGuard([w] { closeIfOpen(w); });
                auto *e = dynamic_cast<tankform::Frmcomponent *>(w);
                ASSERT_NE(e, nullptr);
                for (int i = 0; i < 3; ++i)
                    UiDriver::click(e->cmdNext);
                ASSERT_EQ(e->dbcboChemName->text(), QStringLiteral("heptane"));
                if (close) {
                    UiDriver::focus(e->txtPercent);
                    UiDriver::key(Qt::Key_A, Qt::ControlModifier, e->txtPercent);
                    UiDriver::type(e->txtPercent, QStringLiteral("33"));
                }
                otherCopy();
                oxtest::ReportRecorder reported;
                if (!close)
                    UiDriver::click(e->cmdDelete);
                told = toldOfOtherPrograms(reported);
                // Closing writes the amount typed: refused too.
                t.fx.ui.clearMessages();
                if (close)
                    t.fx.ui.answer(MsgResult::OK);
                UiDriver::click(e->cmdClose);
                EXPECT_FALSE(e->isVisible());
                if (close)
                    told = t.fx.ui.messageTexts();
            });
            UiDriver::click(f->contents->cmdSpecCompFull);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return told;
        };
    };
    const Case cases[] = {
        {"Delete Mixture", true, "renumbered: delete mixture 1",
         changedElsewhere(QStringLiteral("Mixture M3"), QStringLiteral("it was not deleted")),
         onM3([](tankform::frmTank *f) { return f->contents->cmdDelete; })},
        // No editor opens: an editor left open here would fail the test.
        {"View/Add Components", true, "renumbered: delete mixture 1",
         changedElsewhere(QStringLiteral("Mixture M3"), QStringLiteral("the component editor was not opened")),
         onM3([](tankform::frmTank *f) { return f->contents->cmdSpecCompFull; })},
        {"the component editor's Delete", false, "renumbered: delete component 1",
         changedElsewhere(QStringLiteral("Component heptane"), QStringLiteral("it was not deleted")), onHeptane(false)},
        {"the component editor's Close", false, "renumbered: delete component 1",
         changedElsewhere(QStringLiteral("Component heptane"), QStringLiteral("your changes were not saved")),
         onHeptane(true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        TwoTanks t(0, c.threeMixtures ? std::function<void(TwoTanks &)>(threeMixtures) : std::function<void(TwoTanks &)>());
        std::vector<std::vector<QVariantList>> leftByTheOtherCopy;
        const QStringList told = c.run(t, [&] {
            otherCopy(QString::fromLatin1(c.otherCopy), t.folder(), t.shown);
            leftByTheOtherCopy = t.fx.tankState(t.shown);
        });
        EXPECT_EQ(told, QStringList{c.told});
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// Add Mixture first checks the name of the mixture shown against the tank's other mixtures. After
// the other copy deleted M1, M3 shown here is mixture 2: its own row is not another mixture, so
// there is no "Duplicate Mixture Name". The properties Add Mixture calculated for M3 are the
// program's, not the user's: with nothing typed they stay out of M3's row without a word and the
// mixture is added; a name typed over M3's is refused, naming M3 as changed, and nothing is
// added. A name another mixture bears is still refused.
TEST(AnotherCopy, AddMixtureAfterItRenumberedTheMixturesTakesNoMixtureForItsOwnDuplicate)
{
    struct Case {
        const char *title;
        bool renumbered;   // the other copy deleted M1
        QString typed;     // a name typed over M3's ("": none)
        QStringList boxes; // the boxes shown
        QStringList told;  // of other programs
        QStringList names; // the tank's mixtures afterwards
    };
    const Case cases[] = {
        {"renumbered, nothing typed", true, QString(), {}, {},
         {QStringLiteral("M2"), QStringLiteral("M3"), QString()}},
        {"renumbered, a name typed", true, QStringLiteral("Typed here"), {},
         {changedElsewhere(QStringLiteral("Mixture M3"), QStringLiteral("your changes were not saved"))},
         {QStringLiteral("M2"), QStringLiteral("M3")}},
        {"a real duplicate", false, QStringLiteral("M2"), {QStringLiteral("Duplicate Mixture Name")}, {},
         {QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M2")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TwoTanks t(0, threeMixtures);
        tankform::frmTank *f = showM3(t);
        ASSERT_NE(f, nullptr);
        if (c.renumbered)
            otherCopy(QStringLiteral("renumbered: delete mixture 1"), t.folder(), t.shown);
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
        if (!c.typed.isEmpty()) {
            typeAtPace(f->contents->dbcboMixNameFull, c.typed, 0);
            UiDriver::key(Qt::Key_Tab, Qt::NoModifier, f->contents->dbcboMixNameFull);
        }
        t.fx.ui.clearMessages();
        t.fx.ui.answer(MsgResult::OK, int(c.boxes.size()));
        oxtest::ReportRecorder reported;
        UiDriver::click(f->contents->cmdAdd);
        EXPECT_EQ(t.fx.ui.messageTexts(), c.boxes);
        EXPECT_EQ(toldOfOtherPrograms(reported), c.told);
        EXPECT_EQ(reported.errors.size(), size_t(c.told.size()));
        QStringList names;
        auto rs = t.fx.client->openDynaset(QStringLiteral("SELECT [MIX NAME] FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"),
                                           {qlonglong(t.shown)});
        for (; !rs->eof(); rs->moveNext())
            names << db::nzText(rs->value(0));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
        if (!c.renumbered)
            continue;
        // Every row of the tank as the other copy left it, but for the mixture added after them.
        auto now = t.fx.tankState(t.shown);
        const bool added = size_t(c.names.size()) > leftByTheOtherCopy[1].size();
        ASSERT_EQ(now[1].size(), leftByTheOtherCopy[1].size() + (added ? 1 : 0));
        if (added) {
            EXPECT_TRUE(db::isNull(t.fx.value(QStringLiteral("mixtures"), t.shown, QStringLiteral("MIX NAME"),
                                              QStringLiteral("AND [MIX ID] = 3"))));
            now[1].pop_back();
        }
        EXPECT_EQ(now, leftByTheOtherCopy);
    }
}
