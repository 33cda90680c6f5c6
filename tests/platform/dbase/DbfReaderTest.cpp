#include "platform/dbase/DbfReader.h"
#include "tests/support/DbfTestWriter.h"
#include "tests/support/EarlierVersionFiles.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dbase::DbfReader;
using oxtest::DbfTable;

namespace {

QString writeTemp(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

DbfTable sample()
{
    DbfTable t;
    t.columns = {{"NAME", 'C', 12, 0}, {"QTY", 'N', 8, 2}, {"WHOLE", 'N', 5, 0}, {"OK", 'L', 1, 0}, {"WHEN", 'D', 8, 0}};
    t.add({{"NAME", "  lead"}, {"QTY", 1.5}, {"WHOLE", 42}, {"OK", true}, {"WHEN", QDate(1998, 7, 4)}});
    t.add({{"NAME", "gone"}});
    t.add({{"name", QVariant()}, {"QTY", QVariant()}, {"OK", QVariant()}});
    t.add({{"NAME", QString::fromLatin1("Caf\xe9 \x80")}, {"QTY", -0.25}, {"OK", false}});
    t.deletedRows = {1};
    return t;
}

} // namespace

TEST(DbfReader, ReadsValuesAsTheImportsExpectThem)
{
    QTemporaryDir dir;
    DbfReader r(writeTemp(dir, QStringLiteral("sample.dbf"), oxtest::dbfBytes(sample())));
    ASSERT_EQ(r.fields().size(), 5u);
    EXPECT_EQ(r.fieldIndex(QStringLiteral("qty")), 1);
    EXPECT_EQ(r.fieldIndex(QStringLiteral("NOPE")), -1);

    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(QStringLiteral("Name")).toString(), QStringLiteral("  lead")); // leading blanks kept, padding gone
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("QTY")).toDouble(), 1.5);
    EXPECT_EQ(r.value(QStringLiteral("WHOLE")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(r.value(QStringLiteral("WHOLE")).toLongLong(), 42);
    EXPECT_EQ(r.value(QStringLiteral("OK")), QVariant(true));
    EXPECT_EQ(r.value(QStringLiteral("WHEN")).toDate(), QDate(1998, 7, 4));

    ASSERT_TRUE(r.next()); // the deleted record is skipped
    for (const char *f : {"NAME", "QTY", "WHOLE", "OK", "WHEN"})
        EXPECT_FALSE(r.value(QString::fromLatin1(f)).isValid()) << f; // blanks are Null

    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(QStringLiteral("NAME")).toString(), QStringLiteral("Caf\u00e9 \u20ac")); // code page 1252
    EXPECT_EQ(r.value(QStringLiteral("OK")), QVariant(false));
    EXPECT_FALSE(r.next());
    EXPECT_FALSE(r.next());

    // A field the file lacks fails when it is read, naming it.
    r.rewind();
    ASSERT_TRUE(r.next());
    try {
        r.value(QStringLiteral("CAS"));
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrItemNotFound);
        EXPECT_TRUE(e.description().contains(QStringLiteral("CAS")));
    }
}

TEST(DbfReader, RefusesBrokenFilesWithAClearError)
{
    QTemporaryDir dir;
    const QByteArray good = oxtest::dbfBytes(sample());
    struct Case {
        const char *what;
        QByteArray bytes;
        int number;
    };
    QByteArray hugeCount = good;
    hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = char(0xFF);
    QByteArray badHeader = good;
    badHeader[8] = char(0xFF);
    badHeader[9] = char(0x7F);
    QByteArray noTerminator = good;
    noTerminator[32 + 32 * 5] = 'X';
    QByteArray zeroRecord = good;
    zeroRecord[10] = zeroRecord[11] = 0;
    QByteArray badNumber = good;
    const int firstRecord = 32 + 32 * 5 + 1;
    badNumber.replace(firstRecord + 1 + 12, 8, "  12x.50");
    const std::vector<Case> cases = {
        {"empty", QByteArray(), dbase::ErrNotDbaseTable},
        {"text", QByteArray("just some text, not a table at all, long enough"), dbase::ErrNotDbaseTable},
        {"truncated", good.left(good.size() - 20), dbase::ErrNotDbaseTable},
        {"header only", good.left(firstRecord), dbase::ErrNotDbaseTable},
        {"count beyond the file", hugeCount, dbase::ErrNotDbaseTable},
        {"header longer than file", badHeader, dbase::ErrNotDbaseTable},
        {"field list without end", noTerminator, dbase::ErrNotDbaseTable},
        {"record length zero", zeroRecord, dbase::ErrNotDbaseTable},
    };
    for (const Case &c : cases) {
        try {
            DbfReader r(writeTemp(dir, QStringLiteral("bad.dbf"), c.bytes));
            ADD_FAILURE() << c.what << " opened";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.number(), c.number) << c.what;
            EXPECT_TRUE(e.description().contains(QStringLiteral("bad.dbf"))) << c.what;
        }
    }
    try {
        DbfReader r(dir.filePath(QStringLiteral("missing.dbf")));
        ADD_FAILURE();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrFileNotFound);
    }
    // A value that is not a number fails when it is read, naming field and record.
    DbfReader r(writeTemp(dir, QStringLiteral("num.dbf"), badNumber));
    ASSERT_TRUE(r.next());
    try {
        r.value(QStringLiteral("QTY"));
        ADD_FAILURE();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrTypeMismatch);
        EXPECT_TRUE(e.description().contains(QStringLiteral("QTY")));
    }
}

// Random mutations of the fixture files: every outcome is a value or a DbError, within a bounded
// number of rounds so it runs in CI in seconds.
TEST(DbfReader, SurvivesRandomlyDamagedFiles)
{
    QTemporaryDir dir;
    std::vector<QByteArray> seeds;
    for (const auto &f : oxtest::earlierVersionFiles())
        seeds.push_back(oxtest::dbfBytes(f.make()));
    quint64 state = 0x9E3779B97F4A7C15ull;
    auto rnd = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const QString path = dir.filePath(QStringLiteral("fuzz.dbf"));
    int opened = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray b = seeds[rnd() % seeds.size()];
        const int edits = 1 + int(rnd() % 8);
        for (int e = 0; e < edits && !b.isEmpty(); ++e) {
            const int at = int(rnd() % quint64(b.size()));
            switch (rnd() % 4) {
            case 0: b[at] = char(rnd()); break;                       // flip a byte
            case 1: b.truncate(at); break;                            // cut the file
            case 2: b[at % 64] = char(rnd()); break;                  // damage the header
            case 3: b.insert(at, QByteArray(int(rnd() % 40), char(rnd()))); break;
            }
        }
        try {
            DbfReader r(b, path);
            ++opened;
            while (r.next())
                for (int i = 0; i < int(r.fields().size()); ++i) {
                    try {
                        r.value(i);
                    } catch (const db::DbError &) {
                    }
                }
        } catch (const db::DbError &) {
            ++refused;
        }
    }
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

// The committed fixture files are the ones our writer makes (regenerate with mkdbffixtures).
TEST(DbfFixtures, CommittedFilesAreUpToDate)
{
    for (const auto &f : oxtest::earlierVersionFiles()) {
        QFile file(oxtest::fixturePath(QStringLiteral("dbase/") + f.fileName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.fileName.toStdString();
        EXPECT_EQ(file.readAll(), oxtest::dbfBytes(f.make())) << f.fileName.toStdString() << ": run mkdbffixtures";
    }
}

// A number field must hold a finite number: "nan", "inf" and their kin fail like any text, naming
// the field and the record; records are reached by their place without a walk.
TEST(DbfReader, NumberFieldsThatAreNotFiniteFailNamingFieldAndRecord)
{
    QTemporaryDir dir;
    DbfTable t;
    t.columns = {{"NAME", 'C', 8, 0}, {"MOLWT", 'N', 10, 3}};
    const char *const texts[] = {"nan", "inf", "-inf", "NaN", "infinity", "78.110"};
    for (const char *text : texts)
        t.add({{"NAME", QString::fromLatin1(text)}, {"MOLWT", QString::fromLatin1(text)}});
    DbfReader r(writeTemp(dir, QStringLiteral("chem.dbf"), oxtest::dbfBytes(t)));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(texts[i]);
        try {
            r.valueAt(i, 1);
            ADD_FAILURE() << "read as a number";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.number(), db::ErrTypeMismatch);
            EXPECT_EQ(e.description(), QStringLiteral("Field MOLWT of record %1 in 'chem.dbf' holds '%2', which is not a number.")
                                           .arg(i + 1)
                                           .arg(QString::fromLatin1(texts[i])));
        }
        EXPECT_EQ(r.valueAt(i, 0).toString(), QString::fromLatin1(texts[i]));
    }
    EXPECT_DOUBLE_EQ(r.valueAt(5, 1).toDouble(), 78.11);
    EXPECT_FALSE(r.isDeleted(5));
    EXPECT_THROW(r.valueAt(6, 0), db::DbError);
}
