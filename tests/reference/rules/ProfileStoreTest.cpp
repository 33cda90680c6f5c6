// The profile editor's multi-row writes: the undo of this program's writes to a profile, the
// delete with the components, and that a process killed inside either leaves the profile whole.
#include "reference/rules/ProfileStore.h"

#include "platform/db/Schema.h"
#include "tests/support/FileRows.h"
#include "tests/support/StopInsideWrite.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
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

// Values of the file read as the program opens it: a hot journal left by a killed process is
// rolled back first; -1 when the value is not a number.
int scalar(const QString &path, const char *sql)
{
    bool ok = false;
    const int v = oxtest::queriedValue(path, sql).toInt(&ok);
    return ok ? v : -1;
}

QString integrity(const QString &path) { return oxtest::queriedValue(path, "PRAGMA integrity_check"); }

// The rows of a profile as the file stores them, row keys included.
QString profileRows(const QString &path, long specId)
{
    return (oxtest::storedRows(path, QStringLiteral("profile names"), QStringLiteral("WHERE \"Spec ID\" = ?"), specId)
            + oxtest::storedRows(path, QStringLiteral("profile components"), QStringLiteral("WHERE \"spec id\" = ?"), specId))
        .join(QLatin1Char('\n'));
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
// changed: both stay as it left them, and are named by what this one wrote there.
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
    EXPECT_EQ(undo.left, (QStringList{QStringLiteral("Profile A2"), QStringLiteral("Component Chem 1")}));
    EXPECT_EQ(db::notUndoneMessage(undo.left),
              QStringLiteral("Your changes to these records were not undone: another program changed them after they "
                             "were written here, and they are left as it saved them: Profile A2, Component Chem 1."));
    EXPECT_EQ(profileRows(path, a).count(QStringLiteral("|3:Chem ")), 2);
    EXPECT_EQ(profileRows(path, a).count(QStringLiteral("|2:10.0|")), 2) << "the components nobody else changed are back";
    EXPECT_TRUE(profileRows(path, a).contains(QStringLiteral("|3:A3|")));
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

// A child process deletes a profile of some thousands of components, or deletes all its
// components and then undoes that. It stops itself after the k-th row the operation writes (k
// from a printed seed, within the components the operation writes), inside the operation's
// transaction, and the parent kills it there. The journal is left behind, so the kill was inside
// a write; once the file is opened (a hot journal rolled back) it is sound and the profile is as
// before the operation or as after it, never part of each: an operation split into several
// transactions leaves part.
TEST_F(ProfileStoreTest, AProcessKilledInsideDeleteOrUndoLeavesTheProfileWhole)
{
    constexpr int kComponents = 2000;
    const long big = addProfile(*tankData, QStringLiteral("Big"), QStringLiteral("Partial"), 0, 0);
    {
        db::Transaction t(engine);
        auto c = tankData->openTable(QStringLiteral("profile components"));
        for (int i = 0; i < kComponents; ++i) {
            c->addNew();
            c->setValue(QStringLiteral("spec id"), qlonglong(big));
            c->setValue(QStringLiteral("Name"), QStringLiteral("Chem %1").arg(i));
            c->setValue(QStringLiteral("WT_FRACT"), 1 + i % 89 / 8.0);
            c->update();
        }
        t.commit();
    }
    engine.closeAll();
    const QString pristine = dir.filePath(QStringLiteral("pristine.mdb"));
    ASSERT_TRUE(QFile::copy(path, pristine));
    const QString whole = profileRows(pristine, big);
    const QString header = oxtest::storedRows(pristine, QStringLiteral("profile names"), QStringLiteral("WHERE \"Spec ID\" = ?"), big)
                               .join(QLatin1Char('\n'));
    const QString journal = path + QStringLiteral("-journal");

    std::mt19937_64 rng(oxtest::testSeed("ProfileStoreTest.AProcessKilledInsideDeleteOrUndoLeavesTheProfileWhole"));
    for (int round = 0; round < 10; ++round) {
        const bool undoing = round % 2 == 0;
        const long k = long(std::uniform_int_distribution<int>(1, kComponents)(rng));
        SCOPED_TRACE(testing::Message() << "round " << round << (undoing ? ": undo" : ": delete") << ", stopped after row " << k);
        for (const QString &f : {path, journal})
            QFile::remove(f);
        ASSERT_TRUE(QFile::copy(pristine, path));
        int said[2];
        ASSERT_EQ(pipe(said), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(said[0]);
            try {
                db::Engine child;
                db::Database *td = child.open(path);
                if (undoing) {
                    const ProfileWrites writes = recordProfileWrites(*td, big);
                    {
                        db::Transaction t(child);
                        td->execute(QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ?"), {qlonglong(big)});
                        t.commit();
                    }
                    child.endReads();
                    oxtest::StopAtRow stop(child, k, said[1]);
                    undoProfileWrites(writes, big);
                } else {
                    oxtest::StopAtRow stop(child, k, said[1]);
                    deleteProfile(*td, big);
                }
            } catch (...) {
                _exit(2);
            }
            _exit(0); // ended without stopping
        }
        close(said[1]);
        bool reaped = false;
        const auto stop = qScopeGuard([pid, &reaped, &said] { // a failed check ends the child too
            close(said[0]);
            if (!reaped) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        });
        ASSERT_TRUE(oxtest::killWhenStopped(pid, said[0])) << "the operation ended before its row " << k;
        reaped = true;
        ASSERT_TRUE(QFile::exists(journal)) << "no journal was left: the kill was not inside a write";
        ASSERT_EQ(integrity(path), QStringLiteral("ok"));
        const QString rows = profileRows(path, big);
        if (undoing)
            EXPECT_TRUE(rows == header || rows == whole) << "part of the components back: "
                                                         << rows.count(QLatin1Char('\n')) << " of " << kComponents;
        else
            EXPECT_TRUE(rows.isEmpty() || rows == whole) << "part of the profile deleted: "
                                                         << rows.count(QLatin1Char('\n')) << " rows left";
        EXPECT_EQ(scalar(path, "SELECT COUNT(*) FROM [profile components] WHERE [spec id] NOT IN "
                               "(SELECT [Spec ID] FROM [profile names])"),
                  0);
        EXPECT_EQ(profileRows(path, a), profileRows(pristine, a));
        EXPECT_EQ(profileRows(path, b), profileRows(pristine, b));
    }
}

// The readers these tests check the file with: a file that cannot be read (none there, not a
// database, no such table) is a failure naming it, never "no rows" that would match a file
// emptied by a fault.
TEST(ProfileStoreFileReaders, AFileThatCannotBeReadIsAFailureNotNoRows)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.mdb"));
    const QString text = dir.filePath(QStringLiteral("text.mdb"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QString database = dir.filePath(QStringLiteral("tankdata.mdb"));
    {
        db::Engine engine;
        engine.create(database, db::tankDataSchema());
    }
    struct Case {
        QString path, table;
        std::string told;
    };
    const Case cases[] = {
        {missing, QStringLiteral("profile names"), ": unable to open database file"},
        {text, QStringLiteral("profile names"), ": file is not a database"},
        {database, QStringLiteral("no such table"), ": no such table: no such table"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_NONFATAL_FAILURE(oxtest::storedRows(c.path, c.table), c.path.toStdString() + c.told);
    }
    EXPECT_NONFATAL_FAILURE(integrity(missing), missing.toStdString() + ": unable to open database file");
    EXPECT_FALSE(QFile::exists(missing)) << "a reader made the file it could not read";
}
