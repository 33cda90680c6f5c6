#include "EarlierVersionFiles.h"

#include <QDir>

namespace oxtest {
namespace {

using Row = std::vector<std::pair<QString, QVariant>>;
const QVariant kNull;

DbfColumn c(const char *name, int length) { return {QString::fromLatin1(name), 'C', length, 0}; }
DbfColumn n(const char *name, int length, int decimals) { return {QString::fromLatin1(name), 'N', length, decimals}; }
DbfColumn l(const char *name) { return {QString::fromLatin1(name), 'L', 1, 0}; }

const char *const kMonthNames[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char *const kMonthSuffixes[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC", "ANN"};

Row with(Row base, const Row &more)
{
    for (const auto &[k, v] : more) {
        bool replaced = false;
        for (auto &[bk, bv] : base)
            if (bk == k) {
                bv = v;
                replaced = true;
            }
        if (!replaced)
            base.emplace_back(k, v);
    }
    return base;
}

// A chemical with a full set of Antoine constants and properties.
Row chemical(const char *name, const char *category)
{
    return {{"NAME", name}, {"CAS", "000-00-0"}, {"CATEGORY", category}, {"MOLWT", 72.1}, {"VP_MOLWT", 72.1},
            {"L_DENS", 6.7}, {"VP_COEF_A", 6.97}, {"VP_COEF_B", 1210.6}, {"VP_COEF_C", 216.0}};
}

Row allZeroVapour()
{
    Row r;
    for (const char *f : {"VP_40", "VP_50", "VP_60", "VP_70", "VP_80", "VP_90", "VP_100", "VP_COEF_A", "VP_COEF_B",
                          "VP_COEF_C", "VP_2_A", "VP_2_B", "REID", "ASTM_SLOPE"})
        r.emplace_back(QString::fromLatin1(f), 0.0);
    return r;
}

// A station with every value filled in.
Row station(const char *city, const char *state)
{
    Row r = {{"CITY", city}, {"STATE", state}, {"A_TEMP_DAA", 61.5}, {"ATMOS_PRS", 14.5}};
    double base = 40.0;
    for (const char *prefix : {"TAX_", "TAN_", "INSOL_", "WIND_"}) {
        for (const char *m : kMonthSuffixes)
            r.emplace_back(QString::fromLatin1(prefix) + QString::fromLatin1(m), base += 1.0);
        base = prefix[1] == 'A' ? 20.0 : 1000.0;
    }
    return r;
}

Row mixture(const char *key, const char *mixId, const char *name, const char *component)
{
    Row r = {{"IDX_ID", key}, {"MIX_ID", mixId}, {"NAME", name}, {"CAS", kNull}, {"C_CATEGORY", "Organic Liquids"},
             {"COMPONENT", component}, {"SPEC_OPT", component == QLatin1String("Single") ? "None" : "Full Speciation"},
             {"MOLWT", 78.1}, {"VP_MOLWT", 78.1}, {"L_DENS", 7.36}, {"ALS_TEMP", 65.0}, {"MLS_TEMP", 58.0},
             {"XLS_TEMP", 72.0}, {"BULK_TEMP", 63.0}, {"VP", 1.5}, {"VP_MIN", 1.2}, {"VP_MAX", 1.8}};
    for (int m = 0; m < 12; ++m) {
        r.emplace_back(QString::fromLatin1(kMonthNames[m]), true);
        r.emplace_back(QString::fromLatin1(kMonthSuffixes[m]) + QStringLiteral("_THRU"), 100000.0);
    }
    return r;
}

Row fitting(const char *key, const char *type, const char *status, double kfa, double kfb, double km, double qty)
{
    return {{"IDX_ID", key}, {"FIT_TYPE", type}, {"COVR_TYPE", status}, {"K_FA", kfa}, {"K_FB", kfb}, {"K_M", km},
            {"QUANTITY", qty}};
}

Row component(const char *key, const char *mixId, const char *name, double weight)
{
    return {{"IDX_ID", key}, {"NAME", name}, {"MIX_ID", mixId}, {"WT_FRACT", weight}, {"VP_FRACT", kNull},
            {"WEIGHT", weight}, {"ALS_TEMP", kNull}, {"VP", kNull}};
}

// A complete vertical fixed roof tank at a shipped station.
Row fixedRoofTank(const char *key, const char *id)
{
    return {{"IDX_ID", key},        {"ID", id},           {"CITY", "BIRMINGHAM AP"}, {"STATE", "AL"},
            {"TANK_TYPE", "Vertical Fixed Roof"},             {"TCITY", "Mobile"},   {"TSTATE", "AL"},
            {"COMPANY", "Gulf Storage"}, {"DESC", "Cone roof tank"}, {"ATMOS_PRS", 14.4},
            {"DIAMETER", 30.0},     {"HEIGHT_S", 40.0},   {"HEIGHT_L", 36.0},  {"HEIGHT_AL", 20.0},
            {"VOLUME", 190338.4},   {"VENT_P", 0.03},     {"VENT_V", -0.03},   {"TCOLOR", "White"},
            {"SHADE", "White"},     {"PT_COND", "Good"},  {"RF_COLOR", "White"}, {"RF_SHADE", "White"},
            {"RF_COND", "Good"},    {"RF_TYPE", "Cone"},  {"HEIGHT_R", 1.0},   {"C_SLOPE", 0.0625},
            {"Q_NET", 1200000.0},   {"TURNOVER", 6.3},    {"HEATED", kNull},   {"SELF_SUP", kNull},
            {"UNDER", false}};
}

} // namespace

std::vector<DbfColumn> chemicalColumns()
{
    std::vector<DbfColumn> cols = {c("NAME", 40), c("CAS", 12), c("CATEGORY", 25), n("MOLWT", 10, 3),
                                   n("VP_MOLWT", 10, 3), n("L_DENS", 10, 4)};
    for (const char *f : {"VP_40", "VP_50", "VP_60", "VP_70", "VP_80", "VP_90", "VP_100", "VP_COEF_A", "VP_COEF_B",
                          "VP_COEF_C", "VP_2_A", "VP_2_B", "REID", "ASTM_SLOPE"})
        cols.push_back(n(f, 12, 5));
    return cols;
}

DbfTable chemicalDbf()
{
    DbfTable t;
    t.columns = chemicalColumns();
    t.add(chemical("Methyl Test Ketone", "Organic Liquids"));                                  // 1 appended
    t.add(chemical("benzene", "Organic Liquids"));                                             // 2 shipped: duplicate
    t.add(chemical("Odd Liquid", "crude oils"));                                               // 3 category
    t.add(with(chemical("Zero Density", "Organic Liquids"), {{"L_DENS", 0.0}}));               // 4 density
    t.add(with(chemical("No Vapour Data", "Organic Liquids"),                                  // 5 no vapour data
               {{"VP_COEF_A", kNull}, {"VP_COEF_B", kNull}, {"VP_COEF_C", kNull}}));
    t.add(with(with(chemical("Crude Test", "Crude Oils"), allZeroVapour()), {{"REID", 5.0}}));  // 6 appended
    t.add(chemical("Methyl Test Ketone", "Organic Liquids"));                                  // 7 duplicate in file
    t.add(chemical("Deleted Chemical", "Organic Liquids"));                                    // deleted: skipped
    t.add(with(with(chemical("toluene", "Solvent"), allZeroVapour()),                           // 8 all six tests
               {{"L_DENS", 0.0}, {"MOLWT", kNull}, {"VP_MOLWT", 0.0}}));
    t.add(with(with(chemical("Distillate Test", "Petroleum Distillates"), allZeroVapour()),    // 9 vapour options
               {{"REID", 10.0}}));
    t.deletedRows = {7};
    return t;
}

DbfTable citiesDbf()
{
    DbfTable t;
    t.columns = {c("CITY", 25), c("STATE", 2), n("A_TEMP_DAA", 6, 1), n("ATMOS_PRS", 7, 3)};
    for (const char *prefix : {"TAX_", "TAN_", "INSOL_", "WIND_"})
        for (const char *m : kMonthSuffixes)
            t.columns.push_back({QString::fromLatin1(prefix) + QString::fromLatin1(m), 'N', 7, 1});
    t.add(station("Testville", "ZZ"));                                   // 1 appended
    t.add(station("BIRMINGHAM AP", "AL"));                               // 2 shipped: duplicate
    t.add(station("", "ZZ"));                                            // 3 no city
    t.add(with(station("Zero Town", "ZZ"), {{"TAN_JAN", 0.0}}));         // 4 a zero value
    t.add(with(station("Null Town", "ZZ"), {{"ATMOS_PRS", kNull}}));     // 5 a missing value
    t.add(station("Testville", "ZZ"));                                   // 6 duplicate in file
    return t;
}

DbfTable fitTblDbf()
{
    DbfTable t;
    t.columns = {c("FIT_TYPE", 40), c("COVR_TYPE", 50), n("K_FA", 8, 2), n("K_FB", 8, 2), n("K_M", 6, 2),
                 n("QUANTITY", 6, 1)};
    auto row = [](const char *type, const char *status, double kfa, double kfb, double km, double qty) {
        return Row{{"FIT_TYPE", type}, {"COVR_TYPE", status}, {"K_FA", kfa}, {"K_FB", kfb}, {"K_M", km}, {"QUANTITY", qty}};
    };
    t.add(row("Access Hatch", "Bolted Cover, Gasketed", 1.6, 0, 0, 1));                    // 1 appended
    t.add(row("Column Well (24-in. Diam.)", "Built-Up Col.-Sliding Cover, Gask.", 33, 0, 0, 1)); // 2 appended
    t.add(row("Ladder Well (36-in. Diam.)", "Sliding Cover, Gasketed", 56, 0, 0, 1));      // 3 appended
    t.add(row("Access Hatch", "Bolted Cover, Gasketed", 1.6, 0, 0, 1));                    // 4 duplicate
    t.add(row("", "Open", 1, 0, 0, 1));                                                    // 5 no type
    t.add(row("Vacuum Breaker", "", 7.8, 0.01, 4, 1));                                     // 6 appended, no status
    t.add(row("Vacuum Breaker", "", 7.8, 0.01, 4, 1));                                     // 7 duplicate, no status
    t.add(row("Gauge-Float Well", "Unbolted Cover, Ungasketed", 14, 5.4, 1.1, 1));         // 8 appended
    t.add(row("Rim Vent", "Weighted Mech. Actuation, Gask.", 0.71, 0.1, 1, 1));            // 9 appended
    return t;
}

DbfTable rimSealDbf()
{
    DbfTable t;
    t.columns = {c("PRIM_SEAL", 30), c("SECND_SEAL", 30), l("WELDED"), l("RIVETED"), l("EFLT"), l("DEFT"), l("IFLT"),
                 n("K_RA", 8, 2), n("K_RB", 8, 2), n("N_FACTOR", 6, 2)};
    auto row = [](const char *prim, const char *sec, bool welded, bool riveted, double kra, double krb, double nf) {
        return Row{{"PRIM_SEAL", prim}, {"SECND_SEAL", sec}, {"WELDED", welded}, {"RIVETED", riveted}, {"EFLT", true},
                   {"DEFT", true},      {"IFLT", true},      {"K_RA", kra},      {"K_RB", krb},         {"N_FACTOR", nf}};
    };
    t.add(row("Test Shoe", "Primary Only", true, false, 5.8, 0.3, 2.1));     // 1 appended
    t.add(row("Test Shoe", "Rim-mounted", true, false, 1.6, 0.3, 1.6));      // 2 appended
    t.add(row("Test Shoe", "Primary Only", false, true, 10.8, 0.4, 2.0));    // 3 duplicate (other construction)
    t.add(row("Test Wiper", "", true, false, 6.7, 0.2, 3.0));                // 4 appended as "None"
    t.add(row("Test Wiper", "", true, false, 6.7, 0.2, 3.0));                // 5 duplicate of the "None" row
    t.add(row("Vapor-mounted", "", true, false, 6.7, 0.2, 3.0));             // 6 duplicate of a shipped "None" row
    t.add(row("", "Shoe", true, false, 1, 1, 1));                            // 7 no primary seal
    t.add(row("Test Wiper", "Weather shield", true, false, 0.7, 0.3, 1.2));  // 8 appended
    return t;
}

std::vector<DbfColumn> tankColumns()
{
    return {c("IDX_ID", 10),    c("ID", 20),         c("CITY", 25),       c("STATE", 2),      c("TANK_TYPE", 30),
            c("RIM_PRIM", 30),  c("RIM_SEC", 30),    c("TCITY", 25),      c("TSTATE", 2),     c("COMPANY", 30),
            c("DESC", 40),      n("ATMOS_PRS", 7, 3), n("DIAMETER", 8, 2), n("HEIGHT_S", 8, 2), n("HEIGHT_L", 8, 2),
            n("HEIGHT_AL", 8, 2), n("VOLUME", 12, 1), n("VENT_P", 6, 2),   n("VENT_V", 6, 2),  c("TCOLOR", 10),
            c("SHADE", 10),     c("S_COND", 15),     c("PT_COND", 6),     c("RF_COLOR", 10),  c("RF_SHADE", 10),
            c("RF_COND", 6),    c("RF_TYPE", 12),    n("HEIGHT_R", 6, 2), n("D_RADIUS", 6, 2), n("C_SLOPE", 7, 4),
            n("Q_NET", 14, 1),  n("TURNOVER", 8, 2), c("FITTING", 8),     c("DECK_TYPE", 8),  n("DECK_SEAM", 8, 1),
            n("COL_NO", 4, 0),  n("COL_DIAM", 6, 2), l("HEATED"),         l("SELF_SUP"),      l("UNDER"),
            c("CONSTRUCT", 30)};
}

DbfTable tankDbf()
{
    DbfTable t;
    t.columns = tankColumns();
    t.add(fixedRoofTank("1", "VFR-1"));                                                     // imported
    t.add(with(fixedRoofTank("2", "IFR-2"),                                                 // imported
               {{"TANK_TYPE", "Internal Floating Roof"}, {"RIM_PRIM", "Test Shoe"}, {"RIM_SEC", "Primary Only"},
                {"S_COND", "Light Rust"}, {"RF_TYPE", kNull}, {"FITTING", "Detail"}, {"DECK_TYPE", "Bolted"},
                {"DECK_SEAM", 392.7}, {"COL_NO", 4.0}, {"COL_DIAM", 1.0}, {"SELF_SUP", false},
                {"CONSTRUCT", "SHEET, 6 ft wide"}, {"TURNOVER", 8.0}, {"VOLUME", 1000000.0}}));
    t.add(with(fixedRoofTank("3", "BAD-3"), {{"CITY", "Nowhere"}, {"STATE", "ZZ"}}));       // refused
    t.add(with(fixedRoofTank("4", "EFR-4"),                                                 // imported
               {{"TANK_TYPE", "External Floating Roof"}, {"RIM_PRIM", "Liquid-mounted"}, {"RIM_SEC", "Weather shield"},
                {"S_COND", "Light Rust"}, {"RF_TYPE", "Pontoon"}, {"FITTING", "Detail"}, {"CONSTRUCT", "Welded"},
                {"DIAMETER", 100.0}, {"VOLUME", 2000000.0}, {"TURNOVER", 6.0}}));
    t.add(with(fixedRoofTank("5", "  HOR-5 "), {{"TANK_TYPE", "Horizontal Fixed Roof"}}));  // imported, ID trimmed
    t.add(with(fixedRoofTank("6", ""), {{"ID", kNull}}));                                    // no ID
    t.add(with(fixedRoofTank("7", "ODD-7"), {{"TANK_TYPE", "Cone Roof"}}));                 // unknown type
    t.add(fixedRoofTank("8", "ORPH-8"));                                                    // component without mixture
    t.add(fixedRoofTank("9", "VFR-1"));                                                     // duplicate in the file
    t.add(fixedRoofTank("10", "CORR-10"));                                                  // third mixture unreadable
    return t;
}

std::vector<DbfColumn> mixtureColumns()
{
    std::vector<DbfColumn> cols = {c("IDX_ID", 10), c("MIX_ID", 3),    c("NAME", 40),     c("CAS", 12),
                                   c("C_CATEGORY", 25), c("COMPONENT", 8), c("SPEC_OPT", 25)};
    for (const char *f : {"ALS_TEMP", "MLS_TEMP", "XLS_TEMP", "BULK_TEMP", "VP", "VP_MIN", "VP_MAX", "MOLWT",
                          "VP_MOLWT", "L_DENS"})
        cols.push_back(n(f, 10, 4));
    for (const char *m : kMonthNames)
        cols.push_back(l(m));
    for (int m = 0; m < 12; ++m)
        cols.push_back({QString::fromLatin1(kMonthSuffixes[m]) + QStringLiteral("_THRU"), 'N', 12, 1});
    return cols;
}

DbfTable mixtureDbf()
{
    DbfTable t;
    t.columns = mixtureColumns();
    t.add(mixture("1", "1", "benzene", "Single"));
    // Tank 2: its mixtures out of order, another tank's between them.
    t.add(mixture("2", "2", "toluene", "Single"));
    t.add(mixture("4", "1", "toluene", "Single"));
    t.add(with(mixture("2", "1", "Blend", "Multiple"), {{"JANUARY", kNull}}));
    t.add(mixture("3", "1", "unobtanium", "Single"));
    t.add(mixture("5", "1", "toluene", "Single"));
    t.add(mixture("6", "1", "benzene", "Single"));
    t.add(mixture("7", "1", "benzene", "Single"));
    t.add(mixture("8", "1", "benzene", "Single"));
    t.add(mixture("9", "1", "benzene", "Single"));
    t.add(mixture("10", "1", "benzene", "Single"));
    t.add(mixture("10", "2", "toluene", "Single"));
    t.add(with(mixture("10", "3", "benzene", "Single"), {{"ALS_TEMP", "12x"}}));
    return t;
}

std::vector<DbfColumn> fittingsColumns()
{
    return {c("IDX_ID", 10), c("FIT_TYPE", 40), c("COVR_TYPE", 50), n("K_FA", 8, 2), n("K_FB", 8, 2), n("K_M", 6, 2),
            n("QUANTITY", 6, 1)};
}

DbfTable fittingsDbf()
{
    DbfTable t;
    t.columns = fittingsColumns();
    t.add(fitting("2", "Access Hatch", "Bolted Cover, Gasketed", 1.6, 0, 0, 1));
    t.add(fitting("4", "Gauge-Float Well", "Unbolted Cover, Ungasketed", 14, 5.4, 1.1, 1));
    t.add(fitting("2", "Column Well (24-in. Diameter)", "Built-Up Col.-Sliding Cover, Gask.", 33, 0, 0, 4));
    return t;
}

std::vector<DbfColumn> storageColumns()
{
    return {c("IDX_ID", 10),  c("NAME", 40),       c("MIX_ID", 3),      n("WT_FRACT", 8, 3),
            n("VP_FRACT", 8, 3), n("WEIGHT", 8, 3), n("ALS_TEMP", 8, 2), n("VP", 10, 5)};
}

DbfTable storageDbf()
{
    DbfTable t;
    t.columns = storageColumns();
    t.add(component("2", " 1 ", "benzene", 40));
    t.add(component("2", "1", "toluene", 60));
    t.add(component("3", "1", "", 10));
    t.add(component("8", "3", "benzene", 100));
    return t;
}

const std::vector<NamedDbf> &earlierVersionFiles()
{
    static const std::vector<NamedDbf> files = {
        {QStringLiteral("chemical.dbf"), chemicalDbf}, {QStringLiteral("cities.dbf"), citiesDbf},
        {QStringLiteral("fit_tbl.dbf"), fitTblDbf},    {QStringLiteral("rim_seal.dbf"), rimSealDbf},
        {QStringLiteral("tank.dbf"), tankDbf},         {QStringLiteral("mixture.dbf"), mixtureDbf},
        {QStringLiteral("fittings.dbf"), fittingsDbf}, {QStringLiteral("storage.dbf"), storageDbf}};
    return files;
}

void writeGeneratedTankFiles(const QString &folder, int tanks, int mixtures, int components, int fittings)
{
    static const char *const chemicals[] = {"benzene", "toluene", "ethylbenzene", "Hexane (-n)", "Heptane (-n)", "Pentane (-n)"};
    static const char *const fittingKinds[][2] = {
        {"Access Hatch", "Bolted cover, gasketed"},
        {"Access Hatch", "Unbolted cover, ungasketed"},
        {"Access Hatch", "Unbolted cover, gasketed"},
        {"Column Well (24-in. Diameter)", "Round pipe, ungasketed sliding cover"},
        {"Column Well (24-in. Diam.)", "Round pipe, gasketed sliding cover"},
        {"Column Well (24-in. Diam.)", "Round pipe, flexible fabric sleeve seal"},
        {"Column Well (24-in. Diam.)", "Built-up column, ungasketed sliding cover"},
        {"Column Well (24-in. Diam.)", "Built-up column, gasketed sliding cover"},
        {"Unslotted Guide-Pole Well", "Ungasketed sliding cover"},
        {"Unslotted Guide-Pole Well", "Gasketed sliding cover"}};
    DbfTable tank, mix, fit, sto;
    tank.columns = tankColumns();
    mix.columns = mixtureColumns();
    fit.columns = fittingsColumns();
    sto.columns = storageColumns();
    for (int t = 1; t <= tanks; ++t) {
        const QByteArray key = QByteArray::number(t);
        const QByteArray id = "GEN-" + key;
        tank.add(with(fixedRoofTank(key.constData(), id.constData()),
                      {{"TANK_TYPE", "Internal Floating Roof"}, {"RIM_PRIM", "Mechanical Shoe"}, {"RIM_SEC", "None"},
                       {"DECK_TYPE", "Bolted"}, {"CONSTRUCT", "Sheet 5 ft"}, {"FITTING", "Detail"}}));
        for (int m = 1; m <= mixtures; ++m) {
            const QByteArray mixId = QByteArray::number(m);
            mix.add(mixture(key.constData(), mixId.constData(), "Blend", "Multiple"));
            for (int c = 0; c < components; ++c)
                sto.add(component(key.constData(), mixId.constData(), chemicals[c % 6], 10.0 + c));
        }
        for (int f = 0; f < fittings; ++f)
            fit.add(fitting(key.constData(), fittingKinds[f % 10][0], fittingKinds[f % 10][1], 1.6, 0, 0, 1));
    }
    QDir().mkpath(folder);
    writeDbf(QDir(folder).filePath(QStringLiteral("tank.dbf")), tank);
    writeDbf(QDir(folder).filePath(QStringLiteral("mixture.dbf")), mix);
    writeDbf(QDir(folder).filePath(QStringLiteral("fittings.dbf")), fit);
    writeDbf(QDir(folder).filePath(QStringLiteral("storage.dbf")), sto);
}

DbfTable generatedChemicals(int count)
{
    DbfTable t;
    t.columns = chemicalColumns();
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "Generated chemical " + QByteArray::number(i);
        t.add(chemical(name.constData(), i % 2 ? "Organic Liquids" : "Petroleum Distillates"));
    }
    return t;
}

void writeEarlierVersionFiles(const QString &folder)
{
    QDir().mkpath(folder);
    for (const NamedDbf &f : earlierVersionFiles())
        writeDbf(QDir(folder).filePath(f.fileName), f.make());
}

} // namespace oxtest
