// Database file operations on real files: compaction, table copy, backup, restore, the CAS column
// and the profile update, each with a failure part-way after which nothing is lost.
#include "tests/session/support/AppTestSupport.h"
#include "tests/session/support/OtherProgramWriting.h"

#include "session/Session.h"
#include "session/DatabaseFiles.h"
#include "platform/db/DbInternal.h"
#include "tests/support/BusyTimeoutFor.h"
#include "tests/support/EarlierBuildFiles.h"
#include "tests/support/FileRows.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace apptest;
using ui::MsgResult;

namespace {

ino_t inodeOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void openProgramDatabases(Session &s, int tanks = 3, int errorRows = 0)
{
    makeTankDb(s.path(QStringLiteral("tankdata.mdb")));
    makeClientDb(s.path(QStringLiteral("client1.mdb")), tanks, errorRows);
    session::Session &st = apptest::state();
    st.strTankDataPath = s.path(QStringLiteral("tankdata.mdb"));
    st.strClientPath = s.path(QStringLiteral("client1.mdb"));
    st.dbTankData = s.engine.open(st.strTankDataPath);
    st.dbClient = s.engine.open(st.strClientPath);
}

} // namespace

// The file is compacted inside itself: the same file (a program that has it open keeps it), with
// every row, smaller once rows were deleted, and nothing left beside it.
TEST(Compact, CompactsTheFileInPlace)
{
    Session s;
    oxtest::ReportRecorder rec;
    const QString path = s.path(QStringLiteral("client1.mdb"));
    makeClientDb(path, 5, 3000);
    {
        db::Engine engine;
        db::Database *d = engine.open(path);
        d->execute(QStringLiteral("DELETE FROM error WHERE ID > 300"));
        d->execute(QStringLiteral("DELETE FROM tank WHERE _rowkey = 5"));
    }
    const QStringList rows = everyRow(path);
    EXPECT_EQ(oxtest::keyMarks(path), (QStringList{"tank=5"}));
    const qint64 size = QFileInfo(path).size();
    const ino_t inode = inodeOf(path);
    QString arg = path;
    EXPECT_TRUE(session::Compact(apptest::state(), arg));
    // The argument receives the name the earlier program's compaction went through.
    EXPECT_EQ(arg, s.path(QStringLiteral("client1.mdN")));
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(filesIn(s.dir.path()), QStringList{QStringLiteral("client1.mdb")});
    EXPECT_EQ(inodeOf(path), inode);
    EXPECT_LT(QFileInfo(path).size(), size);
    EXPECT_EQ(everyRow(path), rows);
    EXPECT_EQ(oxtest::keyMarks(path), (QStringList{"tank=5"})); // above the deleted row's key
    EXPECT_EQ(rowCount(s.engine, path, QStringLiteral("error")), 300);
    EXPECT_EQ(rowCount(s.engine, path, QStringLiteral("tank")), 4);
    ASSERT_GE(rec.statuses.size(), 2u);
    EXPECT_EQ(rec.statuses.front(), QStringLiteral("Compacting ") + path + QStringLiteral(", please wait..."));
    EXPECT_EQ(rec.statuses.back(), QStringLiteral("Ready"));
}

TEST(Compact, ALeftoverOfAnInterruptedRunIsRemoved)
{
    Session s;
    oxtest::ReportRecorder rec;
    const QString path = s.path(QStringLiteral("client1.mdb"));
    makeClientDb(path, 5, 300);
    for (const char *name : {"client1.mdN", "client1.mdN-journal", ".client1.mdb.0a1b2c3d.tmp"}) {
        QFile leftover(s.path(QString::fromLatin1(name)));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("left over");
    }
    QString arg = path;
    EXPECT_TRUE(session::Compact(apptest::state(), arg));
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(filesIn(s.dir.path()), QStringList{QStringLiteral("client1.mdb")});
    EXPECT_EQ(rowCount(s.engine, path, QStringLiteral("error")), 300);
}

TEST(Compact, FailureLeavesTheFileAsItWas)
{
    Session s;
    const QString path = s.path(QStringLiteral("client1.mdb"));
    makeClientDb(path, 5, 400);

    // A database of the program at the earlier temporary name is never touched.
    {
        oxtest::ReportRecorder rec;
        QFile keep(s.path(QStringLiteral("client1.mdN")));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("a database");
        keep.close();
        apptest::state().strTankDataPath = keep.fileName();
        QString arg = path;
        EXPECT_TRUE(session::Compact(apptest::state(), arg));
        EXPECT_TRUE(rec.errors.empty());
        EXPECT_EQ(fileBytes(keep.fileName()), QByteArray("a database"));
        apptest::state().strTankDataPath.clear();
        QFile::remove(keep.fileName());
    }
    addFreePages(path); // worth compacting from here on
    const QByteArray uncompacted = fileBytes(path);
    // The disk fills while the compaction writes: the file is as it was, nothing beside it.
    {
        oxtest::ReportRecorder rec;
        QString arg = path;
        {
            FileSizeLimit limit(8 * 1024);
            EXPECT_FALSE(session::Compact(apptest::state(), arg));
        }
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("mDatabase.Compact"));
        EXPECT_EQ(fileBytes(path), uncompacted);
        EXPECT_EQ(filesIn(s.dir.path()), QStringList{QStringLiteral("client1.mdb")});
        EXPECT_EQ(rowCount(s.engine, path, QStringLiteral("error")), 400);
    }
    // A file the user made read-only is left as it is.
    {
        oxtest::ReportRecorder rec;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
        QString arg = path;
        {
            oxtest::AsOrdinaryUser user;
            EXPECT_FALSE(session::Compact(apptest::state(), arg));
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        EXPECT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(fileBytes(path), uncompacted);
    }
    // A name ending in N is compacted as any other: nothing is written under another name.
    {
        oxtest::ReportRecorder rec;
        const QString n = s.path(QStringLiteral("clientN"));
        QFile::copy(path, n);
        QString arg = n;
        EXPECT_TRUE(session::Compact(apptest::state(), arg));
        EXPECT_TRUE(rec.errors.empty());
        EXPECT_EQ(everyRow(n), everyRow(path));
        QFile::remove(n);
    }
    // No file at all, and an empty path.
    for (const QString &p : {s.path(QStringLiteral("missing.mdb")), QString()}) {
        oxtest::ReportRecorder rec;
        QString arg = p;
        EXPECT_FALSE(session::Compact(apptest::state(), arg));
        EXPECT_EQ(rec.errors.size(), 1u);
    }
}

// Another program in a write transaction on the file: the compaction waits for it; when it ends in
// time its commit is compacted with the rest; when it does not, the file is left as it is, a box
// says so naming the file (no error of the program's), and the other program's commit lands.
TEST(Compact, AFileAnotherProgramWritesIsWaitedForOrLeft)
{
    Session s;
    const QString path = s.path(QStringLiteral("client1.mdb"));
    makeClientDb(path, 3, 300);
    for (const bool inTime : {true, false}) {
        SCOPED_TRACE(inTime ? "ends in time" : "holds on");
        addFreePages(path); // worth compacting
        // Ended in time: our wait outlasts any delay of a loaded machine. Held on: a short one.
        oxtest::BusyTimeoutFor wait(inTime ? 120000 : 400);
        oxtest::UiDriver ui;
        oxtest::ReportRecorder rec;
        const QByteArray id = inTime ? "'IN-TIME'" : "'HELD-ON'";
        OtherProgramWriting other(path, "UPDATE tank SET [USER ID] = " + id + " WHERE ID = 1");
        ASSERT_TRUE(other.writing());
        const QByteArray held = fileBytes(path);
        if (inTime) {
            other.goWhenStatusShows(QStringLiteral("Compacting ") + path);
            other.commitAfterGo();
        } else {
            ui.answer(MsgResult::OK);
        }
        QString arg = path;
        EXPECT_EQ(session::Compact(apptest::state(), arg), inTime);
        if (inTime) {
            EXPECT_EQ(other.committed(), SQLITE_OK);
            EXPECT_TRUE(ui.messages().empty());
        } else {
            EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("The database %1 is in use by another program. It was not "
                                                                    "compacted; nothing in it was changed.").arg(path)});
            EXPECT_EQ(fileBytes(path), held);
            EXPECT_EQ(other.commit(), SQLITE_OK);
        }
        EXPECT_TRUE(rec.errors.empty());
        EXPECT_EQ(rec.statuses.back(), QStringLiteral("Ready"));
        db::Engine engine;
        db::Database *d = engine.open(path);
        EXPECT_EQ(d->openDynaset(QStringLiteral("PRAGMA integrity_check"))->value(0).toString(), QStringLiteral("ok"));
        EXPECT_EQ(db::toText(d->openDynaset(QStringLiteral("SELECT [USER ID] FROM tank WHERE ID = 1"))->value(0)),
                  QString::fromLatin1(id.mid(1, id.size() - 2)));
    }
}

TEST(TableCopy, CopiesFieldsInOrderKeysAndIndexes)
{
    Session s;
    oxtest::ReportRecorder rec;
    openProgramDatabases(s, 4, 1200);
    db::Database &src = *apptest::state().dbClient;
    // A gap in the AutoNumber keys must survive the copy.
    {
        auto rs = src.openTable(QStringLiteral("tank"));
        rs->moveFirst();
        rs->deleteCurrent();
    }
    db::Database *dst = s.engine.create(s.path(QStringLiteral("copy.mdb")), {});
    for (const QString &t : {QStringLiteral("error"), QStringLiteral("tank")}) {
        EXPECT_TRUE(session::CopyStruct(src, *dst, t, t));
        EXPECT_TRUE(session::CopyData(src, *dst, t, t));
    }
    EXPECT_TRUE(rec.errors.empty());
    const auto fields = dst->fields(QStringLiteral("error"));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name, QStringLiteral("ID"));
    EXPECT_EQ(fields[1].name, QStringLiteral("USER ID"));
    EXPECT_EQ(fields[2].name, QStringLiteral("error"));
    EXPECT_EQ(dst->openTable(QStringLiteral("error"))->recordCount(), 1200);

    auto a = src.openTable(QStringLiteral("tank"));
    auto b = dst->openTable(QStringLiteral("tank"));
    ASSERT_EQ(a->recordCount(), b->recordCount());
    a->setIndex(QStringLiteral("ID"));
    b->setIndex(QStringLiteral("ID"));
    a->moveFirst();
    b->moveFirst();
    while (!a->eof()) {
        EXPECT_EQ(db::toLong(a->value(QStringLiteral("ID"))), db::toLong(b->value(QStringLiteral("ID"))));
        EXPECT_EQ(a->value(QStringLiteral("USER ID")), b->value(QStringLiteral("USER ID")));
        a->moveNext();
        b->moveNext();
    }
    b->setIndex(QStringLiteral("USER ID"));
    b->seek(QStringLiteral("="), {QStringLiteral("t1")});
    EXPECT_FALSE(b->noMatch());

    // A table that exists already: reported, false, the table keeps its rows.
    EXPECT_FALSE(session::CopyStruct(src, *dst, QStringLiteral("tank"), QStringLiteral("tank")));
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("mDatabase.CopyStruct"));
    EXPECT_EQ(dst->openTable(QStringLiteral("tank"))->recordCount(), 3);
    EXPECT_EQ(rec.statuses.back(), QStringLiteral("Ready"));
}

TEST(Backup, WritesEveryTableAndReplacesOnlyWhenComplete)
{
    Session s;
    openProgramDatabases(s, 3, 2500);
    // The engine's own tables ("MSys", exact case) stay out of a backup; others go in.
    for (const char *name : {"MSysJunk", "msysKept"}) {
        db::TableSchema t;
        t.name = QString::fromLatin1(name);
        t.columns = {db::ColumnSchema{QStringLiteral("X"), db::FieldType::Long, 0, QVariant(), false}};
        apptest::state().dbClient->createTable(t);
    }
    const QString target = s.path(QStringLiteral("save/backup.mdb"));
    QDir().mkpath(s.path(QStringLiteral("save")));
    {
        oxtest::ReportRecorder rec;
        EXPECT_TRUE(session::writeBackup(apptest::state(), *apptest::state().dbClient, target, QStringLiteral("MDIForm1.")));
        EXPECT_TRUE(rec.errors.empty());
    }
    EXPECT_EQ(rowCount(s.engine, target, QStringLiteral("error")), 2500);
    EXPECT_EQ(rowCount(s.engine, target, QStringLiteral("tank")), 3);
    EXPECT_NO_THROW(session::checkDatabaseFile(target, db::DatabaseKind::Client));
    {
        db::Engine probe;
        db::Database *b = probe.open(target);
        EXPECT_TRUE(b->hasTable(QStringLiteral("msysKept")));
        EXPECT_FALSE(b->hasTable(QStringLiteral("MSysJunk")));
        probe.closeAll();
    }
    EXPECT_EQ(filesIn(s.path(QStringLiteral("save"))), QStringList{QStringLiteral("backup.mdb")});

    // The disk fills part-way through the copy: the earlier backup stays whole, no partial file.
    const QByteArray earlier = fileBytes(target);
    {
        oxtest::ReportRecorder rec;
        {
            FileSizeLimit limit(64 * 1024);
            EXPECT_FALSE(session::writeBackup(apptest::state(), *apptest::state().dbClient, target, QStringLiteral("MDIForm1.")));
        }
        EXPECT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.statuses.back(), QStringLiteral("Ready"));
    }
    EXPECT_EQ(fileBytes(target), earlier);
    EXPECT_EQ(filesIn(s.path(QStringLiteral("save"))), QStringList{QStringLiteral("backup.mdb")});

    // A fresh target that fails: nothing is left behind that a restore could take for a backup.
    {
        oxtest::ReportRecorder rec;
        const QString fresh = s.path(QStringLiteral("save/fresh.mdb"));
        {
            FileSizeLimit limit(64 * 1024);
            EXPECT_FALSE(session::writeBackup(apptest::state(), *apptest::state().dbClient, fresh, QStringLiteral("MDIForm1.")));
        }
        EXPECT_FALSE(QFileInfo::exists(fresh));
        EXPECT_EQ(filesIn(s.path(QStringLiteral("save"))), QStringList{QStringLiteral("backup.mdb")});
    }
    // A target that is one of the open databases is never written.
    {
        oxtest::ReportRecorder rec;
        const QByteArray tankBytes = fileBytes(apptest::state().strTankDataPath);
        EXPECT_FALSE(session::writeBackup(apptest::state(), *apptest::state().dbClient, apptest::state().strTankDataPath, QStringLiteral("MDIForm1.")));
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].number, 70);
        EXPECT_EQ(rec.errors[0].where, QStringLiteral("MDIForm1."));
        EXPECT_EQ(fileBytes(apptest::state().strTankDataPath), tankBytes);
    }
}

// Each table's highest key goes with its rows into a backup and back with a restore: a row added
// after the restore never takes the key of a row deleted before the backup, nor of a row the
// database held before the restore. The report's results keep plain keys in the backup too.
TEST(Backup, ARestoreNeverGivesAKeyThatARowOfTheBackedUpFileHeld)
{
    Session s;
    openProgramDatabases(s, 3, 5);
    session::Session &st = apptest::state();
    st.dbClient->execute(QStringLiteral("DELETE FROM tank WHERE _rowkey = 3"));
    const QStringList marks = oxtest::keyMarks(st.strClientPath);
    ASSERT_EQ(marks, (QStringList{"tank=3"}));
    const QString backup = s.path(QStringLiteral("backup.mdb"));
    {
        oxtest::ReportRecorder rec;
        ASSERT_TRUE(session::writeBackup(st, *st.dbClient, backup, QStringLiteral("MDIForm1.")));
    }
    EXPECT_EQ(oxtest::keyMarks(backup), marks);
    EXPECT_EQ(oxtest::tablesWithPlainRowKeys(backup), (QStringList{"emission", "error"}));
    EXPECT_EQ(oxtest::queriedRows(backup, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"),
              QStringList{QStringLiteral("1")});

    st.dbClient->execute(QStringLiteral("INSERT INTO tank (TANK_TYPE) VALUES ('Horizontal Tank')"));
    EXPECT_EQ(session::restoreDatabase(st, db::DatabaseKind::Client, backup), session::RestoreResult::Restored);
    EXPECT_EQ(oxtest::keyMarks(st.strClientPath), (QStringList{"tank=4"}));
    st.dbClient->execute(QStringLiteral("INSERT INTO tank (TANK_TYPE) VALUES ('Horizontal Tank')"));
    EXPECT_EQ(oxtest::queriedRows(st.strClientPath, "SELECT _rowkey FROM tank ORDER BY _rowkey"),
              (QStringList{"1", "2", "5"}));
}

namespace {

// Another program's connection to a file, adding mixtures; every key SQLite gave it is kept.
struct OtherProgramAdding {
    explicit OtherProgramAdding(const QString &path)
    {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(h, 5000);
    }
    ~OtherProgramAdding() { sqlite3_close(h); }
    void add()
    {
        const QByteArray sql = QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME]) VALUES (2, %1, 'other')")
                                   .arg(given.size() + 1).toUtf8();
        ASSERT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        given << QString::number(sqlite3_last_insert_rowid(h));
    }
    sqlite3 *h = nullptr;
    QStringList given;
};

// Runs `each` where a restore has read the replaced file's key marks and has not yet locked it.
struct InTheRestoresGap {
    explicit InTheRestoresGap(std::function<void()> each) { db::detail::restoreGapForTests = std::move(each); }
    ~InTheRestoresGap() { db::detail::restoreGapForTests = nullptr; }
};

QStringList mixtureKeys(const QString &path)
{
    return oxtest::queriedRows(path, "SELECT _rowkey FROM mixtures ORDER BY _rowkey");
}

} // namespace

// Another program adds mixtures before a restore, and commits one more where the restore has read
// the replaced file's highest keys and not yet taken its lock (twice): no key it was given is
// given again after the restore, to this copy or to it. Committing there at every reading, it
// keeps the restore off the file past the wait: refused as in use, the file as it was.
TEST(Restore, NoKeyAnotherProgramWasGivenIsGivenAgain)
{
    Session s;
    openProgramDatabases(s, 3);
    session::Session &st = apptest::state();
    for (int i = 1; i <= 2; ++i)
        st.dbClient->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME]) VALUES (1, ?, 'own')"), {i});
    const QString backup = s.path(QStringLiteral("backup.mdb"));
    {
        oxtest::ReportRecorder rec;
        ASSERT_TRUE(session::writeBackup(st, *st.dbClient, backup, QStringLiteral("MDIForm1.")));
    }
    const QStringList backedUp = mixtureKeys(backup);
    ASSERT_EQ(backedUp, (QStringList{"1", "2"}));

    OtherProgramAdding other(st.strClientPath);
    other.add();
    other.add();
    int gaps = 0;
    {
        InTheRestoresGap gap([&] {
            if (++gaps <= 2)
                other.add();
        });
        oxtest::ReportRecorder rec;
        EXPECT_EQ(session::restoreDatabase(st, db::DatabaseKind::Client, backup), session::RestoreResult::Restored);
        EXPECT_TRUE(rec.errors.empty());
    }
    EXPECT_EQ(gaps, 3);
    const QStringList given = other.given;
    EXPECT_EQ(given, (QStringList{"3", "4", "5", "6"}));
    EXPECT_EQ(mixtureKeys(st.strClientPath), backedUp);
    st.dbClient->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME]) VALUES (1, 3, 'own')"));
    other.add();
    st.dbClient->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME]) VALUES (1, 4, 'own')"));
    const QStringList after = mixtureKeys(st.strClientPath);
    ASSERT_EQ(after.size(), 5);
    for (const QString &key : after.mid(2))
        EXPECT_FALSE(given.contains(key) || backedUp.contains(key)) << "key " << key.toStdString() << " given twice";
    EXPECT_EQ(after, (QStringList{"1", "2", "7", "8", "9"}));

    // At every reading, past the wait.
    const QStringList before = mixtureKeys(st.strClientPath);
    const qsizetype added = other.given.size();
    {
        oxtest::BusyTimeoutFor wait(300);
        InTheRestoresGap gap([&] { other.add(); });
        oxtest::ReportRecorder rec;
        EXPECT_EQ(session::restoreDatabase(st, db::DatabaseKind::Client, backup), session::RestoreResult::InUse);
        EXPECT_TRUE(rec.errors.empty());
    }
    ASSERT_GT(other.given.size(), added);
    EXPECT_EQ(mixtureKeys(st.strClientPath), before + other.given.mid(added));
    ASSERT_NE(st.dbClient, nullptr);
    EXPECT_EQ(st.dbClient->openTable(QStringLiteral("tank"))->recordCount(), 3);
}

// A backup an earlier build wrote (plain row keys) restores with every row under its key, and the
// restored file's tables give each key once; the backup itself is left as it was.
TEST(Restore, ABackupOfAnEarlierBuildIsBroughtUpToDateInTheDatabaseOnly)
{
    Session s;
    openProgramDatabases(s, 3);
    const QString backup = s.path(QStringLiteral("week1.mdb"));
    makeClientDb(backup, 4, 6);
    oxtest::writeAsEarlierBuild(backup);
    oxtest::queriedRows(backup, "DELETE FROM error WHERE _rowkey IN (2, 6)");
    const QByteArray bytes = fileBytes(backup);
    const QStringList rows = oxtest::everyStoredRow(backup);
    EXPECT_EQ(session::restoreDatabase(apptest::state(), db::DatabaseKind::Client, backup), session::RestoreResult::Restored);
    EXPECT_EQ(fileBytes(backup), bytes);
    const QString current = apptest::state().strClientPath;
    EXPECT_EQ(oxtest::everyStoredRow(current), rows);
    EXPECT_EQ(oxtest::tablesWithPlainRowKeys(current), (QStringList{"emission", "error"}));
    // Above the keys the upgrade leaves to an earlier build's copy (a million), and the replaced file's.
    EXPECT_EQ(oxtest::keyMarks(current).filter(QRegularExpression(QStringLiteral("^(tank|mixtures)="))),
              (QStringList{"mixtures=1000000", "tank=1000004"}));
}

TEST(Restore, ReplacesTheFileAndReopensIt)
{
    Session s;
    openProgramDatabases(s, 3);
    const QString backup = s.path(QStringLiteral("week1.mdb"));
    makeClientDb(backup, 7, 10);
    db::Database *tankBefore = apptest::state().dbTankData;

    EXPECT_EQ(session::restoreDatabase(apptest::state(), db::DatabaseKind::Client, otherSpelling(apptest::state().strClientPath)),
              session::RestoreResult::SamePath);
    EXPECT_EQ(session::restoreDatabase(apptest::state(), db::DatabaseKind::Client, apptest::state().strTankDataPath),
              session::RestoreResult::BadStructure);
    EXPECT_EQ(session::restoreDatabase(apptest::state(), db::DatabaseKind::Client, s.path(QStringLiteral("none.mdb"))),
              session::RestoreResult::BadStructure);
    EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), 3);

    oxtest::ReportRecorder rec;
    EXPECT_EQ(session::restoreDatabase(apptest::state(), db::DatabaseKind::Client, backup), session::RestoreResult::Restored);
    EXPECT_TRUE(rec.errors.empty());
    ASSERT_NE(apptest::state().dbClient, nullptr);
    EXPECT_EQ(apptest::state().dbClient->path(), s.path(QStringLiteral("client1.mdb")));
    EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), 7);
    EXPECT_EQ(apptest::state().dbTankData, tankBefore);
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_EQ(filesIn(s.dir.path()),
              (QStringList{QStringLiteral("client1.mdb"), QStringLiteral("tankdata.mdb"), QStringLiteral("week1.mdb")}));
}

TEST(Restore, FailedCopyKeepsTheDatabaseOpenAndWhole)
{
    Session s;
    openProgramDatabases(s, 3);
    const QString backup = s.path(QStringLiteral("big.mdb"));
    makeClientDb(backup, 2, 2000);
    const QByteArray before = fileBytes(apptest::state().strClientPath);
    oxtest::ReportRecorder rec;
    {
        FileSizeLimit limit(before.size() + 16 * 1024);
        EXPECT_EQ(session::restoreDatabase(apptest::state(), db::DatabaseKind::Client, backup), session::RestoreResult::Failed);
    }
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("MDIForm1."));
    ASSERT_NE(apptest::state().dbClient, nullptr);
    EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), 3);
    EXPECT_EQ(fileBytes(apptest::state().strClientPath), before);
    EXPECT_EQ(filesIn(s.dir.path()),
              (QStringList{QStringLiteral("big.mdb"), QStringLiteral("client1.mdb"), QStringLiteral("tankdata.mdb")}));
}

// A backup that another tool left in write-ahead-log mode, its last rows still in the log: the
// restore brings those rows along, leaves the backup and its log byte for byte as they were, and
// the database stays in the program's journal mode.
TEST(Restore, ABackupInWriteAheadLogModeIsReadWithItsLogAndLeftAsItIs)
{
    Session s;
    openProgramDatabases(s, 3);
    const QString backup = s.path(QStringLiteral("week1.mdb"));
    makeClientDb(backup, 6);
    sqlite3 *tool = nullptr; // still open: its last commit is in the log only
    ASSERT_EQ(sqlite3_open_v2(backup.toUtf8().constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(tool, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                 "UPDATE tank SET [USER ID] = 'IN-THE-LOG' WHERE ID = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray bytes = fileBytes(backup), log = fileBytes(backup + QStringLiteral("-wal"));
    oxtest::ReportRecorder rec;
    EXPECT_EQ(session::restoreDatabase(apptest::state(), db::DatabaseKind::Client, backup), session::RestoreResult::Restored);
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(fileBytes(backup), bytes);
    EXPECT_EQ(fileBytes(backup + QStringLiteral("-wal")), log);
    sqlite3_close(tool);
    auto rs = apptest::state().dbClient->openDynaset(QStringLiteral("SELECT [USER ID] FROM tank WHERE ID = 1"));
    EXPECT_EQ(db::toText(rs->value(0)), QStringLiteral("IN-THE-LOG"));
    EXPECT_EQ(apptest::state().dbClient->openTable(QStringLiteral("tank"))->recordCount(), 6);
    EXPECT_EQ(fileBytes(apptest::state().strClientPath).at(18), 1); // the rollback journal
    EXPECT_FALSE(QFileInfo::exists(apptest::state().strClientPath + QStringLiteral("-wal")));
}

// A client file of an earlier version gets the CAS column of emission when the program opens it,
// once; a column of that name in other letter case is the column already.
TEST(StartupColumns, OpeningAddsTheCasColumnOnce)
{
    for (const char *existing : {"", "cas"}) {
        SCOPED_TRACE(existing);
        Session s;
        const QString path = s.path(QStringLiteral("client1.mdb"));
        std::vector<db::TableSchema> tables = clientSchemaWithoutCas();
        db::ColumnSchema column;
        column.name = QString::fromLatin1(existing);
        column.size = 10;
        for (auto &t : tables)
            if (*existing && t.name.compare(QLatin1String("emission"), Qt::CaseInsensitive) == 0)
                t.columns.push_back(column);
        {
            db::Engine engine;
            engine.create(path, tables);
        }
        oxtest::ReportRecorder rec;
        for (int run = 0; run < 2; ++run)
            session::openProgramDatabase(apptest::state(), db::DatabaseKind::Client, path);
        EXPECT_TRUE(rec.errors.empty());
        QStringList cas;
        for (const auto &f : apptest::state().dbClient->fields(QStringLiteral("emission"))) {
            if (f.name.compare(QLatin1String("CAS"), Qt::CaseInsensitive) == 0) {
                cas << f.name;
                EXPECT_EQ(f.type, db::FieldType::Text);
                EXPECT_EQ(f.size, 10);
            }
        }
        EXPECT_EQ(cas, QStringList{*existing ? QString::fromLatin1(existing) : QStringLiteral("CAS")});
    }
}

TEST(FixData, CorrectsExactlyTheTwoRowsOfProfileSix)
{
    Session s;
    makeTankDb(s.path(QStringLiteral("tankdata.mdb")));
    db::Database *d = s.engine.open(s.path(QStringLiteral("tankdata.mdb")));
    const auto values = [&] {
        QStringList out;
        auto rs = d->openDynaset(QStringLiteral("SELECT [spec id], Name, WT_FRACT FROM [profile components] ORDER BY [spec id], WT_FRACT"));
        while (!rs->eof()) {
            out << QStringLiteral("%1|%2|%3").arg(db::nzText(rs->value(0)), db::nzText(rs->value(1))).arg(db::nzDouble(rs->value(2)));
            rs->moveNext();
        }
        return out;
    };
    EXPECT_EQ(session::fixJetKeroseneProfile(*d), session::ProfileFix::Corrected);
    const QStringList after = values();
    EXPECT_EQ(after, (QStringList{QStringLiteral("5|Benzene|1.5"), QStringLiteral("6|Benzene|0.004"),
                                  QStringLiteral("6|Hexane (-n)|0.005"), QStringLiteral("6|Toluene|2.5"),
                                  QStringLiteral("6|Hexane (n)|3"), QStringLiteral("6|hexane (-n)|3.5"),
                                  QStringLiteral("6||9")}));
    EXPECT_EQ(session::fixJetKeroseneProfile(*d), session::ProfileFix::Corrected);
    EXPECT_EQ(values(), after);

    makeTankDb(s.path(QStringLiteral("other.mdb")), false);
    db::Database *o = s.engine.open(s.path(QStringLiteral("other.mdb")));
    EXPECT_EQ(session::fixJetKeroseneProfile(*o), session::ProfileFix::RowsNotFound);
}
