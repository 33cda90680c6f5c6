// A process killed inside the profile editor's undo (Close > No) leaves the profile whole: the
// undo is one write transaction, so the file comes back either as before it (every component
// as this program's change of type left it) or after it (every component back with its values),
// never part of each.
//
// The child changes the type of a profile of some thousands of components, which zeroes a share
// column of every one of them, then closes the editor answering No. The parent kills it while
// the rollback journal beside the file exists (the files are in the rollback-journal mode: the
// journal exists only while a write transaction is open), at a seeded random moment within the
// first quarter of a timed undo: an undo split into several transactions leaves part.
#include "tests/support/FileRows.h"
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"
#include "platform/db/Schema.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

const char *const kFileVar = "OX_PROFILE_UNDO_KILL_FILE";
constexpr int kComponents = 4000;

QString undoing(const QString &file) { return file + QStringLiteral(".undoing"); }
QString undone(const QString &file) { return file + QStringLiteral(".undone"); }
QString journal(const QString &file) { return file + QStringLiteral("-journal"); }

} // namespace

// Run only as the child of the test below: the user's profile Big changes type (Partial to
// Vapor, written at once), then Close > No undoes it; the child then waits to be killed.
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
        ASSERT_TRUE(QFile(undoing(file)).open(QIODevice::WriteOnly)); // the parent may kill from now on
        s.ui.answer(ui::MsgResult::No); // "Save Changes?"
        oxtest::UiDriver::click(f->cmdClose);
    });
    QFile(undone(file)).open(QIODevice::WriteOnly);
    for (;;)
        QThread::sleep(1); // killed by the parent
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

    std::mt19937_64 rng(oxtest::testSeed("ProfileUndoKill.KilledInsideTheUndoTheProfileStaysWhole"));
    qint64 lasting = 0; // microseconds from the undo's journal appearing to its end, in the timed run
    int killed = 0;
    for (int round = 0; round < 5; ++round) {
        const bool timing = round == 0;
        SCOPED_TRACE(testing::Message() << "round " << round << (timing ? ", timed" : ", killed"));
        for (const QString &f : {file, journal(file), undoing(file), undone(file)})
            QFile::remove(f);
        ASSERT_TRUE(QFile::copy(pristine, file));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kFileVar), file);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=ProfileUndoKill.DISABLED_UndoChild")});
        ASSERT_TRUE(child.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(undoing(file)) && child.state() == QProcess::Running && clock.elapsed() < 60000)
            QThread::msleep(1);
        ASSERT_TRUE(QFile::exists(undoing(file))) << "the child never changed the type\n" << child.readAll().toStdString();
        bool writing = false;
        while (!(writing = QFile::exists(journal(file))) && !QFile::exists(undone(file)) && clock.elapsed() < 120000)
            ;
        ASSERT_TRUE(writing) << "no write transaction of the undo was seen\n" << child.readAll().toStdString();
        clock.restart();
        bool seen = false;
        if (timing) {
            while (!QFile::exists(undone(file)) && clock.elapsed() < 600000)
                ;
            lasting = clock.nsecsElapsed() / 1000;
            std::printf("the undo lasted %lld us from its journal's appearing\n", static_cast<long long>(lasting));
        } else {
            // A random moment within the first quarter of the timed undo, while its write is open.
            QThread::usleep(rng() % quint64(std::max<qint64>(1, lasting / 4)));
            while (!(seen = QFile::exists(journal(file))) && !QFile::exists(undone(file)))
                ;
        }
        child.kill();
        child.waitForFinished();
        if (seen) {
            ++killed;
            ASSERT_TRUE(QFile::exists(journal(file))) << "no journal was left: the kill was not inside a write";
        }
        ASSERT_EQ(oxtest::queriedValue(file, "PRAGMA integrity_check"), QStringLiteral("ok"));
        const QStringList after = oxtest::storedRows(file, QStringLiteral("profile components"));
        const QString zeroed = oxtest::queriedValue(file, "SELECT Count(*) FROM [profile components] WHERE WT_FRACT = 0 AND Weight = 0");
        if (!seen) // the undo ended first: every component back
            EXPECT_EQ(after, before);
        else
            EXPECT_TRUE(after == before || (after.size() == kComponents && zeroed == QString::number(kComponents)))
                << "part of the profile undone: " << zeroed.toStdString() << " of " << after.size()
                << " components zeroed";
    }
    EXPECT_GE(killed, 3) << "undos killed inside their write";
}
