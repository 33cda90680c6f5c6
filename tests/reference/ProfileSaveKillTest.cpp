// A process killed while the profile editor saves leaves the profile whole: its header and its
// component are written together or not at all.
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"
#include "platform/db/Schema.h"
#include "tests/support/FileRows.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <random>

namespace {

const char *const kFileVar = "OX_PROFILE_SAVE_LOOP_FILE";

// The rows of `sql`, one a line, read as the program opens the file (a hot journal rolled back first).
QString query(const QString &path, const char *sql) { return oxtest::queriedRows(path, sql).join(QLatin1Char('\n')); }

} // namespace

// Run only as the child of the test below: saves the profile again and again, renaming it and
// changing its component's share in each save, until it is killed.
TEST(ProfileSaveKill, DISABLED_SaveLoop)
{
    const QString file = qEnvironmentVariable(kFileVar);
    if (file.isEmpty())
        GTEST_SKIP() << "run by ProfileSaveKill.KilledDuringSavesTheProfileStaysWhole";
    reftest::Session s(file);
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        for (int n = 0;; ++n) {
            const bool alpha = n % 2 == 0;
            reftest::Session::retype(f->dbcboProfName, alpha ? QStringLiteral("Alpha") : QStringLiteral("Beta"));
            reftest::Session::retype(f->txtLiqWeight, alpha ? QStringLiteral("40") : QStringLiteral("60"));
            oxtest::UiDriver::click(f->cmdSave);
            if (n == 2)
                QFile(file + QStringLiteral(".saving")).open(QIODevice::WriteOnly); // the parent may kill now
        }
    });
}

TEST(ProfileSaveKill, KilledDuringSavesTheProfileStaysWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tankdata.mdb"));
    {
        db::Engine engine;
        db::Database *td = engine.create(file, db::tankDataSchema());
        auto chem = td->openTable(QStringLiteral("chemical"));
        chem->addNew();
        chem->setValue(QStringLiteral("NAME"), QStringLiteral("Benzene"));
        chem->update();
        auto h = td->openTable(QStringLiteral("profile names"));
        h->addNew();
        h->setValue(QStringLiteral("Profile Name"), QStringLiteral("Beta"));
        h->setValue(QStringLiteral("Type"), QStringLiteral("Partial"));
        h->update();
        h->setBookmark(h->lastModified());
        const QVariant id = h->value(QStringLiteral("Spec ID"));
        auto c = td->openTable(QStringLiteral("profile components"));
        c->addNew();
        c->setValue(QStringLiteral("spec id"), id);
        c->setValue(QStringLiteral("Name"), QStringLiteral("Benzene"));
        c->setValue(QStringLiteral("WT_FRACT"), 60.0);
        c->update();
        engine.closeAll();
    }
    std::mt19937_64 rng(oxtest::testSeed("ProfileSaveKill.KilledDuringSavesTheProfileStaysWhole"));
    for (int round = 0; round < 6; ++round) {
        QFile::remove(file + QStringLiteral(".saving"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kFileVar), file);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=ProfileSaveKill.DISABLED_SaveLoop")});
        ASSERT_TRUE(child.waitForStarted());
        for (int i = 0; i < 3000 && !QFile::exists(file + QStringLiteral(".saving")); ++i)
            QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(file + QStringLiteral(".saving"))) << "the child never saved";
        QThread::msleep(5 + rng() % 60);
        child.kill();
        child.waitForFinished();
        ASSERT_EQ(query(file, "PRAGMA integrity_check"), QStringLiteral("ok")) << "round " << round;
        EXPECT_EQ(query(file, "SELECT n.[Profile Name], c.WT_FRACT FROM [profile names] n JOIN [profile components] c "
                              "ON c.[spec id] = n.[Spec ID] WHERE NOT (n.[Profile Name] = 'Alpha' AND c.WT_FRACT = 40 "
                              "OR n.[Profile Name] = 'Beta' AND c.WT_FRACT = 60)"),
                  QString())
            << "round " << round;
        EXPECT_EQ(query(file, "SELECT Count(*) FROM [profile components] WHERE [spec id] NOT IN (SELECT [Spec ID] FROM [profile names])"),
                  QStringLiteral("0"));
        EXPECT_EQ(query(file, "SELECT Count(*) FROM [profile names]"), QStringLiteral("1"));
    }
}
