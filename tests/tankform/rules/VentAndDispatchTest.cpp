// Breather vents and the dispatch of the deferred checks.
#include "tankform/rules/DeferredChecks.h"
#include "tankform/rules/VentRules.h"

#include <gtest/gtest.h>

using namespace tankform::rules;

TEST(VentRules, Vacuum)
{
    struct Case { double v; bool armedIn; const char *rewrite; bool message; bool armedOut; };
    const Case cases[] = {
        {0, true, nullptr, false, true},   {-1, true, nullptr, false, true},
        {-1.5, true, nullptr, true, false}, {0.03, true, "-0.03", false, true},
        {3, true, "-3", false, true},      {-3, true, nullptr, true, false},
        {5, true, "-5", false, true},
        {3, false, nullptr, false, true},  // guard down: a positive value stays, the guard re-arms
        {-1.5, false, nullptr, true, false},
    };
    for (const Case &c : cases) {
        const VentCheck r = vacuumCheck(c.v, c.armedIn);
        EXPECT_EQ(r.rewrite.has_value(), c.rewrite != nullptr) << c.v;
        if (c.rewrite && r.rewrite) {
            EXPECT_EQ(*r.rewrite, QString::fromLatin1(c.rewrite));
        }
        EXPECT_EQ(r.outOfRange, c.message) << c.v << " " << c.armedIn;
        EXPECT_EQ(r.armed, c.armedOut) << c.v << " " << c.armedIn;
    }
    EXPECT_EQ(kVacuumRange, QStringLiteral("Please enter a number bewteen -1 and 0."));
}

TEST(VentRules, Pressure)
{
    struct Case { double p; bool armedIn; const char *rewrite; bool message; bool armedOut; };
    const Case cases[] = {
        {0, true, "0", false, true},      {1, true, "1", false, true},   {0.5, true, "0.5", false, true},
        {0.25, true, "0.25", false, true}, {1.5, true, "1.5", true, false}, {1.5, false, "1.5", true, false},
        {-0.2, true, "-0.2", true, false}, {-0.2, false, "-0.2", false, true},
    };
    for (const Case &c : cases) {
        const VentCheck r = pressureCheck(c.p, c.armedIn);
        ASSERT_TRUE(r.rewrite);
        EXPECT_EQ(*r.rewrite, QString::fromLatin1(c.rewrite));
        EXPECT_EQ(r.outOfRange, c.message) << c.p << " " << c.armedIn;
        EXPECT_EQ(r.armed, c.armedOut) << c.p << " " << c.armedIn;
    }
}

TEST(VentRules, HeatedTankOffersZeroVents)
{
    EXPECT_TRUE(offerZeroVents(true, -1, -0.03, 0.03));
    EXPECT_TRUE(offerZeroVents(true, -1, 0, 0.03));
    EXPECT_FALSE(offerZeroVents(true, -1, 0, 0));
    EXPECT_FALSE(offerZeroVents(true, 0, -0.03, 0.03));
    EXPECT_FALSE(offerZeroVents(false, -1, -0.03, 0.03)); // never while a tank is loaded
}

TEST(DeferredChecks, RecordedNameSelectsItsCheck)
{
    struct Case { const char *name; CheckKind kind; Family family; };
    const Case cases[] = {
        {"txtShellDiamVT", CheckKind::ShellDiameterVT, Family::Vertical},
        {"txtThroughputHT", CheckKind::Throughput, Family::Horizontal},
        {"txtTurnoverET", CheckKind::Turnovers, Family::External},
        {"txtThruputIT", CheckKind::Throughput, Family::Internal},
        {"txtPressureHT", CheckKind::Pressure, Family::Horizontal},
        {"txtAvgLiqHgtVT", CheckKind::AverageLiquidHeightVT, Family::Vertical},
        {"txtDiamIT", CheckKind::DiameterIT, Family::Internal},
    };
    for (const Case &c : cases) {
        const DeferredCheck *d = deferredCheckOf(QString::fromLatin1(c.name));
        ASSERT_TRUE(d) << c.name;
        EXPECT_EQ(d->kind, c.kind) << c.name;
        EXPECT_EQ(d->family, c.family) << c.name;
    }
    for (const char *none : {"", "cboHeatedVT", "txtvolumevt", "txtDeckseamlengthIT", "txtConeSlopeVT", "txtDiamET"})
        EXPECT_FALSE(deferredCheckOf(QString::fromLatin1(none))) << none;
}

TEST(DeferredChecks, FieldsRecordTheirNames)
{
    int count = 0;
    const PhysicalField *fields = physicalFields(count);
    int textBoxes = 0, combos = 0;
    for (int i = 0; i < count; ++i)
        (fields[i].numeric ? textBoxes : combos) += 1;
    EXPECT_EQ(textBoxes, 29);
    EXPECT_EQ(combos, 31);
    EXPECT_STREQ(physicalFieldOf(QStringLiteral("txtDeckSeamLengthIT"))->recordedName, "txtDeckseamlengthIT");
    EXPECT_EQ(physicalFieldOf(QStringLiteral("txtConeSlopeVT"))->entering, Entering::OwnOnly);
    EXPECT_EQ(physicalFieldOf(QStringLiteral("cboRfTypET"))->entering, Entering::CheckOnly);
    EXPECT_FALSE(physicalFieldOf(QStringLiteral("cmdSpecFitIT")));
    EXPECT_FALSE(physicalFieldOf(QStringLiteral("txtColDiam")));
}
