// A disk that fills up while a report writes its files: the failure names the cause, the earlier
// report's files stay as they were, nothing partial is left, and the database stays whole.
#include "TankGenerator.h"

#include "emission/properties/CalcProp.h"
#include "platform/db/Schema.h"
#include "report/ReportWriters.h"
#include "report/RunReport.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

namespace gen = reporttest::gen;

namespace {

// Every file of the folder (hidden ones too) with its bytes.
std::map<QString, QByteArray> filesIn(const QString &folder)
{
    std::map<QString, QByteArray> out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(folder).filePath(name));
        out[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return out;
}

QString integrity(const QString &path)
{
    sqlite3 *h = nullptr;
    QString out;
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return out;
}

// A folder with the reference data, generated tanks whose properties are computed, the
// stylesheets, and a report of `kind` written there once: the earlier report.
struct Reported {
    db::Engine engine;
    db::Database *tankData = nullptr;
    db::Database *client = nullptr;
    report::ReportRequest request;
    report::ReportEnv env;

    QString folder;

    Reported(const QString &in, const QString &kind, int tanks = 60) : request(kind, QStringLiteral("Annual")), folder(in)
    {
        tankData = engine.create(QDir(folder).filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        client = engine.create(QDir(folder).filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        gen::addReferenceData(*tankData);
        QStringList ids;
        std::vector<long> keys;
        {
            db::Transaction t(engine);
            // More tanks than one page holds: the index and its part pages are written too.
            for (int n = 1; n <= tanks; ++n) {
                keys.push_back(gen::addTank(*client, n, n % 5));
                ids << QStringLiteral("T-%1").arg(n, 5, 10, QLatin1Char('0'));
            }
            t.commit();
        }
        for (long k : keys)
            emission::CalcProp(*client, *tankData, k);
        for (const char *xsl : {"summarydisplay.xsl", "briefdisplay.xsl"})
            QFile::copy(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/") + QLatin1String(xsl)),
                        QDir(folder).filePath(QLatin1String(xsl)));
        report::setReportFolder(folder);
        request.setTanks(ids, keys);
        env = report::ReportEnv{client, tankData, nullptr};
        EXPECT_EQ(report::RunReport(request, env).printWhat, QStringLiteral("Report"));
        oxtest::ReportRecorder first;
        EXPECT_TRUE(report::WriteReport(request, env));
        EXPECT_TRUE(first.errors.empty());
    }
    QByteArray bytes(const QString &name) const
    {
        QFile f(QDir(folder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void close()
    {
        report::setReportFolder(QString());
        engine.closeAll();
    }
};

// Writes the report with `disk` full: the run fails with one error that names the disk's cause
// and `file`, and leaves every file of the report's folder but the databases as it was. Returns
// the files as they were.
std::map<QString, QByteArray> expectRefused(oxtest::SmallDisk &disk, const Reported &r, const QString &file)
{
    const auto before = filesIn(r.folder);
    oxtest::ReportRecorder rec;
    bool written = true;
    disk.whenFull([&] { written = report::WriteReport(r.request, r.env); });
    EXPECT_FALSE(written);
    EXPECT_EQ(rec.errors.size(), 1u);
    const QString text = rec.errors.empty() ? QString() : rec.errors[0].description;
    EXPECT_TRUE(text.contains(disk.cause)) << text.toStdString();
    EXPECT_TRUE(text.contains(file)) << text.toStdString();
    const auto after = filesIn(r.folder);
    EXPECT_EQ(after.size(), before.size());
    for (const auto &[name, bytes] : before) {
        EXPECT_TRUE(after.count(name)) << name.toStdString();
        if (!name.endsWith(QLatin1String(".mdb"))) {
            EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name.toStdString();
        }
    }
    return before;
}

} // namespace

TEST(ReportFullDisk, ThePagesNameTheCauseAndTheEarlierReportStays)
{
    struct Case {
        const char *kind;
        qint64 room; // left free while the report writes
    };
    const Case cases[] = {{"Detail", 0}, {"Detail", 300 << 10}, {"Brief", 0}, {"Brief", 40 << 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ", room " + std::to_string(c.room));
        oxtest::SmallDisk disk(c.room, 16 << 20);
        Reported r(disk.folder(), QString::fromLatin1(c.kind));
        // The file it could not write is one of the folder's.
        const auto before = expectRefused(disk, r, disk.folder());
        r.close();
        EXPECT_EQ(integrity(disk.path(QStringLiteral("client1.mdb"))), QStringLiteral("ok"));
        EXPECT_EQ(filesIn(disk.folder()).at(QStringLiteral("client1.mdb")), before.at(QStringLiteral("client1.mdb")));
    }
}

// The disk takes the last write of a page only in part: the rest is tried again and refused, so
// the run fails with the system's reason and the earlier page stays, never a page cut short. The
// index page of a split report ends with one write of its links; that page alone is put on a
// small disk (through a symbolic link) with room for all of it but its last 4 KiB block, so
// that the disk cuts short that last write.
TEST(ReportFullDisk, APageWhoseLastWriteTheDiskCutsShortIsRefused)
{
    QTemporaryDir dir;
    Reported r(dir.path(), QStringLiteral("Detail"), 150);
    const QString page = QStringLiteral("summarydisplay.htm");
    const QByteArray earlier = r.bytes(page);
    const qint64 size = earlier.size();
    const qint64 lastWrite = size - earlier.lastIndexOf("<section class=\"index\">");
    ASSERT_GT(lastWrite, 4096 + 64) << "the index's links no longer fill a block: more tanks";
    const qint64 room = (size + 4095) / 4096 * 4096 - 4096; // the cut lands inside the last write
    oxtest::SmallDisk disk(room, 16 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "a disk of its own for the page needs root (a tmpfs)";
    ASSERT_TRUE(QFile::rename(dir.filePath(page), disk.path(page)));
    ASSERT_TRUE(QFile::link(disk.path(page), dir.filePath(page)));
    expectRefused(disk, r, dir.filePath(page));
    // Nothing else on the small disk; the earlier page whole (a cut one would be shorter).
    EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(), page.toStdString());
    EXPECT_EQ(r.bytes(page).size(), size);
    EXPECT_TRUE(QFileInfo(dir.filePath(page)).isSymLink());
    r.close();
}
