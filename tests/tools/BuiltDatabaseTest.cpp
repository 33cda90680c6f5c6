// Databases built by mkdb hold exactly the schema's tables, columns and indexes, and the shipped
// rows; the program folder's two databases are such databases.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "tests/support/EarlierBuildFiles.h"
#include "tests/support/TestEnv.h"
#include "tools/MkDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <tuple>

namespace {

// Tables, columns (name, type, text size, order) and indexes of an open database equal the schema.
void expectSchema(db::Database *database, db::DatabaseKind kind)
{
    const auto &schema = db::schemaFor(kind);
    QStringList expectedTables;
    for (const auto &t : schema)
        expectedTables << t.name;
    QStringList tables = database->tableNames();
    tables.sort(Qt::CaseInsensitive);
    expectedTables.sort(Qt::CaseInsensitive);
    EXPECT_EQ(tables, expectedTables);

    for (const auto &t : schema) {
        SCOPED_TRACE(t.name.toStdString());
        const std::vector<db::FieldInfo> fields = database->fields(t.name);
        ASSERT_EQ(fields.size(), t.columns.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].name, t.columns[i].name);
            EXPECT_EQ(fields[i].type, t.columns[i].type) << t.columns[i].name.toStdString();
            if (t.columns[i].type == db::FieldType::Text) {
                EXPECT_EQ(fields[i].size, t.columns[i].size) << t.columns[i].name.toStdString();
            }
        }
        auto rs = database->openTable(t.name);
        for (const auto &index : t.indexes)
            EXPECT_NO_THROW(rs->setIndex(index.name)) << index.name.toStdString();
        try {
            rs->setIndex("no such index");
            ADD_FAILURE() << "unknown index accepted";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.number(), db::ErrItemNotFound);
        }
    }
}

QString refdataDir() { return QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/refdata")); }

// A copy of the shipped text files whose met.tsv has `from` replaced by `to`.
void copyRefdata(const QTemporaryDir &dir, const QString &from, const QString &to)
{
    const QDir source(refdataDir());
    QDir(dir.path()).mkdir(QStringLiteral("checks"));
    for (const QString &name : source.entryList({QStringLiteral("*.tsv")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), dir.filePath(name)));
    ASSERT_TRUE(QFile::copy(source.filePath(QStringLiteral("checks/met_wban.tsv")), dir.filePath(QStringLiteral("checks/met_wban.tsv"))));
    QFile met(dir.filePath(QStringLiteral("met.tsv")));
    QFile::setPermissions(met.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(met.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(met.readAll());
    met.close();
    ASSERT_TRUE(text.contains(from));
    text.replace(from, to);
    ASSERT_TRUE(met.open(QIODevice::WriteOnly | QIODevice::Truncate));
    met.write(text.toUtf8());
}

QString buildError(const QString &refdata, const QString &out)
{
    try {
        mkdb::buildTankData(out, refdata);
    } catch (const mkdb::BuildError &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

int rowCount(db::Database *database, const QString &table)
{
    auto rs = database->openTable(table);
    int n = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        ++n;
    return n;
}

} // namespace

TEST(BuiltDatabase, ReferenceDatabaseHoldsSchemaAndShippedRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tankdata.mdb");
    mkdb::buildTankData(path, QDir(oxtest::sourceDir()).filePath("data/refdata"));
    EXPECT_FALSE(QFile::exists(path + ".part"));

    db::Engine engine;
    db::Database *database = engine.open(path);
    expectSchema(database, db::DatabaseKind::TankData);

    EXPECT_EQ(rowCount(database, "chemical"), 52);
    EXPECT_EQ(rowCount(database, "met"), 244);
    EXPECT_EQ(rowCount(database, "deckseam"), 5);
    EXPECT_EQ(rowCount(database, "rimseal"), 12);
    EXPECT_EQ(rowCount(database, "fitting"), 39);
    EXPECT_EQ(rowCount(database, "profile names"), 6);
    EXPECT_EQ(rowCount(database, "profile components"), 25);
    EXPECT_EQ(rowCount(database, "import errors"), 0);

    auto chemical = database->openTable("chemical");
    chemical->setIndex("chemname");
    chemical->seek("=", {"BENZENE"});
    ASSERT_FALSE(chemical->noMatch());
    EXPECT_EQ(chemical->value("CAS").toString(), "71-43-2");
    EXPECT_EQ(chemical->value("CATEGORY").toString(), "Organic Liquids");
    EXPECT_EQ(db::toLong(chemical->value("USER_DEF")), 0);
    EXPECT_DOUBLE_EQ(db::toDouble(chemical->value("VP_COEF_B")), 1184.24);
    EXPECT_DOUBLE_EQ(db::toDouble(chemical->value("VP_40")), 0.0); // outside the fit: not filled in
    EXPECT_DOUBLE_EQ(db::toDouble(chemical->value("VP_2_A")), 0.0); // left out of the file: default
    EXPECT_GT(db::toLong(chemical->value("Counter")), 0);

    auto met = database->openTable("met");
    met->setIndex("CTYST");
    met->seek("=", {"BIRMINGHAM AP, AL"});
    ASSERT_FALSE(met->noMatch());
    EXPECT_DOUBLE_EQ(db::toDouble(met->value("TAX_JAN")), 53.8);
    EXPECT_DOUBLE_EQ(db::toDouble(met->value("A_TEMP_DAA")), 63.2);
    EXPECT_DOUBLE_EQ(db::toDouble(met->value("ATMOS_PRS")), 14.37);
    EXPECT_DOUBLE_EQ(db::toDouble(met->value("INSOL_ANN")), 1388.0);
    met->seek("=", {"FLAGSTAFF, AZ"}); // no insolation source: not shipped
    EXPECT_TRUE(met->noMatch());

    auto seam = database->openTable("deckseam");
    seam->setIndex("name");
    seam->seek("=", {"Panel: 5 x 12 ft"});
    ASSERT_FALSE(seam->noMatch());
    EXPECT_DOUBLE_EQ(db::toDouble(seam->value("SD")), 0.28);
    EXPECT_DOUBLE_EQ(db::toDouble(seam->value("KD")), 0.14);

    // Stored tanks name their external roof legs by these rows: they stay, and the double-deck
    // row of the typical sets repeats the factors of the plain leg it stands beside.
    auto fitting = database->openTable("fitting");
    fitting->setIndex("TYPE");
    auto factors = [&](const char *cover) {
        fitting->seek("=", {"Roof Leg (EFR Type)", QString::fromLatin1(cover)});
        if (fitting->noMatch())
            return QVariantList();
        return QVariantList{fitting->value("K_FA"), fitting->value("K_FB"), fitting->value("K_M"),
                            fitting->value("TYP_EFLT"), fitting->value("D_ROOF")};
    };
    const qlonglong yes = -1, no = 0;
    EXPECT_EQ(factors("Adjustable, Center Area or Double Deck, Ungasketed"), (QVariantList{0.82, 0.53, 0.14, yes, no}));
    EXPECT_EQ(factors("Adjustable, Double Deck, Ungasketed"), (QVariantList{0.82, 0.53, 0.14, yes, yes}));
    for (const char *cover : {"Adjustable, Center Area or Double Deck, Gasketed", "Adjustable, Center Area or Double Deck, Sock",
                              "Adjustable, Pontoon Area, Ungasketed", "Adjustable, Pontoon Area, Gasketed",
                              "Adjustable, Pontoon Area, Sock"})
        EXPECT_FALSE(factors(cover).isEmpty()) << cover;
    engine.closeAll();
}

TEST(BuiltDatabase, NewRowsTakeTheSchemaDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tankdata.mdb");
    mkdb::buildTankData(path, dir.path()); // no files: empty tables
    db::Engine engine;
    db::Database *database = engine.open(path);
    auto rs = database->openTable("rimseal");
    rs->addNew();
    rs->update();
    rs->moveFirst();
    EXPECT_EQ(db::toLong(rs->value("USER_DEF")), -1); // the editor's Add New makes a user row
    EXPECT_EQ(db::toLong(rs->value("WELDED")), 0);
    EXPECT_DOUBLE_EQ(db::toDouble(rs->value("K_RA")), 0.0);
    EXPECT_TRUE(db::isNull(rs->value("PRIM_SEAL")));
    engine.closeAll();
}

TEST(BuiltDatabase, ClientDatabaseIsEmptyWithTheSchema)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("client1.mdb");
    mkdb::buildClient(path);
    db::Engine engine;
    db::Database *database = engine.open(path);
    expectSchema(database, db::DatabaseKind::Client);
    for (const auto &t : db::clientSchema())
        EXPECT_EQ(rowCount(database, t.name), 0) << t.name.toStdString();
    engine.closeAll();
}

TEST(BuiltDatabase, BadReferenceFileFailsAndLeavesNoDatabase)
{
    QTemporaryDir data;
    QFile f(data.filePath("chemical.tsv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NAME\tBOILING_POINT\nbenzene\t176\n");
    f.close();
    QTemporaryDir out;
    const QString path = out.filePath("tankdata.mdb");
    EXPECT_THROW(mkdb::buildTankData(path, data.path()), mkdb::BuildError);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ".part"));

    QFile other(data.filePath("chemicals.tsv")); // a table the reference database lacks
    QFile::remove(data.filePath("chemical.tsv"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("NAME\nbenzene\n");
    other.close();
    EXPECT_THROW(mkdb::buildTankData(path, data.path()), mkdb::BuildError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(BuiltDatabase, ProgramFolderDatabasesMatchTheSchema)
{
    const QDir program(oxtest::programDir());
    for (const auto &[file, kind, plain] :
         {std::tuple{QStringLiteral("tankdata.mdb"), db::DatabaseKind::TankData, QStringList{"import errors"}},
          std::tuple{QStringLiteral("client1.mdb"), db::DatabaseKind::Client, QStringList{"emission", "error"}}}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(program.exists(file)) << program.filePath(file).toStdString();
        // Work on a copy: tests never change the built program folder.
        QTemporaryDir dir;
        const QString copy = dir.filePath(file);
        ASSERT_TRUE(QFile::copy(program.filePath(file), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        // Every table gives each key once, as built (but the report's results and the import log,
        // which no one finds by key): no upgrade is left to the first opening.
        EXPECT_EQ(oxtest::tablesWithPlainRowKeys(copy), plain);
        db::Engine engine;
        db::Database *database = engine.open(copy);
        expectSchema(database, kind);
        if (kind == db::DatabaseKind::TankData) {
            EXPECT_EQ(rowCount(database, "chemical"), 52);
            EXPECT_EQ(rowCount(database, "profile names"), 6);
            EXPECT_EQ(rowCount(database, "met"), 244);
        } else {
            EXPECT_EQ(rowCount(database, "tank"), 0);
        }
        engine.closeAll();
    }
}

// Havre (WBAN 94012) is in Montana, and every shipped station carries the state that NOAA's
// station list gives its WBAN number; the two Washington airports are filed under "D.C" (the
// list puts them in Virginia).
TEST(BuiltDatabase, EveryStationIsInTheStateOfItsWbanNumber)
{
    const mkdb::TsvTable list = mkdb::readTsv(QDir(refdataDir()).filePath(QStringLiteral("checks/met_wban.tsv")));
    ASSERT_EQ(list.columns, (QStringList{"CTYST", "WBAN", "LIST_STATE"}));
    QHash<QString, QStringList> byStation;
    for (const QStringList &row : list.fields)
        byStation.insert(row.at(0), row);

    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("tankdata.mdb"));
    ASSERT_TRUE(QFile::copy(QDir(oxtest::programDir()).filePath(QStringLiteral("tankdata.mdb")), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    db::Engine engine;
    db::Database *database = engine.open(copy);
    auto met = database->openTable(QStringLiteral("met"));
    met->setIndex(QStringLiteral("CTYST"));
    met->seek(QStringLiteral("="), {QStringLiteral("HAVRE, MT")});
    ASSERT_FALSE(met->noMatch());
    EXPECT_EQ(db::nzText(met->value(QStringLiteral("STATE"))), QStringLiteral("MT"));
    EXPECT_EQ(byStation.value(QStringLiteral("HAVRE, MT")).value(1), QStringLiteral("94012"));
    met->seek(QStringLiteral("="), {QStringLiteral("HAVRE, TX")});
    EXPECT_TRUE(met->noMatch());

    const QStringList filedUnderDC = {QStringLiteral("WASHINGTON DULLES AP, D.C"), QStringLiteral("WASHINGTON NAT'L AP, D.C")};
    int stations = 0, dc = 0;
    for (met->moveFirst(); !met->eof(); met->moveNext()) {
        ++stations;
        const QString station = db::nzText(met->value(QStringLiteral("CTYST")));
        SCOPED_TRACE(station.toStdString());
        ASSERT_TRUE(byStation.contains(station));
        const QString listState = byStation.value(station).at(2);
        if (filedUnderDC.contains(station)) {
            ++dc;
            EXPECT_EQ(db::nzText(met->value(QStringLiteral("STATE"))), QStringLiteral("D.C"));
            EXPECT_EQ(listState, QStringLiteral("VA"));
        } else {
            EXPECT_EQ(db::nzText(met->value(QStringLiteral("STATE"))), listState);
        }
    }
    EXPECT_EQ(stations, 244);
    EXPECT_EQ(dc, 2);
    engine.closeAll();
}

// The build refuses a station named in another state than its WBAN's, and one the station list
// lacks, naming the station; no database is left behind.
TEST(BuiltDatabase, StationInAnotherStateThanItsWbanFailsTheBuild)
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("tankdata.mdb"));
    {
        QTemporaryDir data;
        copyRefdata(data, QStringLiteral("HAVRE, MT\tHAVRE\tMT\t"), QStringLiteral("HAVRE, MT\tHAVRE\tTX\t"));
        const QString message = buildError(data.path(), path);
        EXPECT_TRUE(message.contains(QStringLiteral("\"HAVRE, MT\" is stored with the state \"TX\""))) << message.toStdString();
    }
    {
        QTemporaryDir data; // the normals' spelling, and a list that still says Montana
        copyRefdata(data, QStringLiteral("HAVRE, MT\tHAVRE\tMT\t"), QStringLiteral("HAVRE, TX\tHAVRE\tTX\t"));
        QFile list(data.filePath(QStringLiteral("checks/met_wban.tsv")));
        QFile::setPermissions(list.fileName(), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(list.readAll());
        list.close();
        text.replace(QStringLiteral("HAVRE, MT\t"), QStringLiteral("HAVRE, TX\t"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(text.toUtf8());
        list.close();
        const QString message = buildError(data.path(), path);
        EXPECT_TRUE(message.contains(QStringLiteral("\"HAVRE, TX\" is named in TX, but NOAA's station list puts WBAN 94012 in MT")))
            << message.toStdString();
    }
    {
        QTemporaryDir data;
        copyRefdata(data, QStringLiteral("HAVRE, MT\tHAVRE\tMT\t"), QStringLiteral("HAVRE AP, MT\tHAVRE AP\tMT\t"));
        const QString message = buildError(data.path(), path);
        EXPECT_TRUE(message.contains(QStringLiteral("\"HAVRE AP, MT\" has no WBAN number"))) << message.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}
