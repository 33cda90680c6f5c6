// A process killed inside the profile editor's undo (Close > No) leaves the profile whole: the
// undo is one write transaction, so the file comes back either as before it (every component
// as this program's change of type left it) or after it (every component back with its values),
// never part of each.
//
// The child changes the type of a profile of some thousands of components, which zeroes a share
// column of every one of them, then closes the editor answering No. It stops itself after the
// k-th row the undo writes (k from a printed seed, within the components it puts back), inside
// the undo's transaction, and the parent kills it there: an undo split into several transactions
// leaves part.
#include "tests/support/FileRows.h"
#include "tests/support/ChildTest.h"
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"
#include "platform/db/Schema.h"
#include "tests/support/StopInsideWrite.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <random>

namespace {

const char *const kFileVar = "OX_PROFILE_UNDO_KILL_FILE";
const char *const kStopVar = "OX_PROFILE_UNDO_KILL_AT_ROW";
constexpr int kComponents = 4000;

QString journal(const QString &file) { return file + QStringLiteral("-journal"); }

} // namespace

// Run only as the child of the test below: the user's profile Big changes type (Partial to
// Vapor, written at once), then Close > No undoes it, stopping at its k-th row written.
TEST(ProfileUndoKill, DISABLED_UndoChild)
{
    const QString file = qEnvironmentVariable(kFileVar);
    ASSERT_FALSE(file.isEmpty()) << "run by ProfileUndoKill.KilledInsideTheUndoTheProfileStaysWhole";
    reftest::Session s(file);
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        oxtest::UiDriver::select(f->dbcboProfName, QStringLiteral("Big"));
        ASSERT_EQ(f->txtProfName->text(), QStringLiteral("Big"));
        oxtest::UiDriver::select(f->cboProfType, QStringLiteral("Vapor"));
        s.engine.endReads();
        oxtest::StopAtRow stop(s.engine, qEnvironmentVariableIntValue(kStopVar));
        s.ui.answer(ui::MsgResult::No); // "Save Changes?"
        oxtest::UiDriver::click(f->cmdClose);
    });
}

TEST(ProfileUndoKill, KilledInsideTheUndoTheProfileStaysWhole)
{
    QTemporaryDir dir;
    const QString pristine = dir.filePath(QStringLiteral("pristine.mdb"));
    const QString file = dir.filePath(QStringLiteral("tankdata.mdb"));
    {
        db::Engine engine;
        db::Database *td = engine.create(pristine, db::tankDataSchema());
        db::Transaction t(engine);
        auto h = td->openTable(QStringLiteral("profile names"));
        h->addNew();
        h->setValue(QStringLiteral("Profile Name"), QStringLiteral("Big"));
        h->setValue(QStringLiteral("Type"), QStringLiteral("Partial"));
        h->setValue(QStringLiteral("User"), -1);
        h->update();
        h->setBookmark(h->lastModified());
        const QVariant id = h->value(QStringLiteral("Spec ID"));
        auto c = td->openTable(QStringLiteral("profile components"));
        for (int i = 0; i < kComponents; ++i) {
            c->addNew();
            c->setValue(QStringLiteral("spec id"), id);
            c->setValue(QStringLiteral("Name"), QStringLiteral("Chem %1").arg(i));
            c->setValue(QStringLiteral("WT_FRACT"), 1 + i % 89 / 8.0);
            c->setValue(QStringLiteral("Weight"), 2 + i % 97 / 4.0);
            c->setValue(QStringLiteral("VP_FRACT"), 3 + i % 83 / 2.0);
            c->update();
        }
        t.commit();
        engine.closeAll();
    }
    const QStringList before = oxtest::storedRows(pristine, QStringLiteral("profile components"));
    ASSERT_EQ(before.size(), kComponents);
    const QStringList header = oxtest::storedRows(pristine, QStringLiteral("profile names"));

    std::mt19937_64 rng(oxtest::testSeed("ProfileUndoKill.KilledInsideTheUndoTheProfileStaysWhole"));
    for (int round = 0; round < 5; ++round) {
        const long k = long(std::uniform_int_distribution<int>(1, kComponents)(rng));
        SCOPED_TRACE(testing::Message() << "round " << round << ", stopped after row " << k << " of the undo");
        for (const QString &f : {file, journal(file)})
            QFile::remove(f);
        ASSERT_TRUE(QFile::copy(pristine, file));
        QProcess child;
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(kFileVar), file);
        env.insert(QString::fromLatin1(kStopVar), QString::number(k));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessChannelMode(QProcess::MergedChannels);
        oxtest::runChildTest(child, QStringLiteral("ProfileUndoKill.DISABLED_UndoChild"), env);
        ASSERT_TRUE(child.waitForStarted());
        QByteArray said;
        ASSERT_TRUE(oxtest::killWhenStopped(child, &said)) << "the undo ended before its row " << k << "\n"
                                                           << said.toStdString();
        ASSERT_TRUE(QFile::exists(journal(file))) << "no journal was left: the kill was not inside a write";
        ASSERT_EQ(oxtest::queriedValue(file, "PRAGMA integrity_check"), QStringLiteral("ok"));
        const QStringList now = oxtest::storedRows(file, QStringLiteral("profile components"));
        const QString zeroed = oxtest::queriedValue(file, "SELECT Count(*) FROM [profile components] WHERE WT_FRACT = 0 AND Weight = 0");
        EXPECT_TRUE(now == before || (now.size() == kComponents && zeroed == QString::number(kComponents)))
            << "part of the profile undone: " << zeroed.toStdString() << " of " << now.size() << " components zeroed";
        EXPECT_EQ(oxtest::storedRows(file, QStringLiteral("profile names")), header); // the type is stored only by a save
    }
}
