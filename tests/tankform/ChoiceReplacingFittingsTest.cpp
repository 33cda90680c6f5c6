// A choice on the physical tab that replaces or changes the tank's fittings (the category
// "Typical", an input of the typical set, the number of columns) writes them only where they are
// as this copy showed them. After another copy of the program (a process of its own, through its
// fittings editor) changed them, the choice is refused naming the tank, the fittings stay as the
// other copy left them, the choice is taken back, and neither Save nor Close > Yes or No carries
// it out. With one copy, also after this copy's own edits in the fittings editor, it goes through
// with no box. The tank after the shown one is never touched.
#include "CloseNoFolder.h"
#include "OtherCopy.h"
#include "TwoTanks.h"
#include "TypicalSets.h"

#include "tankform/rules/Choices.h"
#include "tankform/rules/Messages.h"

#include <QApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// The other copy's steps: the tank opened from the menu and its fittings changed, then Save and
// Close > Yes, or nothing more: either way the fittings editor's writes stand.
const bool kSteps = [] {
    for (const bool typical : {false, true})
        for (const bool saved : {false, !typical})
            registerOtherCopyStep(QStringLiteral("choice replacing fittings: %1%2")
                                      .arg(typical ? QStringLiteral("fitting 1 to 3") : QStringLiteral("a column well added"),
                                           saved ? QStringLiteral(", saved") : QString()),
                                  [typical, saved](Fixture &fx, long tank) {
                                      fx.editFromMenu(tank);
                                      ASSERT_NE(fx.form(), nullptr);
                                      changeFittings(fx, typical);
                                      if (saved) {
                                          UiDriver::click(fx.form()->cmdSave);
                                          fx.closeWith(MsgResult::Yes);
                                      }
                                      EXPECT_EQ(fx.ui.messageTexts(),
                                                saved ? QStringList{tankform::msg::kSaveChanges} : QStringList());
                                  });
    return true;
}();

enum class Way { Pick, ArrowKey, TypeAndTab };
enum class Then { Save, CloseYes, CloseNo };

struct Choice {
    const char *title;
    int type;
    bool typical; // the tank is stored "Typical" (else "Detail")
    const char *control;
    Way way;
    const char *entry; // picked, reached with the arrow key (the entry above), or typed and left
    const char *column; // the tank row's column the choice goes to
    const char *notDone;
    // The tank's fittings once the choice went through, from those it changed.
    std::function<QStringList(EditorFixture &, const QStringList &before)> through;
    int questions; // asked when it goes through (a new diameter's columns and seam length): No
    Then then;      // after the refusal, beside the other copy
};

const char *const kTypicalNotSet = "its typical fittings were not set";

std::vector<Choice> choices()
{
    const auto internal = [](const char *deck, bool self, double D) {
        return [=](EditorFixture &fx, const QStringList &) { return internalSet(fx, deck, self, D); };
    };
    const auto external = [](const char *roof, const char *seal, double D) {
        return [=](EditorFixture &fx, const QStringList &) { return externalSet(fx, roof, seal, D); };
    };
    // The column well added by the user takes the number of columns.
    const auto sixColumns = [](EditorFixture &, const QStringList &before) {
        QStringList rows = before;
        for (QString &row : rows)
            if (row.contains(QLatin1String(":Column Well")))
                row = row.section(QLatin1Char(':'), 0, 2) + QStringLiteral(":6");
        return rows;
    };
    return {
        {"internal category picked", kInternal, false, "cboFitCatIT", Way::Pick, "Typical", "FITTING", kTypicalNotSet,
         internal("Bolted", false, 50), 0, Then::Save},
        {"internal category by the arrow key", kInternal, false, "cboFitCatIT", Way::ArrowKey, "Typical", "FITTING",
         kTypicalNotSet, internal("Bolted", false, 50), 0, Then::CloseYes},
        {"internal category picked, Close > No", kInternal, false, "cboFitCatIT", Way::Pick, "Typical", "FITTING",
         kTypicalNotSet, internal("Bolted", false, 50), 0, Then::CloseNo},
        {"external category by the arrow key", kExternal, false, "cboFitCatET", Way::ArrowKey, "Typical", "FITTING",
         kTypicalNotSet, external("Pontoon", "Mechanical Shoe", 100), 0, Then::Save},
        {"external category picked, Close > No", kExternal, false, "cboFitCatET", Way::Pick, "Typical", "FITTING",
         kTypicalNotSet, external("Pontoon", "Mechanical Shoe", 100), 0, Then::CloseNo},
        {"number of columns", kInternal, false, "txtNumColIT", Way::TypeAndTab, "6", "COL_NO",
         "the quantity of its column wells was not changed", sixColumns, 0, Then::CloseYes},
        {"deck type", kInternal, true, "cboDeckTypeIT", Way::Pick, "Welded", "DECK_TYPE", kTypicalNotSet,
         internal("Welded", false, 50), 0, Then::Save},
        {"self-supporting roof", kInternal, true, "cboSelfSupRoofIT", Way::Pick, "Yes", "SELF_SUP", kTypicalNotSet,
         internal("Bolted", true, 50), 0, Then::CloseYes},
        {"internal diameter", kInternal, true, "txtDiamIT", Way::TypeAndTab, "60", "DIAMETER", kTypicalNotSet,
         internal("Bolted", false, 60), 2, Then::Save},
        {"roof type", kExternal, true, "cboRfTypET", Way::Pick, "Double Deck", "RF_TYPE", kTypicalNotSet,
         external("Double Deck", "Mechanical Shoe", 100), 0, Then::CloseYes},
        {"external diameter", kExternal, true, "txtDiamET", Way::TypeAndTab, "120", "DIAMETER", kTypicalNotSet,
         external("Pontoon", "Mechanical Shoe", 120), 0, Then::CloseYes},
        {"primary seal", kExternal, true, "cboPrimSealET", Way::Pick, "Liquid-mounted", "RIM_PRIM", kTypicalNotSet,
         external("Pontoon", "Liquid-mounted", 100), 0, Then::CloseYes},
    };
}

QString control(const Choice &c) { return QString::fromLatin1(c.control); }

// The tank of the case, shown on the physical tab.
tankform::frmTank *openOnPhysicalTab(TwoTanks &t)
{
    t.fx.editFromMenu(t.shown);
    tankform::frmTank *f = t.fx.form();
    if (f)
        f->tabDataEntry->setTab(1);
    return f;
}

// The choice made as the user makes it.
void choose(tankform::frmTank *f, const Choice &c)
{
    tankform::PhysicalTab &tab = *f->physical;
    switch (c.way) {
    case Way::Pick:
        UiDriver::select(tab.combo(control(c)), QString::fromLatin1(c.entry));
        break;
    case Way::ArrowKey: {
        ui::ComboBox *box = tab.combo(control(c));
        ASSERT_EQ(box->listIndex() - 1, box->findText(QString::fromLatin1(c.entry)));
        UiDriver::focus(box);
        UiDriver::key(Qt::Key_Up, Qt::NoModifier, box);
        break;
    }
    case Way::TypeAndTab:
        UiDriver::retype(tab.box(control(c)), QString::fromLatin1(c.entry));
        UiDriver::pressTab(f);
        break;
    }
}

// What the form shows of the choice: the control's text, and its bound box's text and whether a
// change of it waits to be written.
QStringList shownChoice(tankform::frmTank *f, const Choice &c)
{
    tankform::PhysicalTab &tab = *f->physical;
    const tankform::physical::FieldDef *d = tab.fieldOf(control(c));
    if (!d)
        return {QStringLiteral("no such field")};
    ui::TextBox *bound = c.way == Way::TypeAndTab ? tab.box(control(c)) : f->findChild<ui::TextBox *>(d->target);
    const QString shown = c.way == Way::TypeAndTab ? bound->text() : tab.combo(control(c))->text();
    return {shown, bound->text(), bound->dataChanged() ? QStringLiteral("pending") : QStringLiteral("not pending")};
}

// Every field of the tank's frame as it shows (text, open, seen), and the tank row's bound boxes'
// texts: a refused choice leaves them all as they were.
QStringList formState(tankform::frmTank *f)
{
    tankform::PhysicalTab &tab = *f->physical;
    const QString frame = f->tankType() == QLatin1String("Internal Floating Roof Tank") ? QStringLiteral("fraIFRT")
                                                                                       : QStringLiteral("fraEFRT");
    QStringList out;
    for (const tankform::physical::FieldDef &d : tankform::physical::typeFrameFields()) {
        if (d.frame != frame || d.name.isEmpty())
            continue;
        QWidget *w = tab.box(d.name) ? static_cast<QWidget *>(tab.box(d.name)) : tab.combo(d.name);
        if (!w)
            continue;
        const QString shown = tab.box(d.name) ? tab.box(d.name)->text() : tab.combo(d.name)->text();
        out << QStringLiteral("%1=%2 %3 %4")
                   .arg(d.name, shown, w->isEnabled() ? QStringLiteral("open") : QStringLiteral("closed"),
                        w->isVisibleTo(f) ? QStringLiteral("seen") : QStringLiteral("hidden"));
    }
    for (ui::BoundControl *b : f->datTank->boundControls())
        if (auto *box = dynamic_cast<ui::TextBox *>(b))
            out << QStringLiteral("%1 holds %2").arg(box->objectName(), box->text());
    return out;
}

TwoTanks tanksFor(const Choice &c)
{
    return TwoTanks(c.type, [&c](TwoTanks &t) {
        typicalSets(t);
        if (c.typical)
            t.fx.client->execute(QStringLiteral("UPDATE tank SET FITTING = 'Typical' WHERE ID = ?"), {qlonglong(t.shown)});
    });
}

} // namespace

TEST(ChoiceReplacingFittings, AfterAnotherCopyChangedThemItIsRefusedAndTakenBack)
{
    for (const Choice &c : choices()) {
        SCOPED_TRACE(c.title);
        TwoTanks t = tanksFor(c);
        tankform::frmTank *f = openOnPhysicalTab(t);
        ASSERT_NE(f, nullptr);
        const QStringList stored = shownChoice(f, c);
        const QStringList shownBefore = formState(f);
        const QVariant storedValue = t.fx.value(QStringLiteral("tank"), t.shown, QString::fromLatin1(c.column));
        // The other copy saves a "Detail" tank (a Save shows a "Typical" tank anew, which gives it
        // its set again), but for an internal roof only where this copy saves nothing after it: its
        // Save also rewrites the mixtures' worked-out properties, which this copy's Save checks.
        const bool saved = !c.typical && (c.type == kExternal || c.then == Then::CloseNo);
        otherCopy(QStringLiteral("choice replacing fittings: %1%2")
                      .arg(c.typical ? QStringLiteral("fitting 1 to 3") : QStringLiteral("a column well added"),
                           saved ? QStringLiteral(", saved") : QString()),
                  t.folder(), t.shown);
        const QStringList leftByTheOtherCopy = t.fx.fits(t.shown);
        ASSERT_TRUE(c.typical ? leftByTheOtherCopy.value(0).endsWith(QLatin1String(":3"))
                              : leftByTheOtherCopy.value(3).startsWith(QLatin1String("4:Column Well")))
            << text(leftByTheOtherCopy);

        t.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        choose(f, c);
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{changedElsewhere(QStringLiteral("Tank SHOWN"), QString::fromLatin1(c.notDone))});
        EXPECT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        EXPECT_EQ(text(t.fx.fits(t.shown)), text(leftByTheOtherCopy));
        EXPECT_EQ(shownChoice(f, c), stored);
        EXPECT_EQ(text(formState(f)), text(shownBefore));

        // Nothing pending carries the choice out.
        switch (c.then) {
        case Then::Save:
            UiDriver::click(f->cmdSave);
            f = t.fx.form(); // the Save shows the tank anew
            ASSERT_NE(f, nullptr);
            f->tabDataEntry->setTab(1);
            EXPECT_EQ(shownChoice(f, c).value(0), stored.value(0));
            EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
            t.fx.closeWith(MsgResult::Yes);
            break;
        case Then::CloseYes:
            t.fx.closeWith(MsgResult::Yes);
            break;
        case Then::CloseNo:
            t.fx.closeWith(MsgResult::No);
            break;
        }
        EXPECT_EQ(t.fx.form(), nullptr);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
        EXPECT_EQ(reported.errors.size(), 1u);
        EXPECT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QString::fromLatin1(c.column)), storedValue);
        EXPECT_EQ(text(t.fx.fits(t.shown)), text(leftByTheOtherCopy));
        EXPECT_EQ(numberingFaults(t.fx, t.shown), "");
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

TEST(ChoiceReplacingFittings, WithOneCopyItGoesThroughAfterItsOwnEdits)
{
    for (const Choice &c : choices()) {
        SCOPED_TRACE(c.title);
        TwoTanks t = tanksFor(c);
        tankform::frmTank *f = openOnPhysicalTab(t);
        ASSERT_NE(f, nullptr);
        changeFittings(t.fx, c.typical);
        f->tabDataEntry->setTab(1);
        const QStringList before = t.fx.fits(t.shown);
        ASSERT_EQ(before.size(), c.typical ? storedSet(t.fx, c.type).size() : 4);

        t.fx.ui.clearMessages();
        oxtest::ReportRecorder reported;
        if (c.questions)
            t.fx.ui.answer(MsgResult::No, c.questions);
        choose(f, c);
        EXPECT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
        EXPECT_EQ(int(t.fx.ui.messages().size()), c.questions) << text(t.fx.ui.messageTexts());
        const QStringList expected = c.through(t.fx, before);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_NE(text(expected), text(before));
        EXPECT_EQ(text(t.fx.fits(t.shown)), text(expected));

        t.fx.closeWith(MsgResult::Yes);
        EXPECT_EQ(t.fx.form(), nullptr);
        EXPECT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
        const QString chosen = QString::fromLatin1(c.entry);
        EXPECT_EQ(ui::fieldText(t.fx.value(QStringLiteral("tank"), t.shown, QString::fromLatin1(c.column))),
                  c.way == Way::TypeAndTab ? chosen : tankform::rules::storedValueOfEntry(chosen));
        EXPECT_EQ(text(t.fx.fits(t.shown)), text(expected));
        EXPECT_EQ(numberingFaults(t.fx, t.shown), "");
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// A number of columns the column well holds already changes no fitting: after another copy added
// that well, the number is stored with no box, and the well stays as the other copy left it.
TEST(ChoiceReplacingFittings, ANumberOfColumnsTheWellHoldsWritesNoFitting)
{
    TwoTanks t(kInternal, typicalSets);
    tankform::frmTank *f = openOnPhysicalTab(t);
    ASSERT_NE(f, nullptr);
    otherCopy(QStringLiteral("choice replacing fittings: a column well added"), t.folder(), t.shown);
    const QStringList leftByTheOtherCopy = t.fx.fits(t.shown);
    ASSERT_EQ(leftByTheOtherCopy.value(3), QStringLiteral("4:Column Well (24-in. Diam.):Round pipe, ungasketed sliding cover:2"));

    oxtest::ReportRecorder reported;
    UiDriver::retype(f->physical->box(QStringLiteral("txtNumColIT")), QStringLiteral("2"));
    UiDriver::pressTab(f);
    t.fx.closeWith(MsgResult::Yes);
    EXPECT_TRUE(reported.errors.empty()) << text(toldOfOtherPrograms(reported));
    EXPECT_EQ(t.fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
    EXPECT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("COL_NO")).toDouble(), 2);
    EXPECT_EQ(text(t.fx.fits(t.shown)), text(leftByTheOtherCopy));
    EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
}
