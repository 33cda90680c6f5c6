// Tables of cases for the reference editors' rules: what a save accepts, the derived names and
// factors, the station key, the rim-seal choosers' fall-backs and the profile sums.
#include "reference/rules/ChemicalRules.h"
#include "reference/rules/DeckSeamRules.h"
#include "reference/rules/MetRules.h"
#include "reference/rules/ProfileRules.h"
#include "reference/rules/RimSealRules.h"

#include <gtest/gtest.h>

using namespace reference;

namespace {

ChemicalBoxes chemical(const QString &category)
{
    ChemicalBoxes c;
    c.category = category;
    c.name = QStringLiteral("My Solvent");
    c.liquidDensity = QStringLiteral("6.6");
    c.liquidMolWeight = QStringLiteral("86.2");
    c.vapourMolWeight = QStringLiteral("86.2");
    for (QString &v : c.vp)
        v = QStringLiteral("0");
    c.antoineCA = c.antoineCB = c.antoineCC = c.antoineKA = c.antoineKB = c.reid = c.astmSlope = QStringLiteral("0");
    return c;
}

} // namespace

TEST(ChemicalRules, CompletenessByCategoryAndOption)
{
    struct Case {
        const char *label, *category;
        std::function<void(ChemicalBoxes &)> fill;
        bool complete;
    };
    const QString OL = QStringLiteral("Organic Liquids"), PD = QStringLiteral("Petroleum Distillates"),
                  CO = QStringLiteral("Crude Oils");
    auto all7 = [](ChemicalBoxes &c) { for (QString &v : c.vp) v = QStringLiteral("1.5"); };
    const std::vector<Case> cases = {
        {"option 1 complete", "Organic Liquids", all7, true},
        {"option 1 six of seven", "Organic Liquids", [&](ChemicalBoxes &c) { all7(c); c.vp[6] = QStringLiteral("0"); }, false},
        {"option 2", "Organic Liquids", [](ChemicalBoxes &c) { c.antoineCA = "6.9"; c.antoineCB = "1171"; c.antoineCC = "224"; }, true},
        {"option 2 with a 0 constant", "Organic Liquids", [](ChemicalBoxes &c) { c.antoineCA = "6.9"; c.antoineCB = "1171"; }, false},
        {"option 3", "Crude Oils", [](ChemicalBoxes &c) { c.antoineKA = "15.2"; c.antoineKB = "5000"; }, true},
        {"distillate, Reid alone", "Petroleum Distillates", [](ChemicalBoxes &c) { c.reid = "10"; }, false},
        {"distillate, Reid and slope", "Petroleum Distillates", [](ChemicalBoxes &c) { c.reid = "10"; c.astmSlope = "3"; }, true},
        {"crude, Reid alone", "Crude Oils", [](ChemicalBoxes &c) { c.reid = "5"; }, true},
        {"organic, Reid and slope", "Organic Liquids", [](ChemicalBoxes &c) { c.reid = "10"; c.astmSlope = "3"; }, false},
        {"unknown category", "Solvents", all7, false},
        {"category in other case", "organic liquids", all7, false},
        {"no name", "Organic Liquids", [&](ChemicalBoxes &c) { all7(c); c.name.clear(); }, false},
        {"density 0", "Organic Liquids", [&](ChemicalBoxes &c) { all7(c); c.liquidDensity = "0"; }, false},
        {"vapour weight not a number", "Organic Liquids", [&](ChemicalBoxes &c) { all7(c); c.vapourMolWeight = "abc"; }, false},
        {"empty liquid weight", "Organic Liquids", [&](ChemicalBoxes &c) { all7(c); c.liquidMolWeight = ""; }, false},
    };
    (void)OL; (void)PD; (void)CO;
    for (const Case &k : cases) {
        ChemicalBoxes c = chemical(QString::fromLatin1(k.category));
        k.fill(c);
        EXPECT_EQ(chemicalComplete(c), k.complete) << k.label;
    }
}

TEST(MetRules, MonthlyValuesAreRequiredTheAnnualColumnIsNot)
{
    auto station = [] {
        MetBoxes m{QStringLiteral("Tulsa"), QStringLiteral("OK"), QStringLiteral("60.3"), QStringLiteral("14.4"), {}};
        for (int i = 0; i < 48; ++i)
            m.monthly << QStringLiteral("50");
        return m;
    };
    struct Case {
        const char *label;
        std::function<void(MetBoxes &)> change;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"all filled", [](MetBoxes &) {}, true},
        {"a January minimum of 0 F", [](MetBoxes &m) { m.monthly[12] = "0"; }, false},
        {"a December wind of 0", [](MetBoxes &m) { m.monthly[47] = "0"; }, false},
        {"an empty insolation", [](MetBoxes &m) { m.monthly[30] = ""; }, false},
        {"no city", [](MetBoxes &m) { m.city.clear(); }, false},
        {"no state", [](MetBoxes &m) { m.state.clear(); }, false},
        {"pressure 0", [](MetBoxes &m) { m.pressure = "0"; }, false},
        {"negative temperature", [](MetBoxes &m) { m.monthly[12] = "-5"; }, true},
    };
    for (const Case &k : cases) {
        MetBoxes m = station();
        k.change(m);
        EXPECT_EQ(metComplete(m), k.complete) << k.label;
    }
}

TEST(MetRules, StationKeyIsSplitAtTheFirstCommaAndTrimmed)
{
    struct Case { const char *key, *city, *state; };
    const Case cases[] = {
        {"Tulsa, OK", "Tulsa", "OK"},
        {"Tulsa,OK", "Tulsa", "OK"},
        {"Tulsa ,  OK ", "Tulsa", "OK"},
        {"Tulsa", "Tulsa", ""},
        {"Tulsa,", "Tulsa", ""},
        {"", "", ""},
        {"Winston, Salem, NC", "Winston", "Salem, NC"},
    };
    for (const Case &k : cases) {
        const CityState cs = splitStationKey(QString::fromLatin1(k.key));
        EXPECT_EQ(cs.city, QString::fromLatin1(k.city)) << k.key;
        EXPECT_EQ(cs.state, QString::fromLatin1(k.state)) << k.key;
    }
    EXPECT_EQ(buildStationKey(QStringLiteral("Tulsa"), QStringLiteral("OK")), QStringLiteral("Tulsa, OK"));
}

TEST(DeckSeamRules, NamesAndDefaultFactors)
{
    struct Case {
        DeckSeamBoxes boxes;
        const char *name;
        const char *sd; // nullptr: no factor
        bool complete;
    };
    const Case cases[] = {
        {{"Panel", "0", "5", "12", ""}, "Panel: 5 x 12 ft", "0.28", true},
        {{"Sheet", "5", "0", "0", ""}, "Sheet: 5 ft Wide", "0.20", true},
        {{"Sheet", "0.5", "0", "0", ""}, "Sheet: 0.5 ft Wide", "2.00", true},
        {{"Sheet", "6", "0", "0", "A-12"}, "Sheet: 6 ft Wide (A-12)", "0.17", true},
        {{"Sheet", "6", "0", "0", " "}, "Sheet: 6 ft Wide ( )", "0.17", true},
        {{"Panel", "0", "5", "0", ""}, "Panel: 5 x 0 ft", nullptr, false},
        {{"Sheet", "0", "0", "0", ""}, "Sheet: 0 ft Wide", nullptr, false},
        {{"", "0", "0", "0", ""}, ": 0 ft Wide", nullptr, false},
        {{"", "5", "0", "0", ""}, ": 5 ft Wide", "0.20", false},
        {{"panel", "0", "5", "12", ""}, "panel: 0 ft Wide", nullptr, false},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(buildDeckSeamName(k.boxes), QString::fromLatin1(k.name)) << k.name;
        const auto sd = calcDefaultSD(k.boxes);
        if (k.sd)
            EXPECT_EQ(sd.value_or(QStringLiteral("none")), QString::fromLatin1(k.sd)) << k.name;
        else
            EXPECT_FALSE(sd.has_value()) << k.name;
        EXPECT_EQ(deckSeamComplete(k.boxes), k.complete) << k.name;
    }
}

TEST(RimSealRules, ChoosersFallBackLevelByLevel)
{
    const std::vector<RimKey> rows = {
        {"Mechanical Shoe", "None", true, false},       // 0
        {"Mechanical Shoe", "Rim-mounted", true, false}, // 1
        {"Mechanical Shoe", "Rim-mounted", false, true}, // 2
        {"Vapor-mounted", "Weather Shield", false, true}, // 3
    };
    struct Case {
        const char *label;
        RimKey wanted;
        int row;
    };
    const Case cases[] = {
        {"whole key", {"Mechanical Shoe", "Rim-mounted", false, true}, 2},
        {"whole key ignoring case", {"mechanical shoe", "RIM-MOUNTED", true, false}, 1},
        {"pair, other construction", {"Vapor-mounted", "Weather Shield", true, false}, 3},
        {"primary only", {"Vapor-mounted", "None", true, false}, 3},
        {"unknown primary", {"Liquid-mounted", "None", true, false}, 0},
        {"pair with neither flag", {"Mechanical Shoe", "Rim-mounted", false, false}, 1},
    };
    for (const Case &k : cases)
        EXPECT_EQ(resolveRimKey(rows, k.wanted), k.row) << k.label;
    EXPECT_EQ(resolveRimKey({}, rows[0]), -1);

    EXPECT_EQ(secondarySeals(rows, QStringLiteral("Mechanical Shoe")), (QStringList{"None", "Rim-mounted"}));
    EXPECT_EQ(secondarySeals(rows, QStringLiteral("mechanical shoe")), QStringList());
    EXPECT_EQ(constructions(rows, QStringLiteral("Mechanical Shoe"), QStringLiteral("Rim-mounted")),
              (QStringList{"Welded", "Riveted"}));
}

TEST(RimSealRules, ConstructionAndSecondarySealAsStored)
{
    struct Case { const char *text; bool welded, riveted; };
    const Case cases[] = {{"Welded", true, false}, {"Riveted", false, true}, {"welded", false, false}, {"", false, false}};
    for (const Case &k : cases) {
        bool w = true, r = true;
        constructionFlags(QString::fromLatin1(k.text), w, r);
        EXPECT_EQ(w, k.welded) << k.text;
        EXPECT_EQ(r, k.riveted) << k.text;
    }
    EXPECT_EQ(constructionText(true, true), QStringLiteral("Welded"));
    EXPECT_EQ(constructionText(false, false), QString());
    EXPECT_EQ(storedSecondarySeal(QString()), QStringLiteral("None"));
    EXPECT_EQ(storedSecondarySeal(QStringLiteral("Rim-mounted")), QStringLiteral("Rim-mounted"));
}

TEST(ProfileRules, SumBands)
{
    struct Case {
        const char *type;
        bool relative;
        std::vector<ComponentShares> comps;
        QString message;
    };
    const std::vector<Case> cases = {
        {"Partial", false, {{100.1, 0, 0}}, QString()},
        {"Partial", false, {{100.11, 0, 0}}, kProfileOver100},
        {"Partial", false, {{60, 0, 0}, {40.1, 0, 0}}, QString()},
        {"Vapor", false, {{0, 100.1, 0}}, QString()},
        {"Vapor", false, {{0, 100.11, 0}}, kProfileOver100},
        {"Vapor", false, {{500, 50, 0}}, QString()}, // a Vapor profile sums vapour percents only
        {"Full", false, {{99.9, 0, 0}}, QString()},
        {"Full", false, {{100, 0, 0}}, QString()},
        {"Full", false, {{100.1, 0, 0}}, QString()},
        {"Full", false, {{99.89, 0, 0}}, kProfileFullNot100},
        {"Full", false, {{100.11, 0, 0}}, kProfileFullNot100},
        {"Full", true, {{0, 0, 3}, {0, 0, 1.5}}, QString()},
        {"Full", true, {{0, 0, 3}, {0, 0, 0}}, kProfileRelativeNotPositive},
        {"Full", true, {{0, 0, 3}, {0, 0, -1}}, kProfileRelativeNotPositive},
    };
    for (const Case &k : cases)
        EXPECT_EQ(checkProfileSums(QString::fromLatin1(k.type), k.relative, k.comps), k.message)
            << k.type << (k.relative ? " relative" : "") << " first " << k.comps.front().liquidPercent;
}

TEST(ProfileRules, HeaderAndShownComponent)
{
    EXPECT_EQ(checkProfileHeader(QString(), QStringLiteral("Full")), kProfileHeader);
    EXPECT_EQ(checkProfileHeader(QStringLiteral("Mine"), QStringLiteral("full")), kProfileHeader);
    EXPECT_EQ(checkProfileHeader(QStringLiteral("Mine"), QStringLiteral("Vapor")), QString());
    struct Case { const char *type; bool relative; const char *name; double share; QString save, panel; };
    const std::vector<Case> cases = {
        {"Partial", false, "", 5, kProfileNoChemical, kComponentNoChemical},
        {"Partial", false, "Benzene", 0, kProfileLiquidZero, kComponentLiquidZero},
        {"Vapor", false, "Benzene", 0, kProfileVapourZero, kComponentVapourZero},
        {"Full", true, "Benzene", 0, kProfileRelativeZero, kComponentRelativeZero},
        {"Full", false, "Benzene", 0, kProfileLiquidZero, kComponentLiquidZero},
        {"Full", false, "Benzene", -3, QString(), QString()},
    };
    for (const Case &k : cases) {
        const ShareMode mode = shareMode(QString::fromLatin1(k.type), k.relative);
        EXPECT_EQ(checkComponent(QString::fromLatin1(k.name), mode, k.share, true), k.save) << k.type;
        EXPECT_EQ(checkComponent(QString::fromLatin1(k.name), mode, k.share, false), k.panel) << k.type;
    }
}
