// Data > Import from Version 3.1 over tank files of our own (the shipped reference data, no
// reference files): the messages of the tank checks, the deck rules of the tank row, and a
// mixture number no whole number can hold.
#include "ImportEnv.h"

#include "shell/MDIForm1.h"
#include "exchange/frmprintrep.h"
#include "tests/support/EarlierVersionFiles.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <gtest/gtest.h>

#include <algorithm>

using namespace importtest;

namespace {

const QString kOk = QStringLiteral("Record was successfully imported.");
const QString kCorrupted = QStringLiteral("This record is corrupted and cannot be imported.  You may want to delete "
                                          "and reenter this record in OXTAL 3.1.");
const QString kTail = QStringLiteral(" was not found in the current tank database.  You must enter information for this "
                                     "%1 before you can import this record.");

using Row = std::vector<std::pair<QString, QVariant>>;

Row with(Row row, const Row &more)
{
    for (const auto &[name, value] : more) {
        auto it = std::find_if(row.begin(), row.end(), [&](const auto &p) { return p.first == name; });
        if (it != row.end())
            it->second = value;
        else
            row.emplace_back(name, value);
    }
    return row;
}

// A vertical fixed roof tank at a shipped station; `more` changes or adds columns.
Row tank(const char *key, const char *id, const Row &more = {})
{
    return with({{"IDX_ID", key}, {"ID", id}, {"CITY", "BIRMINGHAM AP"}, {"STATE", "AL"},
                 {"TANK_TYPE", "Vertical Fixed Roof"}, {"DIAMETER", 30.0}, {"HEIGHT_S", 40.0}, {"VOLUME", 190000.0},
                 {"TURNOVER", 6.0}, {"Q_NET", 1140000.0}, {"TCOLOR", "White"}, {"SHADE", "White"}, {"PT_COND", "Good"}},
                more);
}

Row singleMixture(const char *key, const QVariant &mixId, const QVariant &name)
{
    return {{"IDX_ID", key}, {"MIX_ID", mixId}, {"NAME", name}, {"C_CATEGORY", "Organic Liquids"},
            {"COMPONENT", "Single"}, {"SPEC_OPT", "None"}, {"MOLWT", 78.1}, {"VP_MOLWT", 78.1}, {"L_DENS", 7.36}};
}

Row fitting(const char *key, const QVariant &type, const char *status)
{
    return {{"IDX_ID", key}, {"FIT_TYPE", type}, {"COVR_TYPE", status}, {"K_FA", 1.0}, {"K_FB", 0.0}, {"K_M", 0.0},
            {"QUANTITY", 1.0}};
}

// The four tank files, each table starting empty; a mixture number is text of up to ten characters.
struct TankFiles {
    oxtest::DbfTable tanks, mixtures, fittings, components;
    TankFiles()
    {
        tanks.columns = oxtest::tankColumns();
        mixtures.columns = oxtest::mixtureColumns();
        for (oxtest::DbfColumn &c : mixtures.columns)
            if (c.name == QLatin1String("MIX_ID"))
                c.length = 10;
        fittings.columns = oxtest::fittingsColumns();
        components.columns = oxtest::storageColumns();
        for (oxtest::DbfColumn &c : components.columns)
            if (c.name == QLatin1String("MIX_ID"))
                c.length = 10;
    }
    void write(ImportEnv &env) const
    {
        oxtest::writeDbf(env.file(QStringLiteral("tank.dbf")), tanks);
        oxtest::writeDbf(env.file(QStringLiteral("mixture.dbf")), mixtures);
        oxtest::writeDbf(env.file(QStringLiteral("fittings.dbf")), fittings);
        oxtest::writeDbf(env.file(QStringLiteral("storage.dbf")), components);
    }
};

// Data > Import from Version 3.1 with the four tank files alone; the log is closed.
std::vector<LogRow> importTankFiles(ImportEnv &env, const TankFiles &files)
{
    files.write(env);
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    importTanksThroughDialog(ui, w, env, [&ui](exchange::frmprintrep *out) { ui.click(out->cmdClose); }, 4);
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    return env.log();
}

class TankImportChecks : public ImportCommandsTest {};

} // namespace

// One tank per check: the log rows each writes, in the order of the checks, and the tanks that
// pass beside them.
TEST_F(TankImportChecks, EachCheckLogsItsMessageAndRefusesTheTank)
{
    struct Case {
        Row tankRow;
        std::vector<Row> mixtures, fittings;
        std::vector<QString> log;
    };
    const std::vector<Case> cases = {
        // A floating roof's seals that no rim seal row pairs.
        {tank("1", "RIM-1", {{"TANK_TYPE", "External Floating Roof"}, {"RIM_PRIM", "Mechanical Shoe"},
                              {"RIM_SEC", "Weather shield"}, {"CONSTRUCT", "Welded"}}),
         {singleMixture("1", "1", "benzene")}, {},
         {QStringLiteral("The rim seal Mechanical Shoe, Weather shield") + kTail.arg(QStringLiteral("rim seal"))}},
        // A fixed roof's seals are not looked at.
        {tank("2", "FIXED-SEALS-2", {{"RIM_PRIM", "Mechanical Shoe"}, {"RIM_SEC", "Weather shield"}}),
         {singleMixture("2", "1", "benzene")}, {}, {kOk}},
        // A mixture without a name names its number, and is a mixture all the same.
        {tank("3", "NONAME-3"), {singleMixture("3", "7", QVariant())}, {},
         {QStringLiteral("The mixture name for mixture 7 must be filled in.")}},
        {tank("4", "NOMIX-4"), {}, {}, {QStringLiteral("The tank must have at least one mixture.")}},
        {tank("5", "FIT-5"), {singleMixture("5", "1", "benzene")}, {fitting("5", "Access Hatch", "Welded shut")},
         {QStringLiteral("The fitting 'Access Hatch, Welded shut'") + kTail.arg(QStringLiteral("fitting"))}},
        {tank("6", "BLANKFIT-6"), {singleMixture("6", "1", "benzene")}, {fitting("6", QVariant(), "Open")},
         {QStringLiteral("The fitting type cannot be blank.")}},
        // The earlier spelling of the ladder well is found under this program's.
        {tank("7", "LADDER-7"), {singleMixture("7", "1", "benzene")},
         {fitting("7", "Ladder Well (36-in Diam.)", "Sliding cover, gasketed")}, {kOk}},
        // Every check runs: three failures, three rows in the order of the checks.
        {tank("8", "ALL-8", {{"TANK_TYPE", "Internal Floating Roof"}, {"RIM_PRIM", "Vapor-mounted"},
                              {"RIM_SEC", "Shoe-mounted"}}),
         {singleMixture("8", "1", QVariant())}, {fitting("8", QVariant(), "Open")},
         {QStringLiteral("The rim seal Vapor-mounted, Shoe-mounted") + kTail.arg(QStringLiteral("rim seal")),
          QStringLiteral("The mixture name for mixture 1 must be filled in."),
          QStringLiteral("The fitting type cannot be blank.")}},
    };
    TankFiles files;
    std::vector<LogRow> expected;
    for (const Case &c : cases) {
        files.tanks.add(c.tankRow);
        for (const Row &m : c.mixtures)
            files.mixtures.add(m);
        for (const Row &f : c.fittings)
            files.fittings.add(f);
        const QString key = c.tankRow[0].second.toString(), id = c.tankRow[1].second.toString();
        for (const QString &message : c.log)
            expected.push_back({key, id, message});
    }
    ImportEnv env;
    EXPECT_EQ(importTankFiles(env, files), expected);
    EXPECT_EQ(env.count(env.client(), QStringLiteral("tank")), 2);
    EXPECT_EQ(env.count(env.client(), QStringLiteral("tank"), QStringLiteral("[USER ID] IN ('FIXED-SEALS-2', 'LADDER-7')")), 2);
}

// The deck of a bolted internal floating roof by the words and figures of its construction, and
// the construction of a domed external roof, as the imported tank rows hold them.
TEST_F(TankImportChecks, DeckRulesReadTheConstructionText)
{
    struct Case {
        const char *id;
        Row more;
        QVariant deckConstruct, deckSeam, sd, tankConstruct;
        double seamLength = 392.7;
    };
    const Row internal = {{"TANK_TYPE", "Internal Floating Roof"}, {"RIM_PRIM", "Vapor-mounted"}, {"RIM_SEC", "None"},
                          {"DECK_TYPE", "Bolted"}, {"DECK_SEAM", 392.7}};
    const QVariant none;
    const std::vector<Case> cases = {
        {"PANEL-7.5", with(internal, {{"CONSTRUCT", "Panel 5 x 7.5 ft"}}), "Panel", "Panel: 5 x 7.5 ft", 0.33, none},
        {"PANEL-12", with(internal, {{"CONSTRUCT", "PANEL, 5 by 12"}}), "Panel", "Panel: 5 x 12 ft", 0.28, none},
        {"PANEL-NO-SIZE", with(internal, {{"CONSTRUCT", "panel"}}), "Panel", none, none, none},
        {"SHEET-NO-WIDTH", with(internal, {{"CONSTRUCT", "Sheet deck"}}), "Sheet", none, none, none},
        {"SHEET-7", with(internal, {{"CONSTRUCT", "sheet 7 ft"}}), "Sheet", "Sheet: 7 ft Wide", 0.14, none},
        {"BOLTED-SMALL", with(internal, {{"DECK_TYPE", "bolted"}, {"CONSTRUCT", "Sheet 5 ft"}}), none, none, none, none},
        {"WELDED", with(internal, {{"DECK_TYPE", "Welded"}, {"CONSTRUCT", "Sheet 5 ft"}}), none, none, none, none},
        {"DOMED", {{"TANK_TYPE", "Domed External Floating Roof"}, {"RIM_PRIM", "Mechanical Shoe"}, {"RIM_SEC", "None"},
                   {"DECK_TYPE", "Bolted"}, {"CONSTRUCT", "Riveted"}, {"DECK_SEAM", 392.7}},
         none, none, none, "Riveted"},
        {"FIXED", {{"DECK_TYPE", "Bolted"}, {"CONSTRUCT", "Sheet 5 ft"}}, none, none, none, none, 0.0},
    };
    TankFiles files;
    int key = 0;
    for (const Case &c : cases) {
        const QByteArray k = QByteArray::number(++key);
        files.tanks.add(tank(k.constData(), c.id, c.more));
        files.mixtures.add(singleMixture(k.constData(), "1", "benzene"));
    }
    ImportEnv env;
    const std::vector<LogRow> log = importTankFiles(env, files);
    ASSERT_EQ(log.size(), cases.size());
    for (const LogRow &row : log)
        EXPECT_EQ(row.error, kOk) << row.id.toStdString();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        auto value = [&](const char *column) {
            return env.value(env.client(), QStringLiteral("SELECT [%1] FROM tank WHERE [USER ID] = ?").arg(QLatin1String(column)),
                             {QString::fromLatin1(c.id)});
        };
        EXPECT_EQ(value("DECK_CONSTRUCT"), c.deckConstruct);
        EXPECT_EQ(value("DECK_SEAM"), c.deckSeam);
        if (db::isNull(c.sd))
            EXPECT_TRUE(db::isNull(value("SD")));
        else
            EXPECT_DOUBLE_EQ(value("SD").toDouble(), c.sd.toDouble());
        EXPECT_EQ(value("TANK_CONSTRUCT"), c.tankConstruct);
        // The deck seam length is the file's number whatever the deck (0 where the file has none).
        EXPECT_DOUBLE_EQ(value("DECK_SEAM_LENGTH").toDouble(), c.seamLength);
    }
}

// A mixture number that no whole number holds ("1e30") refuses its tank with a row naming the
// field and the record, as a value that does not read does; the other tanks go on.
TEST_F(TankImportChecks, AMixtureNumberOutOfRangeRefusesTheTankNamingTheField)
{
    TankFiles files;
    files.tanks.add(tank("1", "MIXNUM-1"));
    files.mixtures.add(singleMixture("1", "1e30", "benzene"));
    files.tanks.add(tank("2", "COMPNUM-2"));
    files.mixtures.add(singleMixture("2", "1", "Solvent"));
    files.mixtures.add(with(singleMixture("2", "2", "Blend"), {{"COMPONENT", "Multiple"}, {"SPEC_OPT", "Full Speciation"}}));
    files.components.add({{"IDX_ID", "2"}, {"NAME", "benzene"}, {"MIX_ID", "2"}, {"WT_FRACT", 40.0}, {"WEIGHT", 40.0}});
    files.components.add({{"IDX_ID", "2"}, {"NAME", "toluene"}, {"MIX_ID", "-1e30"}, {"WT_FRACT", 60.0}, {"WEIGHT", 60.0}});
    files.tanks.add(tank("3", "GOOD-3"));
    files.mixtures.add(singleMixture("3", "1", "benzene"));
    ImportEnv env;
    const std::vector<LogRow> expected = {
        {"1", "MIXNUM-1", "Field MIX_ID of record 1 in 'mixture.dbf' holds '1e30', which is outside the range of whole numbers."},
        {"1", "MIXNUM-1", kCorrupted},
        {"2", "COMPNUM-2", "The chemical 'Solvent'" + kTail.arg(QStringLiteral("chemical"))},
        {"2", "COMPNUM-2", "Field MIX_ID of record 2 in 'storage.dbf' holds '-1e30', which is outside the range of whole numbers."},
        {"2", "COMPNUM-2", kCorrupted},
        {"3", "GOOD-3", kOk},
    };
    EXPECT_EQ(importTankFiles(env, files), expected);
    EXPECT_EQ(env.count(env.client(), QStringLiteral("tank")), 1);
    EXPECT_EQ(env.count(env.client(), QStringLiteral("mixtures")), 1);
    EXPECT_EQ(env.count(env.client(), QStringLiteral("components")), 0);
}
