// The export writers when writing goes wrong: a full disk, and a process killed part-way. The
// file at the path stays as it was (or is the whole new one), no temporary file or journal of
// ours is left beside it, and a failure names its cause in the system's words.
#include "platform/dbase/DbfWriter.h"
#include "platform/excel/Biff5Workbook.h"
#include "platform/tablefile/CsvWriter.h"
#include "platform/tablefile/SqliteTableWriter.h"
#include "tests/support/ChildTest.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/StopInsideWrite.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

const std::vector<tablefile::TableColumn> kColumns{{QStringLiteral("NAME"), tablefile::ValueKind::Text},
                                                   {QStringLiteral("ID"), tablefile::ValueKind::Integer},
                                                   {QStringLiteral("LOSS"), tablefile::ValueKind::Number}};

// In the child of the kill test: run before the writer is given its row i (from 0).
std::function<void(int)> g_beforeRow;

QVariantList row(int i)
{
    if (g_beforeRow)
        g_beforeRow(i);
    return {QStringLiteral("Tank %1 with a name long enough to fill the disk quickly").arg(i), qlonglong(i), i * 1.5};
}

// The five writers, each writing `rows` rows to `path` (a database file and a workbook under
// the table name `table`).
struct Format {
    const char *name;
    const char *file;
    std::function<void(const QString &path, const QString &table, int rows)> write;
};

const Format kFormats[] = {
    {"database file", "emission.mdb",
     [](const QString &path, const QString &table, int rows) {
         tablefile::SqliteTableWriter w(path);
         w.beginTable(table, kColumns, false);
         for (int i = 0; i < rows; ++i)
             w.addRow(row(i));
         w.commit();
     }},
    {"dBASE IV", "emission.dbf",
     [](const QString &path, const QString &, int rows) {
         dbase::DbfWriter w(path, dbase::DbfFlavor::DBaseIV,
                            {{QStringLiteral("NAME"), dbase::DbfColumn::Text, 80},
                             {QStringLiteral("ID"), dbase::DbfColumn::Integer, 0},
                             {QStringLiteral("LOSS"), dbase::DbfColumn::Number, 0}});
         for (int i = 0; i < rows; ++i)
             w.addRow(row(i));
         w.commit();
     }},
    {"FoxPro 2.6", "emission.dbf",
     [](const QString &path, const QString &, int rows) {
         dbase::DbfWriter w(path, dbase::DbfFlavor::FoxPro26, {{QStringLiteral("NAME"), dbase::DbfColumn::Text, 80}});
         for (int i = 0; i < rows; ++i)
             w.addRow(row(i));
         w.commit();
     }},
    {"Excel 5.0", "emission.xls",
     [](const QString &path, const QString &table, int rows) {
         excel::Biff5Workbook book(path);
         book.beginTable(table, {{QStringLiteral("NAME"), excel::SheetColumn::Text},
                                 {QStringLiteral("ID"), excel::SheetColumn::Number},
                                 {QStringLiteral("LOSS"), excel::SheetColumn::Number}});
         for (int i = 0; i < rows; ++i)
             book.addRow(row(i));
         book.endTable();
         book.save();
     }},
    {"text", "emission.txt",
     [](const QString &path, const QString &, int rows) {
         tablefile::CsvWriter w(path, kColumns);
         for (int i = 0; i < rows; ++i)
             w.addRow(row(i));
         w.commit();
     }},
};

QString errorText(const std::exception &e)
{
    if (auto *t = dynamic_cast<const tablefile::TableFileError *>(&e))
        return t->text();
    if (auto *x = dynamic_cast<const excel::ExcelError *>(&e))
        return x->text();
    if (auto *d = dynamic_cast<const dbase::DbfError *>(&e))
        return d->text();
    return QString::fromLocal8Bit(e.what());
}

using oxtest::SmallDisk;

} // namespace

TEST(WriteFailures, AFullDiskLeavesTheEarlierFileAndNamesTheCause)
{
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.name);
        SmallDisk disk(512 << 10);
        std::printf("%s: %s\n", f.name, disk.mounted() ? "a 4 MB tmpfs" : "a file size limit");
        const QString target = disk.path(QString::fromLatin1(f.file));
        f.write(target, QStringLiteral("Old"), 50); // the earlier export
        const QByteArray before = readAll(target);
        ASSERT_FALSE(before.isEmpty());
        const QStringList filesBefore = filesIn(disk.folder());

        QString error;
        disk.whenFull([&] {
            try {
                f.write(target, QStringLiteral("New"), 200000);
            } catch (const std::exception &e) {
                error = errorText(e);
            }
        });
        EXPECT_TRUE(error.contains(disk.cause)) << error.toStdString();
        EXPECT_TRUE(error.contains(target)) << error.toStdString();
        EXPECT_EQ(readAll(target), before); // byte for byte: no journal needed to restore it
        EXPECT_EQ(filesIn(disk.folder()), filesBefore);
    }
}

TEST(WriteFailures, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode)
{
    const mode_t oldMask = ::umask(022);
    QTemporaryDir dir;
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.name);
        const QString target = dir.filePath(QString::fromLatin1(f.file));
        QFile::remove(target);
        f.write(target, QStringLiteral("Old"), 3);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        ::chmod(QFile::encodeName(target).constData(), 0664);
        f.write(target, QStringLiteral("New"), 3);
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0664u);
    }
    ::umask(oldMask);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("emission.dbf"), QStringLiteral("emission.mdb"),
                                                QStringLiteral("emission.txt"), QStringLiteral("emission.xls")}));
}

TEST(WriteFailures, TextNumbersHaveAtMostFifteenSignificantDigits)
{
    struct Case {
        double value;
        const char *text;
    };
    // Values as a calculation leaves them, and values that need every one of their digits.
    const Case cases[] = {{17.4 * 3 / 3 - 1e-14, "17.4"}, {0.1 + 0.2, "0.3"}, {53.185199999999995, "53.1852"},
                          {17.39999999999999, "17.4"},    {2.5e9, "2500000000"}, {1.25e-7, "0.000000125"},
                          {123456789012345.0, "123456789012345"}, {-0.000123456789012345678, "-0.000123456789012346"},
                          {0.0, "0"}};
    for (const Case &c : cases) {
        QByteArray out;
        tablefile::appendCsvField(out, QVariant(c.value), tablefile::ValueKind::Number);
        EXPECT_EQ(out, QByteArray(c.text)) << c.text;
    }
}

// -- a writer killed part-way ----------------------------------------------------------------

namespace {

const char *kChildFormat = "OX_KILL_FORMAT";
const char *kChildTarget = "OX_KILL_TARGET";
// Where the child stops: "row N" (before the writer is given row N, from 0), "sync" (as a new
// file in the folder is synced: written whole, not yet named), or "written" (the export done).
const char *kChildStop = "OX_KILL_STOP";
// The folder of the "sync" stop; unset, fsync only passes on.
QByteArray g_stopAtSyncIn;
constexpr int kOldRows = 20;
constexpr int kNewRows = 60000;

const Format &formatNamed(const QString &name)
{
    for (const Format &f : kFormats)
        if (name == QLatin1String(f.name))
            return f;
    return kFormats[0];
}

// True while `pid` has a file open in `folder` that is not the target itself: the new file
// being written.
bool writingIn(qint64 pid, const QString &folder, const QString &target)
{
    const QStringList open = oxtest::openFilesIn(pid, folder);
    return std::any_of(open.begin(), open.end(), [&](const QString &f) { return f != target; });
}

// The table names in the file at `path` (the sheets of a workbook), sorted; "damaged" or an
// exception when it is not whole.
QStringList tablesIn(const QString &format, const QString &path)
{
    if (format == QLatin1String("Excel 5.0")) {
        QStringList sheets = excel::Biff5Workbook(path).sheetNames();
        sheets.sort();
        return sheets;
    }
    sqlite3 *db = nullptr;
    QStringList names;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        const bool ok = st && sqlite3_step(st) == SQLITE_ROW &&
                        qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
        if (!ok)
            names = {QStringLiteral("damaged")};
    }
    sqlite3_close(db);
    return names;
}

} // namespace

// The child's stop at "sync": every fsync of this program passes through here.
extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (!g_stopAtSyncIn.isEmpty()
        && QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).startsWith(QString::fromLocal8Bit(g_stopAtSyncIn)))
        oxtest::stopHere();
    return real(fd);
}

// Runs only as the child of the test below: one export, stopping where OX_KILL_STOP says; then it
// waits to be killed.
TEST(WriteFailuresChild, DISABLED_ExportThenWait)
{
    const QString format = qEnvironmentVariable(kChildFormat);
    if (format.isEmpty())
        GTEST_SKIP() << "runs as a child process of WriteFailures.KilledExportsLeaveTheOldFileOrTheWholeNewOne";
    oxtest::readyLine();
    const QString stop = qEnvironmentVariable(kChildStop);
    if (stop.startsWith(QLatin1String("row "))) {
        const int k = stop.mid(4).toInt();
        g_beforeRow = [k](int i) {
            if (i == k)
                oxtest::stopHere();
        };
    } else if (stop == QLatin1String("sync")) {
        g_stopAtSyncIn = QFile::encodeName(QFileInfo(qEnvironmentVariable(kChildTarget)).absolutePath() + QLatin1Char('/'));
    }
    formatNamed(format).write(qEnvironmentVariable(kChildTarget), QStringLiteral("New"), kNewRows);
    oxtest::stopHere();
}

// Each trial's child stops itself at a point the trial chose, and is killed there: part-way
// through the new file (after a row from a printed seed where the writer writes rows into the new
// file as it is given them; where it writes the file at the end, as the file is synced), or once
// the new file is in place.
TEST(WriteFailures, KilledExportsLeaveTheOldFileOrTheWholeNewOne)
{
    std::mt19937_64 random(oxtest::testSeed("WriteFailures.KilledExportsLeaveTheOldFileOrTheWholeNewOne"));
    const int trials = 8;
    for (const char *name : {"Excel 5.0", "database file"}) {
        const Format &f = formatNamed(QString::fromLatin1(name));
        QTemporaryDir dir;
        const QString target = dir.filePath(QString::fromLatin1(f.file));
        const QString oldCopy = dir.path() + QStringLiteral(".old");
        f.write(oldCopy, QStringLiteral("Old"), kOldRows);
        for (int trial = 0; trial < trials; ++trial) {
            const bool midWrite = trial % 2 == 0;
            const bool workbook = qstrcmp(name, "Excel 5.0") == 0; // made in memory, written at the end
            const QString stop = !midWrite ? QStringLiteral("written")
                                 : workbook ? QStringLiteral("sync")
                                            : QStringLiteral("row %1").arg(std::uniform_int_distribution<int>(1, kNewRows - 1)(random));
            SCOPED_TRACE(QStringLiteral("%1, trial %2, stopped at %3").arg(QString::fromLatin1(name)).arg(trial).arg(stop).toStdString());
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(oldCopy, target));
            const QByteArray before = readAll(target);

            QProcess child;
            QProcessEnvironment env;
            env.insert(QString::fromLatin1(kChildFormat), QString::fromLatin1(name));
            env.insert(QString::fromLatin1(kChildTarget), target);
            env.insert(QString::fromLatin1(kChildStop), stop);
            ASSERT_TRUE(oxtest::startChildTest(child, QStringLiteral("WriteFailuresChild.DISABLED_ExportThenWait"), env));
            const qint64 pid = child.processId();
            // The word comes before the wait, so the child is stopped where it said.
            bool stoppedThere = false;
            while (!stoppedThere && (child.canReadLine() || child.waitForReadyRead(-1)))
                while (!stoppedThere && child.canReadLine())
                    stoppedThere = child.readLine() == "stopped\n";
            ASSERT_TRUE(stoppedThere) << "the child ended before it stopped";
            if (midWrite) {
                EXPECT_TRUE(writingIn(pid, dir.path(), target)) << "the new file is not open while its rows are written";
            }
            ::kill(pid_t(pid), SIGKILL);
            ASSERT_TRUE(child.waitForFinished(-1));

            const QByteArray after = readAll(target);
            if (midWrite) {
                EXPECT_EQ(after, before) << "the old file was not left as it was";
            } else {
                // The whole new file: the old table and the new one (a workbook continues a long
                // table on further sheets).
                const QStringList tables = tablesIn(QString::fromLatin1(name), target);
                EXPECT_EQ(tables.size(), workbook ? excel::sheetNamesFor(QStringLiteral("New"), kNewRows).size() + 1 : 2);
                EXPECT_TRUE(tables.contains(QStringLiteral("Old")) && tables.contains(QStringLiteral("New"))) << tables.join(QLatin1Char(',')).toStdString();
                EXPECT_FALSE(tables.contains(QStringLiteral("damaged")));
            }
            // The next export in the folder succeeds and leaves nothing of the killed one.
            f.write(target, QStringLiteral("Again"), kOldRows);
            EXPECT_EQ(filesIn(dir.path()), QStringList{QString::fromLatin1(f.file)});
            EXPECT_TRUE(tablesIn(QString::fromLatin1(name), target).contains(QStringLiteral("Again")));
        }
    }
}
