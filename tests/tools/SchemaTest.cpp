// The schema source: every table the program opens is there, and the rules the program relies on
// (keys, ownership defaults, column positions) hold.
#include "platform/db/Schema.h"

#include <gtest/gtest.h>

#include <QSet>

using db::DatabaseKind;
using db::FieldType;

namespace {

const db::ColumnSchema *column(const db::TableSchema &t, const QString &name)
{
    for (const auto &c : t.columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

int ordinal(const db::TableSchema &t, const QString &name)
{
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (t.columns[i].name == name)
            return int(i);
    }
    return -1;
}

const db::IndexSchema *index(const db::TableSchema &t, const QString &name)
{
    for (const auto &i : t.indexes) {
        if (i.name == name)
            return &i;
    }
    return nullptr;
}

} // namespace

TEST(Schema, EveryTableOfTheStartUpChecksIsInItsDatabase)
{
    for (DatabaseKind kind : {DatabaseKind::Client, DatabaseKind::TankData}) {
        const auto &schema = db::schemaFor(kind);
        for (const QString &name : db::requiredTables(kind)) {
            const db::TableSchema *t = db::findTableSchema(name);
            ASSERT_NE(t, nullptr) << name.toStdString();
            EXPECT_TRUE(t >= schema.data() && t < schema.data() + schema.size()) << name.toStdString();
        }
    }
    EXPECT_EQ(db::requiredTables(DatabaseKind::TankData).size(), 7);
    EXPECT_EQ(db::requiredTables(DatabaseKind::Client).size(), 6);
    EXPECT_EQ(db::clientSchema().size(), 6u);
    EXPECT_EQ(db::tankDataSchema().size(), 8u);
    EXPECT_NE(db::findTableSchema("IMPORT ERRORS"), nullptr);
    EXPECT_EQ(db::findTableSchema("no such table"), nullptr);
}

TEST(Schema, NamesAreUniqueAndIndexesNameRealColumns)
{
    QSet<QString> tables;
    for (DatabaseKind kind : {DatabaseKind::Client, DatabaseKind::TankData}) {
        for (const auto &t : db::schemaFor(kind)) {
            EXPECT_FALSE(tables.contains(t.name.toLower())) << t.name.toStdString();
            tables.insert(t.name.toLower());
            QSet<QString> columns;
            int counters = 0;
            for (const auto &c : t.columns) {
                EXPECT_FALSE(columns.contains(c.name.toLower())) << t.name.toStdString() << "." << c.name.toStdString();
                columns.insert(c.name.toLower());
                counters += c.type == FieldType::Counter;
                if (c.type == FieldType::Text) {
                    EXPECT_TRUE(c.size > 0 && c.size <= 255) << c.name.toStdString();
                }
            }
            EXPECT_LE(counters, 1) << t.name.toStdString();
            QSet<QString> indexes;
            for (const auto &i : t.indexes) {
                EXPECT_FALSE(indexes.contains(i.name.toLower())) << t.name.toStdString() << " index " << i.name.toStdString();
                indexes.insert(i.name.toLower());
                EXPECT_FALSE(i.columns.isEmpty());
                for (const QString &c : i.columns)
                    EXPECT_TRUE(columns.contains(c.toLower())) << t.name.toStdString() << " index " << i.name.toStdString();
            }
        }
    }
}

TEST(Schema, ReferenceTablesHaveAutoNumberKeyAndUserOwnedDefault)
{
    const struct {
        const char *table;
        const char *key;
        const char *owner;
    } tables[] = {
        {"chemical", "Counter", "USER_DEF"}, {"met", "Counter", "USER DEF"},  {"fitting", "Counter", "USER_DEF"},
        {"deckseam", "Counter", "USER_DEF"}, {"rimseal", "Counter", "USER_DEF"}, {"profile names", "Spec ID", "User"},
    };
    for (const auto &e : tables) {
        const db::TableSchema *t = db::findTableSchema(e.table);
        ASSERT_NE(t, nullptr) << e.table;
        const db::ColumnSchema *key = column(*t, e.key);
        ASSERT_NE(key, nullptr) << e.table;
        EXPECT_EQ(key->type, FieldType::Counter) << e.table;
        const db::IndexSchema *i = index(*t, e.key);
        ASSERT_NE(i, nullptr) << e.table;
        EXPECT_EQ(i->columns, QStringList{e.key});
        EXPECT_TRUE(i->unique);
        const db::ColumnSchema *owner = column(*t, e.owner);
        ASSERT_NE(owner, nullptr) << e.table;
        EXPECT_EQ(owner->type, FieldType::YesNo);
        EXPECT_EQ(owner->defaultValue.toLongLong(), -1) << e.table; // a row added by an editor is the user's
        // The editors read every numeric box of a new row as a number.
        for (const auto &c : t->columns) {
            if (c.type == FieldType::Double) {
                EXPECT_EQ(c.defaultValue, QVariant(0.0)) << e.table << "." << c.name.toStdString();
            }
        }
    }
    for (const char *name : {"profile components", "import errors"}) {
        const db::TableSchema *t = db::findTableSchema(name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->indexes.empty()) << name;
        for (const auto &c : t->columns)
            EXPECT_NE(c.type, FieldType::Counter) << name;
    }
}

TEST(Schema, ColumnsTheProgramReadsByPosition)
{
    const db::TableSchema *error = db::findTableSchema("Error");
    ASSERT_NE(error, nullptr);
    ASSERT_EQ(error->columns.size(), 3u);
    EXPECT_EQ(error->columns[0].name, "ID");
    EXPECT_EQ(error->columns[1].name, "USER ID");
    EXPECT_EQ(error->columns[2].name, "error");
    EXPECT_EQ(error->columns[2].type, FieldType::Memo); // messages run past 255 characters

    const db::TableSchema *emission = db::findTableSchema("Emission");
    ASSERT_NE(emission, nullptr);
    EXPECT_EQ(ordinal(*emission, "CAS"), 4);
    EXPECT_GE(column(*emission, "CAS")->size, 12); // a full CAS number such as 1634-04-4 or 7732-18-5
    EXPECT_EQ(emission->columns.size(), 98u);
    EXPECT_EQ(index(*emission, "COMPID")->columns,
              (QStringList{"ID", "MIX ID", "NAME", "MONTH", "PRIMARY"}));

    const db::TableSchema *tank = db::findTableSchema("Tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->columns.size(), 41u);
    EXPECT_EQ(tank->columns.front().type, FieldType::Counter);
    EXPECT_EQ(ordinal(*tank, "TANK_CONSTRUCT"), 40);
    for (const auto &c : tank->columns)
        EXPECT_FALSE(c.defaultValue.isValid()) << c.name.toStdString(); // an unentered field is Null

    const db::TableSchema *met = db::findTableSchema("Met");
    ASSERT_NE(met, nullptr);
    EXPECT_EQ(met->columns.size(), 59u);
    const db::TableSchema *chemical = db::findTableSchema("Chemical");
    ASSERT_NE(chemical, nullptr);
    EXPECT_EQ(chemical->columns.size(), 22u);
    const db::TableSchema *mixtures = db::findTableSchema("Mixtures");
    ASSERT_NE(mixtures, nullptr);
    EXPECT_EQ(ordinal(*mixtures, "January") + 12, ordinal(*mixtures, "JAN_THRU"));
    const db::TableSchema *profile = db::findTableSchema("profile components");
    ASSERT_NE(profile, nullptr);
    QStringList names;
    for (const auto &c : profile->columns)
        names << c.name;
    EXPECT_EQ(names, (QStringList{"spec id", "Name", "CAS", "WT_FRACT", "VP_FRACT", "Weight", "MOLWT", "VP_MOLWT"}));
}
