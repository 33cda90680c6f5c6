// The row writer adds the rows a table recordset's addNew / setValue / update would add.
#include "DbFixture.h"

#include "platform/db/RowWriter.h"

#include <sqlite3.h>

using namespace dbtest;

namespace {

const QStringList kFields = {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("CITY"),
                             QStringLiteral("SCORE"), QStringLiteral("ACTIVE")};

// The rows of a table as the file stores them: key, then each column's storage class and value.
QStringList storedRows(const QString &path, const char *table)
{
    sqlite3 *h = nullptr;
    QStringList out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return out;
    }
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, QByteArray("SELECT rowid, * FROM ") + table + " ORDER BY rowid", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cells << QString::number(sqlite3_column_type(st, i)) + QLatin1Char(':')
                    + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        out << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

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
