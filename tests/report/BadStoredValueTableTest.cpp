// One bad stored value at a time, in every stored field a tank's calculation reads, through the
// report run of a ten-tank file: each case gives sound results or error rows that name the tank,
// the record and the field; no case shows a box, stores a loss beyond what a tank can lose, or
// changes the results of a tank that does not read the bad record.
#include "TankGenerator.h"
#include "TankLosses.h"

#include "emission/properties/CalcProp.h"
#include "emission/validation/InputLimits.h"
#include "platform/db/Schema.h"
#include "report/ReportRequest.h"
#include "report/RunReport.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

using namespace report;
namespace gen = reporttest::gen;

namespace {

const int VFRT = 0, HT = 1, IFRT = 2, EFRT = 3, DEFRT = 4;

// The tanks whose data the cases break: one of each type, each with its own station, the first
// mixture of each reading the chemical "Badane", the floating roofs their own rim seal or deck
// seam. The five sound tanks read none of those records.
struct Target {
    int type;
    QString userId;
    bool singleChemical; // first mixture: the single chemical Badane; else Badane is its first component
};
const Target kTargets[] = {{VFRT, QStringLiteral("BAD-VFR"), true},
                           {HT, QStringLiteral("BAD-HOR"), false},
                           {IFRT, QStringLiteral("BAD-IFR"), true},
                           {EFRT, QStringLiteral("BAD-EFR"), false},
                           {DEFRT, QStringLiteral("BAD-DEF"), true}};

const QString kStation = QStringLiteral("Bad City, TX");
const QString kChemical = QStringLiteral("Badane");
const QString kRimSeal = QStringLiteral("Bad Shoe");
const QString kDeckSeam = QStringLiteral("Bad Seam");

QVariantMap rowValues(db::Database &database, const QString &table, const QString &where, const QVariantList &keys)
{
    auto rs = database.openDynaset(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where), keys);
    rs->moveFirst();
    QVariantMap values;
    for (const db::FieldInfo &f : database.fields(table))
        if (f.type != db::FieldType::Counter)
            values[f.name] = rs->value(f.name);
    return values;
}

void copyRow(db::Database &database, const QString &table, const QString &where, const QVariantList &keys,
             const QVariantMap &changes)
{
    QVariantMap values = rowValues(database, table, where, keys);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        values[it.key()] = it.value();
    auto rs = database.openTable(table);
    gen::addRow(*rs, values);
}

// The ten-tank file, written once; each case works on a copy of it.
class TenTanks {
public:
    TenTanks()
    {
        db::Engine engine;
        db::Database *tankData = engine.create(path(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        db::Database *client = engine.create(path(QStringLiteral("client1.mdb")), db::clientSchema());
        db::Transaction t(engine);
        gen::addReferenceData(*tankData);
        copyRow(*tankData, QStringLiteral("met"), QStringLiteral("CTYST = ?"), {QStringLiteral("Gulf City, TX")},
                {{"CTYST", kStation}});
        copyRow(*tankData, QStringLiteral("chemical"), QStringLiteral("NAME = ?"), {QStringLiteral("toluene")},
                {{"NAME", kChemical}});
        for (bool welded : {true, false})
            copyRow(*tankData, QStringLiteral("rimseal"), QStringLiteral("PRIM_SEAL = ? AND WELDED = ?"),
                    {QStringLiteral("Mechanical Shoe"), db::yesNo(welded)}, {{"PRIM_SEAL", kRimSeal}});
        copyRow(*tankData, QStringLiteral("deckseam"), QStringLiteral("Name = ?"), {QStringLiteral("Sheet: 5 ft Wide")},
                {{"Name", kDeckSeam}});
        for (int type = 0; type < 5; ++type) {
            const long key = gen::addTank(*client, type + 1, type);
            names << QStringLiteral("T-%1").arg(type + 1, 5, 10, QLatin1Char('0'));
            keys.push_back(key);
        }
        for (const Target &target : kTargets) {
            const long key = gen::addTank(*client, 0, target.type, target.userId);
            names << target.userId;
            keys.push_back(key);
            client->execute(QStringLiteral("UPDATE tank SET [MET CTYST] = ? WHERE ID = ?"), {kStation, qlonglong(key)});
            if (target.type == EFRT || target.type == DEFRT)
                client->execute(QStringLiteral("UPDATE tank SET RIM_PRIM = ? WHERE ID = ?"), {kRimSeal, qlonglong(key)});
            if (target.type == IFRT)
                client->execute(QStringLiteral("UPDATE tank SET DECK_SEAM = ? WHERE ID = ?"), {kDeckSeam, qlonglong(key)});
            if (target.singleChemical) {
                client->execute(QStringLiteral("UPDATE mixtures SET COMPONENT = 'Single', [MIX NAME] = ? "
                                               "WHERE ID = ? AND [MIX ID] = 1"), {kChemical, qlonglong(key)});
            } else {
                client->execute(QStringLiteral("UPDATE components SET NAME = ? WHERE ID = ? AND [MIX ID] = 1 AND "
                                               "[COMP ID] = 1"), {kChemical, qlonglong(key)});
            }
        }
        t.commit();
        // The stored properties, as the tank form's save leaves them.
        for (long key : keys)
            emission::CalcProp(*client, *tankData, key);
        engine.closeAll();
    }

    QString path(const QString &file) const { return m_dir.filePath(file); }

    QTemporaryDir m_dir;
    QStringList names;
    std::vector<long> keys; // the five sound tanks, then the targets in the order of kTargets
};

// A copy of the ten-tank file, opened.
class Copy {
public:
    Copy(const TenTanks &file, const QString &name)
    {
        for (const char *f : {"tankdata.mdb", "client1.mdb"})
            QFile::copy(file.path(QLatin1String(f)), m_dir.filePath(name + QLatin1String(f)));
        tankData = engine.open(m_dir.filePath(name + QStringLiteral("tankdata.mdb")));
        client = engine.open(m_dir.filePath(name + QStringLiteral("client1.mdb")));
        setReportFolder(m_dir.path());
    }
    ~Copy()
    {
        setReportFolder(QString());
        engine.closeAll();
    }

    RunResult run(const TenTanks &file)
    {
        ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Annual"));
        request.setTanks(file.names, file.keys);
        return RunReport(request, ReportEnv{client, tankData, nullptr});
    }

    // Every loss of every emission row of a tank, keyed by row.
    std::map<QString, double> losses(long key) { return reporttest::tankLosses(*client, key); }

    // The error rows: tank key and text.
    std::vector<std::pair<long, QString>> errors()
    {
        std::vector<std::pair<long, QString>> out;
        auto rs = client->openDynaset(QStringLiteral("SELECT ID, error FROM error"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out.emplace_back(db::toLong(rs->value(0)), db::nzText(rs->value(1)));
        return out;
    }

    QTemporaryDir m_dir;
    db::Engine engine;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
};

// -- the cases

enum class Kind { Negative, Huge30, Huge308, Infinite, NotANumber, Empty, Text, UnknownCode };

const char *kindName(Kind k)
{
    static const char *const names[] = {"negative", "1e30", "1e308", "infinite", "NaN", "empty", "text", "unknown code"};
    return names[int(k)];
}

QVariant badValue(Kind k)
{
    switch (k) {
    case Kind::Negative: return -7.5;
    case Kind::Huge30: return 1e30;
    case Kind::Huge308: return 1e308;
    case Kind::Infinite: return std::numeric_limits<double>::infinity();
    case Kind::NotANumber: return std::numeric_limits<double>::quiet_NaN();
    case Kind::Empty: return QVariant();
    case Kind::Text: return QStringLiteral("lots");
    case Kind::UnknownCode: return QStringLiteral("Nothing We Know");
    }
    return {};
}

const std::vector<Kind> kNumberKinds{Kind::Negative, Kind::Huge30, Kind::Huge308, Kind::Infinite,
                                     Kind::NotANumber, Kind::Empty, Kind::Text};
const std::vector<Kind> kCodeKinds{Kind::Empty, Kind::UnknownCode};

// One stored field of one record.
struct FieldCase {
    QString table; // tank, mixtures, components, fittings, met, chemical, rimseal, deckseam
    QString field;
    int type = -1; // the target tank whose record is broken (own records only)
    bool code = false;
    QStringList aliases; // how the validation's own messages name the field
};

// Every stored field a calculation reads, by the record that holds it.
std::vector<FieldCase> fieldCases()
{
    std::vector<FieldCase> out;
    auto own = [&](const char *table, std::initializer_list<const char *> fields, std::initializer_list<int> types,
                   bool code = false) {
        for (int type : types)
            for (const char *f : fields)
                out.push_back({QLatin1String(table), QLatin1String(f), type, code, {}});
    };
    auto shared = [&](const char *table, std::initializer_list<const char *> fields, bool code = false) {
        for (const char *f : fields)
            out.push_back({QLatin1String(table), QLatin1String(f), -1, code, {}});
    };
    own("tank", {"DIAMETER", "VOLUME", "Q_NET", "TURNOVER"}, {VFRT, HT, IFRT, EFRT, DEFRT});
    own("tank", {"HEIGHT S", "VENT_P", "VENT_V"}, {VFRT, HT});
    own("tank", {"HEIGHT ML", "HEIGHT AL", "RF_HEIGHT", "C_SLOPE", "D_RADIUS"}, {VFRT});
    own("tank", {"COL_NO", "COL_DIAM", "SD", "DECK_SEAM_LENGTH"}, {IFRT});
    own("tank", {"MET CTYST", "TANK_TYPE", "SHL COLSHD", "PT_COND"}, {VFRT, IFRT, EFRT}, true);
    own("tank", {"RF_COLSHD", "RF_COND", "RF_TYPE"}, {VFRT}, true);
    own("tank", {"RIM_PRIM", "RIM_SEC", "SHL_COND", "FITTING"}, {IFRT, EFRT}, true);
    own("tank", {"DECK_TYPE", "DECK_CONSTRUCT", "DECK_SEAM"}, {IFRT}, true);
    own("mixtures", {"JAN_THRU", "APR_THRU", "VP", "VP_MIN", "VP_MAX", "MOLWT", "VP_MOLWT", "L_DENS", "ALS_TEMP"},
        {VFRT, HT, IFRT});
    own("mixtures", {"COMPONENT", "C_CATEGORY", "MIX NAME"}, {VFRT, HT, EFRT}, true);
    own("mixtures", {"SPEC_OPT"}, {HT, EFRT}, true); // read for a mixture of several components only
    own("components", {"WT_FRACT", "WEIGHT", "MOLWT", "VP_MOLWT", "VP_FRACT"}, {HT, EFRT});
    own("components", {"NAME"}, {HT, EFRT}, true);
    own("fittings", {"QUANTITY", "K_FA", "K_FB", "K_M"}, {IFRT, EFRT, DEFRT});
    shared("met", {"A_TEMP_DAA", "ATMOS_PRS", "TAX_JAN", "TAN_JAN", "INSOL_JAN", "WIND_JAN", "TAX_ANN", "TAN_ANN",
                   "INSOL_ANN", "WIND_ANN"});
    shared("chemical", {"MOLWT", "VP_MOLWT", "L_DENS", "VP_COEF_A", "VP_COEF_B", "VP_COEF_C", "VP_40", "VP_70",
                        "VP_100"});
    shared("chemical", {"CATEGORY"}, true);
    shared("rimseal", {"K_RA", "K_RB", "N_FACTOR"});
    shared("deckseam", {"KD"});
    // How the validation's own rows name a field, where they do not give its column name.
    const std::map<QString, QStringList> aliases{
        {"MET CTYST", {"Nearest major city"}},
        {"TANK_TYPE", {"Tank type"}},
        {"SHL COLSHD", {"Shell color", "Shell Color"}},
        {"PT_COND", {"Paint condition", "Paint Condition"}},
        {"RF_COLSHD", {"Roof color"}},
        {"RF_COND", {"Roof condition"}},
        {"RF_TYPE", {"Roof type", "Roof Type"}},
        {"RIM_PRIM", {"Primary seal", "Rim seal \""}},
        {"RIM_SEC", {"Secondary seal", "Rim seal \""}},
        {"SHL_COND", {"Shell condition", "Shell Condition"}},
        {"FITTING", {"Roof fitting category"}},
        {"DECK_TYPE", {"Deck type"}},
        {"DECK_CONSTRUCT", {"Deck construction"}},
        {"DECK_SEAM", {"Deck seam type"}},
        {"COMPONENT", {"Single or Multi-Component"}},
        {"SPEC_OPT", {"Speciation Option"}},
        {"C_CATEGORY", {"Chemical Category"}},
        {"MIX NAME", {"Chemical \""}},
        {"VP_MOLWT", {"Vapor molecular weight"}},
        {"MOLWT", {"Liquid molecular weight"}},
        {"L_DENS", {"Liquid Density"}},
        {"VP", {"Vapor pressure"}},
        {"VP_MIN", {"Vapor pressure"}},
        {"VP_MAX", {"Vapor pressure"}},
        {"ALS_TEMP", {"Liquid Temperatures", "Average liquid surface temperature"}},
        {"WT_FRACT", {"weight fractions", "weight percents"}},
        {"DIAMETER", {"diameter", "Diameter"}},
        {"HEIGHT S", {"Shell height", "Shell length"}},
        {"HEIGHT ML", {"Maximum liquid height"}},
        {"HEIGHT AL", {"Average liquid height"}},
        {"VOLUME", {"volume"}},
        {"Q_NET", {"throughput"}},
        {"TURNOVER", {"turnovers"}},
        {"JAN_THRU", {"throughput", "thruputs"}},
        {"APR_THRU", {"throughput", "thruputs"}},
        {"VENT_P", {"breather vent"}},
        {"VENT_V", {"breather vent"}},
    };
    for (FieldCase &c : out)
        if (auto it = aliases.find(c.field); it != aliases.end())
            c.aliases = it->second;
    return out;
}

struct Case {
    FieldCase field;
    Kind kind;
    QString label() const
    {
        return field.table + QLatin1Char('.') + field.field +
               (field.type >= 0 ? QStringLiteral(" of ") + kTargets[field.type].userId : QString()) +
               QStringLiteral(" = ") + QLatin1String(kindName(kind));
    }
};

// Every case; with OX_CASE_PART=k/n, every n-th from the k-th (the test suite runs the table as
// n parts side by side, for it is long).
std::vector<Case> allCases()
{
    const QStringList part = qEnvironmentVariable("OX_CASE_PART").split(QLatin1Char('/'));
    const int k = part.value(0).toInt(), n = part.value(1).toInt();
    std::vector<Case> out;
    int i = 0;
    for (const FieldCase &f : fieldCases())
        for (Kind kind : f.code ? kCodeKinds : kNumberKinds)
            if (n < 1 || k < 1 || i++ % n == k - 1)
                out.push_back({f, kind});
    return out;
}

// Writes the bad value; returns the keys of the tanks that read the broken record.
std::set<long> apply(Copy &copy, const TenTanks &file, const Case &c)
{
    const QVariant value = badValue(c.kind);
    const QString set = QStringLiteral("UPDATE %1 SET [%2] = ? WHERE ").arg(c.field.table, c.field.field);
    std::set<long> targets;
    for (size_t i = 0; i < std::size(kTargets); ++i)
        targets.insert(file.keys[5 + i]);
    const QString &t = c.field.table;
    if (t == QLatin1String("met")) {
        copy.tankData->execute(set + QStringLiteral("CTYST = ?"), {value, kStation});
        return targets;
    }
    if (t == QLatin1String("chemical")) {
        copy.tankData->execute(set + QStringLiteral("NAME = ?"), {value, kChemical});
        return targets;
    }
    if (t == QLatin1String("rimseal")) {
        copy.tankData->execute(set + QStringLiteral("PRIM_SEAL = ?"), {value, kRimSeal});
        return {file.keys[5 + EFRT], file.keys[5 + DEFRT]};
    }
    if (t == QLatin1String("deckseam")) {
        copy.tankData->execute(set + QStringLiteral("Name = ?"), {value, kDeckSeam});
        return {file.keys[5 + IFRT]};
    }
    const long key = file.keys[5 + size_t(c.field.type)];
    const QVariantList args{value, qlonglong(key)};
    if (t == QLatin1String("mixtures"))
        copy.client->execute(set + QStringLiteral("ID = ? AND [MIX ID] = 1"), args);
    else if (t == QLatin1String("components"))
        copy.client->execute(set + QStringLiteral("ID = ? AND [MIX ID] = 1 AND [COMP ID] = 1"), args);
    else if (t == QLatin1String("fittings"))
        copy.client->execute(set + QStringLiteral("ID = ? AND [FIT ID] = 1"), args);
    else
        copy.client->execute(set + QStringLiteral("ID = ?"), args);
    return {key};
}

// The validation's row that follows a problem of the tank it has recorded.
const QString kFollowOn = QStringLiteral("Tank errors must be fixed before mixture information can be checked.");

bool namesTheField(const QString &row, const FieldCase &f)
{
    if (row.contains(QStringLiteral("field ") + f.field))
        return true;
    for (const QString &a : f.aliases)
        if (row.contains(a))
            return true;
    return false;
}

// What the report of a tank holds: its losses, or the texts of its error rows.
struct TankOutcome {
    std::map<QString, double> losses;
    QStringList errors;
};

TEST(BadStoredValueTable, EveryCaseGivesSoundResultsOrNamedErrorRowsAndLeavesTheOtherTanksAlone)
{
    const TenTanks file;
    // The clean run of the same file: what every tank that does not read the bad record must give.
    std::map<long, std::map<QString, double>> clean;
    {
        oxtest::ReportRecorder rec;
        Copy copy(file, QStringLiteral("clean-"));
        const RunResult result = copy.run(file);
        for (const auto &[id, text] : copy.errors())
            ADD_FAILURE() << "clean run: tank " << id << ": " << text.toStdString();
        ASSERT_EQ(result.printWhat, QStringLiteral("Report"));
        ASSERT_TRUE(rec.errors.empty());
        for (long k : file.keys) {
            clean[k] = copy.losses(k);
            ASSERT_FALSE(clean[k].empty()) << k;
        }
    }

    const std::vector<Case> cases = allCases();
    std::cout << cases.size() << " cases" << std::endl;
    int withErrors = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label().toStdString());
        oxtest::ReportRecorder rec;
        Copy copy(file, QStringLiteral("case-"));
        const std::set<long> reading = apply(copy, file, c);
        const RunResult result = copy.run(file);

        for (const auto &e : rec.errors)
            ADD_FAILURE() << "box: " << e.where.toStdString() << " " << e.number << " " << e.description.toStdString();
        EXPECT_FALSE(result.printWhat.isEmpty()) << "the run was lost";

        const auto errors = copy.errors();
        if (!errors.empty())
            ++withErrors;
        for (long k : file.keys) {
            const std::map<QString, double> losses = copy.losses(k);
            QStringList rows;
            for (const auto &[id, text] : errors)
                if (id == k)
                    rows << text;
            if (!reading.count(k)) {
                EXPECT_TRUE(rows.isEmpty()) << "tank " << k << ": " << rows.join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(losses, clean[k]) << "tank " << k << " changed";
                continue;
            }
            for (const auto &[row, v] : losses) {
                const double most = emission::kMaxMonthlyLossLb * (row.contains(QStringLiteral("/Annual/")) ? 12 : 1);
                EXPECT_TRUE(std::isfinite(v) && v >= 0.0 && v <= most) << row.toStdString() << " = " << v;
            }
            if (rows.isEmpty()) {
                EXPECT_FALSE(losses.empty()) << "tank " << k << " has neither results nor error rows";
                continue;
            }
            EXPECT_TRUE(losses.empty() || losses == clean[k]) << "tank " << k << " has error rows and new results";
            // Each row names the field, or follows one that does.
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QString &r) { return namesTheField(r, c.field); }))
                << "no row names the field: " << rows.join(QLatin1Char('|')).toStdString();
            for (const QString &row : rows)
                EXPECT_TRUE(namesTheField(row, c.field) || row == kFollowOn) << "row names no field: " << row.toStdString();
        }
    }
    std::cout << withErrors << " cases gave error rows" << std::endl;
}

} // namespace
