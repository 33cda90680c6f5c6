// A process killed while the profile editor saves leaves the profile whole: its header and its
// component are written together or not at all. The child saves a few times and stops itself
// inside the last save, after its first or its second row written (the header, the component),
// and the parent kills it there: a save split into two transactions leaves a profile of one
// save's name and the other's share.
#include "EditorTestSupport.h"
#include "tests/support/ChildTest.h"

#include "reference/FrmProfile.h"
#include "platform/db/Schema.h"
#include "tests/support/FileRows.h"
#include "tests/support/StopInsideWrite.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace {

const char *const kFileVar = "OX_PROFILE_SAVE_KILL_FILE";
const char *const kSavesVar = "OX_PROFILE_SAVE_KILL_SAVES"; // saves before the one stopped in
const char *const kStopVar = "OX_PROFILE_SAVE_KILL_AT_ROW";

// The name and share the n-th save (from 0) writes; the file holds Beta at 60 before the first.
QString savedName(int n) { return n % 2 == 0 ? QStringLiteral("Alpha") : QStringLiteral("Beta"); }
QString savedShare(int n) { return n % 2 == 0 ? QStringLiteral("40") : QStringLiteral("60"); }

// The rows of `sql`, one a line, read as the program opens the file (a hot journal rolled back first).
QString query(const QString &path, const char *sql) { return oxtest::queriedRows(path, sql).join(QLatin1Char('\n')); }

} // namespace

// Run only as the child of the test below: saves the profile a few times, renaming it and
// changing its component's share in each save, and stops inside the last save.
TEST(ProfileSaveKill, DISABLED_Saves)
{
    const QString file = qEnvironmentVariable(kFileVar);
    if (file.isEmpty())
        GTEST_SKIP() << "run by ProfileSaveKill.KilledDuringSavesTheProfileStaysWhole";
    const int saves = qEnvironmentVariableIntValue(kSavesVar);
    reftest::Session s(file);
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        for (int n = 0; n <= saves; ++n) {
            oxtest::UiDriver::retype(f->dbcboProfName, savedName(n));
            oxtest::UiDriver::retype(f->txtLiqWeight, savedShare(n));
            std::optional<oxtest::StopAtRow> stop;
            if (n == saves)
                stop.emplace(s.engine, qEnvironmentVariableIntValue(kStopVar));
            oxtest::UiDriver::click(f->cmdSave);
        }
    });
}

TEST(ProfileSaveKill, KilledDuringSavesTheProfileStaysWhole)
{
    QTemporaryDir dir;
    const QString pristine = dir.filePath(QStringLiteral("pristine.mdb"));
    const QString file = dir.filePath(QStringLiteral("tankdata.mdb"));
    {
        db::Engine engine;
        db::Database *td = engine.create(pristine, db::tankDataSchema());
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
    const QString journal = file + QStringLiteral("-journal");
    for (int round = 0; round < 6; ++round) {
        const int saves = std::uniform_int_distribution<int>(0, 2)(rng);
        const int k = 1 + round % 2; // a save writes two rows: the header, the component
        SCOPED_TRACE(testing::Message() << "round " << round << ", stopped after row " << k << " of save " << saves + 1);
        for (const QString &f : {file, journal})
            QFile::remove(f);
        ASSERT_TRUE(QFile::copy(pristine, file));
        QProcess child;
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(kFileVar), file);
        env.insert(QString::fromLatin1(kSavesVar), QString::number(saves));
        env.insert(QString::fromLatin1(kStopVar), QString::number(k));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessChannelMode(QProcess::MergedChannels);
        oxtest::runChildTest(child, QStringLiteral("ProfileSaveKill.DISABLED_Saves"), env);
        ASSERT_TRUE(child.waitForStarted());
        QByteArray said;
        ASSERT_TRUE(oxtest::killWhenStopped(child, &said)) << "the save ended before its row " << k << "\n" << said.toStdString();
        ASSERT_TRUE(QFile::exists(journal)) << "no journal was left: the kill was not inside a write";
        ASSERT_EQ(query(file, "PRAGMA integrity_check"), QStringLiteral("ok"));
        // The saves before it whole; the one killed not at all, or whole.
        const QString before = saves == 0 ? QStringLiteral("Beta|60") : savedName(saves - 1) + QLatin1Char('|') + savedShare(saves - 1);
        const QString after = savedName(saves) + QLatin1Char('|') + savedShare(saves);
        const QString now = query(file, "SELECT printf('%s|%g', n.[Profile Name], c.WT_FRACT) FROM [profile names] n "
                                        "JOIN [profile components] c ON c.[spec id] = n.[Spec ID]");
        EXPECT_TRUE(now == before || now == after) << now.toStdString();
        EXPECT_EQ(query(file, "SELECT Count(*) FROM [profile components] WHERE [spec id] NOT IN (SELECT [Spec ID] FROM [profile names])"),
                  QStringLiteral("0"));
        EXPECT_EQ(query(file, "SELECT Count(*) FROM [profile names]"), QStringLiteral("1"));
    }
}
