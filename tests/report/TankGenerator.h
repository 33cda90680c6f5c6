#pragma once
// Generates complete, valid tanks of all five types (with the reference data their calculations
// need) for end-to-end report runs and the benchmark. Header-only so the benchmark can use it.
#include "platform/core/Months.h"
#include "platform/db/Database.h"

#include <QString>
#include <QVariantMap>
#include <vector>

namespace reporttest::gen {

using ox::monthNames;
inline const QStringList &typeNames()
{
    static const QStringList t = {QStringLiteral("Vertical Fixed Roof Tank"), QStringLiteral("Horizontal Tank"),
                                  QStringLiteral("Internal Floating Roof Tank"), QStringLiteral("External Floating Roof Tank"),
                                  QStringLiteral("Domed External Floating Roof Tank")};
    return t;
}

inline QVariant addRow(db::Recordset &rs, const QVariantMap &values)
{
    rs.addNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs.setValue(it.key(), it.value());
    rs.update();
    rs.setBookmark(rs.lastModified());
    return rs.value(0);
}

// A station, eight chemicals, rim seals, a deck seam and fitting types.
inline void addReferenceData(db::Database &tankData)
{
    const char *sfx[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const double tax[] = {62.5, 65.8, 71.8, 78.1, 84.5, 89.7, 91.5, 92.3, 88.0, 81.1, 72.3, 64.3};
    const double tan[] = {44.1, 47.9, 53.2, 60.0, 67.7, 73.5, 74.4, 74.3, 69.9, 61.8, 52.7, 45.5};
    const double ins[] = {872, 1124, 1394, 1599, 1787, 1913, 1880, 1750, 1510, 1262, 957, 815};
    const double wind[] = {7.9, 8.4, 8.7, 8.9, 8.3, 7.1, 6.1, 6.0, 6.3, 6.9, 7.4, 7.6};
    QVariantMap met = {{"CTYST", "Gulf City, TX"}, {"CITY", "Gulf City"}, {"STATE", "TX"}, {"A_TEMP_DAA", 69.5},
                       {"ATMOS_PRS", 14.7}, {"TAX_ANN", 78.5}, {"TAN_ANN", 60.5}, {"INSOL_ANN", 1405.0}, {"WIND_ANN", 7.5}};
    for (int i = 0; i < 12; ++i) {
        met[QStringLiteral("TAX_") + QLatin1String(sfx[i])] = tax[i];
        met[QStringLiteral("TAN_") + QLatin1String(sfx[i])] = tan[i];
        met[QStringLiteral("INSOL_") + QLatin1String(sfx[i])] = ins[i];
        met[QStringLiteral("WIND_") + QLatin1String(sfx[i])] = wind[i];
    }
    auto metRs = tankData.openTable(QStringLiteral("met"));
    addRow(*metRs, met);

    struct Chem { const char *name; double mw, dens, vp[7], a, b, c; };
    const Chem chems[] = {
        {"toluene", 92.13842, 7.281, {0.1747, 0.243, 0.3331, 0.4503, 0.6008, 0.7917, 1.031}, 6.92553, 1327.62, 217.625},
        {"ethylbenzene", 106.165, 7.274, {0.05138, 0.07429, 0.1056, 0.1478, 0.2038, 0.2771, 0.3719}, 6.94371, 1415.77, 212.3},
        {"hexane", 86.17536, 5.545, {1.107, 1.467, 1.917, 2.475, 3.159, 3.987, 4.982}, 6.87649, 1170.875, 224.317},
        {"heptane", 100.20194, 5.754, {0.2879, 0.3969, 0.5392, 0.7225, 0.9555, 1.248, 1.613}, 6.89533, 1263.909, 216.432},
    };
    auto chem = tankData.openTable(QStringLiteral("chemical"));
    for (const Chem &c : chems) {
        addRow(*chem, {{"NAME", c.name}, {"CATEGORY", "Organic Liquids"}, {"MOLWT", c.mw}, {"VP_MOLWT", c.mw},
                       {"L_DENS", c.dens}, {"VP_40", c.vp[0]}, {"VP_50", c.vp[1]}, {"VP_60", c.vp[2]}, {"VP_70", c.vp[3]},
                       {"VP_80", c.vp[4]}, {"VP_90", c.vp[5]}, {"VP_100", c.vp[6]}, {"VP_COEF_A", c.a},
                       {"VP_COEF_B", c.b}, {"VP_COEF_C", c.c}});
    }
    auto rim = tankData.openTable(QStringLiteral("rimseal"));
    for (bool welded : {true, false})
        addRow(*rim, {{"PRIM_SEAL", "Mechanical Shoe"}, {"SECND_SEAL", "Rim-mounted"}, {"WELDED", db::yesNo(welded)},
                      {"RIVETED", db::yesNo(!welded)}, {"K_RA", 0.6}, {"K_RB", 0.4}, {"N_FACTOR", 1.0},
                      {"IFLT", db::yesNo(false)}, {"EFLT", db::yesNo(true)}, {"DEFT", db::yesNo(true)}});
    addRow(*rim, {{"PRIM_SEAL", "Vapor-mounted"}, {"SECND_SEAL", "Rim-mounted"}, {"WELDED", db::yesNo(true)},
                  {"RIVETED", db::yesNo(false)}, {"K_RA", 2.2}, {"K_RB", 0.003}, {"N_FACTOR", 4.3},
                  {"IFLT", db::yesNo(true)}, {"EFLT", db::yesNo(false)}, {"DEFT", db::yesNo(false)}});
    auto seam = tankData.openTable(QStringLiteral("deckseam"));
    addRow(*seam, {{"Name", "Sheet: 5 ft Wide"}, {"CONSTRUC", "Sheet"}, {"KD", 0.14}, {"SD", 0.2}, {"SWIDTH", 5.0}});
}

struct FittingDef { const char *type; const char *cover; double qty, kfa, kfb, km; };

// Adds one tank of type `type` (0..4) with two mixtures of four components each, the first
// stored January to June and the second July to December. Returns its key.
inline long addTank(db::Database &client, int n, int type, const QString &userId = QString())
{
    const QString typeName = typeNames()[type];
    QVariantMap t = {{"USER ID", userId.isEmpty() ? QStringLiteral("T-%1").arg(n, 5, 10, QLatin1Char('0')) : userId},
                     {"DESC", "Generated tank"}, {"COMPANY", "Gulf Storage"}, {"CITY", "Gulf City"}, {"STATE", "TX"},
                     {"TANK_TYPE", typeName}, {"MET CTYST", "Gulf City, TX"}, {"ATMOS_PRS", 14.7},
                     {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"}, {"RF_COLSHD", "White/White"}, {"RF_COND", "Good"},
                     {"HEATED", db::yesNo(false)}, {"UNDER", db::yesNo(false)}, {"SELF_SUP", db::yesNo(true)}};
    double qnet = 0;
    switch (type) {
    case 0: // D 30, H 40, HML 36 -> 190,356 gal
        t.insert({{"DIAMETER", 30.0}, {"HEIGHT S", 40.0}, {"HEIGHT ML", 36.0}, {"HEIGHT AL", 18.0}, {"VOLUME", 190356.0},
                  {"TURNOVER", 10.0}, {"Q_NET", 1903560.0}, {"RF_TYPE", "Cone"}, {"RF_HEIGHT", 0.9375},
                  {"C_SLOPE", 0.0625}, {"VENT_P", 0.03}, {"VENT_V", -0.03}});
        qnet = 1903560.0;
        break;
    case 1: // D 8, L 20 -> 7,520 gal
        t.insert({{"DIAMETER", 8.0}, {"HEIGHT S", 20.0}, {"VOLUME", 7520.0}, {"TURNOVER", 12.0}, {"Q_NET", 90240.0},
                  {"VENT_P", 0.03}, {"VENT_V", -0.03}});
        qnet = 90240.0;
        break;
    case 2:
        t.insert({{"DIAMETER", 50.0}, {"VOLUME", 500000.0}, {"TURNOVER", 8.0}, {"Q_NET", 4000000.0},
                  {"SELF_SUP", db::yesNo(false)}, {"COL_NO", 4.0}, {"COL_DIAM", 1.0}, {"SHL_COND", "Light Rust"},
                  {"RIM_PRIM", "Vapor-mounted"}, {"RIM_SEC", "Rim-mounted"}, {"DECK_TYPE", "Bolted"},
                  {"DECK_CONSTRUCT", "Sheet"}, {"DECK_SEAM", "Sheet: 5 ft Wide"}, {"DECK_SEAM_LENGTH", 392.7},
                  {"SD", 0.2}, {"FITTING", "Detail"}});
        qnet = 4000000.0;
        break;
    default:
        t.insert({{"DIAMETER", 100.0}, {"VOLUME", 2000000.0}, {"TURNOVER", 6.0}, {"Q_NET", 12000000.0},
                  {"SHL_COND", "Light Rust"}, {"RF_TYPE", "Pontoon"}, {"FITTING", "Detail"},
                  {"TANK_CONSTRUCT", type == 3 ? "Welded" : "Riveted"}, {"RIM_PRIM", "Mechanical Shoe"},
                  {"RIM_SEC", "Rim-mounted"}});
        qnet = 12000000.0;
        break;
    }
    auto tankRs = client.openTable(QStringLiteral("tank"));
    const long id = db::toLong(addRow(*tankRs, t));

    static const char *const names[2][4] = {{"toluene", "ethylbenzene", "hexane", "heptane"},
                                            {"heptane", "hexane", "toluene", "ethylbenzene"}};
    static const char *const sfx[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    auto mix = client.openTable(QStringLiteral("mixtures"));
    auto comp = client.openTable(QStringLiteral("components"));
    for (int m = 0; m < 2; ++m) {
        QVariantMap row = {{"ID", qlonglong(id)}, {"MIX ID", m + 1},
                           {"MIX NAME", m == 0 ? QStringLiteral("Solvent blend A") : QStringLiteral("Solvent blend B")},
                           {"C_CATEGORY", "Organic Liquids"}, {"COMPONENT", "Multiple"}, {"SPEC_OPT", "Full Speciation"}};
        for (int i = 0; i < 12; ++i) {
            const bool stored = (i < 6) == (m == 0);
            row[monthNames()[i]] = db::yesNo(stored);
            row[QLatin1String(sfx[i]) + QStringLiteral("_THRU")] = stored ? qnet / 12.0 : 0.0;
        }
        addRow(*mix, row);
        for (int c = 0; c < 4; ++c)
            addRow(*comp, {{"ID", qlonglong(id)}, {"MIX ID", m + 1}, {"COMP ID", c + 1}, {"NAME", names[m][c]},
                           {"WEIGHT", 25.0}, {"WT_FRACT", 25.0}});
    }
    if (type >= 2) {
        static const FittingDef fits[] = {{"Access Hatch", "Bolted Cover, Gasketed", 1, 1.6, 0, 0},
                                          {"Gauge-Float Well", "Unbolted Cover, Ungasketed", 1, 2.3, 5.9, 1.2},
                                          {"Vacuum Breaker", "Weighted Mech. Actuation, Gask.", 1, 6.2, 1.2, 0.94}};
        auto fr = client.openTable(QStringLiteral("fittings"));
        int f = 0;
        for (const FittingDef &d : fits)
            addRow(*fr, {{"ID", qlonglong(id)}, {"FIT ID", ++f}, {"FIT_TYPE", d.type}, {"COVR_TYPE", d.cover},
                         {"QUANTITY", d.qty}, {"K_FA", d.kfa}, {"K_FB", d.kfb}, {"K_M", d.km}});
    }
    return id;
}

} // namespace reporttest::gen
