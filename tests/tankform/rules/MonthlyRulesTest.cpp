// The monthly throughputs kept in step with the annual throughput.
#include "tankform/rules/MonthlyRules.h"
#include "tankform/rules/PhysicalRules.h"

#include <gtest/gtest.h>

using namespace tankform::rules;

namespace {
MonthThroughputs firstTicked(int n, double each)
{
    MonthThroughputs m{};
    for (int i = 0; i < n; ++i)
        m[i] = {true, each};
    return m;
}
} // namespace

TEST(MonthlyThroughput, QuestionOnlyOutsideTheTenthOfAPercent)
{
    struct Case { double annual; MonthThroughputs months; bool ask; };
    MonthThroughputs untickedHolding = {};
    untickedHolding[11] = {false, 5000}; // unticked months do not count
    const Case cases[] = {
        {120000, firstTicked(6, 10000), true},
        {120000, {}, true},
        {0, {}, false},
        {0, firstTicked(2, 10), true},
        {100000, firstTicked(2, 50025), false},  // 100,050: 0.05 % above
        {100000, firstTicked(2, 49975), false},  // 99,950
        {100000, firstTicked(2, 50100), true},   // 100,200
        {100000, firstTicked(2, 49900), true},   // 99,800
        {0, untickedHolding, false},
        {100000, firstTicked(3, 33333.333333), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(monthsOutOfStep(c.annual, c.months), c.ask) << c.annual << " " << monthsTotal(c.months);
}

TEST(MonthlyThroughput, SpreadOverTickedMonthsOrAllTwelve)
{
    MonthThroughputs six = firstTicked(6, 10000);
    six[8] = {false, 7};
    const MonthThroughputs spread = spreadAnnual(120000, six);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(quantityText(spread[i].throughput), QStringLiteral("20,000.00"));
    EXPECT_FALSE(spread[6].ticked);
    EXPECT_EQ(spread[8].throughput, 7); // an unticked month keeps its value
    EXPECT_EQ(quantityText(monthsTotal(spreadAnnual(120000, firstTicked(6, 10000)))), QStringLiteral("120,000.00"));

    const MonthThroughputs all = spreadAnnual(120000, {});
    for (const MonthThroughput &m : all) {
        EXPECT_TRUE(m.ticked);
        EXPECT_EQ(quantityText(m.throughput), QStringLiteral("10,000.00"));
    }
    EXPECT_EQ(quantityText(monthsTotal(all)), QStringLiteral("120,000.00"));

    EXPECT_EQ(quantityText(spreadAnnual(100000, firstTicked(3, 1))[0].throughput), QStringLiteral("33,333.333333"));
    EXPECT_EQ(quantityText(spreadAnnual(0, firstTicked(2, 10))[1].throughput), QStringLiteral("0.00"));
}
