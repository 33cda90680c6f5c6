// Table-type and dynaset recordsets: seeks, walks, edits, Null and no-current-record rules.
#include "DbFixture.h"

#include <sqlite3.h>

using namespace dbtest;

namespace {

// Checks recordsets over two tables, People and Orders, in a database file made afresh for each
// test in a temporary folder. SetUp creates the file and stores five people through a table
// recordset; the tests then open table-type recordsets or dynasets and compare what seeks, walks,
// edits and failing calls give. Reads and writes go through the current row, so a test first
// opens, seeks or moves to a row, and a field is written between edit or addNew and update. Two
// tests close the database through the engine and change its file with plain SQLite before opening
// it again.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // with a path in a folder that was not made.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("client1.mdb"));
        db = engine.create(path, {peopleTable(), ordersTable()});
        auto rs = db->openTable(QStringLiteral("People"));
        // Stored order deliberately differs from name order and from city order.
        for (const Person &p : {Person{3, QStringLiteral("Smith"), QStringLiteral("Boston")},
                                Person{1, QStringLiteral("adams"), QStringLiteral("Denver")},
                                Person{2, QStringLiteral("Baker"), QStringLiteral("boston")},
                                Person{4, QStringLiteral("carter"), QVariant()},
                                Person{5, QStringLiteral("Able"), QStringLiteral("BOSTON")}})
            addPerson(*rs, p);
    }

    // Declared before the engine on purpose of order: members are destroyed in reverse, so the
    // engine is gone before the folder with its file is removed.
    QTemporaryDir dir;
    QString path;
    db::Engine engine;
    // Set by SetUp. After engine.close(db) a test takes a new pointer from engine.open before it
    // goes on.
    db::Database *db = nullptr;
};

TEST_F(RecordsetTest, SeekIgnoresLetterCase)
{
    auto rs = db->openTable(QStringLiteral("people")); // table names ignore case too
    // One seek for equality: the index to use, the leading key values, and the name on the row
    // found, left empty when no match is expected.
    struct Case {
        QString index;
        QVariantList keys;
        bool found;
        QString name;
    };
    // Keys may be fewer than the index has columns, and need not have the column's type: the text
    // "2" finds the row whose numeric ID is 2.
    const Case cases[] = {
        {QStringLiteral("name"), {QStringLiteral("SMITH")}, true, QStringLiteral("Smith")},
        {QStringLiteral("name"), {QStringLiteral("Adams")}, true, QStringLiteral("adams")},
        {QStringLiteral("NAME"), {QStringLiteral("nobody")}, false, {}},
        // a prefix of the index: the first match in index order (Able < Baker < Smith)
        {QStringLiteral("idmix"), {QStringLiteral("bOsToN")}, true, QStringLiteral("Able")},
        {QStringLiteral("idmix"), {QStringLiteral("boston"), QStringLiteral("baker")}, true, QStringLiteral("Baker")},
        {QStringLiteral("ID"), {4}, true, QStringLiteral("carter")},
        {QStringLiteral("ID"), {QStringLiteral("2")}, true, QStringLiteral("Baker")},
    };
    // One recordset serves all the cases, so the seeks after "nobody" also show that a failed seek
    // does not spoil the next one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.first().toString().toStdString());
        rs->setIndex(c.index);
        rs->seek(QStringLiteral("="), c.keys);
        EXPECT_EQ(rs->noMatch(), !c.found);
        if (c.found) {
            EXPECT_EQ(rs->value(QStringLiteral("NAME")).toString(), c.name);
        } else {
            // A seek without a match leaves no current row, not the row of the seek before it, so
            // reading a field must fail.
            EXPECT_TRUE(rs->eof());
            EXPECT_EQ(errorNumber([&] { rs->value(QStringLiteral("NAME")); }), db::ErrNoCurrentRecord);
        }
    }
}

TEST_F(RecordsetTest, WalksInIndexOrderAndStoredOrder)
{
    auto rs = db->openTable(QStringLiteral("People"));
    // With no index set the rows come as they were added in SetUp.
    EXPECT_EQ(walk(*rs, QStringLiteral("NAME")), QStringList({"Smith", "adams", "Baker", "carter", "Able"}));

    // Setting an index also moves to the first row in its order. The walk before ran through the
    // rows, and walk starts from the current row, so the full list here depends on that move.
    rs->setIndex(QStringLiteral("name"));
    EXPECT_EQ(walk(*rs, QStringLiteral("NAME")), QStringList({"Able", "adams", "Baker", "carter", "Smith"}));

    // Null sorts first; equal cities (in any case) fall back to the name.
    rs->setIndex(QStringLiteral("idmix"));
    // The index orders by city, then name: carter has no city, then Able, Baker and Smith share
    // Boston in three spellings, and adams in Denver comes last.
    EXPECT_EQ(walk(*rs, QStringLiteral("NAME")), QStringList({"carter", "Able", "Baker", "Smith", "adams"}));
    rs->moveLast();
    QStringList back;
    // Going back from the last row, the loop ends when movePrevious steps before the first row and
    // bof becomes true.
    while (!rs->bof()) {
        back << rs->value(QStringLiteral("NAME")).toString();
        rs->movePrevious();
    }
    EXPECT_EQ(back, QStringList({"adams", "Smith", "Baker", "Able", "carter"}));

    // After a seek the walk goes on in index order from the match.
    rs->seek(QStringLiteral("="), {QStringLiteral("BOSTON"), QStringLiteral("baker")});
    EXPECT_EQ(walk(*rs, QStringLiteral("NAME")), QStringList({"Baker", "Smith", "adams"}));
    // A lower bound on the city alone: Null and the three Bostons sort before "c", so the first
    // row at or past it is Denver's, adams.
    rs->seek(QStringLiteral(">="), {QStringLiteral("c")});
    EXPECT_EQ(rs->value(QStringLiteral("NAME")).toString(), QStringLiteral("adams"));
    EXPECT_EQ(errorNumber([&] { rs->setIndex(QStringLiteral("nosuch")); }), db::ErrItemNotFound);
}

TEST_F(RecordsetTest, StoredOrderSurvivesCompaction)
{
    {
        // Delete and re-add so that keys have gaps and the last key is not the row count.
        auto rs = db->openTable(QStringLiteral("People"));
        // Removes adams, the second row stored, which leaves a gap in the row keys; Zed is then
        // added at the end. The stored order becomes Smith, Baker, carter, Able, Zed.
        rs->setIndex(QStringLiteral("ID"));
        rs->seek(QStringLiteral("="), {1});
        rs->deleteCurrent();
        addPerson(*rs, {6, QStringLiteral("Zed"), QStringLiteral("Austin")});
    }
    const QStringList before = walk(*db->openTable(QStringLiteral("People")), QStringLiteral("NAME"));
    EXPECT_EQ(before, QStringList({"Smith", "Baker", "carter", "Able", "Zed"}));
    // The database is closed before plain SQLite writes to the file and before it is compacted in
    // place.
    engine.close(db);

    // Taken from the file itself, row keys included, because the walk by name would not notice
    // rows renumbered in the same order.
    const QStringList keysBefore = storedRows(path, "People");
    // The freed pages make the file longer than the rows need; compacting gives them back.
    {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // 2000 rows of 200 digits add at least 400,000 bytes, and dropping the table leaves their
        // pages unused within the file.
        EXPECT_EQ(sqlite3_exec(h, "CREATE TABLE Filler (X TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                  "FROM n WHERE i < 2000) INSERT INTO Filler SELECT printf('%0200d', i) FROM n; "
                                  "DROP TABLE Filler", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    const qint64 longer = QFileInfo(path).size();
    db::Engine::compactInPlace(path, 0);
    EXPECT_LT(QFileInfo(path).size(), longer);
    // Every row keeps its key (the stored order) and its values.
    EXPECT_EQ(storedRows(path, "People"), keysBefore);

    db::Database *c = engine.open(path);
    EXPECT_EQ(walk(*c->openTable(QStringLiteral("People")), QStringLiteral("NAME")), before);
    auto rs = c->openTable(QStringLiteral("People"));
    rs->setIndex(QStringLiteral("idmix")); // the index registry came along
    // Finds Zed by his city, the first column of the index, with the case ignored as before
    // compacting.
    rs->seek(QStringLiteral("="), {QStringLiteral("austin")});
    EXPECT_FALSE(rs->noMatch());
}

TEST_F(RecordsetTest, AddedRowIsSeenBySeekAndCurrentRowStays)
{
    auto rs = db->openTable(QStringLiteral("People"));
    rs->setIndex(QStringLiteral("ID"));
    rs->seek(QStringLiteral("="), {2});
    // Kept to tell two things apart later: the current row, which adding must not move, and the
    // added row, which lastModified names.
    const db::Bookmark baker = rs->bookmark();
    addPerson(*rs, {10, QStringLiteral("New"), QStringLiteral("Reno")});
    EXPECT_EQ(rs->value(QStringLiteral("NAME")).toString(), QStringLiteral("Baker")); // current row stays
    EXPECT_EQ(rs->bookmark(), baker);
    const db::Bookmark added = rs->lastModified();
    EXPECT_NE(added, baker);

    rs->seek(QStringLiteral("="), {10});
    ASSERT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->bookmark(), added);
    EXPECT_EQ(rs->value(QStringLiteral("SCORE")).toDouble(), 0.0); // the column's default
    EXPECT_EQ(rs->value(QStringLiteral("ACTIVE")).toLongLong(), 0);

    // An edit that moves the row in the index: the cursor follows it.
    rs->edit();
    // ID 10 becomes 0, so the row goes from last to first in the index being walked. Its bookmark
    // stays the same, and movePrevious from it must reach bof.
    rs->setValue(QStringLiteral("ID"), 0);
    rs->setValue(QStringLiteral("ACTIVE"), true);
    rs->update();
    EXPECT_EQ(rs->lastModified(), added);
    EXPECT_EQ(rs->value(QStringLiteral("ACTIVE")).toLongLong(), -1); // Yes is stored as -1
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    rs->setBookmark(baker);
    EXPECT_EQ(rs->value(QStringLiteral("NAME")).toString(), QStringLiteral("Baker"));
    EXPECT_EQ(rs->recordCount(), 6);
    // The position counts from zero in the current index: the IDs are now 0, 1, 2, 3, 4, 5, and
    // Baker has 2.
    EXPECT_EQ(rs->absolutePosition(), 2); // 0, 1, 2 in ID order
}

TEST_F(RecordsetTest, NullsAndNoCurrentRecord)
{
    auto rs = db->openTable(QStringLiteral("People"));
    rs->setIndex(QStringLiteral("ID"));
    rs->seek(QStringLiteral("="), {4});
    // ID 4 is carter, stored without a city. Null comes back as an invalid QVariant; toText
    // refuses it, while nzText puts the given text in its place.
    const QVariant city = rs->value(QStringLiteral("CITY"));
    EXPECT_FALSE(city.isValid());
    EXPECT_EQ(errorNumber([&] { db::toText(city); }), db::ErrInvalidNull);
    EXPECT_EQ(db::nzText(city, QStringLiteral("-")), QStringLiteral("-"));

    // A call that must fail, with the error number expected of it.
    struct Case {
        const char *what;
        std::function<void()> f;
        int number;
    };
    auto empty = db->openTable(QStringLiteral("Orders"));
    // The calls share rs, which stands on carter, and the empty Orders recordset, both captured by
    // reference, so what one case leaves behind can reach the next.
    const Case cases[] = {
        {"read on an empty table", [&] { empty->value(0); }, db::ErrNoCurrentRecord},
        {"edit on an empty table", [&] { empty->edit(); }, db::ErrNoCurrentRecord},
        {"move past the end", [&] { empty->moveNext(); }, db::ErrNoCurrentRecord},
        {"unknown field", [&] { rs->value(QStringLiteral("NOPE")); }, db::ErrItemNotFound},
        {"write outside AddNew/Edit", [&] { rs->setValue(QStringLiteral("NAME"), QStringLiteral("x")); },
         db::ErrNotInEditMode},
        {"update outside AddNew/Edit", [&] { rs->update(); }, db::ErrNotInEditMode},
        {"text in a number field", [&] { rs->edit(); rs->setValue(QStringLiteral("SCORE"), QStringLiteral("abc")); },
         db::ErrTypeMismatch},
        {"missing table", [&] { db->openTable(QStringLiteral("Nothing")); }, db::ErrObjectNotFound},
        {"duplicate in a unique index", [&] { addPerson(*rs, {4, QStringLiteral("Dup"), QVariant()}); },
         db::ErrDuplicateKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case that writes text to SCORE opens an edit and fails before any update. Cancelling
        // first keeps such a pending edit out of the next case, and does no harm when none is
        // open, as in the first round.
        rs->cancelUpdate();
        EXPECT_EQ(errorNumber(c.f), c.number);
    }
    // With no rows, the recordset is before the first and past the last at once.
    EXPECT_TRUE(empty->bof() && empty->eof());
    EXPECT_EQ(empty->recordCount(), 0);

    // After a delete there is no current row until a move.
    rs->cancelUpdate();
    rs->seek(QStringLiteral("="), {2});
    // The place of the deleted row is remembered though it cannot be read: moveNext goes on from
    // ID 2 to ID 3 in index order.
    rs->deleteCurrent();
    EXPECT_EQ(errorNumber([&] { rs->value(0); }), db::ErrNoCurrentRecord);
    rs->moveNext();
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toLongLong(), 3);
}

TEST_F(RecordsetTest, FieldsAreDeclaredOrderWithoutTheKey)
{
    auto rs = db->openTable(QStringLiteral("People"));
    // The five declared columns of People; the table's own _rowkey column is neither counted nor
    // found by name.
    ASSERT_EQ(rs->fieldCount(), 5);
    EXPECT_EQ(rs->fieldName(0), QStringLiteral("ID"));
    EXPECT_EQ(rs->fieldName(4), QStringLiteral("ACTIVE"));
    EXPECT_EQ(rs->fieldOrdinal(QStringLiteral("_rowkey")), -1);
    EXPECT_EQ(db->tableNames(), QStringList({"People", "Orders"}));
    EXPECT_TRUE(db->hasTable(QStringLiteral("people_ALIAS"))); // a stored alias

    // The new column goes to the end of the declared order, so it has position 5. Recordsets
    // opened from here on have six fields.
    db->addField(QStringLiteral("People"), db::FieldInfo{QStringLiteral("CAS"), db::FieldType::Text, 20, 0});
    const auto fields = db->fields(QStringLiteral("People"));
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[5].name, QStringLiteral("CAS"));
    EXPECT_EQ(fields[5].size, 20);
    // fields[1] describes a column People already has, so adding it again is refused; PEOPLE is
    // likewise refused, since table names differing just in case are the same name.
    EXPECT_EQ(errorNumber([&] { db->addField(QStringLiteral("People"), fields[1]); }), 3191);
    EXPECT_EQ(errorNumber([&] { db->createTable(peopleTable(QStringLiteral("PEOPLE"))); }), db::ErrTableExists);

    auto dyn = db->openDynaset(QStringLiteral("SELECT * FROM People"));
    ASSERT_EQ(dyn->fieldCount(), 6);
    EXPECT_EQ(dyn->fieldName(0), QStringLiteral("ID"));
    EXPECT_EQ(dyn->fieldName(5), QStringLiteral("CAS"));
    EXPECT_EQ(db->openTable(QStringLiteral("People"))->fieldCount(), 6);
}

TEST_F(RecordsetTest, CounterNumbersNewRows)
{
    // The counter column has no index here, so the numbering must work without one.
    db::TableSchema t;
    t.name = QStringLiteral("Log");
    t.columns = {col(QStringLiteral("IDX_ID"), db::FieldType::Counter), col(QStringLiteral("Error"), db::FieldType::Memo)};
    db->createTable(t);
    auto rs = db->openTable(QStringLiteral("Log"));
    for (const char *text : {"first", "second"}) {
        rs->addNew();
        rs->setValue(QStringLiteral("Error"), QString::fromLatin1(text));
        rs->update();
    }
    // IDX_ID is left out of the statement, so plain SQL must take the next number, 3, from the
    // same counter as addNew.
    db->execute(QStringLiteral("INSERT INTO Log (Error) VALUES (?)"), {QStringLiteral("third")});
    // The recordset was opened on an empty table and adding rows does not give it a current row,
    // so it must be moved to the first one before the walk.
    rs->moveFirst();
    EXPECT_EQ(walk(*rs, QStringLiteral("IDX_ID")), QStringList({"1", "2", "3"}));
}

namespace {
// The Log table with an index on its counter, shared by the two tests of how keys are given out.
db::TableSchema logTable()
{
    db::TableSchema t;
    t.name = QStringLiteral("Log");
    t.columns = {col(QStringLiteral("IDX_ID"), db::FieldType::Counter), col(QStringLiteral("Error"), db::FieldType::Memo)};
    t.indexes = {{QStringLiteral("IDX_ID"), {QStringLiteral("IDX_ID")}, true, true}};
    return t;
}

// Adds a row without giving its key and returns the highest key in the table. That is the new
// row's key as long as the counter gives numbers above those present, which is what the callers
// check.
long addLogRow(db::Database &db)
{
    auto rs = db.openTable(QStringLiteral("Log"));
    rs->addNew();
    rs->setValue(QStringLiteral("Error"), QStringLiteral("row"));
    rs->update();
    auto last = db.openDynaset(QStringLiteral("SELECT MAX(IDX_ID) FROM Log"));
    return db::toLong(last->value(0));
}
} // namespace

// A key freed by a deleted row (an abandoned record) is never given again, also after the file
// is closed, compacted and opened again; a key written explicitly moves the counter past it.
TEST_F(RecordsetTest, CounterNeverGivesAKeyTwice)
{
    db->createTable(logTable());
    EXPECT_EQ(addLogRow(*db), 1);
    EXPECT_EQ(addLogRow(*db), 2);
    // Key 1 is now the highest left, so a counter working from the rows alone would give 2 again;
    // the next must be 3.
    db->execute(QStringLiteral("DELETE FROM Log WHERE IDX_ID = 2"));
    EXPECT_EQ(addLogRow(*db), 3);
    db->execute(QStringLiteral("DELETE FROM Log WHERE IDX_ID = 3"));
    // Reopening shows that the mark is kept in the file: the rows left again end at 1, yet the
    // next key must be 4.
    engine.close(db);
    db = engine.open(path);
    EXPECT_EQ(addLogRow(*db), 4);
    db->execute(QStringLiteral("INSERT INTO Log (IDX_ID, Error) VALUES (10, 'restored')"));
    EXPECT_EQ(addLogRow(*db), 11);
    // A rolled-back row gives its key back: nothing of it was ever stored.
    {
        // The transaction ends without a commit, which undoes both its row and the counter's step.
        // That row had taken 12, so the next one gets 12 again.
        db::Transaction tx(engine);
        addLogRow(*db);
    }
    EXPECT_EQ(addLogRow(*db), 12);
}

// A file made before the counters kept their mark numbers on from its highest key.
TEST_F(RecordsetTest, CounterOfAnOlderFileStartsFromItsHighestKey)
{
    db->createTable(logTable());
    for (int i = 0; i < 3; ++i)
        addLogRow(*db);
    engine.close(db);
    {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Takes away the table of marks and puts in a trigger that gives a row without a key the
        // highest key present plus one, the earlier way of counting.
        const char *older = "DROP TRIGGER \"_ox_counter|Log|IDX_ID\"; DROP TABLE _ox_counters; "
                            "CREATE TRIGGER \"_ox_counter|Log|IDX_ID\" AFTER INSERT ON Log FOR EACH ROW WHEN "
                            "NEW.IDX_ID IS NULL BEGIN UPDATE Log SET IDX_ID = (SELECT IFNULL(MAX(IDX_ID), 0) + 1 "
                            "FROM Log) WHERE rowid = NEW.rowid; END";
        ASSERT_EQ(sqlite3_exec(h, older, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_close(h);
    }
    db = engine.open(path);
    EXPECT_EQ(addLogRow(*db), 4);
    // The old trigger would also have given 4 above, but with that row deleted it would give 4
    // once more. Getting 5 shows that opening the file brought the mark back.
    db->execute(QStringLiteral("DELETE FROM Log WHERE IDX_ID = 4"));
    EXPECT_EQ(addLogRow(*db), 5);
    // The table of marks is kept out of the list of tables callers see.
    EXPECT_FALSE(db->tableNames().contains(QStringLiteral("_ox_counters")));
}

TEST_F(RecordsetTest, DynasetEditsGoToTheTable)
{
    // Three rows match the city in any case. DOUBLED is an expression with no column behind it, so
    // it can be read but not written.
    auto dyn = db->openDynaset(QStringLiteral("SELECT DISTINCTROW NAME, CITY, SCORE * 2 AS DOUBLED FROM People "
                                              "WHERE CITY = ? ORDER BY NAME"),
                               {QStringLiteral("boston")});
    EXPECT_EQ(walk(*dyn, QStringLiteral("NAME")), QStringList({"Able", "Baker", "Smith"}));
    dyn->moveFirst();
    dyn->edit();
    EXPECT_EQ(errorNumber([&] { dyn->setValue(QStringLiteral("DOUBLED"), 1); }), 3164);
    dyn->setValue(QStringLiteral("NAME"), QStringLiteral("Abel"));
    dyn->update();
    EXPECT_EQ(dyn->value(QStringLiteral("NAME")).toString(), QStringLiteral("Abel"));

    // A change made elsewhere shows when the row is visited again.
    db->execute(QStringLiteral("UPDATE People SET SCORE = ? WHERE NAME = ?"), {2.5, QStringLiteral("baker")});
    // Moves from the row just renamed to Baker, whose SCORE was 0 when the dynaset was opened.
    dyn->moveNext();
    EXPECT_EQ(dyn->value(QStringLiteral("DOUBLED")).toDouble(), 0.0); // computed once, on open
    // Runs the query again with its parameter and returns to the first row, so one moveNext
    // reaches Baker: 2.5 * 2 gives 5.
    dyn->requery();
    dyn->moveNext();
    EXPECT_EQ(dyn->value(QStringLiteral("DOUBLED")).toDouble(), 5.0);

    // Added rows join the end; deleted rows leave the count.
    dyn->addNew();
    // Zoe has no city and so does not meet the WHERE clause, yet the open dynaset keeps her: three
    // rows become four until she is deleted.
    dyn->setValue(QStringLiteral("NAME"), QStringLiteral("Zoe"));
    dyn->update();
    EXPECT_EQ(dyn->recordCount(), 4);
    dyn->moveLast();
    EXPECT_EQ(dyn->value(QStringLiteral("NAME")).toString(), QStringLiteral("Zoe"));
    dyn->deleteCurrent();
    EXPECT_EQ(dyn->recordCount(), 3);
    EXPECT_EQ(db->openDynaset(QStringLiteral("SELECT COUNT(*) AS N FROM People"))->value(0).toLongLong(), 5);

    auto grouped = db->openDynaset(QStringLiteral("SELECT CITY, COUNT(*) AS N FROM People GROUP BY CITY ORDER BY CITY"));
    EXPECT_EQ(grouped->recordCount(), 3); // Null, boston (any case), Denver
    // A grouped row stands for no single stored row, so there is nothing to add to.
    EXPECT_EQ(errorNumber([&] { grouped->addNew(); }), 3027);
    // Asking for more rows than there are gives those left, here three, and ends past the last.
    // The first subscript is the row: rows[1][1] is the count for Boston.
    const auto rows = grouped->getRows(10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][1].toLongLong(), 3);
    EXPECT_TRUE(grouped->eof());
}

TEST_F(RecordsetTest, QuotesAndBracketsRoundTrip)
{
    // Holds the characters with a meaning in SQL text, names or Like patterns: an apostrophe,
    // brackets and double quotes.
    const QString nasty = QStringLiteral("O'Brien [x] \"y\"");
    auto rs = db->openTable(QStringLiteral("People"));
    addPerson(*rs, {20, nasty, nasty});
    rs->setIndex(QStringLiteral("name"));
    rs->seek(QStringLiteral("="), {nasty.toUpper()});
    ASSERT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->value(QStringLiteral("CITY")).toString(), nasty);

    // & joins text, so the city gains an exclamation mark; the result of execute is the number of
    // rows changed.
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE People SET CITY = ? & '!' WHERE NAME = ?"), {nasty, nasty}), 1);
    auto byParam = db->openDynaset(QStringLiteral("SELECT CITY FROM People WHERE NAME = ?"), {nasty});
    ASSERT_EQ(byParam->recordCount(), 1);
    EXPECT_EQ(byParam->value(0).toString(), nasty + QStringLiteral("!"));

    // A query, its parameters and the number of rows it must find.
    struct Like {
        QString sql;
        QVariantList params;
        int count;
    };
    // In a pattern * stands for any run of characters, ? for one, and brackets for one of a set,
    // so [[] is a plain opening bracket. A ? inside quoted text belongs to the pattern and takes
    // no parameter, as the second case shows.
    const Like likes[] = {
        {QStringLiteral("SELECT NAME FROM People WHERE NAME Like ?"), {QStringLiteral("o'brien*")}, 1},
        {QStringLiteral("SELECT NAME FROM People WHERE NAME Like 'O''Brien ?x? \"y\"'"), {}, 1},
        {QStringLiteral("SELECT NAME FROM People WHERE NAME Like 'O''Brien [x] \"y\"'"), {}, 0}, // [x] matches x
        {QStringLiteral("SELECT NAME FROM People WHERE NAME Like \"*[[]x]*\""), {}, 1},
        {QStringLiteral("SELECT NAME FROM People WHERE NAME Like '*' & ? & '*'"), {QStringLiteral("\"Y\"")}, 1},
        {QStringLiteral("SELECT NAME FROM People WHERE NAME Like ?"), {QStringLiteral("%")}, 0}, // no SQL wildcards
    };
    for (const Like &l : likes) {
        SCOPED_TRACE(l.sql.toStdString());
        EXPECT_EQ(db->openDynaset(l.sql, l.params)->recordCount(), l.count);
    }

    // A name typed by a user, quoted by the one helper.
    db::TableSchema t = ordersTable();
    t.name = nasty;
    db->createTable(t);
    // Names built into SQL text must go through quoteName, while createTable and openTable take
    // the name as it is.
    EXPECT_EQ(db->execute(QStringLiteral("INSERT INTO %1 (ID, ITEM) VALUES (?, ?)").arg(db::quoteName(nasty)), {1, nasty}), 1);
    auto other = db->openDynaset(QStringLiteral("SELECT * FROM %1").arg(db::quoteName(nasty)));
    EXPECT_EQ(other->value(QStringLiteral("ITEM")).toString(), nasty);
    EXPECT_EQ(db->openTable(nasty)->recordCount(), 1);
}

TEST_F(RecordsetTest, IndexNamesRepeatAcrossTables)
{
    auto orders = db->openTable(QStringLiteral("Orders"));
    // Stored as item2, item1, item0, so that the index order differs from the stored order.
    for (int i = 0; i < 3; ++i) {
        orders->addNew();
        orders->setValue(QStringLiteral("ID"), 7);
        orders->setValue(QStringLiteral("ITEM"), QStringLiteral("item%1").arg(2 - i));
        orders->update();
    }
    orders->setIndex(QStringLiteral("ID")); // Orders' "ID" is (ID, ITEM), People's is (ID)
    orders->seek(QStringLiteral("="), {7});
    EXPECT_EQ(walk(*orders, QStringLiteral("ITEM")), QStringList({"item0", "item1", "item2"}));
    auto people = db->openTable(QStringLiteral("People"));
    people->setIndex(QStringLiteral("ID"));
    // People's index of that name has one column, so two keys are too many, though the same call
    // would suit Orders.
    EXPECT_EQ(errorNumber([&] { people->seek(QStringLiteral("="), {1, QStringLiteral("x")}); }), db::ErrGeneral);
}

} // namespace
