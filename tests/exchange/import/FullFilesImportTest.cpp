// The tank import stopped by a write its files or the disk refuse (a file at its limit, a disk
// without room, a read or write error): wherever it stops, its words say truly what the files
// hold and name the file that lacked the room, and the files hold exactly that.
#include "ImportEnv.h"

#include "shell/MDIForm1.h"
#include "exchange/frmprintrep.h"
#include "platform/db/DbInternal.h"
#include "tests/support/EarlierVersionFiles.h"
#include "tests/support/FailingFiles.h"
#include "tests/support/FileRows.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <sqlite3.h>
#include <gtest/gtest.h>

using namespace importtest;

namespace {

const QString kCorrupted = QStringLiteral("This record is corrupted and cannot be imported.  You may want to delete and "
                                          "reenter this record in OXTAL 3.1.");
const QString kOk = QStringLiteral("Record was successfully imported.");

// The fixture's four tank files repeated `times` times, each repeat's keys and tank IDs marked
// "~k" (k from 0): records 10k+1 to 10k+10 are the fixture's ten records.
void writeRepeatedTankFiles(const QString &folder, int times)
{
    const std::pair<const char *, oxtest::DbfTable (*)()> files[] = {{"tank.dbf", oxtest::tankDbf},
                                                                      {"mixture.dbf", oxtest::mixtureDbf},
                                                                      {"fittings.dbf", oxtest::fittingsDbf},
                                                                      {"storage.dbf", oxtest::storageDbf}};
    for (const auto &[name, make] : files) {
        const oxtest::DbfTable one = make();
        ASSERT_TRUE(one.deletedRows.empty()) << name;
        const auto column = [&one](const char *c) {
            for (size_t i = 0; i < one.columns.size(); ++i)
                if (one.columns[i].name == QLatin1String(c))
                    return int(i);
            return -1;
        };
        const int key = column("IDX_ID"), id = column("ID");
        oxtest::DbfTable all;
        all.columns = one.columns;
        for (int k = 0; k < times; ++k) {
            const QString mark = QStringLiteral("~%1").arg(k);
            for (std::vector<QVariant> row : one.rows) {
                row[size_t(key)] = row[size_t(key)].toString() + mark;
                if (id >= 0 && !row[size_t(id)].toString().trimmed().isEmpty())
                    row[size_t(id)] = row[size_t(id)].toString().trimmed() + mark;
                all.rows.push_back(row);
            }
        }
        oxtest::writeDbf(QDir(folder).filePath(QString::fromLatin1(name)), all);
    }
}

// The fixture's records that are imported (its first test holds them): their place among the
// ten, tank ID and number of mixtures.
struct GoodRecord {
    int place;
    const char *id;
    int mixtures;
};
const GoodRecord kGood[] = {{1, "VFR-1", 1}, {2, "IFR-2", 2}, {4, "EFR-4", 1}, {5, "HOR-5", 1}};

// Holds the file at the pages it has now and `spare` more: SQLite refuses a page past the limit a
// connection sets (PRAGMA max_page_count) as it refuses one on a full disk.
void holdAtItsPages(ImportEnv &env, db::Database &d, int spare)
{
    db::detail::Conn &conn = *env.engine().impl()->conn;
    const QString schema = db::detail::quoteId(d.alias());
    db::detail::Query pages(conn, QStringLiteral("PRAGMA %1.page_count").arg(schema));
    ASSERT_TRUE(pages.next());
    const qlonglong count = pages.value(0).toLongLong();
    conn.exec(QStringLiteral("PRAGMA %1.max_page_count = %2").arg(schema).arg(count + spare));
}

QString fileValue(db::Database &d, const char *sql) { return oxtest::queriedValue(d.path(), sql); }

// Tanks whose mixtures, components or fittings are not numbered 1..n.
int tanksNumberedWrongly(db::Database &client)
{
    int wrong = 0;
    for (const char *sql : {"SELECT COUNT(*) FROM (SELECT ID FROM mixtures GROUP BY ID HAVING MIN([MIX ID]) <> 1 OR "
                            "MAX([MIX ID]) <> COUNT(*) OR COUNT(DISTINCT [MIX ID]) <> COUNT(*))",
                            "SELECT COUNT(*) FROM (SELECT ID FROM components GROUP BY ID, [MIX ID] HAVING MIN([COMP ID]) "
                            "<> 1 OR MAX([COMP ID]) <> COUNT(*) OR COUNT(DISTINCT [COMP ID]) <> COUNT(*))",
                            "SELECT COUNT(*) FROM (SELECT ID FROM fittings GROUP BY ID HAVING MIN([FIT ID]) <> 1 OR "
                            "MAX([FIT ID]) <> COUNT(*) OR COUNT(DISTINCT [FIT ID]) <> COUNT(*))"})
        wrong += fileValue(client, sql).toInt();
    return wrong;
}

// A case of the import stopped by a write. Page limits hold the files (see holdAtItsPages); a
// disk may refuse one write, with the system error `error`: the k-th into the folder's file
// `failing`, or into any file whose name begins so (`startsWith`: "tankdata.mdb-mj" is the journal
// of a commit of both files); kLast, kHalf: the last write into it that an import running whole
// makes, the one half-way.
struct StopCase {
    const char *what;
    int tankDataSpare = -1; // pages past those the file has; -1: as much room as the disk has
    int clientSpare = -1;
    const char *failing = nullptr;
    long k = 0;
    int error = 0;
    bool startsWith = false;
    // What the words must say: the file that lacked the room ("client1.mdb", "tankdata.mdb"; none:
    // the failure is no want of room), and how the place where the import stopped begins, where
    // the case fixes it.
    const char *named = nullptr;
    const char *stoppedAt = nullptr;
    int repeats = 100; // of the fixture's ten records
    // The earlier import of ten tanks took the fixture's reference files too; otherwise the
    // import under test is the first to add their rows.
    bool referencesBefore = true;
};
constexpr long kLast = -1, kHalf = -2;

// Sets up the case's folder; false where that failed.
using SetUp = std::function<bool(oxtest::UiDriver &, shell::MDIForm1 &, ImportEnv &)>;

QString folderFile(ImportEnv &env, const char *name) { return QDir(env.folder()).filePath(QString::fromLatin1(name)); }
oxtest::FailingFiles::Match matchOf(const StopCase &c)
{
    return c.startsWith ? oxtest::FailingFiles::Match::PathStartsWith : oxtest::FailingFiles::Match::Exactly;
}

// The writes into the case's failing file of an import of the folder's files that runs whole, in a
// folder set up as the case's.
long writesOfAWholeImport(const StopCase &c, const SetUp &setUp)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    shell::MDIForm1 w(env.session());
    if (!setUp(ui, w, env))
        return 0;
    oxtest::FailingFiles counted(folderFile(env, c.failing), 0, 0, matchOf(c));
    importTanksThroughDialog(ui, w, env, [&ui](exchange::frmprintrep *out) { ui.click(out->cmdClose); });
    EXPECT_EQ(fileValue(env.client(), "SELECT COUNT(*) FROM tank").toInt(), 10 + int(std::size(kGood)) * c.repeats);
    return counted.writes();
}

// The file a path names, as the system finds it.
QString sameFile(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

// A folder of ten tanks; the import of the fixture's ten records repeated, stopped by a write the
// files or the disk refuse.
void importStopped(const StopCase &c)
{
    const SetUp setUp = [&c](oxtest::UiDriver &ui, shell::MDIForm1 &w, ImportEnv &env) {
        const QString folder = QFileInfo(env.file(QStringLiteral("tank.dbf"))).path();
        oxtest::writeGeneratedTankFiles(folder, 10, 1, 1, 1);
        importTanksThroughDialog(
            ui, w, env, [&ui](exchange::frmprintrep *out) { ui.click(out->cmdClose); }, c.referencesBefore ? 8 : 4);
        if (fileValue(env.client(), "SELECT COUNT(*) FROM tank") != QStringLiteral("10")) {
            ADD_FAILURE() << "the ten tanks were not imported";
            return false;
        }
        writeRepeatedTankFiles(folder, c.repeats);
        return true;
    };
    long k = c.k;
    if (c.failing && (k == kLast || k == kHalf)) {
        const long whole = writesOfAWholeImport(c, setUp);
        ASSERT_GT(whole, 1);
        k = k == kLast ? whole : whole / 2;
    }
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    ASSERT_TRUE(setUp(ui, w, env));
    db::Database &client = env.client();
    db::Database &tankData = env.tankData();
    const auto logBefore = env.log();
    const QString chemicalsBefore = fileValue(tankData, "SELECT COUNT(*) FROM chemical");

    if (c.tankDataSpare >= 0)
        holdAtItsPages(env, tankData, c.tankDataSpare);
    if (c.clientSpare >= 0)
        holdAtItsPages(env, client, c.clientSpare);
    {
        std::optional<oxtest::FailingFiles> failing;
        if (c.failing)
            failing.emplace(folderFile(env, c.failing), k, c.error, matchOf(c));
        importTanksStoppingWithABox(ui, w, env);
        if (failing) {
            EXPECT_TRUE(failing->failed()) << "write " << k << " of " << failing->writes();
        }
    }
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    const QString said = ui.lastMessage();
    SCOPED_TRACE(said.toStdString());

    const QRegularExpressionMatch stop =
        QRegularExpression(QStringLiteral("^(.+?) The import stopped (at tank (\\S+) \\(record (\\d+) of '(.+)'\\)|at "
                                          "'(.+)', before the tanks|before its first record|at its end, when the tanks "
                                          "were saved)\\. (.+)$"))
            .match(said);
    ASSERT_TRUE(stop.hasMatch());
    const QString why = stop.captured(1), where = stop.captured(2), stored = stop.captured(7);
    // The words name the file that lacked the room, and no other; a failure that is no want of
    // room is told in SQLite's words.
    if (c.named) {
        const QRegularExpressionMatch full =
            QRegularExpression(QStringLiteral("^Could not (?:add a row to the table '[^']+' of|write) '([^']+)': %1\\.$")
                                   .arg(QRegularExpression::escape(QString::fromLocal8Bit(std::strerror(ENOSPC)))))
                .match(why);
        ASSERT_TRUE(full.hasMatch());
        EXPECT_EQ(sameFile(full.captured(1)).toStdString(), sameFile(folderFile(env, c.named)).toStdString());
    } else {
        EXPECT_EQ(why.toStdString(), sqlite3_errstr(SQLITE_IOERR) + std::string("."));
    }
    if (c.stoppedAt) {
        EXPECT_TRUE(where.startsWith(QString::fromLatin1(c.stoppedAt))) << where.toStdString();
    }
    const int total = 10 * c.repeats;
    int stoppedAt = 1; // before the tanks
    if (!stop.captured(4).isEmpty()) {
        EXPECT_EQ(stop.captured(5), env.file(QStringLiteral("tank.dbf")));
        stoppedAt = stop.captured(4).toInt();
    } else if (where.startsWith(QStringLiteral("at its end"))) {
        stoppedAt = total + 1;
    }
    const bool nothing = stored == QStringLiteral("Nothing of the import was stored: both files are as they were before it.");
    const QRegularExpressionMatch counted =
        QRegularExpression(QStringLiteral("^The (\\d+) tank\\(s\\) imported before it are stored; no tank after them "
                                          "was imported\\.$"))
            .match(stored);
    const bool noTank = stored == QStringLiteral("No tank was imported; what was imported before it is stored.");
    ASSERT_TRUE(nothing || noTank || counted.hasMatch());

    // The tanks the words mean: none, or every good record before the one it stopped at.
    QStringList expectedIds;
    int expectedMixtures = 0;
    if (!nothing) {
        for (int record = 1; record < stoppedAt; ++record)
            for (const GoodRecord &g : kGood)
                if ((record - 1) % 10 + 1 == g.place) {
                    expectedIds << QStringLiteral("%1~%2").arg(QString::fromLatin1(g.id)).arg((record - 1) / 10);
                    expectedMixtures += g.mixtures;
                }
        EXPECT_EQ(noTank ? 0 : counted.captured(1).toInt(), expectedIds.size());
    }
    const QStringList storedIds =
        oxtest::queriedRows(client.path(), "SELECT [USER ID] FROM tank WHERE [USER ID] NOT LIKE 'GEN-%' ORDER BY ID");
    EXPECT_EQ(storedIds, expectedIds);
    EXPECT_EQ(fileValue(client, "SELECT COUNT(*) FROM tank").toInt(), 10 + expectedIds.size());
    EXPECT_EQ(fileValue(client, "SELECT COUNT(*) FROM mixtures").toInt(), 10 + expectedMixtures);
    EXPECT_EQ(tanksNumberedWrongly(client), 0);
    for (db::Database *d : {&client, &tankData})
        EXPECT_EQ(fileValue(*d, "PRAGMA integrity_check"), QStringLiteral("ok")) << d->path().toStdString();

    const auto log = env.log();
    if (nothing) {
        EXPECT_EQ(log, logBefore);
        EXPECT_EQ(fileValue(tankData, "SELECT COUNT(*) FROM chemical"), chemicalsBefore);
        return;
    }
    // Each tank stored has its log row; only the record that is corrupted is called so.
    QStringList logged;
    for (const LogRow &r : log) {
        if (r.error == kOk && r.id.contains(QLatin1Char('~')))
            logged << r.id;
        if (r.error == kCorrupted) {
            EXPECT_TRUE(r.id.startsWith(QStringLiteral("CORR-10~"))) << r.id.toStdString();
        }
    }
    EXPECT_EQ(logged, expectedIds);
}

class FullFilesImport : public ImportCommandsTest {};

} // namespace

// SQLite may end the whole transaction at the failing row: then nothing of the import stays, and
// the words say so. Otherwise the tanks before the stop stay, each whole with its log row, and the
// words count them. No tank after the stop is stored, and no good record is called corrupted.
TEST_F(FullFilesImport, TheWordsSayTrulyWhatTheFilesHold)
{
    // A tank's rows take more room than its log row: with as many pages to spare in each file,
    // the client file fills first.
    const StopCase cases[] = {
        {.what = "both files full", .tankDataSpare = 0, .clientSpare = 0, .named = "client1.mdb"},
        {.what = "both files with 2 pages to spare", .tankDataSpare = 2, .clientSpare = 2, .named = "client1.mdb"},
        {.what = "both files with 5 pages to spare", .tankDataSpare = 5, .clientSpare = 5, .named = "client1.mdb"},
        {.what = "both files with 10 pages to spare", .tankDataSpare = 10, .clientSpare = 10, .named = "client1.mdb"},
        {.what = "the tank-data file full, the client with 10 pages to spare", .tankDataSpare = 0, .clientSpare = 10, .named = "tankdata.mdb"},
        {.what = "the tank-data file alone full", .tankDataSpare = 0, .clientSpare = -1, .named = "tankdata.mdb"},
        // The log rows of a corrupted record (CORR-10) meet the limit.
        {.what = "the tank-data file alone with 2 pages to spare", .tankDataSpare = 2, .clientSpare = -1, .named = "tankdata.mdb", .stoppedAt = "at tank CORR-10~"},
        {.what = "the tank-data file alone with 8 pages to spare", .tankDataSpare = 8, .clientSpare = -1, .named = "tankdata.mdb", .stoppedAt = "at tank CORR-10~"}};
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.what);
        importStopped(c);
    }
}

// A write the disk refuses with a read or write error: SQLite then rolls the whole run back, and
// the words say so wherever it stopped. The database files are written only at the commit: the
// cache holds the pages until then.
TEST_F(FullFilesImport, AWriteErrorStopsItWithNothingStored)
{
    const StopCase cases[] = {
        {.what = "the first write of the client's journal", .failing = "client1.mdb-journal", .k = 1, .error = EIO,
         .stoppedAt = "at tank VFR-1~0 (record 1 of"},
        {.what = "the write half-way through the client's journal", .failing = "client1.mdb-journal", .k = kHalf, .error = EIO},
        {.what = "the last write of the client's journal", .failing = "client1.mdb-journal", .k = kLast, .error = EIO,
         .stoppedAt = "at its end"},
        {.what = "the first write of the tank-data file's journal", .failing = "tankdata.mdb-journal", .k = 1, .error = EIO,
         .stoppedAt = "before its first record"},
        {.what = "the write half-way through the tank-data file's journal", .failing = "tankdata.mdb-journal", .k = kHalf,
         .error = EIO},
        {.what = "the last write of the tank-data file's journal", .failing = "tankdata.mdb-journal", .k = kLast,
         .error = EIO, .stoppedAt = "at its end"},
        {.what = "the write half-way through the tank-data file's journal, the reference files' rows new",
         .failing = "tankdata.mdb-journal", .k = kHalf, .error = EIO, .stoppedAt = "at '", .referencesBefore = false},
        {.what = "the first write of the client file", .failing = "client1.mdb", .k = 1, .error = EIO, .stoppedAt = "at its end"},
        {.what = "the first write of the tank-data file", .failing = "tankdata.mdb", .k = 1, .error = EIO,
         .stoppedAt = "at its end"},
        {.what = "the first write of the journal of both files", .failing = "tankdata.mdb-mj", .k = 1, .error = EIO,
         .startsWith = true, .stoppedAt = "at its end"},
    };
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.what);
        importStopped(c);
    }
}

// A disk without room for one write: at a journal's, the run stops there, what it stored before
// kept where SQLite kept it; at the commit, after a row refused at a file's limit or at the end
// of the run, nothing of it is stored. The words name the file that lacked the room.
TEST_F(FullFilesImport, ADiskWithoutRoomForOneWrite)
{
    const StopCase cases[] = {
        {.what = "the write half-way through the client's journal", .failing = "client1.mdb-journal", .k = kHalf,
         .error = ENOSPC, .named = "client1.mdb"},
        {.what = "the write half-way through the tank-data file's journal", .failing = "tankdata.mdb-journal",
         .k = kHalf, .error = ENOSPC, .named = "tankdata.mdb"},
        {.what = "the write half-way through the tank-data file's journal, the reference files' rows new",
         .failing = "tankdata.mdb-journal", .k = kHalf, .error = ENOSPC, .named = "tankdata.mdb", .stoppedAt = "at '",
         .referencesBefore = false},
        {.what = "both files full, then the journal of both files refused", .tankDataSpare = 0, .clientSpare = 0,
         .failing = "tankdata.mdb-mj", .k = 1, .error = ENOSPC, .startsWith = true, .named = "client1.mdb"},
        {.what = "both files full, then the client file refused", .tankDataSpare = 0, .clientSpare = 0,
         .failing = "client1.mdb", .k = 1, .error = ENOSPC, .named = "client1.mdb"},
        {.what = "the client file refused at the end", .failing = "client1.mdb", .k = 1, .error = ENOSPC,
         .named = "client1.mdb", .stoppedAt = "at its end"},
        {.what = "the tank-data file refused at the end", .failing = "tankdata.mdb", .k = 1, .error = ENOSPC,
         .named = "tankdata.mdb", .stoppedAt = "at its end"},
    };
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.what);
        importStopped(c);
    }
}
