// A row's hidden key is never given to another row: the tables the program makes keep their
// highest key in SQLite's sqlite_sequence, and a file of an earlier build (plain row keys) is
// brought to that when the program opens it, keys and everything else unchanged, whole or not at
// all, with another program on the file.
#include "DbFixture.h"
#include "tests/support/BusyTimeoutFor.h"
#include "tests/support/ChildTest.h"
#include "tests/support/EarlierBuildFiles.h"
#include "tests/support/StopInsideWrite.h"
#include "tests/support/StoredValue.h"

#include <QProcess>

using namespace dbtest;

namespace {

const char *kChildFile = "OX_UPGRADE_FILE";
const char *kChildStop = "OX_UPGRADE_STOP";

// A table with a counter, whose trigger the upgrade must keep.
db::TableSchema logTable()
{
    db::TableSchema t;
    t.name = QStringLiteral("Log");
    t.columns = {col(QStringLiteral("IDX_ID"), db::FieldType::Counter), col(QStringLiteral("Error"), db::FieldType::Text, 100)};
    t.indexes = {{QStringLiteral("IDX_ID"), {QStringLiteral("IDX_ID")}, true, true}};
    return t;
}

// An earlier build's file: People keys 1..4 (5 was deleted, the highest), Orders keys 1 and 3,
// Log keys 1..2 (counter 1..2, 3 deleted), Lines empty.
void makeEarlierFile(const QString &path)
{
    {
        db::Engine engine;
        db::Database *d = engine.create(path, {peopleTable(), ordersTable(), logTable(), orderLinesTable()});
        auto people = d->openTable(QStringLiteral("People"));
        for (qlonglong i = 1; i <= 5; ++i)
            addPerson(*people, {i * 10, QStringLiteral("p%1").arg(i), QStringLiteral("c%1").arg(i)});
        people.reset();
        runStatements(*d, "INSERT INTO Orders (ID, ITEM, QTY) VALUES (1, 'bolt', 3);"
                          "INSERT INTO Orders (ID, ITEM, QTY) VALUES (2, 'nut', 4);"
                          "INSERT INTO Orders (ID, ITEM, QTY) VALUES (3, 'pin', 5);"
                          "INSERT INTO Log (Error) VALUES ('one');INSERT INTO Log (Error) VALUES ('two');"
                          "INSERT INTO Log (Error) VALUES ('three')");
    }
    oxtest::writeAsEarlierBuild(path);
    // Deleted the earlier way: SQLite forgets the highest key once its row is gone.
    oxtest::queriedRows(path, "DELETE FROM People WHERE _rowkey = 5");
    oxtest::queriedRows(path, "DELETE FROM Orders WHERE _rowkey = 2");
    oxtest::queriedRows(path, "DELETE FROM Log WHERE _rowkey = 3");
}

qlonglong addedKey(db::Database &d, const char *table, const char *insert)
{
    d.execute(QString::fromLatin1(insert));
    return d.openDynaset(QStringLiteral("SELECT MAX(_rowkey) FROM [%1]").arg(QString::fromLatin1(table)))->value(0).toLongLong();
}

} // namespace

// The program's tables give each key once: a key freed by the highest row is not given again.
TEST(DbRowKeys, ATableTheProgramMakesNeverGivesAKeyTwice)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("client1.mdb"));
    db::Engine engine;
    db::Database *d = engine.create(path, {logTable()});
    d->createTable(peopleTable()); // on the open file, as a copy of a table or the import log makes one
    EXPECT_EQ(oxtest::tablesWithPlainRowKeys(path), QStringList());
    EXPECT_EQ(addedKey(*d, "People", "INSERT INTO People (ID) VALUES (1)"), 1);
    EXPECT_EQ(addedKey(*d, "People", "INSERT INTO People (ID) VALUES (2)"), 2);
    d->execute(QStringLiteral("DELETE FROM People WHERE ID = 2"));
    EXPECT_EQ(addedKey(*d, "People", "INSERT INTO People (ID) VALUES (3)"), 3);
    // SQLite's own table is no table of the file's for the program.
    EXPECT_FALSE(d->tableNames().contains(QStringLiteral("sqlite_sequence"), Qt::CaseInsensitive));
    EXPECT_FALSE(d->hasTable(QStringLiteral("sqlite_sequence")));
}

// The report's results (cleared by every run) and the import log are found by key by no one:
// they keep plain keys, as made and as an earlier build's file is upgraded, and a file whose only
// plain keys are theirs is opened without a write. Every other table of the program's two
// databases gives each key once.
TEST(DbRowKeys, OnlyTheReportsResultsAndTheImportLogKeepPlainKeys)
{
    const auto plainTables = [](const QString &path) {
        QStringList names = oxtest::tablesWithPlainRowKeys(path);
        for (QString &name : names)
            name = name.toLower();
        names.sort();
        return names;
    };
    for (const auto &[kind, plain] : {std::pair{db::DatabaseKind::Client, QStringList{"emission", "error"}},
                                      std::pair{db::DatabaseKind::TankData, QStringList{"import errors"}}}) {
        SCOPED_TRACE(plain.join(QLatin1Char(',')).toStdString());
        QTemporaryDir dir;
        const QString made = dir.filePath(QStringLiteral("made.mdb"));
        const QString earlier = dir.filePath(QStringLiteral("earlier.mdb"));
        {
            db::Engine engine;
            db::Database *d = engine.create(made, db::schemaFor(kind));
            // Made again on the open file under another spelling, as the import log is.
            d->dropTable(plain.back());
            db::TableSchema again = *db::findTableSchema(plain.back());
            again.name = again.name.toUpper();
            d->createTable(again);
        }
        EXPECT_EQ(plainTables(made), plain);
        ASSERT_TRUE(QFile::copy(made, earlier));
        oxtest::writeAsEarlierBuild(earlier);
        ASSERT_GT(plainTables(earlier).size(), plain.size());
        const QStringList rows = oxtest::everyStoredRow(earlier);
        for (const QString &path : {made, earlier}) {
            db::Engine engine;
            engine.open(path);
        }
        EXPECT_EQ(plainTables(earlier), plain);
        EXPECT_EQ(oxtest::everyStoredRow(earlier), rows);
        // Nothing more to do: opened again, neither file is written.
        const QByteArray madeBytes = fileBytes(made), earlierBytes = fileBytes(earlier);
        for (const QString &path : {made, earlier}) {
            db::Engine engine;
            engine.open(path);
        }
        EXPECT_EQ(fileBytes(made), madeBytes);
        EXPECT_EQ(fileBytes(earlier), earlierBytes);
    }
}

// A file of an earlier build opens with every row, key, index, trigger and registry row as it
// was; from then on no key at or below the highest it held is given again, nor one of the
// million above it, which an earlier build's copy may have freed just before and still hold.
TEST(DbRowKeys, AFileOfAnEarlierBuildOpensWithEveryKeyAndNeverGivesOneTwiceAfter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("client1.mdb"));
    makeEarlierFile(path);
    const QStringList before = oxtest::everyStoredRow(path);
    ASSERT_EQ(oxtest::tablesWithPlainRowKeys(path), (QStringList{"Lines", "Log", "Orders", "People"}));

    db::Engine engine;
    db::Database *d = engine.open(path);
    EXPECT_EQ(oxtest::tablesWithPlainRowKeys(path), QStringList());
    EXPECT_EQ(oxtest::everyStoredRow(path), before);
    EXPECT_EQ(oxtest::keyMarks(path), (QStringList{"Lines=1000000", "Log=1000002", "Orders=1000003", "People=1000004"}));
    EXPECT_EQ(oxtest::storedValue(path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(d->tableNames(), (QStringList{"People", "Orders", "Log", "Lines"}));

    // Key 5 of People (3 of Log) left no trace in the earlier file: the next key is never it.
    EXPECT_EQ(addedKey(*d, "People", "INSERT INTO People (ID) VALUES (60)"), 1000005);
    d->execute(QStringLiteral("DELETE FROM People WHERE _rowkey = 1000005"));
    EXPECT_EQ(addedKey(*d, "People", "INSERT INTO People (ID) VALUES (70)"), 1000006);
    EXPECT_EQ(addedKey(*d, "Orders", "INSERT INTO Orders (ID) VALUES (4)"), 1000004);
    EXPECT_EQ(addedKey(*d, "Lines", "INSERT INTO Lines (ORDER_ID, LINE) VALUES (1, 1)"), 1000001);
    // The counter's trigger and index work as before.
    EXPECT_EQ(addedKey(*d, "Log", "INSERT INTO Log (Error) VALUES ('four')"), 1000003);
    EXPECT_EQ(d->openDynaset(QStringLiteral("SELECT IDX_ID FROM Log WHERE _rowkey = 1000003"))->value(0).toLongLong(), 4);
    auto people = d->openTable(QStringLiteral("People"));
    people->setIndex(QStringLiteral("ID"));
    people->seek(QStringLiteral("="), {30});
    EXPECT_EQ(people->value(QStringLiteral("NAME")).toString(), QStringLiteral("p3"));
    people.reset();
    engine.closeAll();

    // Opened again: nothing more to do, nothing written.
    const QByteArray upgraded = fileBytes(path);
    db::Engine again;
    again.open(path);
    again.closeAll();
    EXPECT_EQ(fileBytes(path), upgraded);
}

// Another program holding the file: the upgrade waits for it; held past the wait, the file is
// refused in the program's words, byte for byte as it was, and opens once the lock is gone.
// Another program that had the file open and idle goes on working on the upgraded file.
TEST(DbRowKeys, AnotherProgramOnTheFileDuringTheUpgrade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("client1.mdb"));
    makeEarlierFile(path);
    const QByteArray before = fileBytes(path);

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE People SET CITY = 'held' WHERE _rowkey = 1", nullptr, nullptr,
                           nullptr), SQLITE_OK);
    {
        oxtest::BusyTimeoutFor wait(300);
        db::Engine engine;
        try {
            engine.open(path);
            ADD_FAILURE() << "opened without the upgrade";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.number(), db::ErrFileInUse);
            EXPECT_EQ(e.description(), QStringLiteral("The database %1 is in use by another program. It was made by an "
                                                      "earlier version and could not be brought up to date; nothing in "
                                                      "it was changed.").arg(path));
        }
        EXPECT_TRUE(engine.openDatabases().empty());
    }
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(fileBytes(path), before);

    // Idle, having read the table: it adds a row after the upgrade, under a key never held.
    ASSERT_EQ(sqlite3_exec(other, "SELECT COUNT(*) FROM People", nullptr, nullptr, nullptr), SQLITE_OK);
    db::Engine engine;
    db::Database *d = engine.open(path);
    d->execute(QStringLiteral("DELETE FROM People WHERE _rowkey = 4"));
    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO People (ID, NAME) VALUES (99, 'other')", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    EXPECT_EQ(sqlite3_last_insert_rowid(other), 1000005);
    sqlite3_close(other);
    EXPECT_EQ(addedKey(*d, "People", "INSERT INTO People (ID) VALUES (100)"), 1000006);
    EXPECT_EQ(oxtest::queriedRows(path, "SELECT _rowkey, ID, NAME FROM People WHERE _rowkey > 3 ORDER BY _rowkey"),
              (QStringList{"1000005|99|other", "1000006|100|"}));
}

// Runs only as a child of the test below: opens the file with the program's engine, stopping
// after the k-th row the upgrade writes (a table's definition, then its key mark: 8 for the four
// tables; 0: once the open is done) to be killed there.
TEST(DbRowKeysChild, DISABLED_UpgradesAndStops)
{
    const QString path = qEnvironmentVariable(kChildFile);
    if (path.isEmpty())
        GTEST_SKIP() << "runs as a child process of DbRowKeys";
    const long k = qEnvironmentVariable(kChildStop).toLong();
    oxtest::readyLine();
    db::Engine engine;
    {
        std::optional<oxtest::StopAtRow> stop;
        if (k > 0)
            stop.emplace(engine, k);
        engine.open(path);
    }
    oxtest::stopHere();
}

// Killed inside the upgrade, the file is as it was (byte for byte once its journal is rolled
// back); killed after it, as upgraded. Either way it opens and is upgraded whole.
TEST(DbRowKeys, AKillDuringTheUpgradeLeavesTheFileAsBeforeOrAsAfter)
{
    // The upgrade writes 8 rows: past them (9) the child stops only once the open is done.
    for (const long k : {1L, 2L, 4L, 8L, 9L, 0L}) {
        SCOPED_TRACE(k == 0 ? std::string("after the open") : "after row " + std::to_string(k));
        const bool upgraded = k == 0 || k == 9;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("client1.mdb"));
        makeEarlierFile(path);
        const QByteArray before = fileBytes(path);
        const QStringList rows = oxtest::everyStoredRow(path);
        QProcess child;
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(kChildFile), path);
        env.insert(QString::fromLatin1(kChildStop), QString::number(k));
        ASSERT_TRUE(oxtest::startChildTest(child, QStringLiteral("DbRowKeysChild.DISABLED_UpgradesAndStops"), env));
        QByteArray said;
        ASSERT_TRUE(oxtest::killWhenStopped(child, &said)) << said.toStdString();
        EXPECT_EQ(oxtest::everyStoredRow(path), rows); // rolls a hot journal back first
        EXPECT_EQ(oxtest::storedValue(path, "PRAGMA integrity_check"), "ok");
        if (!upgraded) {
            EXPECT_EQ(fileBytes(path), before);
            EXPECT_EQ(oxtest::tablesWithPlainRowKeys(path), (QStringList{"Lines", "Log", "Orders", "People"}));
        } else {
            EXPECT_EQ(oxtest::tablesWithPlainRowKeys(path), QStringList());
        }
        db::Engine engine;
        db::Database *d = engine.open(path);
        EXPECT_EQ(oxtest::tablesWithPlainRowKeys(path), QStringList());
        EXPECT_EQ(oxtest::keyMarks(path), (QStringList{"Lines=1000000", "Log=1000002", "Orders=1000003", "People=1000004"}));
        EXPECT_EQ(addedKey(*d, "People", "INSERT INTO People (ID) VALUES (60)"), 1000005);
    }
}
