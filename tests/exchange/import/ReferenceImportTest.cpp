// The reference importer on the fixture files: one log row per failed test in test order, one
// success row per appended row, and the appended rows as the user's own.
#include "ImportEnv.h"

#include "exchange/import/ReferenceImport.h"
#include "platform/db/Schema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace importtest;
using import::ReferenceKind;

namespace {

const QString kOk = QStringLiteral("Record was successfully imported.");
const QString kNull = QStringLiteral("<null>");

std::vector<LogRow> runKind(ImportEnv &env, ReferenceKind kind, const QString &file, int *appended = nullptr)
{
    db::Transaction t(env.engine());
    import::ImportLog log(env.tankData());
    log.clear();
    const auto r = import::importReferenceFile(kind, env.file(file), env.tankData(), log);
    t.commit();
    if (appended)
        *appended = r.appended;
    return env.log();
}

} // namespace

TEST(ReferenceImport, ChemicalsRunTheirSixTestsInOrder)
{
    ImportEnv env;
    const int before = env.count(env.tankData(), QStringLiteral("chemical"));
    int appended = 0;
    const auto log = runKind(env, ReferenceKind::Chemical, QStringLiteral("chemical.dbf"), &appended);
    const std::vector<LogRow> expected = {
        {"1", "Methyl Test Ketone", kOk},
        {"2", "benzene", "Chemical name is duplicate."},
        {"3", "Odd Liquid", "Chemical category is not valid."},
        {"4", "Zero Density", "Liquid density must be specified."},
        // No vapour-pressure data at all is refused, not imported to give zero losses.
        {"5", "No Vapour Data", "One of the vapor pressure options must be filled in."},
        {"6", "Crude Test", kOk},
        {"7", "Methyl Test Ketone", "Chemical name is duplicate."},
        {"8", "toluene", "Chemical name is duplicate."},
        {"8", "toluene", "Chemical category is not valid."},
        {"8", "toluene", "Liquid density must be specified."},
        {"8", "toluene", "Liquid molecular weight must be specified."},
        {"8", "toluene", "Vapor molecular weight must be specified."},
        {"8", "toluene", "One of the vapor pressure options must be filled in."},
        {"9", "Distillate Test", "One of the vapor pressure options must be filled in."},
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(appended, 2);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("chemical")), before + 2);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("chemical"), QStringLiteral("NAME = ? AND USER_DEF = True AND VP_COEF_B = 1210.6"),
                        {QStringLiteral("Methyl Test Ketone")}), 1);
    EXPECT_EQ(env.value(env.tankData(), QStringLiteral("SELECT REID FROM chemical WHERE NAME = 'Crude Test'")).toDouble(), 5.0);
}

TEST(ReferenceImport, StationsRefuseMissingNamesAndValuesWhetherEmptyOrBlank)
{
    ImportEnv env;
    int appended = 0;
    const auto log = runKind(env, ReferenceKind::Met, QStringLiteral("cities.dbf"), &appended);
    const QString values = QStringLiteral("All temperatures, solar factors, wind speeds, and the atmospheric pressure must be specified.");
    const std::vector<LogRow> expected = {
        {"1", "Testville, ZZ", kOk},
        {"2", "BIRMINGHAM AP, AL", "Duplicate city."},
        {"3", kNull, "The city name and state name must be specified."},
        {"4", "Zero Town, ZZ", values},
        {"5", "Null Town, ZZ", values},
        {"6", "Testville, ZZ", "Duplicate city."},
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(appended, 1);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("met"), QStringLiteral("CTYST = 'Testville, ZZ' AND [USER DEF] = True "
                                                                                "AND TAX_JAN = 41 AND WIND_ANN = 1013")),
              1);
}

TEST(ReferenceImport, FittingTypesLogTheirThreeKindsOfKey)
{
    ImportEnv env;
    int appended = 0;
    const auto log = runKind(env, ReferenceKind::Fit, QStringLiteral("fit_tbl.dbf"), &appended);
    const std::vector<LogRow> expected = {
        // The shipped table has these two as "Bolted cover, gasketed" and "Sliding cover, gasketed":
        // keys differ by letter case only, which the fitting table does not tell apart.
        {"1", "Access Hatch/Bolted Cover, Gasketed", "Duplicate fitting."},
        {"2", "Column Well (24-in. Diam.)Built-Up Col.-Sliding Cover, Gask.", kOk},
        {"3", "Ladder Well (36-in. Diam.)/Sliding Cover, Gasketed", "Duplicate fitting."},
        {"4", "Access Hatch/Bolted Cover, Gasketed", "Duplicate fitting."},
        {"5", kNull, "Fitting type must be specified."},
        {"6", kNull, kOk},
        {"7", "Vacuum Breaker", "Duplicate fitting."},
        {"8", "Gauge-Float WellUnbolted Cover, Ungasketed", kOk},
        {"9", "Rim VentWeighted Mech. Actuation, Gask.", kOk},
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(appended, 4);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("fitting"), QStringLiteral("USER_DEF = True AND TYP_IFLT = False")), 4);
}

TEST(ReferenceImport, RimSealsWithoutSecondarySealAreStoredOnce)
{
    ImportEnv env;
    int appended = 0;
    const auto log = runKind(env, ReferenceKind::Rim, QStringLiteral("rim_seal.dbf"), &appended);
    const std::vector<LogRow> expected = {
        {"1", "Test Shoe/Primary Only/Welded", kOk},
        {"2", "Test Shoe/Rim-mounted/Welded", kOk},
        {"3", "Test Shoe/Primary Only/Riveted", "Duplicate rim seal."},
        {"4", kNull, kOk},
        {"5", kNull, "Duplicate rim seal."}, // compared as the "None" it is stored as
        {"6", kNull, "Duplicate rim seal."}, // a shipped "None" row
        {"7", kNull, "Primary rim seal must be specified."},
        {"8", "Test Wiper/Weather shield/Welded", kOk},
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(appended, 4);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("rimseal"), QStringLiteral("PRIM_SEAL = 'Test Wiper' AND SECND_SEAL = 'None'")), 1);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("rimseal"), QStringLiteral("PRIM_SEAL = 'Vapor-mounted' AND SECND_SEAL = 'None'")), 1);

    // A second import of the same file finds every seal.
    const int seals = env.count(env.tankData(), QStringLiteral("rimseal"));
    runKind(env, ReferenceKind::Rim, QStringLiteral("rim_seal.dbf"), &appended);
    EXPECT_EQ(appended, 0);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("rimseal")), seals);
}

TEST(ReferenceImport, AFileWithoutAFieldTheKindReadsFailsNamingIt)
{
    ImportEnv env;
    db::Transaction t(env.engine());
    import::ImportLog log(env.tankData());
    try {
        // The rim-seal file has no NAME: read as a chemical file, its first row fails.
        import::importReferenceFile(ReferenceKind::Chemical, env.file(QStringLiteral("rim_seal.dbf")), env.tankData(), log);
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrItemNotFound);
        EXPECT_TRUE(e.description().contains(QStringLiteral("NAME")));
    }
}

// A tank database made when the log's IDX_ID was a number gets a text column, its rows kept.
TEST(ReferenceImport, AnOlderLogWithANumericKeyBecomesText)
{
    QTemporaryDir dir;
    db::Engine engine;
    std::vector<db::TableSchema> tables = db::tankDataSchema();
    for (db::TableSchema &t : tables)
        if (t.name == QLatin1String("import errors"))
            t.columns[0].type = db::FieldType::Long;
    db::Database *d = engine.create(dir.filePath(QStringLiteral("old.mdb")), tables);
    d->execute(QStringLiteral("INSERT INTO [import errors] (IDX_ID, ID, [Error]) VALUES (7, 'x', 'kept')"));
    import::ensureTextLogKey(*d);
    EXPECT_EQ(d->fields(QStringLiteral("import errors"))[0].type, db::FieldType::Text);
    import::ensureTextLogKey(*d); // a second time changes nothing
    auto rs = d->openTable(QStringLiteral("import errors"));
    rs->moveFirst();
    EXPECT_EQ(rs->value(0), QVariant(QStringLiteral("7")));
    EXPECT_EQ(rs->value(2).toString(), QStringLiteral("kept"));
    import::ImportLog log(*d);
    log.add(QStringLiteral("T-1"), QVariant(), QStringLiteral("text key"));
}
