// A value typed and not left, then a button of the tank form or of its editors pressed by its
// access key or by a screen reader's "press" action, with the mouse as the model: the box's leave
// (its checks, the values it derives, its look-ups) runs on the row it was typed into before the
// button acts, and nothing it does reaches the row shown next. What counts is read from the file.
#include "TwoTanks.h"

#include "tankform/components/Frmcomponent.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/schedule/ScheduleTab.h"

#include <gtest/gtest.h>
#include <map>

using namespace tanktest;
using oxtest::UiDriver;
using tankform::ContentsTab;
using tankform::frmTank;
using ui::MsgResult;

namespace {

using Way = UiDriver::Press;
const Way kWays[] = {Way::Mouse, Way::AccessKey, Way::Accessibility};

// The shown tank's mixtures 1 A1 (Full Speciation), 2 A2PART (Partial Speciation), 3 A3 (Full
// Speciation, other components than A1's).
void threeLayouts(TwoTanks &t)
{
    threeMixtures(t);
    db::Database &c = *t.fx.client;
    const qlonglong id = t.shown;
    c.execute(QStringLiteral("UPDATE mixtures SET [MIX NAME] = 'A1' WHERE ID = ? AND [MIX ID] = 1"), {id});
    c.execute(QStringLiteral("UPDATE mixtures SET [MIX NAME] = 'A2PART', SPEC_OPT = 'Partial Speciation' "
                             "WHERE ID = ? AND [MIX ID] = 2"),
              {id});
    c.execute(QStringLiteral("UPDATE mixtures SET [MIX NAME] = 'A3' WHERE ID = ? AND [MIX ID] = 3"), {id});
}

// A mixture's name and the values a chemical's name brings (liquid and vapour molecular weight,
// liquid density), by number.
struct Mixture {
    QString name;
    QVariantList values;
    bool operator==(const Mixture &o) const { return name == o.name && values == o.values; }
};
std::vector<Mixture> mixtures(Fixture &fx, long tank)
{
    std::vector<Mixture> out;
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT [MIX NAME], MOLWT, VP_MOLWT, L_DENS FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"),
        {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext())
        out.push_back({rs->value(0).toString(), {rs->value(1), rs->value(2), rs->value(3)}});
    return out;
}
QStringList names(const std::vector<Mixture> &m)
{
    QStringList out;
    for (const Mixture &x : m)
        out << x.name;
    return out;
}

ui::DataCombo *shownNameBox(ContentsTab &c) { return c.fraFull->isVisible() ? c.dbcboMixNameFull : c.dbcboMixNamePartial; }

enum class Button { Previous, Next, Delete };
QAbstractButton *button(ContentsTab &c, Button b)
{
    switch (b) {
    case Button::Previous: return c.cmdPrevMix;
    case Button::Next: return c.cmdNextMix;
    case Button::Delete: return c.cmdDelete;
    }
    return nullptr;
}

struct MixtureStep {
    const char *name;
    int from;           // the mixture the name is typed into; 0: a mixture added, Multiple / None
    const char *typed;
    Button button;
    const char *position; // shown afterwards
    const char *shownName;
    QStringList names;  // the shown tank's mixtures afterwards, by number
};

} // namespace

// The mixture steps across the Full / Partial / None layouts, a plain name and a chemical's, then
// a switch of tank, a Next and a Save: every other mixture keeps its own name and values, the
// typed name is in its own mixture, the other tank is untouched.
TEST(ButtonPressWays, MixtureStepsKeepEachTypedNameInItsOwnMixture)
{
    const MixtureStep steps[] = {
        {"None to Full by Previous", 0, "X1", Button::Previous, "Mixture 3 of 4", "A3", {"A1", "A2PART", "A3", "X1"}},
        {"None to Full by Previous, a chemical's name", 0, "Toluene", Button::Previous, "Mixture 3 of 4", "A3",
         {"A1", "A2PART", "A3", "Toluene"}},
        {"Full to Partial by Next", 1, "Z9", Button::Next, "Mixture 2 of 3", "A2PART", {"Z9", "A2PART", "A3"}},
        {"Partial to Full by Previous", 2, "P2", Button::Previous, "Mixture 1 of 3", "A1", {"A1", "P2", "A3"}},
        {"Full to Partial by Previous", 3, "F3", Button::Previous, "Mixture 2 of 3", "A2PART", {"A1", "A2PART", "F3"}},
        // Alt+D is also Add Mixture's key: Delete Mixture has no access key of its own
        {"Delete Mixture with a name typed", 2, "Z9", Button::Delete, "Mixture 1 of 2", "A1", {"A1", "A3"}},
    };
    for (const MixtureStep &step : steps) {
        for (Way way : kWays) {
            if (way == Way::AccessKey && step.button == Button::Delete)
                continue;
            SCOPED_TRACE(std::string(step.name) + " by " + UiDriver::nameOf(way));
            TwoTanks t(0, threeLayouts);
            std::map<QString, QVariantList> before;
            for (const Mixture &m : mixtures(t.fx, t.shown))
                before[m.name] = m.values;
            const auto otherBefore = mixtures(t.fx, t.next);

            t.fx.editFromMenu(t.shown);
            frmTank *f = t.fx.form();
            ASSERT_NE(f, nullptr);
            f->tabDataEntry->setTab(3);
            ContentsTab &c = *f->contents;
            if (step.from == 0) {
                UiDriver::click(c.cmdAdd);
                UiDriver::select(c.cboSingleMultiple, QStringLiteral("Multiple"));
                UiDriver::select(c.cboSpecOpt, QStringLiteral("None"));
            }
            for (int i = 1; i < step.from; ++i)
                UiDriver::click(c.cmdNextMix);
            oxtest::UiDriver::retype(shownNameBox(c), QString::fromLatin1(step.typed));
            ASSERT_EQ(shownNameBox(c)->text(), QString::fromLatin1(step.typed));
            UiDriver::press(button(c, step.button), way);
            EXPECT_EQ(c.lblMixtureXofX->text(), QString::fromLatin1(step.position));
            EXPECT_EQ(shownNameBox(c)->text(), QString::fromLatin1(step.shownName));
            EXPECT_EQ(f->txtMixName->text(), QString::fromLatin1(step.shownName));

            t.fx.editFromMenu(t.next);
            f = t.fx.form();
            ASSERT_NE(f, nullptr);
            f->tabDataEntry->setTab(3);
            UiDriver::click(f->contents->cmdNextMix);
            UiDriver::click(f->cmdSave);
            EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());

            const auto after = mixtures(t.fx, t.shown);
            EXPECT_EQ(names(after), step.names);
            for (const Mixture &m : after) {
                if (m.name != QLatin1String(step.typed)) {
                    EXPECT_EQ(m.values, before[m.name]) << m.name.toStdString();
                }
            }
            EXPECT_EQ(mixtures(t.fx, t.next), otherBefore);
            if (QLatin1String(step.typed) == QLatin1String("Toluene")) {
                // the chemical's own values, in its own mixture
                auto chem = t.fx.tankData->openDynaset(
                    QStringLiteral("SELECT MOLWT, VP_MOLWT, L_DENS FROM chemical WHERE NAME = 'toluene'"));
                ASSERT_FALSE(chem->eof());
                ASSERT_EQ(after.size(), 4u);
                for (int i = 0; i < 3; ++i)
                    EXPECT_DOUBLE_EQ(after[3].values[i].toDouble(), chem->value(i).toDouble()) << i;
            }
        }
    }
}

// "abc" in January's throughput, then Save: the box's own check refuses it ("Please enter a
// number.", the box reads 0 and keeps the focus) and the save does not run. The mouse shows the
// same refusal; its save is not checked here: with a real message box the box's modal loop takes
// the mouse button's release, while the seam answers at once and lets the release click.
TEST(ButtonPressWays, AThroughputThatIsNoNumberIsRefusedBeforeTheSave)
{
    for (Way way : kWays) {
        SCOPED_TRACE(UiDriver::nameOf(way));
        TwoTanks t(0);
        const QString mixture1 = QStringLiteral("AND [MIX ID] = 1");
        const QVariant janBefore = t.fx.value(QStringLiteral("mixtures"), t.shown, QStringLiteral("JAN_THRU"), mixture1);
        ASSERT_NE(janBefore.toDouble(), 0.0);
        t.fx.editFromMenu(t.shown);
        frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(4);
        ui::TextBox *jan = f->schedule->txtThru[0];
        oxtest::UiDriver::retype(jan, QStringLiteral("abc"));
        t.fx.ui.answer(MsgResult::OK);
        UiDriver::press(f->cmdSave, way);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList{QStringLiteral("Please enter a number.")});
        if (way == Way::Mouse)
            continue;
        EXPECT_EQ(jan->text(), QStringLiteral("0"));
        EXPECT_EQ(UiDriver::focused(), jan);
        EXPECT_EQ(t.fx.value(QStringLiteral("mixtures"), t.shown, QStringLiteral("JAN_THRU"), mixture1), janBefore);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// "abc" in the shell diameter, then Save: as the mouse's Save, the box's own leave turns it into
// 0 without a word (the field reads as not entered) and the tank is saved; never the data
// layer's "Type mismatch".
TEST(ButtonPressWays, ADiameterThatIsNoNumberSavesAsWithTheMouse)
{
    for (Way way : kWays) {
        SCOPED_TRACE(UiDriver::nameOf(way));
        TwoTanks t(0);
        t.fx.editFromMenu(t.shown);
        frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(1);
        oxtest::UiDriver::retype(f->physical->box(QStringLiteral("txtShellDiamVT")), QStringLiteral("abc"));
        UiDriver::press(f->cmdSave, way);
        EXPECT_EQ(t.fx.ui.messageTexts(), QStringList());
        for (const ox::ReportedError &e : t.fx.rec.errors)
            ADD_FAILURE() << "reported: " << e.description.toStdString() << " in " << e.where.toStdString();
        t.fx.rec.errors.clear();
        EXPECT_EQ(t.fx.value(QStringLiteral("tank"), t.shown, QStringLiteral("DIAMETER")), QVariant(0.0));
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}

// The component and fittings editors: a percent or a quantity typed and not left, then Next by
// each way: the value stays in its own row, the row shown next keeps its own.
TEST(ButtonPressWays, EditorsKeepATypedValueInItsOwnRow)
{
    for (Way way : kWays) {
        SCOPED_TRACE(std::string("component editor, Next by ") + UiDriver::nameOf(way));
        TwoTanks t(0);
        t.fx.editFromMenu(t.shown);
        frmTank *f = t.fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(3);
        t.fx.ui.whenModal([&](QWidget *w) {
            auto *e = dynamic_cast<tankform::Frmcomponent *>(w);
            ASSERT_NE(e, nullptr);
            UiDriver::show(e);
            oxtest::UiDriver::retype(e->txtPercent, QStringLiteral("40"));
            UiDriver::press(e->cmdNext, way);
            EXPECT_EQ(e->lblCompXofX->text(), QStringLiteral("Component 2 of 4"));
            EXPECT_EQ(e->txtPercent->text(), QStringLiteral("25"));
            UiDriver::click(e->cmdClose);
            closeIfOpen(e);
        });
        UiDriver::click(f->contents->cmdSpecCompFull);
        auto rs = t.fx.client->openDynaset(
            QStringLiteral("SELECT WT_FRACT FROM components WHERE ID = ? AND [MIX ID] = 1 ORDER BY [COMP ID]"),
            {qlonglong(t.shown)});
        QList<double> percents;
        for (; !rs->eof(); rs->moveNext())
            percents << rs->value(0).toDouble();
        EXPECT_EQ(percents, (QList<double>{40, 25, 25, 25}));
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
    for (Way way : kWays) {
        SCOPED_TRACE(std::string("fittings editor, Next by ") + UiDriver::nameOf(way));
        TwoTanks t(2);
        const QStringList before = t.fx.fits(t.shown);
        ASSERT_EQ(before.size(), 3);
        t.fx.editFittings(t.shown, [&](tankform::frmrecfit &e) {
            oxtest::UiDriver::retype(e.txtQuantity, QStringLiteral("4"));
            UiDriver::press(e.cmdNext, way);
            EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 2 of 3"));
            EXPECT_EQ(e.txtQuantity->text(), QStringLiteral("1"));
            UiDriver::click(e.cmdClose);
        });
        QStringList expected = before;
        expected[0] = QStringLiteral("1:Access Hatch:Bolted Cover, Gasketed:4");
        EXPECT_EQ(t.fx.fits(t.shown), expected);
        EXPECT_EQ(t.fx.tankState(t.next), t.nextBefore);
    }
}
