// The Physical Characteristics tab driven as a user would: deferred checks when the next field
// is entered, offered values, the monthly throughput update, vents, heated and underground
// choices, and the stored choices, checked in the form and in the tank row.
#include "TankFormFixture.h"

#include "tankform/TankRecords.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/DimensionRules.h"
#include "tankform/rules/MonthlyRules.h"
#include "tankform/rules/VentRules.h"
#include "tankform/rules/VolumeRules.h"
#include "tankform/schedule/ScheduleTab.h"
#include "tests/report/TankGenerator.h"
#include "tests/support/TestEnv.h"

#include "platform/format/NumberFormat.h"

#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using tankform::frmTank;
using ui::MsgResult;

namespace {

const QString &typeName(int type) { return reporttest::gen::typeNames()[type]; }

// A generated stored tank of the type with some of its columns changed, open in the form on
// the physical tab.
frmTank *openStored(Fixture &fx, int type, const QVariantMap &columns, long *idOut = nullptr)
{
    const long id = fx.addTank(type);
    for (auto it = columns.begin(); it != columns.end(); ++it)
        fx.client->execute(QStringLiteral("UPDATE tank SET [%1] = ? WHERE ID = ?").arg(it.key()),
                           {it.value(), qlonglong(id)});
    tankform::editRecord(*fx.session, fx.main.get(), id, typeName(type), true);
    frmTank *f = fx.form();
    UiDriver::show(f);
    f->tabDataEntry->setTab(1);
    if (idOut)
        *idOut = id;
    return f;
}

QWidget *control(frmTank *f, const char *name) { return f->findChild<QWidget *>(QString::fromLatin1(name)); }
ui::TextBox *box(frmTank *f, const char *name) { return f->physical->box(QString::fromLatin1(name)); }
ui::ComboBox *combo(frmTank *f, const char *name) { return f->physical->combo(QString::fromLatin1(name)); }
QString text(frmTank *f, const char *name) { return box(f, name)->text(); }

// Types into a field, then moves on to `next` (as a tab or a click would).
void enter(frmTank *f, const char *field, const QString &typed, const char *next)
{
    UiDriver::type(box(f, field), typed);
    UiDriver::focus(control(f, next));
}

int shown(const Fixture &fx, const QString &message)
{
    return int(fx.ui.messageTexts().count(message));
}

double tankValue(Fixture &fx, long id, const char *column)
{
    return fx.value(QStringLiteral("tank"), id, QString::fromLatin1(column)).toDouble();
}

} // namespace

// Every field of a new tank of each type, tabbed through with nothing typed: no box at all;
// "abc" becomes "0" without a word and the focus moves on; a tab change writes the tank row.
class NewTankTabbing : public ::testing::TestWithParam<int> {};

TEST_P(NewTankTabbing, ShowsNoBoxAndWritesTheRowOnATabChange)
{
    const int type = GetParam();
    const char *menus[] = {"mnuNewVFRT", "mnuNewHT", "mnuNewIFRT", "mnuNewEFRT", "mnuNewDEFRT"};
    const char *first[] = {"txtShellHeightVT", "txtShellLengthHT", "txtDiamIT", "txtDiamET", "txtDiamET"};
    const char *volume[] = {"txtVolumeVT", "txtVolumeHT", "txtVolumeIT", "txtVolumeET", "txtVolumeET"};
    const char *turnovers[] = {"txtTurnoversVT", "txtTurnoversHT", "txtTurnoversIT", "txtTurnoverET", "txtTurnoverET"};
    Fixture fx;
    oxtest::ReportRecorder rec;
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        frmTank *f = fx.form();
        id = f->tankId();
        f->tabDataEntry->setTab(1);
        UiDriver::focus(box(f, first[type]));
        for (int i = 0; i < 40; ++i)
            UiDriver::pressTab(f);
        UiDriver::type(box(f, volume[type]), QStringLiteral("abc"));
        UiDriver::pressTab(f);
        // reset to "0", then shown as the check that runs on entering the next field formats it
        EXPECT_EQ(text(f, volume[type]), QStringLiteral("0.00"));
        EXPECT_EQ(UiDriver::focused(), box(f, turnovers[type]));
        UiDriver::type(box(f, volume[type]), QStringLiteral("1234"));
        UiDriver::pressTab(f);
        f->tabDataEntry->setTab(0);
        EXPECT_EQ(tankValue(fx, id, "VOLUME"), 1234.0);
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
        EXPECT_TRUE(rec.errors.empty()) << (rec.errors.empty() ? "" : rec.errors[0].where.toStdString());
        fx.ui.answer(MsgResult::No); // "Save Changes?": the new record goes
        UiDriver::click(f->cmdClose);
    });
    fx.menu(QString::fromLatin1(menus[type]));
    EXPECT_NE(id, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, NewTankTabbing, ::testing::Range(0, 5));

// The volume, turnovers and throughput checks: the figure left is compared with what the two
// others imply; outside 10 % the dependent figure is rewritten and the months offered the new
// annual throughput.
TEST(PhysicalOperation, ChecksWhenTheNextFieldIsEntered)
{
    struct Case {
        int type;
        double v, t, q;           // stored
        const char *field, *typed, *next;
        const char *volume, *turnovers, *throughput; // shown afterwards
        bool monthsAsked, warned;
    };
    const Case cases[] = {
        // turnovers 5 and throughput 400 expect a volume of 72 to 88
        {0, 80, 5, 400, "txtVolumeVT", "100", "txtTurnoversVT", "100.00", "5.00", "500.00", true, false},
        {0, 80, 5, 400, "txtVolumeVT", "72", "txtTurnoversVT", "72.00", "5.00", "400.00", false, false},
        {0, 80, 5, 400, "txtVolumeVT", "88", "txtTurnoversVT", "88.00", "5.00", "400.00", false, false},
        {0, 80, 5, 400, "txtVolumeVT", "71.9", "txtTurnoversVT", "71.90", "5.00", "359.50", true, false},
        {1, 80, 5, 400, "txtVolumeHT", "100", "txtTurnoversHT", "100.00", "5.00", "500.00", true, false},
        {2, 80, 5, 400, "txtVolumeIT", "100", "txtTurnoversIT", "100.00", "5.00", "500.00", true, false},
        {3, 80, 5, 400, "txtVolumeET", "100", "txtTurnoverET", "100.00", "5.00", "500.00", true, false},
        // the turnovers drive the throughput
        {0, 100, 5, 500, "txtTurnoversVT", "8", "txtThruVT", "100.00", "8.00", "800.00", true, false},
        // turnovers left at 0 ("not entered") wipe neither the throughput nor the months
        {0, 100, 5, 500, "txtTurnoversVT", "0", "txtThruVT", "100.00", "0.00", "500.00", false, false},
        {1, 100, 5, 500, "txtTurnoversHT", "0", "txtThroughputHT", "100.00", "0.00", "500.00", false, false},
        // the throughput drives the turnovers, and a changed throughput is offered to the months
        {0, 100, 5, 500, "txtThruVT", "800", "cboHeatedVT", "100.00", "8.00", "800.00", true, false},
        // 1000 turnovers a year or more: a warning on fixed roof tanks only
        {0, 100, 1, 100000, "txtTurnoversVT", "1000", "txtThruVT", "100.00", "1,000.00", "100,000.00", false, true},
        {1, 100, 1, 100000, "txtTurnoversHT", "1000", "txtThroughputHT", "100.00", "1,000.00", "100,000.00", false, true},
        {2, 100, 1, 100000, "txtTurnoversIT", "1000", "txtThruputIT", "100.00", "1,000.00", "100,000.00", false, false},
        {3, 100, 1, 100000, "txtTurnoverET", "1000", "txtThruputET", "100.00", "1,000.00", "100,000.00", false, false},
        {0, 100, 1, 100000, "txtTurnoversVT", "999.99", "txtThruVT", "100.00", "999.99", "100,000.00", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        Fixture fx;
        long id = 0;
        frmTank *f = openStored(fx, c.type, {{"VOLUME", c.v}, {"TURNOVER", c.t}, {"Q_NET", c.q}}, &id);
        // the stored months hold another year's throughput: a new figure asks about them
        if (c.monthsAsked)
            fx.ui.answer(MsgResult::Yes);
        if (c.warned)
            fx.ui.answer(MsgResult::OK);
        enter(f, c.field, QString::fromLatin1(c.typed), c.next);
        const tankform::rules::OperationBoxes &names =
            tankform::rules::operationBoxes(tankform::rules::operationBoxOf(QString::fromLatin1(c.field))->family);
        EXPECT_EQ(text(f, names.volume), QString::fromLatin1(c.volume));
        EXPECT_EQ(text(f, names.turnovers), QString::fromLatin1(c.turnovers));
        EXPECT_EQ(text(f, names.throughput), QString::fromLatin1(c.throughput));
        EXPECT_EQ(shown(fx, tankform::rules::kUpdateMonthsQuestion), c.monthsAsked ? 1 : 0);
        EXPECT_EQ(shown(fx, tankform::rules::kManyTurnovers), c.warned ? 1 : 0);
        if (c.monthsAsked) { // the year over the twelve stored months
            EXPECT_EQ(f->schedule->txtThru[0]->text(),
                      tankform::rules::quantityText(ox::format::toDouble(QString::fromLatin1(c.throughput)) / 12));
        }
        EXPECT_EQ(tankValue(fx, id, "Q_NET"), ox::format::toDouble(QString::fromLatin1(c.throughput)));
        EXPECT_EQ(tankValue(fx, id, "TURNOVER"), ox::format::toDouble(QString::fromLatin1(c.turnovers)));
    }
}

// A zero field is given the value the two others imply when it is entered.
TEST(PhysicalOperation, SuggestionsWhenAZeroFieldIsEntered)
{
    struct Case {
        int type;
        double v, t, q;
        const char *field;
        const char *shown;
        double stored; // the tank row's column right after the field was entered
        const char *column;
    };
    const Case cases[] = {
        {0, 10000, 12, 0, "txtThruVT", "120,000.00", 120000, "Q_NET"},          // writes the row
        {3, 30000, 0, 100000, "txtTurnoverET", "3.333333", 0, "TURNOVER"},      // does not
        {2, 30000, 0, 100000, "txtTurnoversIT", "3.333333", 3.333333, "TURNOVER"}, // writes the row
        {1, 0, 4, 50000, "txtVolumeHT", "12,500.00", 0, "VOLUME"},
        {0, 0, 4, 50000, "txtVolumeVT", "12,500.00", 0, "VOLUME"},              // the throughput rule wins
        {0, 10000, 12, 5, "txtThruVT", "5.00", 5, "Q_NET"},                     // entered: left alone
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        Fixture fx;
        long id = 0;
        frmTank *f = openStored(fx, c.type, {{"VOLUME", c.v}, {"TURNOVER", c.t}, {"Q_NET", c.q}}, &id);
        UiDriver::focus(box(f, c.field));
        EXPECT_EQ(text(f, c.field), QString::fromLatin1(c.shown));
        EXPECT_EQ(box(f, c.field)->selectedText(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(tankValue(fx, id, c.column), c.stored);
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    }
    // A vertical tank's volume from its diameter and maximum liquid height when nothing else gives it.
    Fixture fx;
    frmTank *f = openStored(fx, 0, {{"VOLUME", 0.0}, {"TURNOVER", 0.0}, {"DIAMETER", 10.0}, {"HEIGHT ML", 8.0}});
    UiDriver::focus(box(f, "txtVolumeVT"));
    EXPECT_EQ(text(f, "txtVolumeVT"), tankform::rules::quantityText(3.14159 * 25 * 8 / 0.13368));
}

// The months follow a new annual throughput after a Yes: over the ticked months, or over all
// twelve when none is ticked; a sum within 0.1 % asks nothing.
TEST(PhysicalOperation, MonthlyThroughputFollowsTheYear)
{
    struct Case {
        double v, t;
        const char *typed;
        int ticked;        // the first n months, each holding `each`
        double each;
        bool asked;
        const char *month; // January's text afterwards
    };
    const Case cases[] = {
        {10000, 12, "120000", 6, 10000, true, "20,000.00"},
        {10000, 12, "120000", 0, 0, true, "10,000.00"},
        {10000, 10, "100000", 2, 50025, false, "50,025.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticked);
        Fixture fx;
        frmTank *f = openStored(fx, 0, {{"VOLUME", c.v}, {"TURNOVER", c.t}, {"Q_NET", 1.0}});
        for (int m = 0; m < 12; ++m) {
            f->schedule->chk[m]->setValue(m < c.ticked ? 1 : 0);
            if (m < c.ticked)
                f->schedule->txtThru[m]->setText(tankform::rules::plainText(c.each));
        }
        if (c.asked)
            fx.ui.answer(MsgResult::Yes);
        enter(f, "txtThruVT", QString::fromLatin1(c.typed), "cboHeatedVT");
        EXPECT_EQ(shown(fx, tankform::rules::kUpdateMonthsQuestion), c.asked ? 1 : 0);
        EXPECT_EQ(f->schedule->txtThru[0]->text(), QString::fromLatin1(c.month));
        if (c.asked) {
            EXPECT_EQ(fx.ui.messages()[0].title, tankform::rules::kUpdateMonthsTitle);
            EXPECT_EQ(fx.ui.messages()[0].icon, ui::MsgIcon::Question);
            EXPECT_EQ(f->schedule->txtTotalMonths->text(), QStringLiteral("120,000.00"));
            const int stored = c.ticked ? c.ticked : 12;
            for (int m = 0; m < 12; ++m) {
                EXPECT_EQ(f->schedule->chk[m]->value(), m < stored ? 1 : 0) << m;
                EXPECT_EQ(f->schedule->txtThru[m]->text(), m < stored ? QString::fromLatin1(c.month) : QStringLiteral("0.00"))
                    << m;
            }
        }
    }
}

// The cone slope is offered once per change of its inputs; the dome radius while it differs
// from the diameter's text.
TEST(PhysicalRoof, ConeSlopeOfferedOnceAndDomeRadiusWhileItDiffers)
{
    {
        Fixture fx;
        frmTank *f = openStored(fx, 0, {{"RF_TYPE", "Cone"}, {"RF_HEIGHT", 1.0}, {"DIAMETER", 16.0}, {"C_SLOPE", 0.0}});
        ASSERT_TRUE(box(f, "txtConeSlopeVT")->isVisible());
        EXPECT_FALSE(box(f, "txtDomeRadiusVT")->isVisible());
        fx.ui.answer(MsgResult::Yes);
        UiDriver::focus(box(f, "txtConeSlopeVT"));
        EXPECT_EQ(fx.ui.messageTexts(), QStringList{QStringLiteral("The calculated value is 0.12. Use This Value?")});
        EXPECT_EQ(fx.ui.messages()[0].title, QStringLiteral("Recalculate?"));
        EXPECT_EQ(text(f, "txtConeSlopeVT"), QStringLiteral("0.12"));
        UiDriver::focus(box(f, "txtRoofHeightVT"));
        UiDriver::focus(box(f, "txtConeSlopeVT"));
        EXPECT_EQ(fx.ui.messages().size(), 1u); // once
        // a new roof height offers it again
        UiDriver::type(box(f, "txtRoofHeightVT"), QStringLiteral("2"));
        fx.ui.answer(MsgResult::No);
        UiDriver::focus(box(f, "txtConeSlopeVT"));
        EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("The calculated value is 0.25. Use This Value?"));
        EXPECT_EQ(text(f, "txtConeSlopeVT"), QStringLiteral("0.12"));
    }
    {
        Fixture fx;
        frmTank *f = openStored(fx, 0, {{"RF_TYPE", "Dome"}, {"DIAMETER", 10.0}, {"D_RADIUS", 0.0}});
        ASSERT_TRUE(box(f, "txtDomeRadiusVT")->isVisible());
        EXPECT_FALSE(box(f, "txtConeSlopeVT")->isVisible());
        fx.ui.answer(MsgResult::No);
        UiDriver::focus(box(f, "txtDomeRadiusVT"));
        UiDriver::focus(box(f, "txtRoofHeightVT"));
        fx.ui.answer(MsgResult::Yes);
        UiDriver::focus(box(f, "txtDomeRadiusVT"));
        EXPECT_EQ(fx.ui.messageTexts(), QStringList(2, QStringLiteral("The default value is 10. Use This Value?")));
        EXPECT_EQ(text(f, "txtDomeRadiusVT"), QStringLiteral("10"));
        UiDriver::focus(box(f, "txtRoofHeightVT"));
        UiDriver::focus(box(f, "txtDomeRadiusVT"));
        EXPECT_EQ(fx.ui.messages().size(), 2u); // equal texts: nothing more
        UiDriver::type(box(f, "txtDomeRadiusVT"), QStringLiteral("10.0"));
        UiDriver::focus(box(f, "txtRoofHeightVT"));
        fx.ui.answer(MsgResult::No);
        UiDriver::focus(box(f, "txtDomeRadiusVT"));
        EXPECT_EQ(fx.ui.messages().size(), 3u); // "10.0" is not "10"
    }
}

// A shell height out of range: one message, the focus back on the box, the value kept; the
// message box closing runs no check again.
TEST(PhysicalShell, OutOfRangeGivesOneMessageAndTheFocusBack)
{
    Fixture fx;
    long id = 0;
    frmTank *f = openStored(fx, 0, {}, &id);
    fx.ui.answer(MsgResult::OK);
    UiDriver::type(box(f, "txtShellHeightVT"), QStringLiteral("70"));
    UiDriver::pressTab(f);
    EXPECT_EQ(fx.ui.messageTexts(), QStringList{QStringLiteral("Shell height must be between 5 and 65 feet.")});
    EXPECT_EQ(UiDriver::focused(), box(f, "txtShellHeightVT"));
    EXPECT_EQ(text(f, "txtShellHeightVT"), QStringLiteral("70"));
    EXPECT_EQ(tankValue(fx, id, "HEIGHT S"), 70.0);
    UiDriver::type(box(f, "txtShellHeightVT"), QStringLiteral("65"));
    UiDriver::pressTab(f);
    EXPECT_EQ(fx.ui.messages().size(), 1u);
    EXPECT_EQ(tankValue(fx, id, "HEIGHT S"), 65.0);
}

// Save after an out-of-range entry: the reload after the save, with the form hidden, checks
// nothing; the check runs when the user next clicks a tab or enters a field.
TEST(PhysicalShell, TheReloadAfterASaveChecksNothing)
{
    Fixture fx;
    long id = 0;
    frmTank *f = openStored(fx, 0, {}, &id);
    UiDriver::type(box(f, "txtShellHeightVT"), QStringLiteral("70"));
    UiDriver::click(f->cmdSave);
    EXPECT_TRUE(fx.ui.messageTexts().isEmpty()) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(tankValue(fx, id, "HEIGHT S"), 70.0);
    ASSERT_EQ(fx.form(), f);
    EXPECT_TRUE(f->isVisible());
    fx.ui.answer(MsgResult::OK);
    f->tabDataEntry->setTab(1);
    EXPECT_EQ(fx.ui.messageTexts(), QStringList{QStringLiteral("Shell height must be between 5 and 65 feet.")});
}

// The headings of the four frames: the active title's colour, by their indexes in the label array.
TEST(PhysicalHeadings, ColourAndIndexes)
{
    Fixture fx;
    frmTank *f = openStored(fx, 0, {});
    const std::pair<int, const char *> headings[] = {
        {31, "Dimensions:"}, {35, "Roof Characteristics:"}, {32, "Shell Characteristics:"},
        {37, "Breather Vent Settings:"}, {38, "Dimensions:"}, {39, "Shell Characteristics:"},
        {40, "Breather Vent Settings:"}, {108, "Tank Characteristics:"}, {107, "Rim Seal System:"},
        {106, "Deck Characteristics:"}, {122, "Tank Characteristics:"}, {121, "Roof Characteristics:"},
        {123, "Tank Construction and Rim-Seal System:"}};
    for (const auto &[index, caption] : headings) {
        SCOPED_TRACE(index);
        ui::Label *l = f->Label[size_t(index)];
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), QString::fromLatin1(caption));
        EXPECT_EQ(l->palette().color(l->foregroundRole()), l->palette().color(QPalette::Highlight));
    }
    // Roof above on the right, shell below on the left.
    EXPECT_GT(f->Label[35]->x(), f->Label[32]->x());
    EXPECT_LT(f->Label[35]->y(), f->Label[32]->y());
}

TEST(PhysicalShell, HorizontalRanges)
{
    struct Case { const char *field, *typed, *next, *message; };
    const Case cases[] = {
        {"txtShellLengthHT", "76", "txtShellDiamHT", "Shell length must be between 5 and 75 feet."},
        {"txtShellLengthHT", "75", "txtShellDiamHT", nullptr},
        {"txtShellDiamHT", "2.5", "txtVolumeHT", "Shell diameter must be between 3 and 20 feet."},
        {"txtShellDiamHT", "0", "txtVolumeHT", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        Fixture fx;
        frmTank *f = openStored(fx, 1, {});
        if (c.message)
            fx.ui.answer(MsgResult::OK);
        enter(f, c.field, QString::fromLatin1(c.typed), c.next);
        EXPECT_EQ(fx.ui.messageTexts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
        EXPECT_EQ(UiDriver::focused(), control(f, c.message ? c.field : c.next));
    }
}

// An average liquid height above the maximum is set to the maximum; a maximum of 0 is "not
// entered" and corrects nothing.
TEST(PhysicalShell, AverageAboveTheMaximumIsCorrected)
{
    struct Case { double maximum; const char *typed; const char *after; bool message; };
    const Case cases[] = {{30, "31", "30", true}, {30, "30", "30", false}, {0, "31", "31", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maximum);
        Fixture fx;
        long id = 0;
        frmTank *f = openStored(fx, 0, {{"HEIGHT ML", c.maximum}}, &id);
        if (c.message)
            fx.ui.answer(MsgResult::OK);
        enter(f, "txtAvgLiqHgtVT", QString::fromLatin1(c.typed), "txtShellHeightVT");
        EXPECT_EQ(shown(fx, tankform::rules::kAverageAboveMaximum), c.message ? 1 : 0);
        EXPECT_EQ(text(f, "txtAvgLiqHgtVT"), QString::fromLatin1(c.after));
        EXPECT_EQ(tankValue(fx, id, "HEIGHT AL"), ox::format::toDouble(QString::fromLatin1(c.after)));
    }
}

// A diameter out of step with the volume and liquid height offers the volume they give.
TEST(PhysicalShell, DiameterOutOfStepOffersTheVolume)
{
    Fixture fx;
    long id = 0;
    // 190,356 gal fill a 30 ft shell to 36 ft
    frmTank *f = openStored(fx, 0, {{"RF_TYPE", "Dome"}, {"D_RADIUS", 0.0}}, &id);
    const double offered = tankform::rules::displayRounded(3.14159 * 18 * 18 * 36 / 0.13368);
    fx.ui.answer(MsgResult::Yes); // the volume
    fx.ui.answer(MsgResult::No);  // the months
    enter(f, "txtShellDiamVT", QStringLiteral("36"), "txtMaxLiqHgtVT");
    EXPECT_EQ(fx.ui.messageTexts(),
              (QStringList{tankform::rules::volumeOfferPrompt(offered), tankform::rules::kUpdateMonthsQuestion}));
    EXPECT_EQ(tankValue(fx, id, "VOLUME"), offered);
    EXPECT_NEAR(tankValue(fx, id, "Q_NET"), offered * 10, 1e-6); // the turnovers stay
    // a zero radius is left to the radius's own offer
    EXPECT_EQ(text(f, "txtDomeRadiusVT"), QStringLiteral("0"));
}

// Breather vents: the vacuum between -1 and 0, the pressure between 0 and 1.
TEST(PhysicalVents, SettingsAreCheckedWhenTheNextFieldIsEntered)
{
    struct Case { const char *field, *typed, *after; const char *message; };
    const Case cases[] = {
        {"txtVacuumVT", "5", "-5", nullptr},
        {"txtVacuumVT", "-1", "-1", nullptr},
        {"txtVacuumVT", "-1.5", "0", "Please enter a number bewteen -1 and 0."},
        {"txtPressureVT", "1.5", "0", "Please enter a value between 0 and 1."},
        {"txtPressureVT", "0.50", "0.5", nullptr},
        {"txtPressureVT", "1", "1", nullptr},
        {"txtVacuumHT", "0.03", "-0.03", nullptr},
        {"txtPressureHT", "-0.2", "0", "Please enter a value between 0 and 1."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        Fixture fx;
        const bool horizontal = QByteArray(c.field).endsWith("HT");
        frmTank *f = openStored(fx, horizontal ? 1 : 0, {});
        if (c.message)
            fx.ui.answer(MsgResult::OK);
        enter(f, c.field, QString::fromLatin1(c.typed), horizontal ? "txtShellLengthHT" : "txtShellHeightVT");
        EXPECT_EQ(fx.ui.messageTexts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
        EXPECT_EQ(text(f, c.field), QString::fromLatin1(c.after));
        if (c.message) {
            EXPECT_EQ(UiDriver::focused(), box(f, c.field));
        }
    }
    // the negated vacuum is checked the next time its box is left
    Fixture fx;
    frmTank *f = openStored(fx, 0, {});
    enter(f, "txtVacuumVT", QStringLiteral("5"), "txtShellHeightVT");
    fx.ui.answer(MsgResult::OK);
    UiDriver::focus(box(f, "txtVacuumVT"));
    UiDriver::focus(box(f, "txtShellHeightVT"));
    EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::rules::kVacuumRange});
    EXPECT_EQ(text(f, "txtVacuumVT"), QStringLiteral("0"));
}

// "Yes" to a heated tank opens the liquid temperatures on the Tank Contents tab and offers to
// zero the vents; the load's own selection never asks.
TEST(PhysicalChoices, HeatedTankOpensTheTemperaturesAndOffersZeroVents)
{
    Fixture fx;
    long id = 0;
    frmTank *f = openStored(fx, 0, {}, &id); // vents -0.03 and 0.03
    const auto temperatures = [f] {
        tankform::ContentsTab &c = *f->contents;
        return std::vector<ui::TextBox *>{c.txtALSTSingle, c.txtMLSTSingle, c.txtXLSTSingle, c.txtBulkSingle,
                                          c.txtALSTFull, c.txtMLSTFull, c.txtXLSTFull, c.txtBulkFull,
                                          c.txtALSTPartial, c.txtMLSTPartial, c.txtXLSTPartial, c.txtBulkPartial};
    };
    for (ui::TextBox *t : temperatures())
        EXPECT_FALSE(t->isEnabled()) << t->objectName().toStdString();
    fx.ui.answer(MsgResult::Yes);
    UiDriver::select(combo(f, "cboHeatedVT"), QStringLiteral("Yes"));
    EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::rules::kHeatedVents});
    EXPECT_EQ(fx.ui.messages()[0].icon, ui::MsgIcon::Exclamation);
    EXPECT_EQ(text(f, "txtVacuumVT"), QStringLiteral("0"));
    EXPECT_EQ(text(f, "txtPressureVT"), QStringLiteral("0"));
    for (ui::TextBox *t : temperatures())
        EXPECT_TRUE(t->isEnabled()) << t->objectName().toStdString();
    f->tabDataEntry->setTab(0);
    EXPECT_EQ(tankValue(fx, id, "HEATED"), -1.0);
    EXPECT_EQ(tankValue(fx, id, "VENT_V"), 0.0);
    f->tabDataEntry->setTab(1);
    UiDriver::select(combo(f, "cboHeatedVT"), QStringLiteral("No"));
    for (ui::TextBox *t : temperatures())
        EXPECT_FALSE(t->isEnabled()) << t->objectName().toStdString();
    EXPECT_EQ(fx.ui.messages().size(), 1u);
}

TEST(PhysicalChoices, LoadingAHeatedTankAsksNothing)
{
    Fixture fx2;
    const long heated = fx2.addTank(1);
    fx2.client->execute(QStringLiteral("UPDATE tank SET HEATED = -1 WHERE ID = ?"), {qlonglong(heated)});
    // a heated tank's liquid temperatures are typed, not computed
    fx2.client->execute(QStringLiteral("UPDATE mixtures SET ALS_TEMP = 70, MLS_TEMP = 65, XLS_TEMP = 75, BULK_TEMP = 70"));
    tankform::editRecord(*fx2.session, fx2.main.get(), heated, typeName(1), true);
    frmTank *g = fx2.form();
    EXPECT_TRUE(fx2.ui.messages().empty()) << fx2.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(combo(g, "cboHeatedHT")->text(), QStringLiteral("Yes"));
    EXPECT_TRUE(g->contents->txtALSTPartial->isEnabled());
}

TEST(PhysicalChoices, UndergroundTankHasNoPaintChoices)
{
    Fixture fx;
    long id = 0;
    frmTank *f = openStored(fx, 1, {}, &id);
    UiDriver::select(combo(f, "cboUnderHT"), QStringLiteral("Yes"));
    for (const char *name : {"cboShellColorHT", "cboShellCondHT"}) {
        EXPECT_FALSE(combo(f, name)->isEnabled()) << name;
        EXPECT_FALSE(f->physical->labelOf(QString::fromLatin1(name))->isEnabled()) << name;
    }
    f->tabDataEntry->setTab(0);
    EXPECT_EQ(tankValue(fx, id, "UNDER"), -1.0);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("SHL COLSHD")).toString(), QStringLiteral("White/White"));
    f->tabDataEntry->setTab(1);
    UiDriver::select(combo(f, "cboUnderHT"), QStringLiteral("No"));
    EXPECT_TRUE(combo(f, "cboShellColorHT")->isEnabled());
    EXPECT_EQ(combo(f, "cboShellColorHT")->text(), QStringLiteral("White/White (D)"));
}

// Paint and shell choices store their texts without " (D)"; a new construction clears the seal
// choices (the stored seals stay) and writes the row at once.
TEST(PhysicalChoices, StoredTexts)
{
    struct Case { int type; const char *combo, *entry, *column, *stored; };
    const Case cases[] = {
        {0, "cboShellColorVT", "White/White (D)", "SHL COLSHD", "White/White"},
        {0, "cboShellColorVT", "Red/Primer", "SHL COLSHD", "Red/Primer"},
        {0, "cboRoofCondVT", "Poor", "RF_COND", "Poor"},
        {3, "cboExtShlCondET", "Good (D)", "PT_COND", "Good"},
        {2, "cboIntShlCondIT", "Gunite Lining", "SHL_COND", "Gunite Lining"},
        {2, "cboIntShlCondIT", "Light Rust (D)", "SHL_COND", "Light Rust"},
        {0, "cboRoofTypeVT", "Dome", "RF_TYPE", "Dome"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.combo) + " " + c.entry);
        Fixture fx;
        long id = 0;
        frmTank *f = openStored(fx, c.type, {{c.column, QStringLiteral("Dense Rust")}}, &id);
        UiDriver::select(combo(f, c.combo), QString::fromLatin1(c.entry));
        f->tabDataEntry->setTab(0);
        EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QString::fromLatin1(c.column)).toString(), QString::fromLatin1(c.stored));
    }
    Fixture fx;
    long id = 0;
    frmTank *f = openStored(fx, 3, {}, &id); // welded, "Mechanical Shoe" / "Rim-mounted"
    ASSERT_EQ(combo(f, "cboPrimSealET")->text(), QStringLiteral("Mechanical Shoe"));
    UiDriver::select(combo(f, "cboTankConstructET"), QStringLiteral("Riveted"));
    EXPECT_EQ(combo(f, "cboPrimSealET")->listIndex(), -1);
    EXPECT_EQ(combo(f, "cboSecSealET")->listIndex(), -1);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("TANK_CONSTRUCT")).toString(), QStringLiteral("Riveted"));
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("RIM_PRIM")).toString(), QStringLiteral("Mechanical Shoe"));
}
