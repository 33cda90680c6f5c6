// The emission writers set fields by name through positions found once: a position must never
// outlive the recordset it was found in, even when another one takes its place in memory.
#include "emission/common/RowFields.h"
#include "tests/platform/db/DbFixture.h"

using namespace dbtest;

namespace {

// A number field A and a text field B, in the order given.
db::TableSchema twoFields(const QString &name, bool aFirst)
{
    db::TableSchema t;
    t.name = name;
    const db::ColumnSchema a = col(QStringLiteral("A"), db::FieldType::Double);
    const db::ColumnSchema b = col(QStringLiteral("B"), db::FieldType::Text, 20);
    t.columns = aFirst ? std::vector<db::ColumnSchema>{a, b} : std::vector<db::ColumnSchema>{b, a};
    return t;
}

TEST(RowFields, PositionsFollowEachRecordset)
{
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *db = engine.create(dir.filePath(QStringLiteral("f.mdb")),
                                     {twoFields(QStringLiteral("AB"), true), twoFields(QStringLiteral("BA"), false)});
    // Recordsets opened and closed in turn often reuse one address.
    for (int i = 0; i < 20; ++i) {
        const QString table = i % 2 ? QStringLiteral("BA") : QStringLiteral("AB");
        SCOPED_TRACE(table.toStdString());
        auto rs = db->openTable(table);
        emission::RowFields row(*rs);
        rs->addNew();
        row.number("A", i);
        row.set("b", QStringLiteral("t%1").arg(i));
        rs->update();
        rs->moveLast();
        EXPECT_EQ(rs->value(QStringLiteral("A")).toDouble(), i);
        EXPECT_EQ(row.value("B").toString(), QStringLiteral("t%1").arg(i));
        EXPECT_EQ(errorNumber([&] { row.set("C", 1); }), db::ErrItemNotFound);
    }
}

} // namespace
