// A watched row looked for again after another program (a connection of its own) wrote the table:
// whether its row key still holds it, holds it changed or under new numbers, or holds nothing.
#include "DbFixture.h"

#include "platform/db/RowWatch.h"

using namespace dbtest;

// Order 1 holds the lines a, b, c; line 3 (c, the last row of the file) is watched. Another
// program then writes; what locate() says of it.
TEST(RowWatch, ARecordStandingUnderNewNumbersIsChangedNotGone)
{
    struct Case {
        const char *title;
        const char *sql; // the other program's writes
        db::RowWatch::Found found;
    };
    const Case cases[] = {
        {"nothing written", "", db::RowWatch::Found::Here},
        {"another line changed", "UPDATE Lines SET QTY = 99 WHERE LINE = 1", db::RowWatch::Found::Here},
        {"its quantity changed", "UPDATE Lines SET QTY = 99 WHERE LINE = 3", db::RowWatch::Found::Changed},
        // Line 1 deleted and the others numbered anew: c is line 2, and no line is 3.
        {"renumbered", "DELETE FROM Lines WHERE LINE = 1; UPDATE Lines SET LINE = LINE - 1",
         db::RowWatch::Found::Changed},
        // The same, then a new line 3: another record holds its number.
        {"renumbered, its number taken",
         "DELETE FROM Lines WHERE LINE = 1; UPDATE Lines SET LINE = LINE - 1; "
         "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 3, 'd', 40)",
         db::RowWatch::Found::Changed},
        {"deleted", "DELETE FROM Lines WHERE LINE = 3", db::RowWatch::Found::Gone},
        // A row added after the delete takes a row key of its own: c is gone.
        {"deleted, a row added after",
         "DELETE FROM Lines WHERE LINE = 3; INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (2, 1, 'z', 5)",
         db::RowWatch::Found::Gone},
        // The same with a line of another order that differs from c only in numbers.
        {"deleted, the same item added to another order after",
         "DELETE FROM Lines WHERE LINE = 3; INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (2, 3, 'c', 30)",
         db::RowWatch::Found::Gone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        db::Engine engine;
        db::Database *d = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {orderLinesTable()});
        d->execute(QStringLiteral("INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 1, 'a', 10)"));
        d->execute(QStringLiteral("INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 2, 'b', 20)"));
        d->execute(QStringLiteral("INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 3, 'c', 30)"));
        const auto keyOf = [&d](const QString &where) {
            auto rs = d->openDynaset(QStringLiteral("SELECT _rowkey FROM Lines WHERE ") + where);
            return rs->eof() ? qlonglong(-1) : rs->value(0).toLongLong();
        };
        const qlonglong key = keyOf(QStringLiteral("LINE = 3"));
        db::RowWatch watch(*d, QStringLiteral("Lines"), key);

        engine.endReads(); // as the program does whenever it waits for its user
        {
            db::Engine otherProgram;
            runStatements(*otherProgram.open(d->path()), c.sql);
        }
        if (QByteArray(c.title).contains("added after")) {
            ASSERT_GT(keyOf(QStringLiteral("ORDER_ID = 2")), key) << "the new row took the freed key";
        }
        db::Transaction tx(engine);
        EXPECT_EQ(watch.locate(), c.found);
        EXPECT_EQ(watch.key(), key);
        EXPECT_EQ(watch.value(QStringLiteral("ITEM")).toString(), QStringLiteral("c"));
    }
}

// Another program puts a file in place (a restore) holding the same lines: the watched line b is
// its row key, whatever row holds b's values now. A file numbered elsewhere, where b's key holds
// a, gives b changed; one where no row has b's key, b gone; the file's own rows under their own
// keys, b as it was.
TEST(RowWatch, ARestoredFileHoldsTheRecordOnlyUnderItsOwnRowKey)
{
    struct Case {
        const char *title;
        const char *sql; // the other program's writes
        db::RowWatch::Found found;
    };
    const Case cases[] = {
        {"numbered elsewhere: its key holds another line",
         "UPDATE Lines SET _rowkey = _rowkey + 100; UPDATE Lines SET _rowkey = _rowkey - 99", db::RowWatch::Found::Changed},
        {"numbered elsewhere: no line under its key", "UPDATE Lines SET _rowkey = _rowkey + 100",
         db::RowWatch::Found::Gone},
        {"its keys kept", "UPDATE Lines SET _rowkey = _rowkey + 100; UPDATE Lines SET _rowkey = _rowkey - 100",
         db::RowWatch::Found::Here},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        db::Engine engine;
        db::Database *d = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {orderLinesTable()});
        runStatements(*d, "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 1, 'a', 10); "
                          "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 2, 'b', 20)");
        const auto keyOf = [&d](const char *item) {
            return d->openDynaset(QStringLiteral("SELECT _rowkey FROM Lines WHERE ITEM = ?"), {QString::fromLatin1(item)})
                ->value(0)
                .toLongLong();
        };
        const qlonglong b = keyOf("b");
        ASSERT_EQ(keyOf("a"), b - 1);
        db::RowWatch watch(*d, QStringLiteral("Lines"), b);
        engine.endReads();
        {
            db::Engine otherProgram;
            runStatements(*otherProgram.open(d->path()), c.sql);
        }
        db::Transaction tx(engine);
        EXPECT_EQ(watch.locate(), c.found);
        EXPECT_EQ(watch.key(), b);
        EXPECT_EQ(watch.value(QStringLiteral("ITEM")).toString(), QStringLiteral("b"));
    }
}
