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

} // namespace

TEST(ReportFullDisk, ThePagesNameTheCauseAndTheEarlierReportStays)
{
    struct Case {
        const char *kind;
        qint64 room; // left free while the report writes
    };
    // More tanks than one page holds: the index and its part pages are written too.
    const Case cases[] = {{"Detail", 0}, {"Detail", 300 << 10}, {"Brief", 0}, {"Brief", 40 << 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ", room " + std::to_string(c.room));
        oxtest::SmallDisk disk(c.room, 16 << 20);
        db::Engine engine;
        db::Database *tankData = engine.create(disk.path(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        db::Database *client = engine.create(disk.path(QStringLiteral("client1.mdb")), db::clientSchema());
        gen::addReferenceData(*tankData);
        QStringList ids;
        std::vector<long> keys;
        {
            db::Transaction t(engine);
            for (int n = 1; n <= 60; ++n) {
                keys.push_back(gen::addTank(*client, n, n % 5));
                ids << QStringLiteral("T-%1").arg(n, 5, 10, QLatin1Char('0'));
            }
            t.commit();
        }
        for (long k : keys)
            emission::CalcProp(*client, *tankData, k);
        for (const char *xsl : {"summarydisplay.xsl", "briefdisplay.xsl"})
            QFile::copy(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/") + QLatin1String(xsl)),
                        disk.path(QLatin1String(xsl)));
        report::setReportFolder(disk.folder());
        report::ReportRequest request(QString::fromLatin1(c.kind), QStringLiteral("Annual"));
        request.setTanks(ids, keys);
        const report::ReportEnv env{client, tankData, nullptr};
        ASSERT_EQ(report::RunReport(request, env).printWhat, QStringLiteral("Report"));
        {
            oxtest::ReportRecorder first;
            ASSERT_TRUE(report::WriteReport(request, env)); // the earlier report
            ASSERT_TRUE(first.errors.empty());
        }
        const auto before = filesIn(disk.folder());

        oxtest::ReportRecorder rec;
        bool written = true;
        disk.whenFull([&] { written = report::WriteReport(request, env); });
        EXPECT_FALSE(written);
        ASSERT_EQ(rec.errors.size(), 1u);
        const QString text = rec.errors[0].description;
        EXPECT_TRUE(text.contains(disk.cause)) << text.toStdString();
        EXPECT_TRUE(text.contains(disk.folder())) << text.toStdString(); // the file it could not write
        const auto after = filesIn(disk.folder());
        EXPECT_EQ(after.size(), before.size());
        for (const auto &[name, bytes] : before) {
            EXPECT_TRUE(after.count(name)) << name.toStdString();
            if (!name.endsWith(QLatin1String(".mdb"))) {
                EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name.toStdString();
            }
        }
        report::setReportFolder(QString());
        engine.closeAll();
        EXPECT_EQ(integrity(disk.path(QStringLiteral("client1.mdb"))), QStringLiteral("ok"));
        EXPECT_EQ(filesIn(disk.folder()).at(QStringLiteral("client1.mdb")), before.at(QStringLiteral("client1.mdb")));
    }
}
