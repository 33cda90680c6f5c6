/*
 * Fills the two databases of a TestDb with a small set of rows that fit together: addReferenceRows
 * writes weather, chemical, seal, deck seam and fitting data to tankData, and addTanks writes
 * three tanks and their mixtures to client. The two halves meet through equal text, such as the
 * station name, the seal pair or the chemical name, so a renamed string must change on both sides.
 * Many numbers differ on purpose between similar rows, so that a lookup of the wrong row shows in
 * the result.
 */
#pragma once
// Reference rows and tanks of the floating-roof tests. Values are chosen so that the expected
// results can be worked out by hand:
//  - station "Testville, TS": A_TEMP_DAA 60 F, ATMOS_PRS 14.7; annual TAN 50, TAX 70, INSOL 1500,
//    WIND 10; March TAN 40, TAX 60, INSOL 1200, WIND 12.
//  - paint White/White, Good on shell and roof: alpha = 0.17.
//  - chemical "Testane": vapour pressure 1.0 psia at 40 F rising 0.05 psia per F (table form),
//    MOLWT 80, VP_MOLWT 60, L_DENS 6.5 (the mixture stores the same).
#include "FloatTestDb.h"

namespace floattest {

// Tank IDs of the three types.
enum : long { kExternal = 1, kDomed = 2, kInternal = 3 };

inline void addReferenceRows(TestDb &t)
{
    db::Database &ref = *t.tankData;
    // March is the one month with its own columns, so monthly calculations on this station have to
    // use March. Its mean of 40 and 60 is 50 F, against 60 F for the year; Testane has 1.5 psia at
    // the first and 2.0 psia at the second.
    addRow(ref, QStringLiteral("met"),
           {{"CTYST", QStringLiteral("Testville, TS")}, {"CITY", QStringLiteral("Testville")}, {"STATE", QStringLiteral("TS")},
            {"A_TEMP_DAA", 60.0}, {"ATMOS_PRS", 14.7}, {"TAN_ANN", 50.0}, {"TAX_ANN", 70.0}, {"INSOL_ANN", 1500.0},
            {"WIND_ANN", 10.0}, {"TAN_MAR", 40.0}, {"TAX_MAR", 60.0}, {"INSOL_MAR", 1200.0}, {"WIND_MAR", 12.0}});
    // Seven pressures in steps of 0.5 psia; at 0.05 psia per F each step is 10 F, so the table
    // runs from 40 to 100 F.
    addTableChemical(ref, QStringLiteral("Testane"), 80, 6.5, {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0});

    // Each pair of seals has a welded and a riveted row. T-EXT is welded and matches 0.6, 0.4,
    // 1.0; T-DOME is riveted and matches 0.7, 0.3, 0.6. The rows with 55 and 99 are decoys far
    // from the other factors, so a lookup with the wrong construction stands out.
    struct Seal {
        const char *prim, *sec;
        bool welded;
        double kra, krb, n;
    } const seals[] = {
        {"Mechanical Shoe", "Rim-mounted", true, 0.6, 0.4, 1.0},
        {"Mechanical Shoe", "Rim-mounted", false, 1.6, 0.3, 1.6},
        {"Vapor-mounted", "None", true, 6.7, 0.2, 3.0},
        {"Vapor-mounted", "None", false, 99.0, 99.0, 1.0}, // never used: internal tanks look up welded
        {"Liquid-mounted", "Weather shield", false, 0.7, 0.3, 0.6},
        {"Liquid-mounted", "Weather shield", true, 55.0, 55.0, 1.0},
    };
    // The one bool fills both columns, so exactly one of WELDED and RIVETED is yes in a row.
    for (const Seal &s : seals)
        addRow(ref, QStringLiteral("rimseal"),
               {{"PRIM_SEAL", QString::fromLatin1(s.prim)}, {"SECND_SEAL", QString::fromLatin1(s.sec)},
                {"WELDED", s.welded ? yes() : no()}, {"RIVETED", s.welded ? no() : yes()}, {"K_RA", s.kra},
                {"K_RB", s.krb}, {"N_FACTOR", s.n}});

    // SD is 0.33 here but 0.2 on the internal tank that names this seam, so a test can tell which
    // of the two a calculation used.
    addRow(ref, QStringLiteral("deckseam"),
           {{"Name", QStringLiteral("Panel: 5 x 7.5 ft")}, {"CONSTRUC", QStringLiteral("Panel")}, {"KD", 0.2}, {"SD", 0.33}});

    // Fitting types. Flags: typical internal, welded-deck only-bolted, self-supporting (only
    // roofs that are not), typical external, double-deck only, mechanical-shoe only.
    struct Fit {
        // Type and cover together identify a row: "Roof Leg or Hanger Well" occurs four times and
        // only the cover tells those rows apart.
        const char *type, *cover;
        double kfa, kfb, km, qty;
        // The rows below are filled by position, so reordering these flags would silently change
        // their meaning. Access Hatch and Sample Pipe are typical for internal and external roofs
        // alike, Ladder Well for neither; Sample Pipe is the typical row with quantity 0.
        bool iflt, weld, self, eflt, droof, pseal;
    } const fits[] = {
        {"Access Hatch", "Bolted Cover, Gasketed", 1.6, 0, 0, 1, true, false, false, true, false, false},
        {"Column Well", "Built-Up Col-Sliding Cover, Gask.", 33, 0, 0, 1, true, false, true, false, false, false},
        {"Stub Drain", "1-in. Diameter", 1.2, 0, 0, 1, true, true, false, false, false, false},
        {"Roof Leg or Hanger Well", "Adjustable", 7.9, 0, 0, 1, true, false, false, false, false, false},
        {"Vacuum Breaker", "Weighted Mech. Actuation, Gask.", 6.2, 1.2, 0.94, 1, false, false, false, true, false, false},
        {"Roof Drain", "Open", 1.5, 0.21, 1.7, 1, false, false, false, true, true, false},
        {"Roof Leg or Hanger Well", "Adjustable, Pontoon Area", 2.0, 0.37, 0.91, 1, false, false, false, true, false, false},
        {"Roof Leg or Hanger Well", "Adjustable, Center Area", 0.82, 0.53, 0.14, 1, false, false, false, true, false, false},
        {"Roof Leg or Hanger Well", "Adjustable, Double Deck Roofs", 0.82, 0.53, 0.14, 1, false, false, false, true, true, false},
        {"Gauge-Float Well", "Unbolted Cover, Ungasketed", 2.3, 5.9, 1.0, 1, false, false, false, true, false, true},
        {"Sample Pipe", "Slotted Pipe", 0, 0, 0, 0, true, false, false, true, false, false},
        {"Ladder Well", "Sliding Cover, Gasketed", 56, 0, 0, 1, false, false, false, false, false, false},
    };
    for (const Fit &f : fits)
        addRow(ref, QStringLiteral("fitting"),
               {{"FIT_TYPE", QString::fromLatin1(f.type)}, {"COVR_TYPE", QString::fromLatin1(f.cover)}, {"K_FA", f.kfa},
                {"K_FB", f.kfb}, {"K_M", f.km}, {"QUANTITY", f.qty}, {"TYP_IFLT", f.iflt ? yes() : no()},
                {"WELD_DECK", f.weld ? yes() : no()}, {"SELF_SUP", f.self ? yes() : no()},
                {"TYP_EFLT", f.eflt ? yes() : no()}, {"D_ROOF", f.droof ? yes() : no()},
                {"P_SEAL", f.pseal ? yes() : no()}});
}

// The three tanks, each with one "Testane" mixture stored all year (March: 100,000 gal).
inline void addTanks(TestDb &t)
{
    // Adds a row with the fields all three tanks share. TURNOVER agrees with the others, 1,000,000
    // / 500,000 = 2, so change Q_NET, VOLUME and TURNOVER together.
    auto common = [&](long id, const char *userId, const char *type, double D) {
        addRow(*t.client, QStringLiteral("tank"),
               {{"ID", qlonglong(id)}, {"USER ID", QString::fromLatin1(userId)}, {"TANK_TYPE", QString::fromLatin1(type)},
                {"CITY", QStringLiteral("Testville")}, {"STATE", QStringLiteral("TS")}, {"COMPANY", QStringLiteral("Acme")},
                {"DESC", QStringLiteral("test tank")}, {"MET CTYST", QStringLiteral("Testville, TS")},
                {"SHL COLSHD", QStringLiteral("White/White")}, {"PT_COND", QStringLiteral("Good")},
                {"RF_COLSHD", QStringLiteral("White/White")}, {"RF_COND", QStringLiteral("Good")},
                {"SHL_COND", QStringLiteral("Light Rust")}, {"DIAMETER", D}, {"VOLUME", 500000.0},
                {"Q_NET", 1000000.0}, {"TURNOVER", 2.0}, {"FITTING", QStringLiteral("Typical")}});
    };
    common(kExternal, "T-EXT", "External Floating Roof Tank", 100);
    common(kDomed, "T-DOME", "Domed External Floating Roof Tank", 100);
    // For diameter 50 and the bolted deck set below, the count tests expect 15 from LegsIFRT, 20
    // from StubDrains.
    common(kInternal, "T-INT", "Internal Floating Roof Tank", 50);

    // Changes a row that common has already added, finding it by ID, so the calls to common must
    // come first. The setValue calls have to stay between edit and update.
    auto set = [&](long id, Fields fields) {
        auto rs = t.client->openTable(QStringLiteral("tank"));
        rs->setIndex(QStringLiteral("ID"));
        rs->seek(QStringLiteral("="), {qlonglong(id)});
        rs->edit();
        for (const auto &[name, value] : fields)
            rs->setValue(QLatin1String(name), value);
        rs->update();
    };
    set(kExternal, {{"TANK_CONSTRUCT", QStringLiteral("Welded")}, {"RIM_PRIM", QStringLiteral("Mechanical Shoe")},
                    {"RIM_SEC", QStringLiteral("Rim-mounted")}, {"SELF_SUP", no()}, {"COL_NO", 0.0}, {"COL_DIAM", 0.0}});
    set(kDomed, {{"TANK_CONSTRUCT", QStringLiteral("Riveted")}, {"RIM_PRIM", QStringLiteral("Liquid-mounted")},
                 {"RIM_SEC", QStringLiteral("Weather shield")}, {"SELF_SUP", yes()}, {"COL_NO", 3.0}, {"COL_DIAM", 2.0}});
    set(kInternal, {{"TANK_CONSTRUCT", QStringLiteral("Riveted")}, {"RIM_PRIM", QStringLiteral("Vapor-mounted")},
                    {"RIM_SEC", QStringLiteral("None")}, {"SELF_SUP", no()}, {"COL_NO", 0.0}, {"COL_DIAM", 0.0},
                    {"DECK_TYPE", QStringLiteral("Bolted")}, {"DECK_CONSTRUCT", QStringLiteral("Panel")},
                    {"DECK_SEAM", QStringLiteral("Panel: 5 x 7.5 ft")}, {"SD", 0.2}, {"DECK_SEAM_LENGTH", 1000.0}});

    // VP 9.0 lies outside the 1.0 to 4.0 psia of the Testane table, so a result based on the
    // stored pressure instead of the table is easy to spot. The blanks around the CAS number are
    // part of the stored text and make it unequal to the bare number.
    for (long id : {kExternal, kDomed, kInternal}) {
        addRow(*t.client, QStringLiteral("mixtures"),
               {{"ID", qlonglong(id)}, {"MIX ID", 1}, {"MIX NAME", QStringLiteral("Testane")}, {"CAS", QStringLiteral(" 71-43-2 ")},
                {"C_CATEGORY", QStringLiteral("Organic Liquids")}, {"COMPONENT", QStringLiteral("Single")},
                {"SPEC_OPT", QStringLiteral("None")}, {"VP", 9.0}, {"MOLWT", 80.0}, {"VP_MOLWT", 60.0}, {"L_DENS", 6.5}});
        auto rs = t.client->openTable(QStringLiteral("mixtures"));
        rs->setIndex(QStringLiteral("idmix"));
        // The idmix index takes two keys in this order: the tank ID, then the MIX ID, which is 1
        // for each tank.
        rs->seek(QStringLiteral("="), {qlonglong(id), 1});
        rs->edit();
        for (const char *m : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                              "October", "November", "December"})
            rs->setValue(QLatin1String(m), yes());
        // A tenth of the yearly Q_NET. No other month is given a throughput here, although all
        // twelve are marked yes.
        rs->setValue(QStringLiteral("MAR_THRU"), 100000.0);
        rs->update();
    }
}

} // namespace floattest
