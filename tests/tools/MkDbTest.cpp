// Reading the reference text files: the format, its errors, and the shipped files against the
// schema (without a database).
#include "tools/MkDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

QString buildErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const mkdb::BuildError &e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

} // namespace

TEST(MkDbTsv, ReadsFieldsNullsAndEscapes)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "profile names.tsv",
                                   "\xEF\xBB\xBFProfile Name\tType\tUser\r\n"
                                   "A\\tB\\\\C\tFull\tFalse\r\n"
                                   "\n"
                                   "Line\\none\t\tTrue\n");
    const mkdb::TsvTable tsv = mkdb::readTsv(path);
    EXPECT_EQ(tsv.table, "profile names");
    EXPECT_EQ(tsv.columns, (QStringList{"Profile Name", "Type", "User"}));
    ASSERT_EQ(tsv.fields.size(), 2u);
    EXPECT_EQ(tsv.fields[0][0], "A\tB\\C");
    EXPECT_EQ(tsv.fields[1][0], "Line\none");
    EXPECT_TRUE(tsv.fields[1][1].isNull());

    const auto rows = mkdb::convertRows(tsv, *db::findTableSchema("profile names"), path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], QVariant(qlonglong(0)));
    EXPECT_EQ(rows[1][2], QVariant(qlonglong(-1)));
    EXPECT_FALSE(rows[1][1].isValid()); // an empty field is Null
}

TEST(MkDbTsv, MalformedFilesFailWithTheirPlace)
{
    QTemporaryDir dir;
    const struct {
        const char *content;
        const char *message;
    } cases[] = {
        {"NAME\tCAS\nbenzene\n", "bad.tsv:2: 1 fields where the header names 2"},
        {"NAME\tCAS\nben\\zene\t1\n", "bad.tsv:2: unknown escape"},
        {"NAME\tname\n", "bad.tsv:1: column \"name\" named twice"},
        {"NAME\t\tCAS\n", "bad.tsv:1: empty column name"},
        {"\n\n", "no header line"},
    };
    for (const auto &c : cases) {
        const QString path = writeFile(dir, "bad.tsv", c.content);
        const QString message = buildErrorOf([&] { mkdb::readTsv(path); });
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
    }
    EXPECT_FALSE(buildErrorOf([&] { mkdb::readTsv(dir.filePath("missing.tsv")); }).isEmpty());
}

TEST(MkDbTsv, ValuesTheSchemaCannotHoldFail)
{
    const db::TableSchema &chemical = *db::findTableSchema("chemical");
    const struct {
        QStringList columns;
        QStringList fields;
        const char *message;
    } cases[] = {
        {{"NAME", "VP_41"}, {"x", "1"}, "table \"chemical\" has no column \"VP_41\""},
        {{"Counter"}, {"1"}, "numbered by the database"},
        {{"MOLWT"}, {"7,5"}, "column \"MOLWT\": not a number"},
        {{"MOLWT"}, {"1e999"}, "not a number"},
        {{"USER_DEF"}, {"maybe"}, "not True or False"},
        {{"NAME"}, {QString(256, 'x')}, "longer than 255"},
    };
    for (const auto &c : cases) {
        mkdb::TsvTable tsv;
        tsv.table = "chemical";
        tsv.columns = c.columns;
        tsv.fields.push_back(c.fields);
        const QString message = buildErrorOf([&] { mkdb::convertRows(tsv, chemical, "chemical.tsv"); });
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
    }
    mkdb::TsvTable ok;
    ok.columns = {"name", "molwt", "user_def"}; // letter case of the header does not matter
    ok.fields.push_back({"benzene", " 78.11 ", "0"});
    const auto rows = mkdb::convertRows(ok, chemical, "chemical.tsv");
    EXPECT_EQ(rows[0][1], QVariant(78.11));
}

TEST(MkDbTsv, ShippedReferenceFilesMatchTheSchema)
{
    const QDir dir(QDir(oxtest::sourceDir()).filePath("data/refdata"));
    const QStringList files = dir.entryList({"*.tsv"}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"chemical.tsv", "deckseam.tsv", "fitting.tsv", "met.tsv", "profile components.tsv",
                                  "profile names.tsv", "rimseal.tsv"}));
    for (const QString &name : files) {
        const mkdb::TsvTable tsv = mkdb::readTsv(dir.filePath(name));
        const db::TableSchema *table = db::findTableSchema(tsv.table);
        ASSERT_NE(table, nullptr) << name.toStdString();
        const auto rows = mkdb::convertRows(tsv, *table, name);
        EXPECT_FALSE(rows.empty()) << name.toStdString();
        // Shipped rows are read-only in the editors (a profile's components follow their profile).
        if (table->name == "profile components")
            continue;
        const char *ownerColumn = table->name == "met" ? "USER DEF" : table->name == "profile names" ? "User" : "USER_DEF";
        const int owner = int(tsv.columns.indexOf(ownerColumn));
        ASSERT_GE(owner, 0) << name.toStdString();
        for (const QVariantList &row : rows)
            EXPECT_EQ(row[owner], QVariant(qlonglong(0))) << name.toStdString();
    }
}
