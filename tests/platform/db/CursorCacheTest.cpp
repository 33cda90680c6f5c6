// Table cursors read a row's fields on demand and keep their statements between moves: what they
// return must not depend on which fields were read before, by them or by other cursors.
#include "DbFixture.h"

using namespace dbtest;

namespace {

class CursorCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {peopleTable(), ordersTable()});
        auto rs = db->openTable(QStringLiteral("People"));
        for (int i = 1; i <= 5; ++i) {
            rs->addNew();
            rs->setValue(QStringLiteral("ID"), i);
            rs->setValue(QStringLiteral("NAME"), QStringLiteral("n%1").arg(i));
            rs->setValue(QStringLiteral("CITY"), QStringLiteral("c%1").arg(i));
            rs->setValue(QStringLiteral("SCORE"), i * 1.5);
            rs->update();
        }
    }

    QTemporaryDir dir;
    db::Engine engine;
    db::Database *db = nullptr;
};

TEST_F(CursorCacheTest, FieldsReadInAnyOrderAcrossCursorsAreTheStoredOnes)
{
    auto a = db->openTable(QStringLiteral("People"));
    auto b = db->openTable(QStringLiteral("People"));
    a->setIndex(QStringLiteral("ID"));
    b->setIndex(QStringLiteral("ID"));
    a->seek(QStringLiteral("="), {2});
    // b reading fields changes what positioning reads along; a, already positioned, still
    // answers every field of its own row.
    b->seek(QStringLiteral("="), {4});
    EXPECT_EQ(b->value(QStringLiteral("CITY")).toString(), QStringLiteral("c4"));
    EXPECT_EQ(a->value(QStringLiteral("city")).toString(), QStringLiteral("c2"));
    EXPECT_EQ(a->value(QStringLiteral("SCORE")).toDouble(), 3.0);
    b->moveNext();
    EXPECT_EQ(b->value(QStringLiteral("SCORE")).toDouble(), 7.5);
    EXPECT_EQ(b->value(QStringLiteral("NAME")).toString(), QStringLiteral("n5"));
    EXPECT_EQ(b->value(QStringLiteral("CITY")).toString(), QStringLiteral("c5"));

    // An edit starts from the whole row, including fields never read.
    a->edit();
    EXPECT_EQ(a->value(QStringLiteral("NAME")).toString(), QStringLiteral("n2"));
    EXPECT_EQ(a->value(QStringLiteral("ACTIVE")).toLongLong(), 0);
    a->setValue(QStringLiteral("NAME"), QStringLiteral("renamed"));
    a->update();
    EXPECT_EQ(a->value(QStringLiteral("NAME")).toString(), QStringLiteral("renamed"));
    EXPECT_EQ(a->value(QStringLiteral("CITY")).toString(), QStringLiteral("c2"));

    // Another cursor's write is seen by a cursor standing on the row.
    b->seek(QStringLiteral("="), {2});
    EXPECT_EQ(b->value(QStringLiteral("NAME")).toString(), QStringLiteral("renamed"));
    a->edit();
    a->setValue(QStringLiteral("SCORE"), 9.0);
    a->update();
    EXPECT_EQ(b->value(QStringLiteral("SCORE")).toDouble(), 9.0);
    const auto rows = b->getRows(10);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("c2"));
    EXPECT_EQ(rows[3][1].toString(), QStringLiteral("n5"));

    // Names in any letter case, found before or not, give the same field.
    b->moveFirst();
    for (const QString &n : {QStringLiteral("NAME"), QStringLiteral("name"), QStringLiteral("Name"),
                             QStringLiteral("NAME")}) {
        EXPECT_EQ(b->value(n).toString(), QStringLiteral("n1")) << n.toStdString();
        EXPECT_EQ(b->fieldOrdinal(n), 1);
    }
    EXPECT_EQ(b->fieldOrdinal(QStringLiteral("nosuch")), -1);
    EXPECT_EQ(errorNumber([&] { b->value(QStringLiteral("nosuch")); }), db::ErrItemNotFound);
    EXPECT_EQ(errorNumber([&] { b->value(99); }), db::ErrItemNotFound);
}

TEST_F(CursorCacheTest, CursorsKeepWorkingWhenTheStatementCacheIsFlushed)
{
    auto rs = db->openTable(QStringLiteral("People"));
    rs->setIndex(QStringLiteral("ID"));
    rs->seek(QStringLiteral("="), {1});
    EXPECT_EQ(rs->value(QStringLiteral("NAME")).toString(), QStringLiteral("n1"));
    // Many distinct statement texts make the connection drop its cached statements.
    for (int i = 0; i < 600; ++i) {
        auto q = db->openDynaset(QStringLiteral("SELECT ID FROM People WHERE ID = %1").arg(i));
        if (i == 3) {
            rs->moveNext();
            rs->edit();
            rs->setValue(QStringLiteral("CITY"), QStringLiteral("x"));
            rs->update();
        }
    }
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 2);
    rs->moveNext();
    EXPECT_EQ(rs->value(QStringLiteral("NAME")).toString(), QStringLiteral("n3"));
    rs->edit();
    rs->setValue(QStringLiteral("CITY"), QStringLiteral("y"));
    rs->update();
    rs->seek(QStringLiteral("="), {2});
    EXPECT_EQ(rs->value(QStringLiteral("CITY")).toString(), QStringLiteral("x"));
    rs->moveNext();
    EXPECT_EQ(rs->value(QStringLiteral("CITY")).toString(), QStringLiteral("y"));
}

TEST(CursorCache, StatementsFollowTheFileWhenItBecomesTheMainOne)
{
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *a = engine.create(dir.filePath(QStringLiteral("a.mdb")), {peopleTable()});
    db::Database *b = engine.create(dir.filePath(QStringLiteral("b.mdb")), {peopleTable()});
    auto ra = a->openTable(QStringLiteral("People"));
    addPerson(*ra, {1, QStringLiteral("in a"), QVariant()});
    auto rb = b->openTable(QStringLiteral("People"));
    rb->setIndex(QStringLiteral("ID"));
    addPerson(*rb, {1, QStringLiteral("in b"), QVariant()});
    addPerson(*rb, {2, QStringLiteral("in b too"), QVariant()});
    rb->moveFirst();
    EXPECT_EQ(rb->value(QStringLiteral("NAME")).toString(), QStringLiteral("in b"));

    engine.close(a); // b becomes the connection's main file
    rb->seek(QStringLiteral("="), {1});
    EXPECT_EQ(rb->value(QStringLiteral("NAME")).toString(), QStringLiteral("in b"));
    rb->moveNext();
    EXPECT_EQ(rb->value(QStringLiteral("NAME")).toString(), QStringLiteral("in b too"));
    rb->edit();
    rb->setValue(QStringLiteral("CITY"), QStringLiteral("here"));
    rb->update();
    addPerson(*rb, {3, QStringLiteral("added"), QVariant()});
    EXPECT_EQ(rb->recordCount(), 3);
    rb->seek(QStringLiteral("="), {2});
    EXPECT_EQ(rb->value(QStringLiteral("CITY")).toString(), QStringLiteral("here"));
}

} // namespace

// A seek to a row found before gives the fields read on it since, and after a write to the table
// the stored ones.
TEST_F(CursorCacheTest, FieldsReadAfterASeekAreKeptWithTheRowUntilTheTableIsWritten)
{
    auto a = db->openTable(QStringLiteral("People"));
    auto b = db->openTable(QStringLiteral("People"));
    a->setIndex(QStringLiteral("ID"));
    b->setIndex(QStringLiteral("ID"));
    for (int round = 0; round < 2; ++round) {
        a->seek(QStringLiteral("="), {3});
        EXPECT_EQ(a->value(QStringLiteral("SCORE")).toDouble(), 4.5);
        EXPECT_EQ(a->value(QStringLiteral("CITY")).toString(), QStringLiteral("c3"));
        a->moveNext();
        EXPECT_EQ(a->value(QStringLiteral("ACTIVE")).toLongLong(), 0);
        a->seek(QStringLiteral("="), {4});
        EXPECT_EQ(a->value(QStringLiteral("NAME")).toString(), QStringLiteral("n4"));
    }
    b->seek(QStringLiteral("="), {3});
    b->edit();
    b->setValue(QStringLiteral("SCORE"), 10.0);
    b->setValue(QStringLiteral("CITY"), QStringLiteral("moved"));
    b->update();
    a->seek(QStringLiteral("="), {3});
    EXPECT_EQ(a->value(QStringLiteral("SCORE")).toDouble(), 10.0);
    EXPECT_EQ(a->value(QStringLiteral("CITY")).toString(), QStringLiteral("moved"));
    a->moveNext();
    EXPECT_EQ(a->value(QStringLiteral("NAME")).toString(), QStringLiteral("n4"));
}

// Another program (a connection of its own) writes between two reads of this one, outside a
// transaction and at the start of one: the rows kept from before are read again.
TEST_F(CursorCacheTest, RowsKeptFromBeforeAnotherProgramsCommitAreReadAgain)
{
    db::Engine otherProgram;
    db::Database *other = otherProgram.open(db->path());
    auto a = db->openTable(QStringLiteral("People"));
    a->setIndex(QStringLiteral("ID"));
    auto dyn = db->openDynaset(QStringLiteral("SELECT * FROM People WHERE ID = 4"));
    const auto seekScore = [&a](int id) {
        a->seek(QStringLiteral("="), {id});
        return a->value(QStringLiteral("SCORE")).toDouble();
    };
    EXPECT_EQ(seekScore(3), 4.5);
    EXPECT_EQ(seekScore(2), 3.0);
    EXPECT_EQ(dyn->value(QStringLiteral("SCORE")).toDouble(), 6.0);
    const db::ChangeMark before = a->changeMark();

    engine.endReads(); // as the program does whenever it waits for its user
    other->execute(QStringLiteral("UPDATE People SET SCORE = 99 WHERE ID = 3"));
    other->execute(QStringLiteral("UPDATE People SET SCORE = 98 WHERE ID = 4"));
    EXPECT_FALSE(a->changeMark() == before);
    EXPECT_EQ(seekScore(3), 99.0);
    EXPECT_EQ(dyn->value(QStringLiteral("SCORE")).toDouble(), 98.0);

    EXPECT_EQ(seekScore(2), 3.0);
    engine.endReads();
    other->execute(QStringLiteral("UPDATE People SET SCORE = 97 WHERE ID = 2"));
    db::Transaction reading(engine);
    EXPECT_EQ(seekScore(2), 97.0);
    reading.commit();
}
