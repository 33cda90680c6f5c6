// A table cursor steps on through the query of its last forward positioning and remembers what
// equality seeks found: neither may hide a write, nor leave a query pending that blocks the
// connection's transactions, schema changes or the closing of a database.
#include "DbFixture.h"

using namespace dbtest;

namespace {

// Checks that table cursors stay right while other work goes on around them: writes through a
// second cursor, transactions, schema changes, and databases opened or closed. Each test starts
// from five people in a new file, positions cursors from byCity(), and often does something
// between their moves. What a cursor then yields, mostly gathered by walk() from the current row
// to the end, is compared with the names the index order calls for.
class CursorWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {peopleTable(), ordersTable()});
        auto rs = db->openTable(QStringLiteral("People"));
        // idmix order (CITY, NAME): a/n1 a/n3 a/n5 b/n2 b/n4
        for (int i = 1; i <= 5; ++i)
            addPerson(*rs, {i, QStringLiteral("n%1").arg(i), i % 2 ? QStringLiteral("a") : QStringLiteral("b")});
    }

    // Gives a transaction something to write without touching People, so the walk's expected rows
    // stay the same.
    void addOrder()
    {
        auto rs = db->openTable(QStringLiteral("Orders"));
        rs->addNew();
        rs->setValue(QStringLiteral("ID"), 1);
        rs->update();
    }

    std::unique_ptr<db::Recordset> byCity()
    {
        auto rs = db->openTable(QStringLiteral("People"));
        rs->setIndex(QStringLiteral("idmix"));
        return rs;
    }

    // Members are destroyed in reverse order, so the engine goes before the folder that holds its
    // files is removed.
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *db = nullptr;
};

TEST_F(CursorWalkTest, AWalkSeesRowsWrittenBetweenItsMoves)
{
    auto rs = byCity();
    auto other = db->openTable(QStringLiteral("People"));
    rs->seek(QStringLiteral("="), {QStringLiteral("a")});
    EXPECT_EQ(rs->value(QStringLiteral("NAME")).toString(), QStringLiteral("n1"));
    addPerson(*other, {6, QStringLiteral("n2"), QStringLiteral("A")}); // right after a/n1
    rs->moveNext();
    EXPECT_EQ(rs->value(QStringLiteral("NAME")).toString(), QStringLiteral("n2"));
    // The row deleted is the one the walk would step to next, so it must not be served even if it
    // was already lined up: from A/n2 the next move has to reach a/n5.
    other->setIndex(QStringLiteral("ID"));
    other->seek(QStringLiteral("="), {3});
    other->deleteCurrent(); // a/n3, next in the walk
    rs->moveNext();
    EXPECT_EQ(walk(*rs, QStringLiteral("NAME")), (QStringList{"n5", "n2", "n4"}));
}

TEST_F(CursorWalkTest, CursorsSharingAStatementWalkIndependently)
{
    auto a = byCity();
    auto b = byCity();
    a->moveFirst();
    b->moveFirst();
    QStringList fromA, fromB;
    // Each turn moves both cursors one row, so their steps alternate; a position held in common
    // would leave names out of both lists.
    while (!a->eof() || !b->eof()) {
        if (!a->eof()) {
            fromA << a->value(QStringLiteral("NAME")).toString();
            a->moveNext();
        }
        if (!b->eof()) {
            fromB << b->value(QStringLiteral("NAME")).toString();
            b->moveNext();
        }
    }
    const QStringList order{"n1", "n3", "n5", "n2", "n4"};
    EXPECT_EQ(fromA, order);
    EXPECT_EQ(fromB, order);
}

TEST_F(CursorWalkTest, AWalkInProgressBlocksNothing)
{
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"commit", [&] {
             db::Transaction t(engine);
             addOrder();
             t.commit();
         }},
        {"rollback", [&] {
             // No commit follows, so the transaction is rolled back when t leaves the scope.
             db::Transaction t(engine);
             addOrder();
         }},
        {"new field", [&] { db->addField(QStringLiteral("People"), {QStringLiteral("EXTRA"), db::FieldType::Long, 0, 6}); }},
        {"new table", [&] {
             db::TableSchema t = ordersTable();
             t.name = QStringLiteral("Orders2");
             db->createTable(t);
         }},
        {"dropping a table", [&] { db->execute(QStringLiteral("DROP TABLE Orders")); }},
        {"closing another database", [&] {
             db::Database *other = engine.create(dir.filePath(QStringLiteral("other.mdb")), {ordersTable()});
             engine.close(other);
         }},
    };
    // The cases run in the listed order on one database, so the one that drops Orders has to come
    // after the two that write to it.
    for (const auto &[name, action] : cases) {
        SCOPED_TRACE(name);
        auto rs = byCity();
        rs->seek(QStringLiteral("="), {QStringLiteral("a")});
        rs->moveNext(); // a/n3, the walk's query pending
        // errorNumber() gives 0 when no DbError was thrown, so a refused commit, schema change or
        // close shows here by its number. The cursor then steps from a/n3 to a/n5, which leaves
        // three names for walk().
        EXPECT_EQ(errorNumber(action), 0);
        rs->moveNext();
        EXPECT_EQ(walk(*rs, QStringLiteral("NAME")), (QStringList{"n5", "n2", "n4"}));
    }
}

TEST_F(CursorWalkTest, AWalkInProgressLetsItsDatabaseBecomeTheMainOne)
{
    db::Database *first = engine.create(dir.filePath(QStringLiteral("first.mdb")), {ordersTable()});
    engine.close(db); // `first` is the main file now, client1 attached
    // The old pointer belonged to the database just closed, and byCity() uses this field, so it
    // has to be set before the next cursor is opened.
    db = engine.open(dir.filePath(QStringLiteral("client1.mdb")));
    auto rs = byCity();
    rs->seek(QStringLiteral("="), {QStringLiteral("a")});
    rs->moveNext();
    EXPECT_EQ(errorNumber([&] { engine.close(first); }), 0); // client1 is attached again as the main file
    // The same cursor goes on from a/n3, although its database was attached anew since its last
    // move.
    rs->moveNext();
    EXPECT_EQ(walk(*rs, QStringLiteral("NAME")), (QStringList{"n5", "n2", "n4"}));
}

TEST_F(CursorWalkTest, ARepeatedSeekSeesEveryWriteToItsTable)
{
    auto rs = byCity();
    auto other = db->openTable(QStringLiteral("People"));
    other->setIndex(QStringLiteral("ID"));
    // The walk runs to the end of the table, not of the matches; it lists just the b rows because
    // b is the last city in the index.
    auto seekB = [&] {
        rs->seek(QStringLiteral("="), {QStringLiteral("b")});
        return rs->noMatch() ? QStringList() : walk(*rs, QStringLiteral("NAME"));
    };
    EXPECT_EQ(seekB(), (QStringList{"n2", "n4"}));
    // Writes elsewhere change nothing here; the walked rows are served again.
    addOrder();
    EXPECT_EQ(seekB(), (QStringList{"n2", "n4"}));

    // ID 4 is b/n4. Renamed n0 it sorts before b/n2, so the repeated seek must land on a different
    // row than last time, not just show a new name.
    other->seek(QStringLiteral("="), {4});
    other->edit();
    other->setValue(QStringLiteral("NAME"), QStringLiteral("n0"));
    other->update();
    EXPECT_EQ(seekB(), (QStringList{"n0", "n2"}));
    addPerson(*other, {7, QStringLiteral("n3"), QStringLiteral("B")});
    EXPECT_EQ(seekB(), (QStringList{"n0", "n2", "n3"}));
    {
        // Both the delete and its undoing have to reach the cursor: a remembered n0 would be wrong
        // inside the scope, and a remembered empty result wrong after it.
        db::Transaction t(engine);
        db->execute(QStringLiteral("DELETE FROM People")); // SQLite empties the table at once
        EXPECT_EQ(seekB(), QStringList());
    } // rolled back
    EXPECT_EQ(seekB(), (QStringList{"n0", "n2", "n3"}));
}

TEST_F(CursorWalkTest, AWalkFromARememberedSeekGoesOnPastItsKeys)
{
    auto rs = byCity();
    // Later passes repeat the same seeks, so they can be answered from what earlier ones found.
    // The miss on c that ends a pass must not disturb the next.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        rs->seek(QStringLiteral("="), {QStringLiteral("a"), QStringLiteral("n3")});
        ASSERT_FALSE(rs->noMatch());
        EXPECT_EQ(walk(*rs, QStringLiteral("NAME")), (QStringList{"n3", "n5", "n2", "n4"}));
        rs->seek(QStringLiteral("="), {QStringLiteral("a")});
        // The seek lands on a/n1, and three moves lead over a/n3 and a/n5 to b/n2, outside the
        // keys sought. One move on to b/n4 and one back must give b/n2 again.
        rs->moveNext();
        rs->moveNext();
        rs->moveNext(); // past the last "a"
        EXPECT_EQ(rs->value(QStringLiteral("CITY")).toString(), QStringLiteral("b"));
        rs->moveNext();
        rs->movePrevious();
        EXPECT_EQ(rs->value(QStringLiteral("NAME")).toString(), QStringLiteral("n2"));
        rs->seek(QStringLiteral("="), {QStringLiteral("c")});
        EXPECT_TRUE(rs->noMatch());
    }
}

TEST_F(CursorWalkTest, ALongWalkIsTheSameEveryTime)
{
    auto add = db->openTable(QStringLiteral("People"));
    QStringList names;
    for (int i = 0; i < 150; ++i) {
        // Zero padding makes text order the same as number order; without it z10 would sort before
        // z2, and names would not match the index. City z comes last, so a walk from its first row
        // ends after these 150.
        names << QStringLiteral("z%1").arg(i, 3, 10, QLatin1Char('0'));
        addPerson(*add, {100 + i, names.back(), QStringLiteral("z")});
    }
    auto rs = byCity();
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        rs->seek(QStringLiteral("="), {QStringLiteral("z")});
        EXPECT_EQ(walk(*rs, QStringLiteral("NAME")), names);
    }
}

} // namespace
