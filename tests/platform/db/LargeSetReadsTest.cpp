// The rows of one record read whole (to undo a form's writes, to watch a numbered set, to copy
// them), however many, with SQLite's temporary folder full: the reads need no temporary file,
// and give the rows in row key order.
#include "CompactionDisks.h"
#include "DbFixture.h"

#include "platform/db/DbInternal.h"
#include "platform/db/RowSetWatch.h"
#include "platform/db/StoredRows.h"
#include "tests/support/SmallDisk.h"

using namespace dbtest;

TEST(LargeSetReads, ARecordsRowsAreReadInKeyOrderWithTheTemporaryFolderFull)
{
    oxtest::SmallDisk temp(0, 64 << 10);
    if (!temp.mounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    // Past what SQLite sorts in memory: a sort of the set's keys alone would go to a temporary file.
    const int n = 100000;
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *d = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {orderLinesTable()});
    // Order 1's lines numbered backwards, so that the index on (ORDER_ID, LINE) finds them against
    // the order of their keys; order 2 between them in the file.
    engine.impl()->conn->exec(QStringLiteral("INSERT INTO %1.Lines (ORDER_ID, LINE, ITEM, QTY) VALUES (2, 1, 'nut', 1)")
                                  .arg(db::detail::quoteId(d->alias())));
    engine.impl()->conn->exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                                             "INSERT INTO %2.Lines (ORDER_ID, LINE, ITEM, QTY) SELECT 1, %1 + 1 - i, 'bolt', "
                                             "i / 1000 FROM k")
                                  .arg(n)
                                  .arg(db::detail::quoteId(d->alias())));

    SqliteTempFolder sqliteTemp(temp.folder());
    temp.whenFull([&] {
        try {
            db::Transaction tx(engine);
            db::RowSetWatch watch(*d, QStringLiteral("Lines"), QStringList{QStringLiteral("ORDER_ID")}, QVariantList{1});
            EXPECT_TRUE(watch.unchanged());

            db::StoredRowsReader reader(*d, QStringLiteral("Lines"), QStringLiteral("ORDER_ID"));
            const db::StoredRows rows = reader.readMarkingDifferences(1);
            ASSERT_EQ(rows.rows.size(), size_t(n));
            const int line = int(rows.columns.indexOf(QStringLiteral("LINE")));
            const int qty = int(rows.columns.indexOf(QStringLiteral("QTY")));
            for (int i = 0; i < n; ++i) {
                const db::StoredRow &row = rows.rows[size_t(i)];
                ASSERT_EQ(row.values[size_t(line)].integer, n - i) << i; // as added: in key order
                if (i > 0) {
                    ASSERT_LT(rows.rows[size_t(i - 1)].rowid, row.rowid);
                    // What differs from the row before it in that order: the line, and the
                    // quantity where it steps.
                    std::vector<int> differs{line};
                    if ((i + 1) % 1000 == 0)
                        differs.push_back(qty);
                    std::sort(differs.begin(), differs.end());
                    ASSERT_EQ(row.differs, differs) << i;
                }
            }
            tx.commit();
        } catch (const db::DbError &e) {
            ADD_FAILURE() << e.number() << ": " << e.description().toStdString();
        }
    });
}
