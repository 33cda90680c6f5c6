// A journal of this connection's writes to one record's rows (People and Orders with ID 1): its
// undo puts back what this connection wrote, forgets what a rollback took back, and leaves, and
// names, what another program changed after this connection wrote it.
#include "DbFixture.h"

#include "platform/db/RowJournal.h"

#include <functional>

using namespace dbtest;

namespace {

class RowJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = engine.create(path(), {peopleTable(), ordersTable()});
        db->execute(QStringLiteral("INSERT INTO People (ID, NAME, CITY) VALUES (1, 'one', 'Boston'), (2, 'two', 'Denver')"));
        // Orders a..e: row keys 1..5; c and e belong to record 2.
        db->execute(QStringLiteral("INSERT INTO Orders (ID, ITEM, QTY) VALUES (1, 'a', 1), (1, 'b', 2), (2, 'c', 3), "
                                   "(1, 'd', 4), (2, 'e', 5)"));
        ASSERT_TRUE(QFile::copy(path(), expectedPath()));
        journal = std::make_unique<db::RowJournal>(*db, QStringList{QStringLiteral("People"), QStringLiteral("Orders")},
                                                   QStringLiteral("ID"), qlonglong(1));
    }

    QString path() const { return dir.filePath(QStringLiteral("client1.mdb")); }
    // The file as it should end: the rows as they were, with what the test applies to them.
    QString expectedPath() const { return dir.filePath(QStringLiteral("expected.mdb")); }
    void expect(const char *sql)
    {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(expectedPath()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(h);
    }
    void expectFileAsExpected()
    {
        for (const char *table : {"People", "Orders"})
            EXPECT_EQ(storedRows(path(), table), storedRows(expectedPath(), table)) << table;
    }
    // Another program's write: a connection of its own on the file.
    void elsewhere(const QString &sql)
    {
        db::Engine otherProgram;
        otherProgram.open(path())->execute(sql);
    }
    static QStringList names(const std::optional<db::RowJournal::Outcome> &undone)
    {
        QStringList out;
        if (!undone)
            return {QStringLiteral("(nothing put back: the record is gone)")};
        for (const db::RowJournal::LeftRow &row : undone->left)
            out << row.table + QLatin1Char(' ') + row.values.value(row.table == QLatin1String("People") ? "NAME" : "ITEM").toString();
        return out;
    }

    QTemporaryDir dir;
    db::Engine engine;
    db::Database *db = nullptr;
    std::unique_ptr<db::RowJournal> journal;
};

} // namespace

// Added, changed, deleted rows of the record, and rows moved into it and out of it, come back as
// they were, under their own keys; this connection's writes to another record stay.
TEST_F(RowJournalTest, UndoPutsBackEveryRowOfTheRecordThisConnectionWrote)
{
    db->execute(QStringLiteral("UPDATE People SET NAME = 'ONE', CITY = NULL WHERE ID = 1"));
    db->execute(QStringLiteral("INSERT INTO Orders (ID, ITEM, QTY) VALUES (1, 'new', 9)"));
    db->execute(QStringLiteral("UPDATE Orders SET QTY = 20 WHERE ITEM = 'b'"));
    db->execute(QStringLiteral("UPDATE Orders SET QTY = 21 WHERE ITEM = 'b'"));
    db->execute(QStringLiteral("DELETE FROM Orders WHERE ITEM = 'a'"));
    db->execute(QStringLiteral("UPDATE Orders SET ID = 1 WHERE ITEM = 'c'")); // moved in
    db->execute(QStringLiteral("UPDATE Orders SET ID = 2 WHERE ITEM = 'd'")); // moved out
    // Another record's rows, written here: not the journal's business.
    db->execute(QStringLiteral("UPDATE People SET NAME = 'TWO' WHERE ID = 2"));
    db->execute(QStringLiteral("UPDATE Orders SET QTY = 50 WHERE ITEM = 'e'"));
    expect("UPDATE People SET NAME = 'TWO' WHERE ID = 2; UPDATE Orders SET QTY = 50 WHERE ITEM = 'e'");

    EXPECT_EQ(names(journal->undo()), QStringList());
    expectFileAsExpected();
    EXPECT_EQ(engine.transactionDepth(), 0);
    // A second undo finds nothing of its own to put back.
    EXPECT_EQ(names(journal->undo()), QStringList());
    expectFileAsExpected();
}

// A rolled-back level's writes are forgotten, a committed inner level's belong to the level
// around it: the next write here is not taken for another program's, and the undo puts back
// the values from before the first write that stayed.
TEST_F(RowJournalTest, WritesOfARolledBackLevelAreForgotten)
{
    const auto write = [this](const char *sql) { db->execute(QString::fromLatin1(sql)); };
    const auto begin = [this] { engine.beginTrans(); };
    const auto commit = [this] { engine.commitTrans(); };
    const auto rollback = [this] { engine.rollback(); };
    const struct {
        const char *name;
        std::function<void()> steps;
    } cases[] = {
        {"inner level rolled back",
         [&] {
             begin();
             write("UPDATE Orders SET QTY = 10 WHERE ITEM = 'a'");
             begin();
             write("UPDATE Orders SET QTY = 11 WHERE ITEM = 'a'");
             write("UPDATE Orders SET QTY = 12 WHERE ITEM = 'b'");
             write("INSERT INTO Orders (ID, ITEM, QTY) VALUES (1, 'lost', 0)");
             rollback();
             commit();
         }},
        {"inner level committed, outer rolled back",
         [&] {
             begin();
             write("UPDATE Orders SET QTY = 10 WHERE ITEM = 'b'");
             begin();
             write("UPDATE Orders SET QTY = 11 WHERE ITEM = 'a'");
             write("UPDATE Orders SET QTY = 11 WHERE ITEM = 'b'");
             commit();
             rollback();
         }},
        {"written before the transaction, rolled back inside it",
         [&] {
             write("UPDATE Orders SET QTY = 10 WHERE ITEM = 'a'");
             begin();
             write("UPDATE Orders SET QTY = 11 WHERE ITEM = 'a'");
             write("DELETE FROM Orders WHERE ITEM = 'b'");
             rollback();
         }},
        {"three levels, the middle one rolled back",
         [&] {
             begin();
             write("UPDATE Orders SET QTY = 10 WHERE ITEM = 'a'");
             begin();
             begin();
             write("UPDATE Orders SET QTY = 11 WHERE ITEM = 'a'");
             write("DELETE FROM Orders WHERE ITEM = 'b'");
             commit();
             rollback();
             commit();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.steps();
        write("UPDATE Orders SET QTY = 99 WHERE ITEM IN ('a', 'b')");
        EXPECT_EQ(names(journal->undo()), QStringList());
        expectFileAsExpected();
    }
}

// Another program's writes stay, whether to rows this connection wrote or not; a row this
// connection wrote that another program then changed or deleted is left and named, and rows
// nobody else touched after this connection are put back all the same.
TEST_F(RowJournalTest, RowsAnotherProgramChangedAfterThisConnectionAreLeftAndNamed)
{
    db->execute(QStringLiteral("UPDATE People SET NAME = 'ONE' WHERE ID = 1"));
    db->execute(QStringLiteral("UPDATE Orders SET QTY = 10 WHERE ITEM IN ('a', 'b', 'd')"));
    db->execute(QStringLiteral("INSERT INTO Orders (ID, ITEM, QTY) VALUES (1, 'mine', 7)")); // row key 6
    elsewhere(QStringLiteral("UPDATE People SET CITY = 'Chicago' WHERE ID = 1"));         // after this connection
    elsewhere(QStringLiteral("UPDATE Orders SET QTY = 1 WHERE ITEM = 'a'"));               // back as it was
    elsewhere(QStringLiteral("DELETE FROM Orders WHERE ITEM = 'd'"));                      // deleted after
    elsewhere(QStringLiteral("UPDATE Orders SET QTY = 30 WHERE ITEM = 'mine'"));           // an added row changed
    elsewhere(QStringLiteral("INSERT INTO Orders (ID, ITEM, QTY) VALUES (1, 'theirs', 8)")); // its own row
    elsewhere(QStringLiteral("UPDATE Orders SET QTY = 40 WHERE ITEM = 'c'"));              // never written here
    // Written here again after the other program: still its change underneath.
    elsewhere(QStringLiteral("UPDATE People SET CITY = 'Austin' WHERE ID = 1"));
    db->execute(QStringLiteral("UPDATE People SET NAME = 'One' WHERE ID = 1"));

    EXPECT_EQ(names(journal->undo()), QStringList({"People One", "Orders d", "Orders mine"}));
    expect("UPDATE People SET NAME = 'One', CITY = 'Austin' WHERE ID = 1; DELETE FROM Orders WHERE ITEM = 'd'; "
           "INSERT INTO Orders (_rowkey, ID, ITEM, QTY) VALUES (6, 1, 'mine', 30), (7, 1, 'theirs', 8); "
           "UPDATE Orders SET QTY = 40 WHERE ITEM = 'c'");
    expectFileAsExpected(); // b put back; a as it was
}

// A row of the record deleted here whose key another program wrote a row of its own under (by
// naming the key) is not put back over that row. One whose key is free comes back under it, also
// where another program added a row with its very values: that row is another record and stays.
TEST_F(RowJournalTest, ADeletedRowComesBackUnderItsOwnKeyOnly)
{
    db->execute(QStringLiteral("DELETE FROM Orders WHERE ITEM IN ('b', 'e')")); // e is record 2's
    db->execute(QStringLiteral("DELETE FROM Orders WHERE ITEM = 'd'"));
    elsewhere(QStringLiteral("INSERT INTO Orders (_rowkey, ID, ITEM, QTY) VALUES (4, 2, 'reused', 0)"));
    elsewhere(QStringLiteral("INSERT INTO Orders (ID, ITEM, QTY) VALUES (1, 'b', 2)")); // b as it was, row key 6
    const auto left = journal->undo();
    EXPECT_EQ(names(left), QStringList({"Orders d"}));
    ASSERT_TRUE(left);
    ASSERT_EQ(left->left.size(), 1u);
    EXPECT_EQ(left->left.front().key, 4);
    expect("DELETE FROM Orders WHERE ITEM IN ('d', 'e'); "
           "INSERT INTO Orders (_rowkey, ID, ITEM, QTY) VALUES (4, 2, 'reused', 0), (6, 1, 'b', 2)");
    expectFileAsExpected();
}

// Columns the program works out itself, given by the journal's caller per row (here a person's
// CITY, and an order's QTY but for item d's): another program's writes to them alone leave no row
// as it saved them, and the rows go back whole as they were. A write to any other column counts.
TEST_F(RowJournalTest, AnotherProgramsWritesToTheProgramsOwnColumnsAloneAreNoChangeOfItsUser)
{
    QStringList askedWithRecord;
    journal = std::make_unique<db::RowJournal>(
        *db, QStringList{QStringLiteral("People"), QStringLiteral("Orders")}, QStringLiteral("ID"), qlonglong(1),
        std::vector<db::RowJournal::NumberedSet>{}, [&](const QString &table, const QVariantMap &row, const QVariantMap &record) {
            askedWithRecord << record.value(QStringLiteral("NAME")).toString();
            if (table == QLatin1String("People"))
                return QStringList{QStringLiteral("CITY")};
            if (row.value(QStringLiteral("ITEM")).toString().compare(QLatin1String("d"), Qt::CaseInsensitive) == 0)
                return QStringList();
            return QStringList{QStringLiteral("QTY")};
        });
    db->execute(QStringLiteral("UPDATE People SET NAME = 'ONE' WHERE ID = 1"));
    db->execute(QStringLiteral("UPDATE Orders SET ITEM = upper(ITEM) WHERE ID = 1"));
    elsewhere(QStringLiteral("UPDATE People SET CITY = 'Chicago' WHERE ID = 1"));
    elsewhere(QStringLiteral("UPDATE Orders SET QTY = QTY * 10 WHERE ITEM IN ('A', 'D')"));
    elsewhere(QStringLiteral("UPDATE Orders SET ITEM = 'bb' WHERE ITEM = 'B'"));

    EXPECT_EQ(names(journal->undo()), QStringList({"Orders B", "Orders D"}));
    expect("UPDATE Orders SET ITEM = 'bb' WHERE ITEM = 'b'; UPDATE Orders SET ITEM = 'D', QTY = 40 WHERE ITEM = 'd'");
    expectFileAsExpected(); // the person and order a as they were, the city and a's quantity among it
    // The record's own row as it stood when the undo compared them.
    EXPECT_TRUE(askedWithRecord.contains(QStringLiteral("ONE")));
}
