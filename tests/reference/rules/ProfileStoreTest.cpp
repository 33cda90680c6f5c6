// The profile editor's multi-row writes: the undo of this program's writes to a profile, the
// delete with the components, and that a process killed part-way leaves every profile whole.
#include "reference/rules/ProfileStore.h"

#include "platform/db/Schema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

using namespace reference;

namespace {

long addProfile(db::Database &tankData, const QString &name, const QString &type, int components, double share)
{
    auto h = tankData.openTable(QStringLiteral("profile names"));
    h->addNew();
    h->setValue(QStringLiteral("Profile Name"), name);
    h->setValue(QStringLiteral("Type"), type);
    h->update();
    h->setBookmark(h->lastModified());
    const long id = db::toLong(h->value(QStringLiteral("Spec ID")));
    auto c = tankData.openTable(QStringLiteral("profile components"));
    for (int i = 0; i < components; ++i) {
        c->addNew();
        c->setValue(QStringLiteral("spec id"), qlonglong(id));
        c->setValue(QStringLiteral("Name"), QStringLiteral("Chem %1").arg(i));
        c->setValue(QStringLiteral("WT_FRACT"), share);
        c->update();
    }
    return id;
}

// 200 components of 0.5 become 100 of 0.7, in one transaction.
void narrow(db::Engine &engine, db::Database &tankData, long specId)
{
    db::Transaction t(engine);
    auto rows = tankData.openDynaset(QStringLiteral("SELECT * FROM [profile components] WHERE [spec id] = ?"),
                                     {qlonglong(specId)});
    for (int i = 0; i < 100 && !rows->eof(); ++i) {
        rows->deleteCurrent();
        rows->moveNext();
    }
    tankData.execute(QStringLiteral("UPDATE [profile components] SET WT_FRACT = 0.7 WHERE [spec id] = ?"), {qlonglong(specId)});
    t.commit();
}

int scalar(const QString &path, const char *sql)
{
    sqlite3 *h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    int v = -1;
    if (st && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return v;
}

// The rows of a profile as the file stores them, row keys included.
QString profileRows(const QString &path, long specId)
{
    sqlite3 *h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    QStringList rows;
    for (const char *sql : {"SELECT rowid, * FROM \"profile names\" WHERE \"Spec ID\" = ? ORDER BY rowid",
                            "SELECT rowid, * FROM \"profile components\" WHERE \"spec id\" = ? ORDER BY rowid"}) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, specId);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            rows << cells.join(QLatin1Char('|'));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return rows.join(QLatin1Char('\n'));
}

// Opened for writing, as the program opens it: a hot journal left by the killed process is rolled
// back first.
QString integrity(const QString &path)
{
    sqlite3 *h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr);
    QString out;
    if (st && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("tankdata.mdb"));
        tankData = engine.create(path, db::tankDataSchema());
        a = addProfile(*tankData, QStringLiteral("A"), QStringLiteral("Partial"), 3, 10);
        b = addProfile(*tankData, QStringLiteral("B"), QStringLiteral("Full"), 2, 50);
    }
    int components(long id) { return int(componentRows(*tankData, id).size()); }
    QTemporaryDir dir;
    QString path;
    db::Engine engine;
    db::Database *tankData = nullptr;
    long a = 0, b = 0;
};

} // namespace

// Everything this program wrote to profile A comes back as it was, under the rows' own keys; its
// writes to B are not A's and stay; the writes are never undone in another profile.
TEST_F(ProfileStoreTest, UndoPutsBackWhatThisProgramWroteToItsProfileOnly)
{
    const QString aBefore = profileRows(path, a);
    const ProfileWrites writes = recordProfileWrites(*tankData, a);
    ASSERT_EQ(writes.specId, a);
    tankData->execute(QStringLiteral("UPDATE [profile names] SET [Type] = 'Vapor', [Profile Name] = 'A2' WHERE [Spec ID] = ?"),
                      {qlonglong(a)});
    zeroComponentColumns(*tankData, a, {QStringLiteral("WT_FRACT")});
    tankData->execute(QStringLiteral("DELETE * FROM [profile components] WHERE [spec id] = ? AND Name = 'Chem 0'"),
                      {qlonglong(a)});
    tankData->execute(QStringLiteral("INSERT INTO [profile components] ([spec id], Name) VALUES (?, 'Chem 9')"), {qlonglong(a)});
    zeroComponentColumns(*tankData, b, {QStringLiteral("WT_FRACT")});
    const QString bAfter = profileRows(path, b);

    EXPECT_FALSE(undoProfileWrites(writes, b).undone); // A's writes are never undone in B
    EXPECT_EQ(profileRows(path, b), bAfter);

    const ProfileUndo undo = undoProfileWrites(writes, a);
    EXPECT_TRUE(undo.undone);
    EXPECT_EQ(undo.left, QStringList());
    EXPECT_EQ(profileRows(path, a), aBefore);
    EXPECT_EQ(profileRows(path, b), bAfter);

    EXPECT_FALSE(undoProfileWrites(ProfileWrites{}, a).undone); // nothing recorded: nothing happens
    EXPECT_EQ(recordProfileWrites(*tankData, b + 100).journal, nullptr);  // no such profile: nothing recorded
}

// Another program renames the profile after this one did, and deletes a component this one
// changed: both stay as it left them, and are named.
TEST_F(ProfileStoreTest, RowsAnotherProgramChangedAfterThisOneAreLeftAndNamed)
{
    const ProfileWrites writes = recordProfileWrites(*tankData, a);
    tankData->execute(QStringLiteral("UPDATE [profile names] SET [Profile Name] = 'A2' WHERE [Spec ID] = ?"), {qlonglong(a)});
    tankData->execute(QStringLiteral("UPDATE [profile components] SET WT_FRACT = 11 WHERE [spec id] = ?"), {qlonglong(a)});
    engine.endReads();
    {
        db::Engine otherProgram;
        db::Database *other = otherProgram.open(path);
        other->execute(QStringLiteral("UPDATE [profile names] SET [Profile Name] = 'A3' WHERE [Spec ID] = ?"), {qlonglong(a)});
        other->execute(QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ? AND Name = 'Chem 1'"), {qlonglong(a)});
    }
    const ProfileUndo undo = undoProfileWrites(writes, a);
    EXPECT_TRUE(undo.undone);
    EXPECT_EQ(undo.left, (QStringList{QStringLiteral("Profile A3"), QStringLiteral("Component Chem 1")}));
    EXPECT_EQ(db::notUndoneMessage(undo.left),
              QStringLiteral("Your changes to these records were not undone: another program changed them after they "
                             "were written here, and they are left as it saved them: Profile A3, Component Chem 1."));
    EXPECT_EQ(profileRows(path, a).count(QStringLiteral("|Chem ")), 2);
    EXPECT_EQ(profileRows(path, a).count(QStringLiteral("|10.0|")), 2) << "the components nobody else changed are back";
    EXPECT_TRUE(profileRows(path, a).contains(QStringLiteral("|A3|")));
}

// A profile another program deleted gets none of its rows back.
TEST_F(ProfileStoreTest, AProfileAnotherProgramDeletedStaysDeleted)
{
    const ProfileWrites writes = recordProfileWrites(*tankData, a);
    zeroComponentColumns(*tankData, a, {QStringLiteral("WT_FRACT")});
    engine.endReads();
    {
        db::Engine otherProgram;
        deleteProfile(*otherProgram.open(path), a);
    }
    EXPECT_FALSE(undoProfileWrites(writes, a).undone);
    EXPECT_EQ(profileRows(path, a), QString());
}

TEST_F(ProfileStoreTest, DeleteTakesTheComponentsAlong)
{
    deleteProfile(*tankData, a);
    EXPECT_EQ(profileRows(path, a), QString());
    EXPECT_EQ(components(a), 0);
    EXPECT_EQ(components(b), 2);
}

// A child process repeats a profile write until it is killed at a random moment; afterwards
// the file is sound, no component row is without its profile, and every profile is whole.
TEST_F(ProfileStoreTest, AProcessKilledDuringDeleteOrUndoLeavesProfilesWhole)
{
    // Big enough that a write takes a while.
    {
        db::Transaction t(engine);
        for (int i = 0; i < 20; ++i)
            addProfile(*tankData, QStringLiteral("P%1").arg(i), QStringLiteral("Partial"), 200, 0.5);
        t.commit();
    }
    engine.closeAll();
    std::mt19937 rng(42);
    for (int round = 0; round < 12; ++round) {
        const bool restoring = round % 2 == 0;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            db::Engine child;
            db::Database *td = child.open(path);
            auto ids = td->openDynaset(QStringLiteral("SELECT [Spec ID] FROM [profile names] ORDER BY [Spec ID]"));
            std::vector<long> keys;
            for (ids->moveFirst(); !ids->eof(); ids->moveNext())
                keys.push_back(db::toLong(ids->value(0)));
            for (long k : keys) {
                if (restoring) {
                    // Two whole states of the profile: 200 components of 0.5, or 100 of 0.7
                    // (written in one transaction, as the editor's writes are), and the undo
                    // from the one to the other.
                    const ProfileWrites writes = recordProfileWrites(*td, k);
                    const bool wide = componentRows(*td, k).size() == 200;
                    for (int n = 0; wide && n < 20; ++n) {
                        narrow(child, *td, k);
                        undoProfileWrites(writes, k);
                    }
                } else {
                    deleteProfile(*td, k);
                }
            }
            _exit(0);
        }
        usleep(2000 + rng() % 40000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(integrity(path), QStringLiteral("ok")) << "round " << round;
        EXPECT_EQ(scalar(path, "SELECT COUNT(*) FROM [profile components] WHERE [spec id] NOT IN "
                               "(SELECT [Spec ID] FROM [profile names])"),
                  0)
            << "round " << round;
        // Every profile is in one of its whole states: 200 rows of 0.5 or 100 rows of 0.7 (the
        // small profiles keep theirs).
        EXPECT_EQ(scalar(path, "SELECT COUNT(*) FROM [profile names] n WHERE n.[Profile Name] LIKE 'P%' AND NOT ("
                               "(SELECT COUNT(*) FROM [profile components] c WHERE c.[spec id] = n.[Spec ID] "
                               "AND c.WT_FRACT = 0.5) = 200 OR "
                               "(SELECT COUNT(*) FROM [profile components] c WHERE c.[spec id] = n.[Spec ID]) = 100 "
                               "AND (SELECT COUNT(*) FROM [profile components] c WHERE c.[spec id] = n.[Spec ID] "
                               "AND c.WT_FRACT = 0.7) = 100)"),
                  0)
            << "round " << round;
        EXPECT_EQ(scalar(path, "SELECT COUNT(*) FROM [profile components] c WHERE c.WT_FRACT NOT IN (0.5, 0.7, 10, 50)"),
                  0)
            << "round " << round;
    }
}

