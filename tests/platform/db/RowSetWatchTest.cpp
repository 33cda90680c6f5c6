// A watched set (the lines of one order) asked whether it is still what was read, after writes of
// this connection (followed, also when rolled back) and of another program (a connection of its
// own), which count as changes however few rows they leave.
#include "DbFixture.h"

#include "platform/db/RowSetWatch.h"

using namespace dbtest;

namespace {

// A file of order lines (quantities real) holding the rows `inserts` adds, and the other program
// that writes it beside this one.
struct LinesFile {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *d = nullptr;

    explicit LinesFile(const char *inserts)
    {
        d = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {orderLinesTable(db::FieldType::Double)});
        runStatements(*d, inserts);
    }
    void otherProgram(const char *sql)
    {
        engine.endReads(); // as the program does whenever it waits for its user
        db::Engine other;
        runStatements(*other.open(d->path()), sql);
    }
};

} // namespace

// Order 1 holds the lines a, b, c and order 2 the line x; order 1 is watched, read by the watch
// or taken from a form's recordset of the order's lines. Then this connection writes (`here`: committed, or inside a transaction rolled back, or in a savepoint
// rolled back inside a committed transaction) and another program writes (`other`).
TEST(RowSetWatch, UnchangedOnlyWhenNoOtherProgramChangedTheSet)
{
    enum class Here { Committed, RolledBack, SavepointRolledBack };
    struct Case {
        const char *title;
        const char *here; // this connection's writes
        Here how;
        const char *other; // the other program's writes, after this connection's
        bool unchanged;
    };
    const Case cases[] = {
        {"nothing written", "", Here::Committed, "", true},
        {"another order changed", "", Here::Committed, "UPDATE Lines SET QTY = 99 WHERE ORDER_ID = 2", true},
        {"one value changed, the count kept", "", Here::Committed, "UPDATE Lines SET QTY = 21 WHERE ITEM = 'b'", false},
        {"a whole number stored as a real", "", Here::Committed, "UPDATE Lines SET QTY = 20.0 WHERE ITEM = 'b'", true},
        {"one deleted and one added, the count kept", "", Here::Committed,
         "DELETE FROM Lines WHERE ITEM = 'b'; INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 4, 'd', 40)",
         false},
        {"a line added", "", Here::Committed, "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 4, 'd', 40)",
         false},
        {"a line moved in from another order", "", Here::Committed, "UPDATE Lines SET ORDER_ID = 1 WHERE ITEM = 'x'",
         false},
        {"a line deleted", "", Here::Committed, "DELETE FROM Lines WHERE ITEM = 'c'", false},
        {"written here", "UPDATE Lines SET QTY = 11 WHERE ITEM = 'a'; DELETE FROM Lines WHERE ITEM = 'c'; "
                         "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 4, 'd', 40)",
         Here::Committed, "", true},
        {"written here, then the same line by the other", "UPDATE Lines SET QTY = 11 WHERE ITEM = 'a'",
         Here::Committed, "UPDATE Lines SET QTY = 12 WHERE ITEM = 'a'", false},
        // Its write found the other program's values: the line is not what was shown.
        {"written by the other, then here", "", Here::Committed, "", false},
        {"written here and rolled back", "UPDATE Lines SET QTY = 11 WHERE ITEM = 'a'; DELETE FROM Lines WHERE "
                                         "ITEM = 'c'; INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 4, 'd', 40)",
         Here::RolledBack, "", true},
        {"written here in a savepoint rolled back",
         "UPDATE Lines SET QTY = 11 WHERE ITEM = 'a'; INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 4, 'd', 40)",
         Here::SavepointRolledBack, "", true},
        {"written here and rolled back, then changed by the other", "UPDATE Lines SET QTY = 11 WHERE ITEM = 'a'",
         Here::RolledBack, "UPDATE Lines SET QTY = 11 WHERE ITEM = 'a'", false},
    };
    for (const bool fromRecordset : {false, true})
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        SCOPED_TRACE(fromRecordset ? "taken from a recordset" : "read by the watch");
        LinesFile f("INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 1, 'a', 10);"
                    "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 2, 'b', 20);"
                    "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 3, 'c', 30);"
                    "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (2, 1, 'x', 5)");
        db::Engine &engine = f.engine;
        db::Database *d = f.d;
        auto shown = d->openDynaset(QStringLiteral("SELECT * FROM Lines WHERE ORDER_ID = 1"));
        const auto watched = fromRecordset
            ? std::make_unique<db::RowSetWatch>(*d, *shown, QStringLiteral("Lines"), QStringLiteral("ORDER_ID"), qlonglong(1))
            : std::make_unique<db::RowSetWatch>(*d, QStringLiteral("Lines"), QStringLiteral("ORDER_ID"), qlonglong(1));
        db::RowSetWatch &watch = *watched;
        if (QByteArray(c.title) == "written by the other, then here") {
            f.otherProgram("UPDATE Lines SET QTY = 12 WHERE ITEM = 'a'");
            runStatements(*d, "UPDATE Lines SET ITEM = 'A' WHERE ITEM = 'a'");
        }
        switch (c.how) {
        case Here::Committed:
            runStatements(*d, c.here);
            break;
        case Here::RolledBack: {
            db::Transaction tx(engine);
            runStatements(*d, c.here);
        } break;
        case Here::SavepointRolledBack: {
            db::Transaction tx(engine);
            runStatements(*d, "UPDATE Lines SET QTY = 25 WHERE ITEM = 'b'");
            {
                db::Transaction inner(engine);
                runStatements(*d, c.here);
            }
            tx.commit();
        } break;
        }
        f.otherProgram(c.other);

        db::Transaction tx(engine);
        EXPECT_EQ(watch.unchanged(), c.unchanged);
    }
}

// A row is known by its key alone: the same values under another key (a file numbered elsewhere
// restored under this one, or a line deleted and added again as it was) are another record.
TEST(RowSetWatch, RecordsUnderOtherRowKeysAreOtherRecords)
{
    const char *const others[] = {
        "UPDATE Lines SET _rowkey = _rowkey + 100",
        "DELETE FROM Lines WHERE ITEM = 'b'; INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 2, 'b', 20)",
        // Two lines exchanging every value: each record stands whole under the other's key.
        "UPDATE Lines SET LINE = 9, ITEM = 'z' WHERE ITEM = 'a'; UPDATE Lines SET LINE = 1, ITEM = 'a', QTY = 10 "
        "WHERE ITEM = 'b'; UPDATE Lines SET LINE = 2, ITEM = 'b', QTY = 20 WHERE ITEM = 'z'",
    };
    for (const char *other : others) {
        SCOPED_TRACE(other);
        LinesFile f("INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 1, 'a', 10);"
                    "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 2, 'b', 20);"
                    "INSERT INTO Lines (ORDER_ID, LINE, ITEM) VALUES (1, 3, NULL)");
        db::RowSetWatch watch(*f.d, QStringLiteral("Lines"), QStringLiteral("ORDER_ID"), qlonglong(1));
        f.otherProgram(other);
        db::Transaction tx(f.engine);
        EXPECT_FALSE(watch.unchanged());
    }
}

// Order 1 of lines holding stored values of every kind, shown by a form's recordset of `columns`.
struct OrderShown : LinesFile {
    std::unique_ptr<db::Recordset> shown;

    explicit OrderShown(const char *columns = "*")
        : LinesFile("INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 1, 'Äthylbenzol', 10.5);"
                    "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 2, CAST(X'41FF42' AS TEXT), 20.0);"
                    "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 3, X'0001', NULL);"
                    "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (1, 9007199254740993, '', -0.0);"
                    "INSERT INTO Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (2, 1, 'x', 5)")
    {
        shown = d->openDynaset(QStringLiteral("SELECT %1 FROM Lines WHERE ORDER_ID = 1").arg(QLatin1String(columns)));
    }
    std::unique_ptr<db::RowSetWatch> watch()
    {
        return std::make_unique<db::RowSetWatch>(*d, *shown, QStringLiteral("Lines"), QStringLiteral("ORDER_ID"),
                                                 qlonglong(1));
    }
    bool unchanged(db::RowSetWatch &watch)
    {
        engine.endReads();
        db::Transaction tx(engine);
        return watch.unchanged();
    }
};

// Taken from a recordset, the set is the rows as the recordset read them, whatever another
// program did after: the user saw those. Stored values of every kind read back as the same.
TEST(RowSetWatch, TakenFromARecordsetIsTheSetAsItWasRead)
{
    {
        SCOPED_TRACE("nothing written: malformed UTF-8, non-ASCII text, a blob, NULL, -0.0, a large integer");
        OrderShown o;
        const auto watch = o.watch();
        EXPECT_TRUE(o.unchanged(*watch));
        // The recordset's own edit is this connection's write; the rows taken stay as read.
        o.shown->moveFirst();
        o.shown->edit();
        o.shown->setValue(QStringLiteral("QTY"), 11.0);
        o.shown->update();
        EXPECT_TRUE(o.unchanged(*watch));
        o.otherProgram("UPDATE Lines SET QTY = 3 WHERE LINE = 3");
        EXPECT_FALSE(o.unchanged(*watch));
    }
    {
        SCOPED_TRACE("another program's change after the read, before the watch was made");
        OrderShown o;
        o.otherProgram("UPDATE Lines SET QTY = 12 WHERE LINE = 1");
        EXPECT_FALSE(o.unchanged(*o.watch()));
    }
    {
        SCOPED_TRACE("the recordset shows another program's change before the watch is asked");
        OrderShown o;
        const auto watch = o.watch();
        o.otherProgram("UPDATE Lines SET QTY = 12 WHERE LINE = 1");
        o.shown->moveLast();
        o.shown->moveFirst();
        ASSERT_EQ(o.shown->value(QStringLiteral("QTY")).toDouble(), 12.0);
        EXPECT_FALSE(o.unchanged(*watch));
    }
    {
        SCOPED_TRACE("a recordset without every column: the set is read, an unread column watched");
        OrderShown o("ORDER_ID, ITEM");
        const auto watch = o.watch();
        EXPECT_TRUE(o.unchanged(*watch));
        o.otherProgram("UPDATE Lines SET QTY = 12 WHERE LINE = 1");
        EXPECT_FALSE(o.unchanged(*watch));
    }
}
