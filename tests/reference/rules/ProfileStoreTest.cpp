// The profile editor's multi-row writes: the undo copy and its restore, the delete with the
// components, and that a process killed part-way leaves every profile whole.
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

TEST_F(ProfileStoreTest, RestoreWritesTheCopyBackAndRefusesAnotherProfilesCopy)
{
    const ProfileCopy copy = copyProfile(*tankData, a);
    ASSERT_TRUE(copy.valid());
    tankData->execute(QStringLiteral("UPDATE [profile names] SET [Type] = 'Vapor', [Profile Name] = 'A2' WHERE [Spec ID] = ?"),
                      {qlonglong(a)});
    zeroComponentColumns(*tankData, a, {QStringLiteral("WT_FRACT")});
    tankData->execute(QStringLiteral("DELETE * FROM [profile components] WHERE [spec id] = ? AND Name = 'Chem 0'"),
                      {qlonglong(a)});

    EXPECT_FALSE(restoreProfile(*tankData, copy, b)); // a copy of A is never written over B
    EXPECT_EQ(components(b), 2);
    EXPECT_EQ(copyProfile(*tankData, b).header.value(1).toString(), QStringLiteral("B"));

    ASSERT_TRUE(restoreProfile(*tankData, copy, a));
    const ProfileCopy back = copyProfile(*tankData, a);
    EXPECT_EQ(back.header, copy.header);
    ASSERT_EQ(back.components.size(), 3u);
    for (const QVariantList &row : back.components)
        EXPECT_DOUBLE_EQ(db::toDouble(row[3]), 10.0);

    EXPECT_FALSE(restoreProfile(*tankData, ProfileCopy{}, a)); // no copy taken: nothing happens
}

TEST_F(ProfileStoreTest, DeleteTakesTheComponentsAlong)
{
    deleteProfile(*tankData, a);
    EXPECT_FALSE(copyProfile(*tankData, a).valid());
    EXPECT_EQ(components(a), 0);
    EXPECT_EQ(components(b), 2);
}

// A child process repeats a profile write until it is killed at a random moment; afterwards
// the file is sound, no component row is without its profile, and every profile is whole.
TEST_F(ProfileStoreTest, AProcessKilledDuringDeleteOrRestoreLeavesProfilesWhole)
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
                    // Two whole states of the profile: 200 components of 0.5, or 100 of 0.7.
                    const ProfileCopy wide = copyProfile(*td, k);
                    ProfileCopy narrow = wide;
                    if (narrow.components.size() == 200) {
                        narrow.components.resize(100);
                        for (QVariantList &row : narrow.components)
                            row[3] = 0.7;
                    }
                    for (int n = 0; n < 20; ++n) {
                        restoreProfile(*td, narrow, k);
                        restoreProfile(*td, wide, k);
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
