// The row writer adds the rows a table recordset's addNew / setValue / update would add.
#include "DbFixture.h"

#include "platform/db/RowWriter.h"

using namespace dbtest;

namespace {

const QStringList kFields = {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("CITY"),
                             QStringLiteral("SCORE"), QStringLiteral("ACTIVE")};

class RowWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        viaRecordset = engine.create(dir.filePath(QStringLiteral("a.mdb")), {peopleTable()});
        viaWriter = engine.create(dir.filePath(QStringLiteral("b.mdb")), {peopleTable()});
    }

    QTemporaryDir dir;
    db::Engine engine;
    db::Database *viaRecordset = nullptr;
    db::Database *viaWriter = nullptr;
};

// Each row: the values of kFields, an invalid QVariant for a field not set (its default applies).
struct Row {
    QVariantList values;
};

TEST_F(RowWriterTest, RowsMatchTheRecordsetsOnesValueForValue)
{
    const QVariant unset;
    const Row rows[] = {
        {{qlonglong(1), QStringLiteral("Able"), QStringLiteral("Boston"), 1.25, db::yesNo(true)}},
        // conversions: text to a number, a half to even, a flag from a bool, a number to text
        {{QStringLiteral(" 12 "), 42.0, QStringLiteral("Denver"), QStringLiteral("3.5"), true}},
        {{2.5, QStringLiteral("Baker"), QVariant(QMetaType(QMetaType::QString)), qlonglong(7), qlonglong(0)}},
        // fields left out keep the table's defaults; Null is stored as Null
        {{qlonglong(4), QStringLiteral("Çarter ünicode"), unset, unset, unset}},
        {{unset, unset, unset, unset, unset}},
    };
    auto rs = viaRecordset->openTable(QStringLiteral("People"));
    db::RowWriter writer(*viaWriter, QStringLiteral("people"), kFields);
    ASSERT_EQ(writer.fieldCount(), kFields.size());
    for (const Row &row : rows) {
        rs->addNew();
        for (int i = 0; i < kFields.size(); ++i) {
            if (row.values[i].isValid()) {
                rs->setValue(kFields[i], row.values[i]);
                writer.set(i, row.values[i]);
            } else {
                writer.unset(i);
            }
        }
        rs->update();
        EXPECT_EQ(writer.add(), rs->lastModified());
    }
    const QStringList expected = storedRows(viaRecordset->path(), "People");
    ASSERT_EQ(expected.size(), int(std::size(rows)));
    EXPECT_EQ(storedRows(viaWriter->path(), "People"), expected);

    // Numbers set without a QVariant are stored as set() stores them.
    rs->addNew();
    rs->setValue(QStringLiteral("SCORE"), 0.1);
    rs->setValue(QStringLiteral("ID"), 9.5); // a Long field rounds
    rs->update();
    for (int i = 0; i < kFields.size(); ++i)
        writer.unset(i);
    writer.setNumber(3, 0.1);
    writer.setNumber(0, 9.5);
    writer.add();
    EXPECT_EQ(storedRows(viaWriter->path(), "People"), storedRows(viaRecordset->path(), "People"));
}

// Writers keep their values bound between rows: two writers and a recordset that add rows of
// the same fields share one statement, and each row must still hold its own writer's values.
TEST_F(RowWriterTest, InterleavedWritersOfTheSameFieldsKeepTheirOwnValues)
{
    auto expected = viaRecordset->openTable(QStringLiteral("People"));
    auto sameFile = viaWriter->openTable(QStringLiteral("People"));
    db::RowWriter first(*viaWriter, QStringLiteral("People"), kFields);
    db::RowWriter second(*viaWriter, QStringLiteral("People"), kFields);
    const QVariantList base1 = {qlonglong(0), QStringLiteral("Able"), QStringLiteral("Boston"), 1.5, db::yesNo(true)};
    const QVariantList base2 = {qlonglong(0), QStringLiteral("Baker"), QStringLiteral("Denver"), 2.5, db::yesNo(false)};
    for (int i = 0; i < kFields.size(); ++i) {
        first.set(i, base1[i]);
        second.set(i, base2[i]);
    }
    auto addExpected = [&](const QVariantList &values) {
        expected->addNew();
        for (int i = 0; i < kFields.size(); ++i)
            expected->setValue(kFields[i], values[i]);
        expected->update();
    };
    qlonglong id = 0;
    auto add = [&](db::RowWriter &w, QVariantList values) {
        values[0] = ++id; // a unique key for every row; the other cells as last set
        w.set(0, values[0]);
        w.add();
        addExpected(values);
    };
    add(first, base1);
    add(second, base2);
    add(first, base1);
    // the recordset writes the same fields through the same statement
    const QVariantList other = {qlonglong(100), QStringLiteral("Other"), QStringLiteral("Elsewhere"), 9.0, db::yesNo(false)};
    sameFile->addNew();
    for (int i = 0; i < kFields.size(); ++i)
        sameFile->setValue(kFields[i], other[i]);
    sameFile->update();
    addExpected(other);
    add(first, base1);
    QVariantList changed = base2;
    changed[2] = QStringLiteral("Chicago");
    second.set(2, changed[2]);
    add(second, changed);
    // a failed insert leaves the writer's values as set
    first.set(0, qlonglong(1));
    EXPECT_EQ(errorNumber([&] { first.add(); }), db::ErrDuplicateKey);
    add(first, base1);
    // a field left out, then set again to the value it had
    second.unset(1);
    QVariantList noName = changed;
    noName[1] = QVariant();
    add(second, noName);
    second.set(1, changed[1]);
    add(second, changed);
    EXPECT_EQ(storedRows(viaWriter->path(), "People"), storedRows(viaRecordset->path(), "People"));
}

TEST_F(RowWriterTest, BadValuesAndFailedInsertsRaiseAsTheRecordsetDoes)
{
    auto rs = viaRecordset->openTable(QStringLiteral("People"));
    db::RowWriter writer(*viaWriter, QStringLiteral("People"), kFields);
    rs->addNew();
    struct Case {
        int field;
        QVariant value;
        int number;
    };
    const Case cases[] = {
        {3, QStringLiteral("not a number"), db::ErrTypeMismatch},
        {0, QStringLiteral("1e20"), 6}, // overflow of a Long
        {4, QStringLiteral("maybe"), db::ErrTypeMismatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(errorNumber([&] { writer.set(c.field, c.value); }), c.number);
        EXPECT_EQ(errorNumber([&] { rs->setValue(kFields[c.field], c.value); }), c.number);
    }
    try {
        writer.set(3, QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("SCORE"))) << e.description().toStdString();
    }
    EXPECT_EQ(errorNumber([&] { writer.set(kFields.size(), 1.0); }), db::ErrItemNotFound);
    EXPECT_EQ(errorNumber([&] { db::RowWriter(*viaWriter, QStringLiteral("People"), {QStringLiteral("NOPE")}); }),
              db::ErrItemNotFound);
    EXPECT_EQ(errorNumber([&] { db::RowWriter(*viaWriter, QStringLiteral("Nobody"), kFields); }), db::ErrObjectNotFound);

    // The "ID" index is unique: a second row with the same key fails and adds nothing,
    // and the writer goes on with the next row.
    writer.set(0, qlonglong(1));
    writer.set(1, QStringLiteral("first"));
    writer.add();
    EXPECT_EQ(errorNumber([&] { writer.add(); }), db::ErrDuplicateKey);
    writer.set(0, qlonglong(2));
    writer.add();
    EXPECT_EQ(storedRows(viaWriter->path(), "People").size(), 2);

    engine.close(viaWriter);
    EXPECT_NE(errorNumber([&] { writer.add(); }), 0);
}

} // namespace
