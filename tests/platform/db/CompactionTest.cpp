// Compaction in place runs only where it gives back a tenth of the file or more, and only when
// the disks it writes to have the room: a folder that lacks it is named with the amount, the
// file stays byte for byte as it was, and that amount given back is enough.
#include "CompactionDisks.h"
#include "DbFixture.h"
#include "tests/support/StoredValue.h"
#include "tests/support/TmpfsMount.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

using namespace dbtest;

namespace {

// A database file of `rows` rows of 1,000 bytes, then those past `kept` deleted: their pages free.
void makeFile(const QString &path, int rows, int kept)
{
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    const QByteArray sql = QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, x BLOB); "
                                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                          "INSERT INTO t SELECT i, randomblob(1000) FROM n; DELETE FROM t WHERE id > %2;")
                               .arg(rows)
                               .arg(kept)
                               .toUtf8();
    EXPECT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

double freeShare(const QString &path)
{
    return std::stod(oxtest::storedValue(path, "PRAGMA freelist_count")) / std::stod(oxtest::storedValue(path, "PRAGMA page_count"));
}

} // namespace

TEST(DbCompaction, OnlyAFileATenthOrMoreFreeIsCompacted)
{
    struct Case {
        int kept; // of 2,000 rows
        bool compacted;
    };
    for (const Case c : {Case{2000, false}, Case{1920, false}, Case{1760, true}, Case{200, true}}) {
        SCOPED_TRACE(c.kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("client1.mdb"));
        makeFile(path, 2000, c.kept);
        ASSERT_EQ(freeShare(path) >= 0.10, c.compacted) << freeShare(path);
        const QByteArray before = fileBytes(path);
        EXPECT_EQ(db::Engine::compactInPlace(path, 0), c.compacted);
        if (c.compacted) {
            EXPECT_LT(QFileInfo(path).size(), before.size());
            EXPECT_EQ(oxtest::storedValue(path, "PRAGMA freelist_count"), "0");
        } else {
            EXPECT_EQ(fileBytes(path), before);
        }
        EXPECT_EQ(oxtest::storedValue(path, "SELECT COUNT(*) FROM t"), std::to_string(c.kept));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("client1.mdb")});
    }
}

// The temporary copy and the journal, each on a disk short of room, and both on one disk that has
// room for one of them: the refusal names the folder that lacks room and how much; given that
// much, the same compaction goes through.
TEST(DbCompaction, AFolderLackingRoomIsNamedAndTheFileLeftAsItIs)
{
    enum Layout { TempApart, FileFolderShort, TempOnTheFilesDisk };
    for (const Layout layout : {TempApart, FileFolderShort, TempOnTheFilesDisk}) {
        SCOPED_TRACE(int(layout));
        QTemporaryDir dir;
        oxtest::TmpfsMount fileDisk(dir.filePath(QStringLiteral("data")), 16 << 20);
        oxtest::TmpfsMount tempDisk(dir.filePath(QStringLiteral("temp")), 16 << 20);
        if (!fileDisk.mounted() || !tempDisk.mounted())
            GTEST_SKIP() << "mounting a small disk needs root";
        const QString data = dir.filePath(QStringLiteral("data"));
        const QString temp = layout == TempOnTheFilesDisk ? QDir(data).filePath(QStringLiteral("tmp")) : dir.filePath(QStringLiteral("temp"));
        QDir().mkpath(temp);
        const QString path = QDir(data).filePath(QStringLiteral("client1.mdb"));
        makeFile(path, 2000, 1000);
        const qint64 compacted = QFileInfo(path).size() / 2;
        SqliteTempFolder sqliteTemp(temp);
        const QString shortFolder = layout == TempApart ? temp : data;
        leaveFree(shortFolder, layout == TempOnTheFilesDisk ? compacted * 3 / 2 : compacted / 2);
        ASSERT_FALSE(HasFatalFailure());

        const QByteArray before = fileBytes(path);
        QString said;
        try {
            db::Engine::compactInPlace(path, 0);
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.number(), db::ErrGeneral);
            said = e.description();
        }
        EXPECT_TRUE(said.startsWith(QStringLiteral("Could not compact '%1'. ").arg(path))) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral(" The file was left as it is."))) << said.toStdString();
        const std::vector<Lacking> lacking = lackingRoom(said);
        ASSERT_EQ(lacking.size(), 1u) << said.toStdString();
        EXPECT_EQ(lacking[0].folder, shortFolder);
        EXPECT_EQ(said.contains(QLatin1String("its temporary copy")), layout != FileFolderShort) << said.toStdString();
        EXPECT_EQ(said.contains(QLatin1String("its journal")), layout != TempApart) << said.toStdString();
        EXPECT_EQ(fileBytes(path), before);
        QStringList files{QStringLiteral("client1.mdb")}; // no journal, no copy
        if (shortFolder == data)
            files << QStringLiteral("filler");
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), files);

        giveBack(shortFolder, lacking[0].bytes);
        EXPECT_TRUE(db::Engine::compactInPlace(path, 0));
        EXPECT_EQ(oxtest::storedValue(path, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(oxtest::storedValue(path, "SELECT COUNT(*) FROM t"), "1000");
        EXPECT_LT(QFileInfo(path).size(), before.size());
    }
}
