// The tank import into files with little or no room: wherever it stops, its words say truly what
// the files hold, and the files hold exactly that.
#include "ImportEnv.h"

#include "shell/MDIForm1.h"
#include "exchange/frmprintrep.h"
#include "platform/db/DbInternal.h"
#include "tests/support/EarlierVersionFiles.h"
#include "tests/support/FileRows.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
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

struct FullFilesCase {
    const char *what;
    int tankDataSpare; // pages past those the file has
    int clientSpare;   // -1: as much room as the disk has
    int repeats = 100; // of the fixture's ten records
};

// A folder of ten tanks; the import of the fixture's ten records repeated into files held at the
// pages they have, or a few more.
void importIntoFullFiles(const FullFilesCase &c)
{
    ImportEnv env;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    const QString folder = QFileInfo(env.file(QStringLiteral("tank.dbf"))).path();
    oxtest::writeGeneratedTankFiles(folder, 10, 1, 1, 1);
    importTanksThroughDialog(ui, w, env, [&ui](exchange::frmprintrep *out) { ui.click(out->cmdClose); });
    db::Database &client = env.client();
    db::Database &tankData = env.tankData();
    ASSERT_EQ(fileValue(client, "SELECT COUNT(*) FROM tank"), QStringLiteral("10"));
    const auto logBefore = env.log();
    const QString chemicalsBefore = fileValue(tankData, "SELECT COUNT(*) FROM chemical");

    writeRepeatedTankFiles(folder, c.repeats);
    holdAtItsPages(env, tankData, c.tankDataSpare);
    if (c.clientSpare >= 0)
        holdAtItsPages(env, client, c.clientSpare);
    importTanksStoppingWithABox(ui, w, env);
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    const QString said = ui.lastMessage();
    SCOPED_TRACE(said.toStdString());

    const QRegularExpressionMatch stop =
        QRegularExpression(QStringLiteral("^Could not .*: %1\\. The import stopped at tank (\\S+) \\(record (\\d+) of "
                                          "'(.+)'\\)\\. (.+)$")
                               .arg(QRegularExpression::escape(QString::fromLocal8Bit(std::strerror(ENOSPC)))))
            .match(said);
    ASSERT_TRUE(stop.hasMatch());
    EXPECT_EQ(stop.captured(3), env.file(QStringLiteral("tank.dbf")));
    const int stoppedAt = stop.captured(2).toInt();
    const QString stored = stop.captured(4);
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
    const FullFilesCase cases[] = {{"both files full", 0, 0},
                                   {"both files with 2 pages to spare", 2, 2},
                                   {"both files with 5 pages to spare", 5, 5},
                                   {"both files with 10 pages to spare", 10, 10},
                                   {"the tank-data file full, the client with 10 pages to spare", 0, 10},
                                   {"the tank-data file alone full", 0, -1}};
    for (const FullFilesCase &c : cases) {
        SCOPED_TRACE(c.what);
        importIntoFullFiles(c);
    }
}
