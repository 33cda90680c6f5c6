// The terms of the fixed-roof loss equations.
#include "emission/fixedroof/FixedRoofFormulas.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace emission;

namespace {
const QString kVertical = QStringLiteral("Vertical Fixed Roof Tank");
const QString kHorizontal = QStringLiteral("Horizontal Tank");
} // namespace

TEST(FixedRoofFormulas, RoofAndVapourSpaceOutage)
{
    oxtest::ReportRecorder rec;
    struct Case {
        const char *what;
        QString roof;
        double effDiam, slope, radius, roofHeight;
        double hro, radiusAfter;
    };
    // Dome, no roof height, no radius: R_R = 48, h = 48 - sqrt(48^2 - 24^2) = 6.4307806,
    // H_RO = h (1/2 + 1/6 (h/24)^2) = 3.2923419.
    const Case cases[] = {
        {"cone from slope", "Cone", 48, 0.0625, 0, 0, 0.5, 0},
        {"cone from height", "Cone", 48, 0.0625, 0, 3, 1.0, 0},
        {"dome defaulted radius", "Dome", 48, 0, 0, 0, 3.2923419, 48},
        {"dome from height", "Dome", 48, 0, 0, 6, 6 * (0.5 + (1.0 / 6) * 0.0625), 0},
        {"other roof", "Flat", 48, 0.0625, 0, 3, 0, 0},
        {"empty roof", "", 48, 0.0625, 0, 3, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        double radius = c.radius;
        EXPECT_NEAR(HRO(kVertical, c.roof, c.effDiam, c.slope, radius, 30, 10, c.roofHeight), c.hro, 1e-6);
        EXPECT_EQ(radius, c.radiusAfter);
        radius = c.radius;
        const double expectedHvo = c.roof == QLatin1String("Cone") || c.roof == QLatin1String("Dome") ? 20 + c.hro : 0;
        EXPECT_NEAR(HVO(kVertical, c.roof, c.effDiam, c.slope, radius, 30, 10, 48, c.roofHeight), expectedHvo, 1e-6);
        EXPECT_EQ(radius, c.radiusAfter);
    }
    EXPECT_TRUE(rec.errors.empty());

    // Horizontal: D = 10, L = 20 gives D_E = sqrt(200/0.785) = 15.961738, H_VO = D/2, H_RO = 0.
    double radius = 0;
    const double de = EffDiam(10, 20, kHorizontal);
    EXPECT_NEAR(de, 15.961738, 1e-6);
    EXPECT_EQ(HRO(kHorizontal, "Cone", de, 0.0625, radius, 20, 5, 0), 0.0);
    EXPECT_EQ(HVO(kHorizontal, "Cone", de, 0.0625, radius, 20, 5, 10, 0), 5.0);
    EXPECT_EQ(EffDiam(48, 30, kVertical), 48.0);
    EXPECT_NEAR(EffDiam(10, 20, QStringLiteral("vertical fixed roof tank")), de, 1e-12);

    // A dome radius smaller than the shell radius: the root of a negative number.
    radius = 10;
    EXPECT_EQ(HRO(kVertical, "Dome", 48, 0, radius, 30, 10, 0), 0.0);
    EXPECT_EQ(HVO(kVertical, "Dome", 48, 0, radius, 30, 10, 48, 0), 0.0);
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.HRO"));
    EXPECT_EQ(rec.errors[1].where, QStringLiteral("modEmission.HVO"));
}

TEST(FixedRoofFormulas, VolumeSaturationTurnoverProductAndWorkingLoss)
{
    oxtest::ReportRecorder rec;
    EXPECT_NEAR(VaporVolume(20, 48), 3.14159265 / 4 * 48 * 48 * 20, 1e-9);
    EXPECT_NEAR(VaporVolume(5, 15.961738), 3.14159265 / 4 * 200 / 0.785 * 5, 1e-4);
    EXPECT_EQ(VaporVolume(0, 48), 0.0);
    EXPECT_NEAR(VaporSaturation(1.5, 20), 1 / (1 + 0.053 * 30), 1e-12);
    EXPECT_EQ(VaporSaturation(0, 20), 1.0);
    EXPECT_EQ(VaporSaturation(1.5, 0), 1.0);

    const std::pair<double, double> turnovers[] = {{36, 1}, {72, 252.0 / 432}, {0, 1}, {-5, 1}, {36.5, 216.5 / 219}};
    for (auto [n, kn] : turnovers)
        EXPECT_NEAR(TurnoverFactor(n), kn, 1e-12) << n;

    EXPECT_EQ(KP("Crude Oils"), 0.75);
    EXPECT_EQ(KP("crude oils"), 1.0);
    EXPECT_EQ(KP("Crude"), 1.0);
    EXPECT_EQ(KP(""), 1.0);
    EXPECT_EQ(KP("Organic Liquids"), 1.0);

    EXPECT_NEAR(WorkingLoss(68, 1.5, 420000, 1, 1), 1020, 1e-9);
    EXPECT_NEAR(WorkingLoss(68, 1.5, 420000, 0.5, 0.75), 382.5, 1e-9);
    EXPECT_TRUE(rec.errors.empty());
}

TEST(FixedRoofFormulas, VaporExpansion)
{
    oxtest::ReportRecorder rec;
    // Unheated: dTv = 0.72*40 + 0.028*0.17*1500 = 35.94; dPv = 0.4; dPb = 0.03 - (-0.03) = 0.06
    // K_E = 35.94/520 + (0.4 - 0.06)/(14.7 - 1.5) = 0.0691154 + 0.0257576 = 0.0948730
    EXPECT_NEAR(VaporExpansion(540, 500, 0.17, 1500, 520, 14.7, 0.03, -0.03, 1.5, 1.7, 1.3, false),
                35.94 / 520 + 0.34 / 13.2, 1e-12);
    // Heated: dTv = T_AX - T_AN, alpha and I have no effect.
    const double heated = 20.0 / 600 + 0.34 / 13.2;
    EXPECT_NEAR(VaporExpansion(610, 590, 0.17, 1500, 600, 14.7, 0.03, -0.03, 1.5, 1.7, 1.3, true), heated, 1e-12);
    EXPECT_NEAR(VaporExpansion(610, 590, 0.9, 0, 600, 14.7, 0.03, -0.03, 1.5, 1.7, 1.3, true), heated, 1e-12);
    // A vent range larger than the pressure range with a small temperature range: negative, so 0.
    const double raw = VaporExpansionUnclamped(501, 500, 0, 0, 500, 14.7, 2, -2, 1.5, 1.6, 1.5, false);
    EXPECT_NEAR(raw, 0.72 / 500 + (0.1 - 4) / 13.2, 1e-12);
    EXPECT_EQ(VaporExpansion(501, 500, 0, 0, 500, 14.7, 2, -2, 1.5, 1.6, 1.5, false), 0.0);
    EXPECT_TRUE(rec.errors.empty());

    // P_A equal to P_VA, or T_LA = 0: a division by zero, reported, 0.
    EXPECT_EQ(VaporExpansion(540, 500, 0.17, 1500, 520, 1.5, 0, 0, 1.5, 1.7, 1.3, false), 0.0);
    EXPECT_EQ(VaporExpansion(540, 500, 0.17, 1500, 0, 14.7, 0, 0, 1.5, 1.7, 1.3, false), 0.0);
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.VaporExpansion"));
    EXPECT_EQ(rec.errors[0].number, 11);
}
