// Two copies of the program on one folder, and the months of a tank's mixtures. The save writes
// the month flags and throughputs of every mixture of the tank, shown or not: where the other copy
// moved a month since this copy loaded the Monthly tab, the save (and Close > Yes, Run Report and
// the tank chosen again, which save) is refused whole with one box naming the tank, and the other
// copy's months stay. Alone, or after the other copy changed only other columns, the save stores
// the months as the tab shows them and says nothing. A mixture is its row: two mixtures that
// exchanged their months are two changed mixtures, never the same ones under each other's keys.
#include "OtherCopy.h"
#include "TwoTanks.h"

#include "report/forms/ReportForms.h"
#include "tankform/rules/Messages.h"
#include "tankform/schedule/ScheduleTab.h"

#include <QApplication>
#include <QScopeGuard>
#include <functional>
#include <map>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

enum { JAN, APR = 3, JUL = 6, AUG, SEP, OCT, NOV, DEC };

// Month m's throughput as the tank stores it, on whichever mixture holds it.
double throughput(int m) { return 1000.0 * (m + 1); }

// The shown tank is T-A (the other one T-B), of mixtures A1..A4 holding January to March, April
// to June, July to September and October to December, each mixture with components of its own.
void fourMixtures(TwoTanks &t)
{
    db::Database &c = *t.fx.client;
    const qlonglong id = t.shown;
    c.execute(QStringLiteral("UPDATE tank SET [USER ID] = 'T-A' WHERE ID = ?"), {id});
    c.execute(QStringLiteral("UPDATE tank SET [USER ID] = 'T-B' WHERE ID = ?"), {qlonglong(t.next)});
    for (int from : {1, 2}) {
        auto source = c.openDynaset(QStringLiteral("SELECT * FROM mixtures WHERE ID = ? AND [MIX ID] = ?"), {id, from});
        auto to = c.openTable(QStringLiteral("mixtures"));
        to->addNew();
        for (int i = 0; i < source->fieldCount(); ++i)
            if (source->fieldName(i) != QLatin1String("_rowkey"))
                to->setValue(source->fieldName(i), source->value(i));
        to->setValue(QStringLiteral("MIX ID"), from + 2);
        to->update();
        c.execute(QStringLiteral("INSERT INTO components (ID, [MIX ID], [COMP ID], NAME, WEIGHT, WT_FRACT) "
                                 "SELECT ID, ?, [COMP ID], NAME, WEIGHT, WT_FRACT FROM components "
                                 "WHERE ID = ? AND [MIX ID] = ?"),
                  {from + 2, id, from});
    }
    for (int mix = 1; mix <= 4; ++mix) {
        c.execute(QStringLiteral("UPDATE mixtures SET [MIX NAME] = ? WHERE ID = ? AND [MIX ID] = ?"),
                  {QStringLiteral("A%1").arg(mix), id, mix});
        for (int m = 0; m < 12; ++m) {
            const bool here = m / 3 + 1 == mix;
            c.execute(QStringLiteral("UPDATE mixtures SET [%1] = ?, [%2] = ? WHERE ID = ? AND [MIX ID] = ?")
                          .arg(ox::monthNames()[m], tankform::rules::throughputFields()[m]),
                      {db::yesNo(here), here ? throughput(m) : 0.0, id, mix});
        }
    }
}

// Each mixture's month flags (-1 or 0) and throughputs, in mixture order, as stored.
std::vector<std::vector<double>> storedMonths(Fixture &fx, long tank)
{
    std::vector<std::vector<double>> out;
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT * FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"),
                                     {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<double> months;
        for (int m = 0; m < 12; ++m) {
            months.push_back(db::nzDouble(rs->value(ox::monthNames()[m])));
            months.push_back(db::nzDouble(rs->value(tankform::rules::throughputFields()[m])));
        }
        out.push_back(months);
    }
    return out;
}

// The months of fourMixtures with July on mixture `julyOn` (3: as stored; 4: as the other copy,
// or this one, moved it), its throughput going with it; `january`, January's throughput.
std::vector<std::vector<double>> months(int julyOn, double january = throughput(JAN))
{
    std::vector<std::vector<double>> out(4);
    for (int mix = 1; mix <= 4; ++mix)
        for (int m = 0; m < 12; ++m) {
            const bool here = (m == JUL ? julyOn : m / 3 + 1) == mix;
            out[size_t(mix - 1)].push_back(here ? -1.0 : 0.0);
            out[size_t(mix - 1)].push_back(here ? (m == JAN ? january : throughput(m)) : 0.0);
        }
    return out;
}

// Adds to tank `tank` of `c` a copy of its mixture `from` as mixture `number`, named `name` and
// holding no month; `also` sets what else the added row holds.
void addMixtureCopy(db::Database &c, long tank, int from, int number, const QString &name,
                    const std::function<void(db::Recordset &)> &also)
{
    auto source = c.openDynaset(QStringLiteral("SELECT * FROM mixtures WHERE ID = ? AND [MIX ID] = ?"),
                                {qlonglong(tank), from});
    auto to = c.openTable(QStringLiteral("mixtures"));
    to->addNew();
    for (int i = 0; i < source->fieldCount(); ++i)
        if (source->fieldName(i) != QLatin1String("_rowkey"))
            to->setValue(source->fieldName(i), source->value(i));
    to->setValue(QStringLiteral("MIX ID"), number);
    to->setValue(QStringLiteral("MIX NAME"), name);
    for (int m = 0; m < 12; ++m)
        to->setValue(ox::monthNames()[m], db::yesNo(false));
    also(*to);
    to->update();
}

// fourMixtures and a fifth, A5, holding no month.
void fiveMixtures(TwoTanks &t)
{
    fourMixtures(t);
    addMixtureCopy(*t.fx.client, t.shown, 1, 5, QStringLiteral("A5"), [](db::Recordset &to) {
        for (int m = 0; m < 12; ++m)
            to.setValue(tankform::rules::throughputFields()[m], 0.0);
    });
}

// The months stored for `count` mixtures with month m on mixture on[m] (1-based), its throughput
// (`thru`, where given, else throughput(m)) going with it.
std::vector<std::vector<double>> monthsOn(const std::array<int, 12> &on, int count,
                                          const std::map<int, double> &thru = {})
{
    std::vector<std::vector<double>> out(static_cast<size_t>(count));
    for (int mix = 1; mix <= count; ++mix)
        for (int m = 0; m < 12; ++m) {
            const bool here = on[size_t(m)] == mix;
            out[size_t(mix - 1)].push_back(here ? -1.0 : 0.0);
            out[size_t(mix - 1)].push_back(here ? (thru.count(m) ? thru.at(m) : throughput(m)) : 0.0);
        }
    return out;
}
const std::array<int, 12> kAsStored{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};

// Picks A4 in July's list of the Monthly tab.
void julyToA4(tankform::frmTank *f)
{
    f->tabDataEntry->setTab(4);
    UiDriver::select(f->schedule->cboMix[JUL], QStringLiteral("A4"));
}

// The other copy's steps, through its windows: July's mixture set to A4, Save, Close; mixture A2
// renamed on the Contents tab, Save, Close.
const bool kSteps = [] {
    const auto saveAndClose = [](Fixture &fx, tankform::frmTank *f) {
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
        fx.closeWith(MsgResult::No);
        EXPECT_EQ(fx.form(), nullptr);
    };
    registerOtherCopyStep(QStringLiteral("months: July to A4"), [saveAndClose](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        julyToA4(f);
        saveAndClose(fx, f);
    });
    // Months chosen on the Monthly tab: each (month, mixture) of `moves`.
    const auto chooseMonths = [saveAndClose](Fixture &fx, long tank, std::vector<std::pair<int, QString>> moves) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(4);
        for (const auto &[month, mixture] : moves)
            UiDriver::select(f->schedule->cboMix[month], mixture);
        saveAndClose(fx, f);
    };
    registerOtherCopyStep(QStringLiteral("months: Jul-Sep to A4, Oct-Dec to A3"), [chooseMonths](Fixture &fx, long tank) {
        chooseMonths(fx, tank, {{JUL, QStringLiteral("A4")}, {AUG, QStringLiteral("A4")}, {SEP, QStringLiteral("A4")},
                                {OCT, QStringLiteral("A3")}, {NOV, QStringLiteral("A3")}, {DEC, QStringLiteral("A3")}});
    });
    registerOtherCopyStep(QStringLiteral("months: Apr-Jun to A5"), [chooseMonths](Fixture &fx, long tank) {
        chooseMonths(fx, tank, {{APR, QStringLiteral("A5")}, {APR + 1, QStringLiteral("A5")}, {APR + 2, QStringLiteral("A5")}});
    });
    // August's throughput (on A3, not the mixture shown when the form opens) typed anew.
    registerOtherCopyStep(QStringLiteral("months: August's throughput"), [saveAndClose](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(4);
        UiDriver::retype(f->schedule->txtThru[AUG], QStringLiteral("8500"));
        UiDriver::key(Qt::Key_Tab, Qt::NoModifier, f->schedule->txtThru[AUG]);
        saveAndClose(fx, f);
    });
    registerOtherCopyStep(QStringLiteral("months: rename A2"), [saveAndClose](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        UiDriver::click(f->contents->cmdNextMix);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("A2"));
        typeAtPace(f->contents->dbcboMixNameFull, QStringLiteral("A2 renamed"), 0);
        UiDriver::key(Qt::Key_Tab, Qt::NoModifier, f->contents->dbcboMixNameFull);
        saveAndClose(fx, f);
    });
    registerOtherCopyStep(QStringLiteral("months: a plain Save"), [](Fixture &fx, long tank) {
        fx.editFromMenu(tank);
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(fx.ui.messageTexts(), QStringList());
        fx.closeWith(MsgResult::Yes);
        EXPECT_EQ(fx.form(), nullptr);
    });
    return true;
}();

enum class Press { Save, CloseYes, RunReport, ChosenAgain };

// Presses `press` on the form; Close > Yes and the tank chosen again answer the question Yes.
void pressOn(Fixture &fx, tankform::frmTank *f, Press press)
{
    switch (press) {
    case Press::Save:
        UiDriver::click(f->cmdSave);
        break;
    case Press::CloseYes:
        fx.ui.answer(MsgResult::Yes);
        UiDriver::click(f->cmdClose);
        break;
    case Press::RunReport:
        UiDriver::click(f->cmdRunReport);
        break;
    case Press::ChosenAgain:
        fx.ui.answer(MsgResult::Yes);
        fx.editFromMenu(f->tankId());
        break;
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Copy A shows T-A; copy B moves July from A3 to A4 (or exchanges A3's and A4's months, or moves
// all of A2's months to A5, which had none, or types August's throughput anew on A3) and saves.
// Copy A's Save, Close > Yes, Run Report and T-A chosen again > Yes, with nothing typed, a
// description typed or a month's throughput typed, are each refused with one box naming T-A, in
// the words for nothing typed or for the user's changes, which stay on the form; no row of either
// tank changes, and the months stay as copy B left them.
TEST(OtherCopysMonths, TheSaveNeverPutsBackAMonthTheOtherCopyMoved)
{
    enum class Typed { Nothing, Description, Month };
    struct Case {
        const char *title;
        const char *step; // the other copy's
        Typed typed;
        Press press;
    };
    const char *const july = "months: July to A4";
    const char *const exchanged = "months: Jul-Sep to A4, Oct-Dec to A3";
    const char *const toA5 = "months: Apr-Jun to A5";
    const char *const august = "months: August's throughput";
    const Case cases[] = {
        {"nothing typed, Save", july, Typed::Nothing, Press::Save},
        {"a description typed, Save", july, Typed::Description, Press::Save},
        {"a month typed, Save", july, Typed::Month, Press::Save},
        {"nothing typed, Close > Yes", july, Typed::Nothing, Press::CloseYes},
        {"a description typed, Close > Yes", july, Typed::Description, Press::CloseYes},
        {"nothing typed, Run Report", july, Typed::Nothing, Press::RunReport},
        {"a month typed, Run Report", july, Typed::Month, Press::RunReport},
        {"nothing typed, T-A chosen again > Yes", july, Typed::Nothing, Press::ChosenAgain},
        {"exchanged, nothing typed, Save", exchanged, Typed::Nothing, Press::Save},
        {"exchanged, a description typed, Save", exchanged, Typed::Description, Press::Save},
        {"exchanged, nothing typed, Close > Yes", exchanged, Typed::Nothing, Press::CloseYes},
        {"exchanged, nothing typed, Run Report", exchanged, Typed::Nothing, Press::RunReport},
        {"moved to A5, nothing typed, Save", toA5, Typed::Nothing, Press::Save},
        {"moved to A5, a description typed, Save", toA5, Typed::Description, Press::Save},
        {"moved to A5, nothing typed, Close > Yes", toA5, Typed::Nothing, Press::CloseYes},
        {"moved to A5, nothing typed, Run Report", toA5, Typed::Nothing, Press::RunReport},
        {"August's throughput, nothing typed, Save", august, Typed::Nothing, Press::Save},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const QByteArray step(c.step);
        const int count = step == toA5 ? 5 : 4;
        std::array<int, 12> left = kAsStored;
        std::map<int, double> thru;
        if (step == july)
            left[JUL] = 4;
        if (step == exchanged)
            left = {1, 1, 1, 2, 2, 2, 4, 4, 4, 3, 3, 3};
        if (step == toA5)
            left = {1, 1, 1, 5, 5, 5, 3, 3, 3, 4, 4, 4};
        if (step == august)
            thru[AUG] = 8500.0;
        TwoTanks t(2, count == 5 ? fiveMixtures : fourMixtures);
        ASSERT_EQ(storedMonths(t.fx, t.shown), monthsOn(kAsStored, count));
        t.fx.editFromMenu(t.shown);
        tankform::frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("A1"));
        otherCopy(QString::fromLatin1(c.step), t.folder(), t.shown);
        const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
        ASSERT_EQ(storedMonths(t.fx, t.shown), monthsOn(left, count, thru));
        switch (c.typed) {
        case Typed::Nothing:
            break;
        case Typed::Description:
            f->tabDataEntry->setTab(0);
            UiDriver::type(f->txtDesc, QStringLiteral(" typed"));
            break;
        case Typed::Month:
            f->tabDataEntry->setTab(4);
            UiDriver::retype(f->schedule->txtThru[JAN], QStringLiteral("1500"));
            UiDriver::key(Qt::Key_Tab, Qt::NoModifier, f->schedule->txtThru[JAN]);
            break;
        }
        const QString desc = f->txtDesc->text();
        const QString january = f->schedule->txtThru[JAN]->text();
        t.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        pressOn(t.fx, f, c.press);
        ASSERT_EQ(t.fx.form(), f); // the form stays; no report runs
        const bool asked = c.press == Press::CloseYes || c.press == Press::ChosenAgain;
        EXPECT_EQ(t.fx.ui.messageTexts(), asked ? QStringList{tankform::msg::kSaveChanges} : QStringList());
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{changedElsewhere(QStringLiteral("Tank T-A"), c.typed == Typed::Nothing
                                                                               ? QStringLiteral("the tank was not saved")
                                                                               : QStringLiteral("your changes were not saved"))});
        EXPECT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(f->txtDesc->text(), desc);
        EXPECT_EQ(f->schedule->txtThru[JAN]->text(), january);
        EXPECT_EQ(f->schedule->cboMix[JUL]->text(), QStringLiteral("A3"));
        EXPECT_EQ(storedMonths(t.fx, t.shown), monthsOn(left, count, thru));
        EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
        EXPECT_EQ(t.fx.count(QStringLiteral("emission"), t.shown), 0);
    }
}

// One copy alone moves July to A4 (or types January's throughput as well) and saves, by Save or by
// Run Report (whose save calculates the mixtures' properties too); or the other copy renamed A2 in
// the meantime, which leaves every month as it was. No box, and the months are stored as the tab
// shows them: July on A4 with its throughput, A3 without July; A2 keeps the other copy's name;
// A3's vapour pressure, written over by this copy since the load, is calculated again.
TEST(OtherCopysMonths, AloneTheSaveStoresTheMonthsAsTheTabShowsThem)
{
    struct Case {
        const char *title;
        const char *otherCopy; // none: no other copy
        bool januaryTyped;
        Press press;
    };
    const Case cases[] = {
        {"alone, Save", nullptr, false, Press::Save},
        {"alone, January typed, Run Report", nullptr, true, Press::RunReport},
        {"the other copy renamed A2, Save", "months: rename A2", false, Press::Save},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TwoTanks t(2, fourMixtures);
        t.fx.editFromMenu(t.shown);
        tankform::frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        if (c.otherCopy)
            otherCopy(QString::fromLatin1(c.otherCopy), t.folder(), t.shown);
        julyToA4(f);
        if (c.januaryTyped) {
            UiDriver::retype(f->schedule->txtThru[JAN], QStringLiteral("1500"));
            UiDriver::key(Qt::Key_Tab, Qt::NoModifier, f->schedule->txtThru[JAN]);
        }
        const auto a3 = [&](const char *field) {
            return t.fx.value(QStringLiteral("mixtures"), t.shown, QString::fromLatin1(field), QStringLiteral("AND [MIX ID] = 3"));
        };
        const QVariant a3Pressure = a3("VP");
        ASSERT_GT(a3Pressure.toDouble(), 0.0);
        t.fx.client->execute(QStringLiteral("UPDATE mixtures SET VP = 9.99 WHERE ID = ? AND [MIX ID] = 3"), {qlonglong(t.shown)});
        bool reportShown = false;
        if (c.press == Press::RunReport)
            t.fx.ui.whenModal([&](QWidget *w) {
                reportShown = dynamic_cast<report::Frmreptyp *>(w) != nullptr;
                closeIfOpen(w);
            });
        t.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        pressOn(t.fx, f, c.press);
        EXPECT_TRUE(reported.errors.empty()) << toldOfOtherPrograms(reported).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        EXPECT_EQ(reportShown, c.press == Press::RunReport);
        EXPECT_EQ(storedMonths(t.fx, t.shown), months(4, c.januaryTyped ? 1500.0 : throughput(JAN)));
        EXPECT_EQ(t.fx.value(QStringLiteral("mixtures"), t.shown, QStringLiteral("MIX NAME"),
                             QStringLiteral("AND [MIX ID] = 2"))
                      .toString(),
                  c.otherCopy ? QStringLiteral("A2 renamed") : QStringLiteral("A2"));
        EXPECT_EQ(a3("VP"), a3Pressure);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// Copy B adds a mixture to T-A, storing properties this copy's calculation would not give it (a
// mixture without components: copy B's as another program left them; a window cannot store
// them so). Copy A's Run Report is refused naming T-A: no row is written, the new mixture's
// properties among them, and no report runs (an unanswered report dialog fails the test).
TEST(OtherCopysMonths, RunReportRefusedForAMixtureAddedElsewhereWritesNoRow)
{
    TwoTanks t(2, fourMixtures);
    t.fx.editFromMenu(t.shown);
    tankform::frmTank *f = t.fx.form();
    ASSERT_NE(f, nullptr);
    const std::pair<const char *, double> stored[] = {{"VP", 1.0436},    {"VP_MIN", 0.9163},  {"VP_MAX", 1.1853},
                                                      {"MOLWT", 95.56}, {"VP_MOLWT", 68.2}, {"L_DENS", 6.12}};
    waitForUser();
    {
        db::Engine otherProgram;
        db::Database &c = *otherProgram.open(t.fx.client->path());
        addMixtureCopy(c, t.shown, 4, 5, QStringLiteral("Added elsewhere"), [&stored](db::Recordset &to) {
            for (const auto &[field, value] : stored)
                to.setValue(QString::fromLatin1(field), value);
        });
    }
    const auto leftByTheOtherCopy = t.fx.tankState(t.shown);
    oxtest::ReportRecorder reported;
    t.fx.ui.clearMessages();
    UiDriver::click(f->cmdRunReport);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(toldOfOtherPrograms(reported),
              QStringList{changedElsewhere(QStringLiteral("Tank T-A"), QStringLiteral("the tank was not saved"))});
    EXPECT_EQ(reported.errors.size(), 1u);
    EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
    ASSERT_EQ(t.fx.form(), f);
    for (const auto &[field, value] : stored)
        EXPECT_EQ(t.fx.value(QStringLiteral("mixtures"), t.shown, QString::fromLatin1(field),
                             QStringLiteral("AND [MIX ID] = 5"))
                      .toDouble(),
                  value)
            << field;
    EXPECT_EQ(t.fx.tankState(t.shown), leftByTheOtherCopy);
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    EXPECT_EQ(t.fx.count(QStringLiteral("emission"), t.shown), 0);
}

// A tank made with New has its months watched from the start: another program adds to it a
// mixture holding January while the form shows it (a window cannot reach a tank not yet saved);
// the first Save is refused and January stays on that mixture.
TEST(OtherCopysMonths, ATankMadeWithNewHasItsMonthsWatched)
{
    Fixture fx;
    long id = 0;
    oxtest::ReportRecorder reported;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        id = f->tankId();
        waitForUser();
        {
            db::Engine otherProgram;
            otherProgram.open(fx.client->path())
                ->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME], [January], JAN_THRU) "
                                         "VALUES (?, 2, 'Added elsewhere', True, 2500)"),
                          {qlonglong(id)});
        }
        UiDriver::type(f->txtUserID, QStringLiteral("T-NEW"));
        f->tabDataEntry->setTab(3);
        UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
        UiDriver::select(f->contents->cboChemCat, QStringLiteral("Organic Liquids"));
        UiDriver::select(f->contents->dbcboChemName, QStringLiteral("toluene"));
        fx.ui.clearMessages();
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{changedElsewhere(QStringLiteral("Tank T-NEW"), QStringLiteral("your changes were not saved"))});
        EXPECT_EQ(fx.value(QStringLiteral("mixtures"), id, QStringLiteral("JAN_THRU"), QStringLiteral("AND [MIX ID] = 2"))
                      .toDouble(),
                  2500.0);
        EXPECT_TRUE(db::toBool(
            fx.value(QStringLiteral("mixtures"), id, QStringLiteral("January"), QStringLiteral("AND [MIX ID] = 2"))));
        fx.ui.answer(MsgResult::No);
        UiDriver::click(f->cmdClose);
    });
    fx.menu(QStringLiteral("mnuNewVFRT"));
    EXPECT_NE(id, 0);
}

// January's and April's throughputs stored with more digits than a box shows (an import's share
// of an annual figure, 4,000,000 / 12). The other copy's plain Save, or this copy's own with the
// January box only passed through, writes them back as they were, bit for bit; so this copy's
// Save after the other copy's goes through with no box.
TEST(OtherCopysMonths, AFigureNoOneTypedIsWrittenBackAsStored)
{
    const double january = 4000000.0 / 12, april = 1000000.0 / 3;
    struct Case {
        const char *title;
        bool otherCopySaves;
        bool januaryVisited;
    };
    const Case cases[] = {
        {"the other copy's plain Save, then this copy's", true, false},
        {"the January box passed through, Save", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TwoTanks t(2, fourMixtures);
        t.fx.client->execute(QStringLiteral("UPDATE mixtures SET JAN_THRU = ? WHERE ID = ? AND [MIX ID] = 1"),
                             {january, qlonglong(t.shown)});
        t.fx.client->execute(QStringLiteral("UPDATE mixtures SET APR_THRU = ? WHERE ID = ? AND [MIX ID] = 2"),
                             {april, qlonglong(t.shown)});
        const auto stored = monthsOn(kAsStored, 4, {{JAN, january}, {APR, april}});
        ASSERT_EQ(storedMonths(t.fx, t.shown), stored);
        t.fx.editFromMenu(t.shown);
        tankform::frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        if (c.otherCopySaves) {
            otherCopy(QStringLiteral("months: a plain Save"), t.folder(), t.shown);
            EXPECT_EQ(storedMonths(t.fx, t.shown), stored);
        }
        if (c.januaryVisited) {
            f->tabDataEntry->setTab(4);
            UiDriver::focus(f->schedule->txtThru[JAN]);
            UiDriver::key(Qt::Key_Tab, Qt::NoModifier, f->schedule->txtThru[JAN]);
            EXPECT_EQ(f->schedule->txtThru[JAN]->text(), QStringLiteral("333,333.333333"));
        }
        t.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        UiDriver::click(f->cmdSave);
        EXPECT_TRUE(reported.errors.empty()) << toldOfOtherPrograms(reported).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        EXPECT_EQ(storedMonths(t.fx, t.shown), stored);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}
