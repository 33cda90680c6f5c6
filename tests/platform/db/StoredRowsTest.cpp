// Rows taken as stored and written again, through a database in memory of the same shape, come
// out as the file stored them; a connection limited to its database in memory changes no file.
#include "DbFixture.h"

#include "platform/db/StoredRows.h"

using namespace dbtest;

namespace {

class StoredRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        source = engine.create(dir.filePath(QStringLiteral("a.mdb")), {peopleTable(), ordersTable()});
        target = engine.create(dir.filePath(QStringLiteral("b.mdb")), {peopleTable(), ordersTable()});
        // Values a form or an import may leave: text in a number field, a whole number in a
        // decimal one, a blob, Null, text beyond ASCII, a flag stored as -1; and a gap in the ids.
        const QString insert = QStringLiteral("INSERT INTO People (ID, NAME, CITY, SCORE, ACTIVE) VALUES (?, ?, ?, ?, ?)");
        source->execute(insert, {qlonglong(1), QStringLiteral("Able"), QStringLiteral("Boston"), 1.25, qlonglong(-1)});
        source->execute(insert, {qlonglong(2), QStringLiteral("gone"), QVariant(), 0.0, qlonglong(0)});
        source->execute(insert, {qlonglong(3), QStringLiteral("Çarter ünicode"), QVariant(), QStringLiteral("lots"), qlonglong(0)});
        source->execute(insert, {qlonglong(4), QByteArray("\x00\xff", 2), QStringLiteral("Denver"), qlonglong(7), QVariant()});
        source->execute(QStringLiteral("DELETE FROM People WHERE ID = 2"));
    }

    QTemporaryDir dir;
    db::Engine engine;
    db::Database *source = nullptr;
    db::Database *target = nullptr;
};

} // namespace

TEST_F(StoredRowsTest, RowsGoThroughADatabaseInMemoryAndBackAsStored)
{
    const db::StoredRows taken = db::readStoredRows(*source, QStringLiteral("people"));
    ASSERT_EQ(taken.rows.size(), 3u);

    db::Engine worker;
    db::Database *memory = worker.openInMemory(db::shapeOf(*source));
    db::insertStoredRows(*memory, QStringLiteral("People"), taken, true);
    const db::StoredRows copied = db::readStoredRows(*memory, QStringLiteral("People"));
    EXPECT_EQ(copied.columns, taken.columns);
    ASSERT_EQ(copied.rows.size(), taken.rows.size());
    for (size_t r = 0; r < taken.rows.size(); ++r) {
        EXPECT_EQ(copied.rows[r].rowid, taken.rows[r].rowid);
        EXPECT_EQ(copied.rows[r].values, taken.rows[r].values) << "row " << r;
    }
    // The copy keeps the table's other names and its indexes, as the file registers them.
    auto rs = memory->openTable(QStringLiteral("People_alias"));
    rs->setIndex(QStringLiteral("name"));
    rs->seek(QStringLiteral("="), {QStringLiteral("Able")});
    EXPECT_FALSE(rs->noMatch());
    rs.reset();

    // Written again, under the ids the target gives them, in their order: a new row takes the
    // id after the last, whatever it held before; every value has its storage class and bytes.
    db::insertStoredRows(*target, QStringLiteral("People"), copied, false);
    QStringList expected = storedRows(source->path(), "People");
    ASSERT_EQ(expected.size(), 3);
    for (int r = 0; r < expected.size(); ++r) { // the row id, and the key column that names it
        QStringList cells = expected[r].split(QLatin1Char('|'));
        cells[0] = cells[1] = QStringLiteral("1:%1").arg(r + 1);
        expected[r] = cells.join(QLatin1Char('|'));
    }
    engine.closeAll();
    EXPECT_EQ(storedRows(dir.filePath(QStringLiteral("b.mdb")), "People"), expected);
}

TEST_F(StoredRowsTest, AConnectionLimitedToItsDatabaseInMemoryChangesNoFile)
{
    const QByteArray before = fileBytes(target->path());
    db::Engine worker;
    db::Database *memory = worker.openInMemory(db::shapeOf(*target));
    db::Database *file = worker.open(target->path());
    worker.refuseChangesOutside(*memory);

    memory->execute(QStringLiteral("INSERT INTO Orders (ID, ITEM, QTY) VALUES (1, 'bolt', 3)"));
    EXPECT_EQ(db::readStoredRows(*memory, QStringLiteral("Orders")).rows.size(), 1u);
    for (const char *change : {"INSERT INTO Orders (ID, ITEM, QTY) VALUES (1, 'bolt', 3)", "DELETE FROM People",
                               "UPDATE People SET NAME = 'x'"})
        EXPECT_NE(errorNumber([&] { file->execute(QString::fromLatin1(change)); }), 0) << change;
    EXPECT_EQ(db::readStoredRows(*file, QStringLiteral("Orders")).rows.size(), 0u); // reading is allowed
    worker.closeAll();
    EXPECT_EQ(fileBytes(target->path()), before);
}

TEST_F(StoredRowsTest, RowsReadWithTheirDifferencesMarkedAreWrittenAsStored)
{
    // Rows that repeat most of the row before, and values that differ from it only in their
    // storage class (text or blob, Null or empty text).
    const QString insert = QStringLiteral("INSERT INTO People (ID, NAME, CITY, SCORE, ACTIVE) VALUES (?, ?, ?, ?, ?)");
    const QVariantList rows[] = {
        {qlonglong(5), QStringLiteral("Able"), QStringLiteral("Boston"), 1.25, qlonglong(-1)},
        {qlonglong(6), QStringLiteral("Able"), QStringLiteral("Boston"), 1.25, qlonglong(-1)},
        {qlonglong(7), QStringLiteral("Able"), QStringLiteral("Boston"), QStringLiteral("lots"), qlonglong(-1)},
        {qlonglong(8), QStringLiteral("Able"), QByteArray("Boston"), 1.25, qlonglong(-1)},
        {qlonglong(9), QStringLiteral("Able"), QVariant(), 1.25, qlonglong(0)},
        {qlonglong(10), QStringLiteral("Able"), QStringLiteral(""), 1.25, qlonglong(0)},
    };
    for (const QVariantList &r : rows)
        source->execute(insert, r);

    db::StoredRowsReader reader(*source, QStringLiteral("People"));
    const db::StoredRows taken = reader.readMarkingDifferences();
    ASSERT_EQ(taken.rows.size(), 9u);
    const int id = int(taken.columns.indexOf(QStringLiteral("ID")));
    const int city = int(taken.columns.indexOf(QStringLiteral("CITY")));
    const int score = int(taken.columns.indexOf(QStringLiteral("SCORE")));
    const int active = int(taken.columns.indexOf(QStringLiteral("ACTIVE")));
    EXPECT_TRUE(taken.rows[0].differs.empty());
    EXPECT_EQ(taken.rows[4].differs, std::vector<int>{id}); // the row with ID 6 repeats the one before
    EXPECT_EQ(taken.rows[5].differs, (std::vector<int>{id, score}));
    EXPECT_EQ(taken.rows[6].differs, (std::vector<int>{id, city, score}));
    EXPECT_EQ(taken.rows[7].differs, (std::vector<int>{id, city, active}));
    EXPECT_EQ(taken.rows[8].differs, (std::vector<int>{id, city}));

    // Written in two parts with one writer, and between them a row by another writer of the same
    // statement, whose values the first one's next row must not inherit.
    db::StoredRowsWriter writer(*target, QStringLiteral("People"), false);
    db::StoredRows first = taken, rest = taken, between = db::readStoredRows(*source, QStringLiteral("People"));
    first.rows.resize(5);
    rest.rows.erase(rest.rows.begin(), rest.rows.begin() + 5);
    between.rows = {between.rows[2]}; // the row with ID 4 (a blob for a name, no flag) as ID 99
    between.rows[0].values[size_t(id)].integer = 99;
    writer.insert(first);
    db::StoredRowsWriter(*target, QStringLiteral("People"), false).insert(between);
    writer.insert(rest);

    // As SQLite stores them, less the row id and the key naming it (the target gives its own).
    const auto values = [](QStringList lines) {
        for (QString &line : lines)
            line = line.section(QLatin1Char('|'), 2);
        return lines;
    };
    const QStringList stored = values(storedRows(source->path(), "People"));
    QString moved = stored[2];
    ASSERT_TRUE(moved.startsWith(QStringLiteral("1:4|")));
    moved.replace(0, 3, QStringLiteral("1:99"));
    const QStringList expected = stored.mid(0, 5) + QStringList{moved} + stored.mid(5);
    engine.closeAll();
    EXPECT_EQ(values(storedRows(dir.filePath(QStringLiteral("b.mdb")), "People")), expected);
}
