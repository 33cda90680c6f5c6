// The Monthly Calculations tab driven as a user would: months in service, throughput boxes, the
// month mixture lists, the distribution and the fill, and the schedule's way to the database and
// into a report.
#include "TankFormFixture.h"

#include "emission/properties/CalcProp.h"
#include "platform/core/Reporting.h"
#include "platform/format/NumberFormat.h"
#include "report/RunReport.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/schedule/ScheduleTab.h"

#include <QFontMetrics>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

enum { JAN, FEB, MAR, APR, MAY, JUN, JUL, AUG, SEP, OCT, NOV, DEC };

struct ScheduleFixture : Fixture {
    ScheduleFixture() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~ScheduleFixture() { QLocale::setDefault(QLocale::c()); }

    // A stored vertical tank of two mixtures ("Solvent blend A" stored January to June, "B" July
    // to December), opened in the form on its schedule tab.
    tankform::ScheduleTab &openTank()
    {
        id = addTank(0, QStringLiteral("S-1"));
        open(id);
        form()->tabDataEntry->setTab(4);
        return *form()->schedule;
    }
    void setStored(const QString &sql, const QVariantList &params = {}) { client->execute(sql, params); }
    long id = 0;
};

// The schedule fields of the tank's mixture rows (the save also stores computed properties).
std::vector<QVariantList> scheduleOf(Fixture &fx, long id)
{
    std::vector<QVariantList> out;
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT * FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"),
                                     {qlonglong(id)});
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList r;
        for (int m = 0; m < 12; ++m) {
            r << rs->value(tankform::rules::monthNames()[m]).toInt();
            r << rs->value(tankform::rules::throughputFields()[m]).toDouble();
        }
        out.push_back(r);
    }
    return out;
}

// Records the errors the common reporter would show.
struct ErrorLog {
    ErrorLog() { old = ox::setErrorHandler([this](const ox::ReportedError &e) { where << e.where; }); }
    ~ErrorLog() { ox::setErrorHandler(old); }
    QStringList where;
    ox::ErrorHandler old;
};

// Ticks (or unticks) a month with the mouse.
void clickMonth(tankform::ScheduleTab &s, int m) { UiDriver::click(s.chk[m]); }

} // namespace

TEST(Schedule, StoredMonthLoadsAndSavesBack)
{
    ScheduleFixture fx;
    fx.id = fx.addTank(0, QStringLiteral("S-1"));
    // March only, for the second mixture, 1,200 gallons.
    fx.setStored(QStringLiteral("UPDATE mixtures SET January=0,February=0,March=0,April=0,May=0,June=0,July=0,"
                                "August=0,September=0,October=0,November=0,December=0,JAN_THRU=0,FEB_THRU=0,"
                                "MAR_THRU=0,APR_THRU=0,MAY_THRU=0,JUN_THRU=0,JUL_THRU=0,AUG_THRU=0,SEP_THRU=0,"
                                "OCT_THRU=0,NOV_THRU=0,DEC_THRU=0 WHERE ID = ?"),
                 {qlonglong(fx.id)});
    fx.setStored(QStringLiteral("UPDATE mixtures SET March=-1, MAR_THRU=1200 WHERE ID = ? AND [MIX ID] = 2"),
                 {qlonglong(fx.id)});
    const auto before = scheduleOf(fx, fx.id);
    fx.open(fx.id);
    tankform::ScheduleTab &s = *fx.form()->schedule;
    EXPECT_EQ(s.chk[MAR]->value(), 1);
    EXPECT_TRUE(s.txtThru[MAR]->isEnabled());
    EXPECT_EQ(s.cboMix[MAR]->text(), QStringLiteral("Solvent blend B"));
    EXPECT_EQ(s.txtThru[MAR]->text(), QStringLiteral("1,200.00"));
    EXPECT_EQ(s.txtTotalMonths->text(), QStringLiteral("1,200.00"));
    EXPECT_EQ(s.chk[APR]->value(), 0);
    EXPECT_FALSE(s.txtThru[APR]->isEnabled());
    EXPECT_EQ(s.txtThru[APR]->text(), QStringLiteral("0.00"));
    UiDriver::click(fx.form()->cmdSave);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(scheduleOf(fx, fx.id), before);
}

TEST(Schedule, TwoRowsFlaggingOneMonthShowTheHigherMixture)
{
    ScheduleFixture fx;
    fx.id = fx.addTank(0, QStringLiteral("S-1"));
    fx.setStored(QStringLiteral("UPDATE mixtures SET July=-1, JUL_THRU=77 WHERE ID = ? AND [MIX ID] = 1"),
                 {qlonglong(fx.id)});
    fx.open(fx.id);
    EXPECT_EQ(fx.form()->schedule->cboMix[JUL]->text(), QStringLiteral("Solvent blend B"));
}

TEST(Schedule, TickingAndUnticking)
{
    ScheduleFixture fx;
    tankform::ScheduleTab &s = fx.openTank();
    const double total = ox::format::toDouble(s.txtTotalMonths->text());
    const double jan = ox::format::toDouble(s.txtThru[JAN]->text());
    clickMonth(s, JAN); // untick
    EXPECT_FALSE(s.txtThru[JAN]->isEnabled());
    EXPECT_FALSE(s.cboMix[JAN]->isEnabled());
    EXPECT_EQ(s.txtThru[JAN]->text(), QStringLiteral("0"));
    EXPECT_EQ(s.cboMix[JAN]->listIndex(), -1);
    EXPECT_NEAR(ox::format::toDouble(s.txtTotalMonths->text()), total - jan, 1e-6);
    clickMonth(s, JAN); // tick again: zero, no mixture, total unchanged
    EXPECT_TRUE(s.txtThru[JAN]->isEnabled());
    EXPECT_TRUE(s.cboMix[JAN]->isEnabled());
    EXPECT_EQ(s.cboMix[JAN]->listIndex(), -1);
    EXPECT_NEAR(ox::format::toDouble(s.txtTotalMonths->text()), total - jan, 1e-6);
    // Setting a box to the value it has runs nothing: the month keeps its text.
    s.txtThru[JAN]->setText(QStringLiteral("5"));
    s.chk[JAN]->setValue(1);
    EXPECT_EQ(s.txtThru[JAN]->text(), QStringLiteral("5"));
    // Ticking from code runs the handler before the next statement.
    s.chk[JAN]->setValue(0);
    EXPECT_FALSE(s.txtThru[JAN]->isEnabled());
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
}

TEST(Schedule, ThroughputBoxTyping)
{
    ScheduleFixture fx;
    tankform::ScheduleTab &s = fx.openTank();
    for (int m = 0; m < 12; ++m) // all months cleared to zero
        clickMonth(s, m);
    clickMonth(s, MAR);
    struct Case { const char *typed; const char *shown; bool refused; };
    const Case cases[] = {{"1200", "1,200.00", false},      {"2.5", "2.50", false}, {"1.23456789", "1.234568", false},
                          {"-5", "-5.00", false},           {"", "0", true},        {"abc", "0", true},
                          {"12abc", "0", true}};
    for (const Case &c : cases) {
        if (c.refused)
            fx.ui.answer(MsgResult::OK);
        UiDriver::focus(s.txtThru[MAR]);
        UiDriver::key(Qt::Key_Delete, Qt::NoModifier, s.txtThru[MAR]); // the whole text is selected on entry
        UiDriver::type(s.txtThru[MAR], QString::fromUtf8(c.typed));
        const QString before = s.txtTotalMonths->text();
        UiDriver::pressTab(s.txtThru[MAR]);
        EXPECT_EQ(s.txtThru[MAR]->text(), QString::fromUtf8(c.shown)) << c.typed;
        if (c.refused) {
            EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("Please enter a number.")) << c.typed;
            EXPECT_EQ(UiDriver::focused(), s.txtThru[MAR]) << c.typed;
            EXPECT_EQ(s.txtThru[MAR]->selLength(), 1) << c.typed; // the "0" selected
            EXPECT_EQ(s.txtTotalMonths->text(), before) << c.typed;
            fx.ui.clearMessages();
            UiDriver::pressTab(s.txtThru[MAR]); // left again: "0" is a number now
            EXPECT_EQ(s.txtThru[MAR]->text(), QStringLiteral("0.00"));
        } else {
            EXPECT_EQ(s.txtTotalMonths->text(), QString::fromUtf8(c.shown)) << c.typed;
        }
    }
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
}

TEST(Schedule, TotalFollowsEachKeyAndEnterAddsNothing)
{
    ScheduleFixture fx;
    tankform::ScheduleTab &s = fx.openTank();
    for (int m = 0; m < 12; ++m)
        clickMonth(s, m);
    clickMonth(s, MAY);
    UiDriver::type(s.txtThru[MAY], QStringLiteral("100"));
    EXPECT_EQ(s.txtTotalMonths->text(), QStringLiteral("100.00"));
    UiDriver::key(Qt::Key_End, Qt::NoModifier, s.txtThru[MAY]);
    UiDriver::type(s.txtThru[MAY], QStringLiteral("5"));
    EXPECT_EQ(s.txtThru[MAY]->text(), QStringLiteral("1005"));
    EXPECT_EQ(s.txtTotalMonths->text(), QStringLiteral("1,005.00"));
    UiDriver::pressEnter(s.txtThru[MAY]);
    EXPECT_EQ(s.txtThru[MAY]->text(), QStringLiteral("1005"));
    EXPECT_EQ(UiDriver::focused(), s.txtThru[MAY]);
    // A 14th character cannot be typed.
    UiDriver::type(s.txtThru[MAY], QStringLiteral("1234567890123"));
    EXPECT_EQ(s.txtThru[MAY]->text().size(), 13);
}

TEST(Schedule, MonthListIsRebuiltOnDropDown)
{
    ScheduleFixture fx;
    tankform::ScheduleTab &s = fx.openTank();
    tankform::frmTank *f = fx.form();
    // Mixture 1 is current; renamed, it is listed under its new name and the month keeps it.
    f->txtMixName->setText(QStringLiteral("Renamed A"));
    s.cboMix[JAN]->showPopup();
    s.cboMix[JAN]->hidePopup();
    ASSERT_EQ(s.cboMix[JAN]->listCount(), 2);
    EXPECT_EQ(s.cboMix[JAN]->itemText(0), QStringLiteral("Renamed A"));
    EXPECT_EQ(s.cboMix[JAN]->text(), QStringLiteral("Renamed A"));
    EXPECT_EQ(fx.value(QStringLiteral("mixtures"), fx.id, QStringLiteral("MIX NAME"), QStringLiteral("AND [MIX ID] = 1")),
              QStringLiteral("Renamed A"));
    // An empty current name: the message, the list as it was.
    f->txtMixName->setText(QString());
    fx.ui.answer(MsgResult::OK);
    s.cboMix[JAN]->showPopup();
    s.cboMix[JAN]->hidePopup();
    EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("Mixture name cannot be null.  Please correct this error on the "
                                                  "previous tab.  Delete this mixture if you do not wish to save it."));
    EXPECT_EQ(s.cboMix[JAN]->text(), QStringLiteral("Renamed A"));
    // The other mixture's name: refused, and the month keeps its choice.
    f->txtMixName->setText(QStringLiteral("Solvent blend B"));
    fx.ui.answer(MsgResult::OK);
    s.cboMix[JAN]->showPopup();
    s.cboMix[JAN]->hidePopup();
    EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("Duplicate Mixture Name"));
    EXPECT_EQ(s.cboMix[JAN]->listCount(), 2);
    EXPECT_EQ(s.cboMix[JAN]->text(), QStringLiteral("Renamed A"));
    // The same name in other letters' case is another name: both are listed, the month keeps its own.
    fx.ui.clearMessages();
    f->txtMixName->setText(QStringLiteral("solvent blend b"));
    s.cboMix[JAN]->showPopup();
    s.cboMix[JAN]->hidePopup();
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    ASSERT_EQ(s.cboMix[JAN]->listCount(), 2);
    EXPECT_EQ(s.cboMix[JAN]->itemText(0), QStringLiteral("solvent blend b"));
    EXPECT_EQ(s.cboMix[JAN]->itemText(1), QStringLiteral("Solvent blend B"));
    EXPECT_EQ(s.cboMix[JAN]->listIndex(), 0);
}

TEST(Schedule, TheAnnualFigureAndTheTotalAreShownNeverEntered)
{
    ScheduleFixture fx;
    tankform::ScheduleTab &s = fx.openTank();
    UiDriver::show(fx.form());
    const QString annual = s.txtThruSpec->text();
    const QString total = s.txtTotalMonths->text();
    EXPECT_EQ(annual, QStringLiteral("1,903,560.00"));
    EXPECT_FALSE(s.fraAnnThru->isEnabled());
    EXPECT_FALSE(s.fraTotalForMonths->isEnabled());
    for (ui::TextBox *box : {s.txtThruSpec, s.txtTotalMonths}) {
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_NE(UiDriver::focused(), box) << box->objectName().toStdString();
        QTest::keyClicks(box, QStringLiteral("1200"));
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    EXPECT_EQ(s.txtThruSpec->text(), annual);
    EXPECT_EQ(s.txtTotalMonths->text(), total);

    // The keyboard order: month by month check box, throughput, mixture; then Fill, then
    // Distribute; the two figures never.
    std::vector<QWidget *> expected;
    for (int m = 0; m < 12; ++m)
        expected.insert(expected.end(), {s.chk[m], s.txtThru[m], s.cboMix[m]});
    expected.insert(expected.end(), {s.cmdFillMixName, s.cmdDistribute});
    UiDriver::focus(s.chk[JAN]);
    std::vector<QWidget *> visited{UiDriver::focused()};
    for (size_t i = 1; i < expected.size(); ++i) {
        UiDriver::key(Qt::Key_Tab, Qt::NoModifier, UiDriver::focused());
        visited.push_back(UiDriver::focused());
    }
    EXPECT_EQ(visited, expected);

    // The Fill button shows its whole caption: wrapped, it fits the button.
    const QFontMetrics metrics(s.cmdFillMixName->font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, s.cmdFillMixName->width() - 8, 10000),
                                              Qt::TextWordWrap | Qt::TextShowMnemonic, s.cmdFillMixName->text());
    EXPECT_LE(needed.height(), s.cmdFillMixName->height() - 4);
    EXPECT_LE(needed.width(), s.cmdFillMixName->width() - 8);

    // Distributed and saved, the months add up to the tank's annual throughput.
    UiDriver::click(s.cmdDistribute);
    UiDriver::click(fx.form()->cmdSave);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    double months = 0;
    for (const QVariantList &row : scheduleOf(fx, fx.id))
        for (int m = 0; m < 12; ++m)
            months += row[2 * m + 1].toDouble();
    EXPECT_NEAR(months, fx.value(QStringLiteral("tank"), fx.id, QStringLiteral("Q_NET")).toDouble(), 1e-3);
    EXPECT_NEAR(months, 1903560.0, 1e-3);
}

TEST(Schedule, AnUntickedMonthsMixtureCanBeChosenBeforeTheTick)
{
    ScheduleFixture fx;
    tankform::ScheduleTab &s = fx.openTank();
    clickMonth(s, APR); // cleared: box and list closed
    EXPECT_FALSE(s.cboMix[APR]->isEnabled());
    // Opened afresh, an unticked month's list is open though its box is not.
    UiDriver::click(fx.form()->cmdSave);
    fx.closeWith(MsgResult::No);
    fx.open(fx.id);
    fx.ui.clearMessages();
    tankform::ScheduleTab &again = *fx.form()->schedule;
    EXPECT_EQ(again.chk[APR]->value(), 0);
    EXPECT_FALSE(again.txtThru[APR]->isEnabled());
    ASSERT_TRUE(again.cboMix[APR]->isEnabled());
    UiDriver::select(again.cboMix[APR], QStringLiteral("Solvent blend B"));
    clickMonth(again, APR);
    UiDriver::type(again.txtThru[APR], QStringLiteral("250"));
    UiDriver::click(fx.form()->cmdSave);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    const auto rows = scheduleOf(fx, fx.id);
    EXPECT_EQ(rows[0][2 * APR], 0);
    EXPECT_EQ(rows[1][2 * APR], -1);
    EXPECT_EQ(rows[1][2 * APR + 1], 250.0);
}

TEST(Schedule, DistributeAndFill)
{
    ScheduleFixture fx;
    tankform::ScheduleTab &s = fx.openTank();
    for (int m = 0; m < 12; ++m)
        clickMonth(s, m);
    for (int m : {FEB, JUN, OCT})
        clickMonth(s, m);
    s.txtThru[DEC]->setText(QStringLiteral("7")); // an unticked box keeps its text
    struct Case { const char *annual; const char *share; const char *total; };
    const Case cases[] = {{"1,200.00", "400.00", "1,207.00"}, {"1,000.00", "333.333333", "1,006.999999"}};
    for (const Case &c : cases) {
        s.txtThruSpec->setText(QString::fromUtf8(c.annual));
        UiDriver::click(s.cmdDistribute);
        for (int m : {FEB, JUN, OCT})
            EXPECT_EQ(s.txtThru[m]->text(), QString::fromUtf8(c.share)) << c.annual;
        EXPECT_EQ(s.txtThru[DEC]->text(), QStringLiteral("7"));
        EXPECT_EQ(s.txtTotalMonths->text(), QString::fromUtf8(c.total)) << c.annual;
    }
    // An empty annual figure: an error report, nothing changes.
    s.txtThruSpec->setText(QString());
    {
        ErrorLog errors;
        UiDriver::click(s.cmdDistribute);
        EXPECT_EQ(errors.where, QStringList{QStringLiteral("frmTank.cmdDistribute_Click")});
    }
    EXPECT_EQ(s.txtThru[FEB]->text(), QStringLiteral("333.333333"));
    EXPECT_EQ(s.txtTotalMonths->text(), QStringLiteral("1,006.999999"));
    // Fill: each ticked month on the tank's first mixture; the others untouched.
    UiDriver::click(s.cmdFillMixName);
    for (int m : {FEB, JUN, OCT})
        EXPECT_EQ(s.cboMix[m]->text(), QStringLiteral("Solvent blend A"));
    EXPECT_EQ(s.cboMix[JUL]->listIndex(), -1);
}

TEST(Schedule, TypedScheduleGivesTheSameMonthlyEmissions)
{
    ScheduleFixture fx;
    tankform::ScheduleTab &s = fx.openTank();
    const auto stored = scheduleOf(fx, fx.id);
    const QString share = s.txtThru[JAN]->text();
    // The user clears the whole schedule and types it again: A January to June, B July to December.
    for (int m = 0; m < 12; ++m)
        clickMonth(s, m);
    for (int m = 0; m < 12; ++m) {
        clickMonth(s, m);
        UiDriver::type(s.txtThru[m], share);
        s.cboMix[m]->showPopup();
        s.cboMix[m]->hidePopup();
        UiDriver::select(s.cboMix[m], m < 6 ? 0 : 1);
    }
    UiDriver::click(fx.form()->cmdSave);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(scheduleOf(fx, fx.id), stored);

    // So a monthly report over it gives the rows the generated tank gives.
    const long twin = fx.addTank(0, QStringLiteral("S-2"));
    emission::CalcProp(*fx.client, *fx.tankData, twin);
    std::array<bool, 12> all;
    all.fill(true);
    report::ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Monthly"), all);
    request.setTanks({QStringLiteral("S-1"), QStringLiteral("S-2")}, {fx.id, twin});
    report::RunReport(request, report::ReportEnv{fx.client, fx.tankData, nullptr});
    auto losses = [&](long id) {
        auto rs = fx.client->openDynaset(QStringLiteral("SELECT [MIX ID], MONTH, NAME, S_LOSS, W_LOSS FROM emission "
                                                        "WHERE ID = ? ORDER BY [MIX ID], MONTH, NAME"),
                                         {qlonglong(id)});
        std::vector<QVariantList> out;
        for (; !rs->eof(); rs->moveNext())
            out.push_back({rs->value(0), rs->value(1), rs->value(2), rs->value(3), rs->value(4)});
        return out;
    };
    const auto expected = losses(twin);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(losses(fx.id), expected);
}
