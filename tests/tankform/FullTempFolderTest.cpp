// A tank with a mixture of many components, saved or a mixture deleted while SQLite's temporary
// folder is full and the database folder has room: the operation goes through with no box, as
// with room; the database files are never named as the ones that could not be written.
#include "TankFormFixture.h"

#include "platform/core/Reporting.h"
#include "platform/ui/Shell.h"
#include "tankform/contents/ContentsTab.h"
#include "tests/platform/db/CompactionDisks.h"
#include "tests/support/FileRows.h"
#include "tests/support/SmallDisk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <optional>
#include <sqlite3.h>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

// Components in the first mixture beyond the generated four: as few as still make SQLite's sort
// of the tank's components go past its memory into a temporary file (checked: see
// sortNeedsTheTemporaryFolder), so that a read of the tank's rows that had SQLite sort them
// could not go through here. The count can be raised with OX_LARGE_MIXTURE (180000 is the size
// the fault was first seen with).
int largeMixture()
{
    const int asked = qEnvironmentVariableIntValue("OX_LARGE_MIXTURE");
    return asked > 0 ? asked : 20000;
}

// Whether SQLite, asked to sort tank `id`'s components by row key as a read of one record's rows
// once did, needs its temporary folder for it: the sort fails while that folder is full. Read on
// a connection of its own, with SQLite's settings as the program has them.
bool sortNeedsTheTemporaryFolder(const QString &path, long id)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "SELECT rowid, * FROM components WHERE ID = ?1 ORDER BY rowid", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(st, 1, id);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return (rc & 0xff) == SQLITE_FULL;
}

// Adds `n` components after the four of mixture 1 of tank `id`, in one statement of another
// connection (the form is not open yet).
void addComponents(Fixture &fx, long id, int n)
{
    const QByteArray sql = QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM k WHERE i < %2) "
                                          "INSERT INTO components (ID, [MIX ID], [COMP ID], NAME, WEIGHT, WT_FRACT) SELECT %1, 1, i, "
                                          "CASE i % 4 WHEN 0 THEN 'toluene' WHEN 1 THEN 'ethylbenzene' WHEN 2 THEN 'hexane' "
                                          "ELSE 'heptane' END, 0.001, 0.001 FROM k")
                               .arg(id)
                               .arg(n + 4)
                               .toUtf8();
    oxtest::queriedRows(fx.client->path(), sql.constData());
}

struct Case {
    const char *what;
    std::function<void(tankform::frmTank *)> click;
};

struct Outcome {
    bool sortNeedsTheTemporaryFolder = false; // with it full
    QStringList said;
    std::vector<std::vector<QVariantList>> before, after, otherBefore, otherAfter;
};

// Opens the large tank beside another, and clicks as `c` says, with SQLite's temporary folder
// full when `full` is set.
Outcome run(const Case &c, int n, bool full)
{
    Outcome out;
    oxtest::SmallDisk temp(0, 64 << 10);
    Fixture fx;
    const ox::ErrorHandler shown = ox::setErrorHandler(nullptr);
    ui::installErrorBox(); // as the program shows a reported error
    const auto restore = qScopeGuard([&] { ox::setErrorHandler(shown); });
    const long id = fx.addTank(0, QStringLiteral("T-LARGE"));
    const long other = fx.addTank(0, QStringLiteral("T-OTHER"));
    addComponents(fx, id, n);
    fx.open(id);
    if (!fx.form()) {
        ADD_FAILURE() << "the tank form did not open";
        return out;
    }
    out.before = fx.tankState(id);
    out.otherBefore = fx.tankState(other);
    QElapsedTimer took;
    took.start();
    {
        // The run with room writes SQLite's temporary files where the test's other files go.
        std::optional<dbtest::SqliteTempFolder> sqliteTemp;
        if (full)
            sqliteTemp.emplace(temp.folder());
        // No box is expected: the driver fails the test at any box shown.
        const auto click = [&] { c.click(fx.form()); };
        if (full)
            temp.whenFull([&] {
                out.sortNeedsTheTemporaryFolder = sortNeedsTheTemporaryFolder(fx.client->path(), id);
                click();
            });
        else
            click();
    }
    std::printf("%s%s: %lld ms\n", c.what, full ? " (temporary folder full)" : "", qlonglong(took.elapsed()));
    out.said = fx.ui.messageTexts();
    out.after = fx.tankState(id);
    out.otherAfter = fx.tankState(other);
    if (fx.form())
        fx.closeWith(ui::MsgResult::No);
    return out;
}

} // namespace

TEST(TankFormFullTempFolder, SaveAndDeleteMixtureGoThroughAsWithRoomNamingNoDatabaseFile)
{
    {
        oxtest::SmallDisk probe(0, 64 << 10);
        if (!probe.mounted())
            GTEST_SKIP() << "mounting a small disk needs root";
    }
    const int n = largeMixture();
    std::printf("components added to mixture 1: %d\n", n);
    const Case cases[] = {
        {"Save after a new description",
         [](tankform::frmTank *f) {
             UiDriver::retype(f->txtDesc, QStringLiteral("Described again"));
             UiDriver::click(f->cmdSave);
         }},
        {"Delete Mixture of the large mixture",
         [](tankform::frmTank *f) {
             f->tabDataEntry->setTab(3);
             ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
             UiDriver::click(f->contents->cmdDelete);
         }},
        {"Delete Mixture of the small mixture",
         [](tankform::frmTank *f) {
             f->tabDataEntry->setTab(3);
             UiDriver::click(f->contents->cmdNextMix);
             ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend B"));
             UiDriver::click(f->contents->cmdDelete);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome room = run(c, n, false);
        ASSERT_TRUE(room.said.isEmpty()) << room.said.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(room.after == room.before); // the operation changes the tank
        const Outcome full = run(c, n, true);
        EXPECT_TRUE(full.sortNeedsTheTemporaryFolder) << "SQLite sorts the tank's components in memory: raise the count";
        for (const QString &text : full.said)
            EXPECT_FALSE(text.contains(QStringLiteral("tankdata.mdb")) || text.contains(QStringLiteral("client1.mdb")))
                << text.toStdString();
        // The tank's reads need no temporary file, and its writes none here: the operation goes
        // through whole, as with room.
        EXPECT_TRUE(full.said.isEmpty()) << full.said.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(full.after == room.after);
        EXPECT_TRUE(full.otherAfter == full.otherBefore);
    }
}
