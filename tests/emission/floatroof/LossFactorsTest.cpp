#include "FloatTestDb.h"
#include "emission/floatroof/FloatRoof.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace emission;
using namespace floattest;

namespace {

TEST(LossFactors, ProductAndClingageFactors)
{
    EXPECT_EQ(KC(QStringLiteral("Crude Oils")), 0.4);
    EXPECT_EQ(KC(QStringLiteral("Organic Liquids")), 1.0);
    EXPECT_EQ(KC(QStringLiteral("crude oils")), 1.0);
    EXPECT_EQ(KC(QString()), 1.0);

    struct Case {
        const char *category, *shell;
        double expected;
    } const cases[] = {
        {"Petroleum Distillates", "Light Rust", 0.0015}, {"Organic Liquids", "Light Rust", 0.0015},
        {"Crude Oils", "Light Rust", 0.006},             {"Petroleum Distillates", "Dense Rust", 0.0075},
        {"Organic Liquids", "Dense Rust", 0.0075},       {"Crude Oils", "Dense Rust", 0.03},
        {"Organic Liquids", "Gunite Lining", 0.15},      {"Crude Oils", "Gunite Lining", 0.6},
        {"Crude Oils", "", 0.0},                         {"Crude Oils", "light rust", 0.0},
        {"Other", "Light Rust", 0.0},                    {"", "Gunite Lining", 0.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Clingage(QString::fromLatin1(c.category), QString::fromLatin1(c.shell)), c.expected)
            << c.category << " / " << c.shell;
}

TEST(LossFactors, VapourPressureFunction)
{
    oxtest::ReportRecorder rec;
    EXPECT_DOUBLE_EQ(P(14.7, 14.7), 1.0); // P_VA equal to P_A
    // r = 2.101285 / 14.7 = 0.1429445; (1 + sqrt(1 - r))^2 = 3.7085; P* = 0.0385441
    EXPECT_NEAR(P(2.101285, 14.7), 0.038544062661246895, 1e-15);
    EXPECT_EQ(P(0.0, 14.7), 0.0);
    EXPECT_TRUE(rec.errors.empty());

    EXPECT_EQ(P(1.0, 0.0), 0.0); // zero atmospheric pressure
    EXPECT_EQ(P(20.0, 14.7), 0.0); // root of a negative number
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.P"));
    EXPECT_EQ(rec.errors[0].number, 11);
    EXPECT_EQ(rec.errors[1].number, 5);
}

TEST(LossFactors, WithdrawalLoss)
{
    oxtest::ReportRecorder rec;
    // External tank: no columns. 0.943 x (1e6/42) x 0.0015 x 6.5 / 100 = 2.1891071
    EXPECT_NEAR(WithDrawalLoss(1e6 / 42, 6.5, 100, 0.0015, 0, 0), 2.1891071428571425, 1e-12);
    // Internal tank, one column of 1 ft on a 50 ft tank: x (1 + 1/50) = 4.4657786
    EXPECT_NEAR(WithDrawalLoss(1e6 / 42, 6.5, 50, 0.0015, 1, 1.0), 4.4657785714285705, 1e-12);
    // Crude oil on a gunite lining: C_S = 0.6. 0.943 x 1000 x 0.6 x 7 / 20 x (1 + 6 x 2 / 20) = 316.848
    EXPECT_NEAR(WithDrawalLoss(1000, 7, 20, 0.6, 6, 2), 316.848, 1e-9);
    EXPECT_EQ(WithDrawalLoss(1000, 7, 20, 0.0, 6, 2), 0.0); // unknown shell condition
    EXPECT_TRUE(rec.errors.empty());

    EXPECT_EQ(WithDrawalLoss(1000, 7, 0, 0.6, 0, 0), 0.0);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.WithDrawalLoss"));
}

TEST(LossFactors, DeckSeamLossReplacesSeamFactorOnlyWithALength)
{
    oxtest::ReportRecorder rec;
    double sd = 0.2;
    // Seam length 0: the tank's S_D stays. 0.14 x 0.2 x 2500 x 0.5 x 60 x 1 = 2100
    EXPECT_NEAR(DeckSeamLoss(50, 0.5, 60, 1.0, 0.14, sd, 0), 2100.0, 1e-9);
    EXPECT_EQ(sd, 0.2);
    // Seam length 1000 on 50 ft: S_D = 4000 / (2500 x 3.14159) = 0.5092962
    EXPECT_NEAR(DeckSeamLoss(50, 0.5, 60, 1.0, 0.14, sd, 1000), 0.14 * 0.5092962480782025 * 2500 * 0.5 * 60, 1e-9);
    EXPECT_NEAR(sd, 0.5092962480782025, 1e-15);
    EXPECT_TRUE(rec.errors.empty());

    double kept = 0.3;
    EXPECT_EQ(DeckSeamLoss(0, 0.5, 60, 1.0, 0.14, kept, 1000), 0.0);
    EXPECT_EQ(kept, 0.3); // the failed replacement leaves the tank's factor
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.DeckSeamLoss"));
}

TEST(LossFactors, FittingFactorSumsOnlyTheTanksRowsAndClosesTheEditor)
{
    TestDb t;
    const int &closed = t.calcUi.closed;
    oxtest::ReportRecorder rec;

    // Empty table: nothing to sum, the editor is still closed.
    EXPECT_EQ(FittingFactor(*t.client, 1, 10, t.calcUi), 0.0);
    EXPECT_EQ(closed, 1);

    addRow(*t.client, QStringLiteral("fittings"),
           {{"ID", 1}, {"FIT ID", 1}, {"QUANTITY", 2.0}, {"K_FA", 1.5}, {"K_FB", 0.21}, {"K_M", 1.7}});
    addRow(*t.client, QStringLiteral("fittings"),
           {{"ID", 1}, {"FIT ID", 2}, {"QUANTITY", 1.0}, {"K_FA", 6.2}, {"K_FB", 1.2}, {"K_M", 0.0}});
    for (int i = 0; i < 5; ++i) // other tanks never count
        addRow(*t.client, QStringLiteral("fittings"),
               {{"ID", 2}, {"FIT ID", i + 1}, {"QUANTITY", 10.0}, {"K_FA", 100.0}, {"K_FB", 1.0}, {"K_M", 1.0}});
    addRow(*t.client, QStringLiteral("fittings"), {{"FIT ID", 1}, {"QUANTITY", 10.0}, {"K_FA", 100.0}, {"K_FB", 1.0}, {"K_M", 1.0}});

    // v = 10: 2 x (1.5 + 0.21 x 7^1.7) + (6.2 + 1.2 x 7^0) = 2 x (1.5 + 0.21 x 27.3317014) + 7.4 = 21.8793146
    EXPECT_NEAR(FittingFactor(*t.client, 1, 10, t.calcUi), 2 * (1.5 + 0.21 * std::pow(7.0, 1.7)) + 7.4, 1e-12);
    EXPECT_NEAR(FittingFactor(*t.client, 1, 10, t.calcUi), 21.8793146, 1e-6);
    // v = 0: K_M 1.7 row gives K_FA; K_M 0 row gives K_FA + K_FB. 2 x 1.5 + 7.4 = 10.4
    EXPECT_NEAR(FittingFactor(*t.client, 1, 0, t.calcUi), 10.4, 1e-12);
    EXPECT_EQ(FittingFactor(*t.client, 3, 10, t.calcUi), 0.0);
    EXPECT_EQ(closed, 5);
    EXPECT_TRUE(rec.errors.empty());

    // An empty factor of one of the tank's rows stops the walk: reported, 0, editor left open.
    addRow(*t.client, QStringLiteral("fittings"), {{"ID", 1}, {"FIT ID", 3}, {"QUANTITY", 1.0}, {"K_FB", 1.0}, {"K_M", 1.0}});
    EXPECT_EQ(FittingFactor(*t.client, 1, 10, t.calcUi), 0.0);
    EXPECT_EQ(closed, 5);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.FittingFactor"));
    EXPECT_EQ(rec.errors[0].number, 94);
}

} // namespace
