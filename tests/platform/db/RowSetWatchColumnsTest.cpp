// A set watched only as far as some of its columns go (the lines of one order, by quantity): another
// program's change to the other columns of its rows is no change; to a watched column, or to the
// rows of the set, it is. This connection's writes are followed as for a whole-row watch.
#include "DbFixture.h"

#include "platform/db/RowSetWatch.h"

using namespace dbtest;

TEST(RowSetWatchColumns, OnlyTheWatchedColumnsCount)
{
    struct Case {
        const char *title;
        const char *before; // this connection's writes, after another program's `first`
        const char *first;  // another program's writes before this connection's
        const char *other;  // another program's writes after them
        bool unchanged;
    };
    const Case cases[] = {
        {"nothing written", "", "", "", true},
        {"another column changed", "", "", "UPDATE Lines SET ITEM = 'B' WHERE ITEM = 'b'", true},
        {"the lines numbered anew", "", "", "UPDATE Lines SET LINE = LINE + 10 WHERE ORDER_ID = 1", true},
        {"a quantity changed", "", "", "UPDATE Lines SET QTY = 21 WHERE ITEM = 'b'", false},
        {"a line added", "", "", "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 4, 'd', 0)", false},
        {"a line deleted", "", "", "DELETE FROM Lines WHERE ITEM = 'c'", false},
        // Each quantity stands once under the other line's key: still two changed lines.
        {"two lines' quantities exchanged", "", "",
         "UPDATE Lines SET QTY = 20 WHERE ITEM = 'a'; UPDATE Lines SET QTY = 10 WHERE ITEM = 'b'", false},
        {"a quantity written here", "UPDATE Lines SET QTY = 11 WHERE ITEM = 'a'", "", "", true},
        {"a quantity changed, then another column written here", "UPDATE Lines SET ITEM = 'A' WHERE ITEM = 'a'",
         "UPDATE Lines SET QTY = 12 WHERE ITEM = 'a'", "", false},
        {"another column changed, then written here", "UPDATE Lines SET QTY = 11 WHERE ITEM = 'a'",
         "UPDATE Lines SET LINE = 7 WHERE ITEM = 'a'", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir dir;
        db::Engine engine;
        db::Database *d = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {orderLinesTable(db::FieldType::Double)});
        runStatements(*d, "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 1, 'a', 10);"
                          "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 2, 'b', 20);"
                          "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 3, 'c', 30)");
        const auto otherProgram = [&](const char *sql) {
            engine.endReads(); // as the program does whenever it waits for its user
            db::Engine other;
            runStatements(*other.open(d->path()), sql);
        };
        db::RowSetWatch watch(*d, QStringLiteral("Lines"), QStringLiteral("ORDER_ID"), qlonglong(1),
                              {QStringLiteral("QTY")});
        otherProgram(c.first);
        runStatements(*d, c.before);
        otherProgram(c.other);
        db::Transaction tx(engine);
        EXPECT_EQ(watch.unchanged(), c.unchanged);
    }
}

TEST(RowSetWatchColumns, AColumnTheTableLacksIsRefused)
{
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *d = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {orderLinesTable()});
    try {
        db::RowSetWatch watch(*d, QStringLiteral("Lines"), QStringLiteral("ORDER_ID"), qlonglong(1),
                              {QStringLiteral("QTY"), QStringLiteral("PRICE")});
        ADD_FAILURE() << "a watch over a column the table lacks";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrItemNotFound);
    }
}
