// The monthly schedule's arithmetic and the month list's rebuild, without a window.
#include "platform/format/NumberFormat.h"
#include "tankform/rules/Schedule.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tankform::rules;

namespace {

struct LocaleScope {
    LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

std::array<QString, 12> months(std::initializer_list<const char *> first)
{
    std::array<QString, 12> t;
    t.fill(QStringLiteral("0"));
    int i = 0;
    for (const char *s : first)
        t[i++] = QString::fromUtf8(s);
    return t;
}

} // namespace

TEST(ScheduleRules, TotalReadsTheBoxesOwnFormatAndRefusesWhatIsNoNumber)
{
    LocaleScope locale;
    EXPECT_DOUBLE_EQ(monthsTotal(months({"1,200.00", "300.5"})), 1500.5);
    EXPECT_DOUBLE_EQ(monthsTotal(months({"0\n", " 12 "})), 12.0); // the design text and blanks
    EXPECT_DOUBLE_EQ(monthsTotal(months({"-5"})), -5.0);
    struct Bad { std::array<QString, 12> texts; int number; };
    const Bad bad[] = {{months({"abc"}), 13}, {months({""}), 13}, {months({"1", "12abc"}), 13},
                       {months({"1E308", "1E308"}), 6}};
    for (const Bad &b : bad) {
        try {
            monthsTotal(b.texts);
            ADD_FAILURE() << b.texts[0].toStdString();
        } catch (const ox::format::ConversionError &e) {
            EXPECT_EQ(e.number(), b.number) << b.texts[0].toStdString();
        }
    }
}

TEST(ScheduleRules, EqualSharesOfTheAnnualThroughput)
{
    LocaleScope locale;
    struct Case { const char *annual; int months; const char *share; };
    const Case cases[] = {{"1,200.00", 3, "400.00"}, {"1,000.00", 3, "333.333333"}, {"0", 4, "0.00"},
                          {"120000", 6, "20,000.00"}, {"120,000.00", 12, "10,000.00"}};
    for (const Case &c : cases)
        EXPECT_EQ(monthShare(QString::fromUtf8(c.annual), c.months), QString::fromUtf8(c.share)) << c.annual;
    EXPECT_THROW(monthShare(QString(), 3), ox::format::ConversionError);
    EXPECT_THROW(monthShare(QStringLiteral("abc"), 3), ox::format::ConversionError);
}

TEST(ScheduleRules, MonthListRebuild)
{
    const std::vector<MixtureName> tank = {{1, QStringLiteral("Gasoline")}, {2, QString()}, {3, QStringLiteral("Diesel")},
                                           {4, QStringLiteral("Diesel")}};
    // The current mixture is listed under the name it has now; unnamed mixtures are left out; two
    // other mixtures sharing a name are both listed.
    MonthListRebuild r = rebuildMonthList(tank, QStringLiteral("Gasoline"), 1);
    ASSERT_FALSE(r.duplicate);
    ASSERT_EQ(r.items.size(), 3u);
    EXPECT_EQ(r.items[0].mixId, 1);
    EXPECT_EQ(r.items[1].mixId, 3);
    EXPECT_EQ(r.items[2].mixId, 4);
    // Another mixture bearing exactly the current name refuses the rebuild; another letter case
    // or a trailing blank makes another name, and both are listed.
    EXPECT_TRUE(rebuildMonthList(tank, QStringLiteral("Gasoline"), 3).duplicate);
    for (const char *other : {"gasoline", "GASOLINE", "Gasoline "}) {
        const MonthListRebuild differs = rebuildMonthList(tank, QString::fromLatin1(other), 3);
        EXPECT_FALSE(differs.duplicate) << other;
        ASSERT_EQ(differs.items.size(), 3u) << other;
        EXPECT_EQ(differs.items[0].name, QStringLiteral("Gasoline")) << other;
    }
    EXPECT_EQ(rebuildMonthList({{1, QStringLiteral("Only")}}, QStringLiteral("Only"), 1).items.size(), 1u);
}
