// A recordset keeps the row it added, as a read of it gives it, until the table is written again.
#include "DbFixture.h"

#include "platform/db/DbInternal.h"

#include <cmath>

using namespace dbtest;

namespace {

class AddedRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {peopleTable()});
        rs = db->openTable(QStringLiteral("People"));
        rs->keepAddedRow(true);
    }
    // Adds a row with every field set (SCORE and ACTIVE have defaults) and returns its key.
    qint64 add(const QVariantList &values)
    {
        rs->addNew();
        for (int i = 0; i < values.size(); ++i)
            rs->setValue(i, values[i]);
        rs->update();
        return rs->lastModified();
    }
    QVariantList readBack(qint64 key)
    {
        auto other = db->openTable(QStringLiteral("People"));
        other->setBookmark(key);
        QVariantList out;
        for (int i = 0; i < other->fieldCount(); ++i)
            out << other->value(i);
        return out;
    }

    QTemporaryDir dir;
    db::Engine engine;
    db::Database *db = nullptr;
    std::unique_ptr<db::Recordset> rs;
};

TEST_F(AddedRowTest, TheRowKeptIsTheRowStoredUntilTheTableIsWritten)
{
    const QVariantList cases[] = {
        {qlonglong(1), QStringLiteral("Able"), QStringLiteral("Boston"), 1.5, db::yesNo(true)},
        // conversions on the way in, Null, an empty text, text beyond the basic plane
        {QStringLiteral("2"), 3.0, QVariant(), QStringLiteral("4"), true},
        {3.5, QString(QChar(0xd83d)) + QChar(0xde00), QString(""), std::nan(""), 0},
    };
    for (const QVariantList &values : cases) {
        SCOPED_TRACE(values.value(1).toString().toStdString());
        const qint64 key = add(values);
        QVariantList kept;
        ASSERT_TRUE(rs->addedRow(kept));
        const QVariantList stored = readBack(key);
        ASSERT_EQ(kept.size(), stored.size());
        for (int i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].typeId(), stored[i].typeId()) << i;
            EXPECT_EQ(kept[i], stored[i]) << i;
        }
    }
    // Another write to the table, even through another recordset, drops it.
    auto other = db->openTable(QStringLiteral("People"));
    addPerson(*other, Person{9, QStringLiteral("Other"), QVariant()});
    QVariantList kept;
    EXPECT_FALSE(rs->addedRow(kept));
}

TEST_F(AddedRowTest, NothingIsKeptThatTheFileMayHaveChanged)
{
    QVariantList kept;
    // A field left at a default the layer does not evaluate.
    addPerson(*rs, Person{1, QStringLiteral("Able"), QStringLiteral("Boston")});
    EXPECT_FALSE(rs->addedRow(kept));
    // A trigger that changes the row as it is added.
    engine.impl()->conn->exec(QStringLiteral("CREATE TRIGGER \"%1\".upper_name AFTER INSERT ON People BEGIN "
                                             "UPDATE People SET NAME = upper(NAME) WHERE rowid = NEW.rowid; END")
                                  .arg(db->alias()));
    add({qlonglong(2), QStringLiteral("Baker"), QStringLiteral("Denver"), 1.0, db::yesNo(false)});
    EXPECT_FALSE(rs->addedRow(kept));
    // Off: nothing is kept.
    rs->keepAddedRow(false);
    engine.impl()->conn->exec(QStringLiteral("DROP TRIGGER \"%1\".upper_name").arg(db->alias()));
    add({qlonglong(3), QStringLiteral("Carter"), QStringLiteral("Denver"), 1.0, db::yesNo(false)});
    EXPECT_FALSE(rs->addedRow(kept));
}

} // namespace
