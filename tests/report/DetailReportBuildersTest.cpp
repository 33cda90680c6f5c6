// The detailed report's tanks built several at once on worker threads: the files, and what the
// user is shown while they are made, are the same as when the report's own thread builds every
// tank (as it does inside a caller's transaction), also for a tank whose page fails and over more
// tanks than are ever in flight.
#include "ReportFixture.h"
#include "ShownLog.h"
#include "WorkersForced.h"

#include "platform/core/Reporting.h"
#include "platform/core/UsableCpus.h"
#include "report/ReportInternal.h"
#include "report/ReportWriters.h"
#include "report/ReadWorkers.h"
#include "report/TankBuilders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace report;
using reporttest::Fixture;
using reporttest::LoggedUi;
using reporttest::LogHandlers;

namespace {

// The report's files in the folder, by name.
std::map<QString, QByteArray> reportFiles(const QString &folder)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("summarydata.xml"), QStringLiteral("summarydisplay*.htm")}, QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files[name] = f.readAll();
    }
    return files;
}

struct Outcome {
    bool ok = false;
    QStringList shown;
    std::map<QString, QByteArray> files;
};

} // namespace

class DetailReportBuilders : public ::testing::Test {
protected:
    void SetUp() override { f.useAsReportFolder(); }
    reporttest::WorkersForced workers;

    // `n` fixed-roof tanks; the tanks in `failing` (from 1) hold an emission row without its
    // liquid temperature, which their page reports as an error.
    ReportRequest addTanks(int n, const std::vector<int> &failing)
    {
        QStringList ids;
        std::vector<long> keys;
        db::Transaction t(f.engine());
        for (int i = 1; i <= n; ++i) {
            const QString id = QStringLiteral("P-%1").arg(i, 3, 10, QLatin1Char('0'));
            keys.push_back(db::toLong(f.add(f.client(), QStringLiteral("tank"),
                {{"USER ID", id}, {"TANK_TYPE", "Vertical Fixed Roof Tank"}, {"CITY", "Houston"}, {"STATE", "TX"}})));
            ids << id;
            QVariantMap values{{"S_LOSS", 1.0 * i}, {"W_LOSS", 2.0}, {"TANK_TYPE", "Vertical Fixed Roof Tank"}};
            if (std::find(failing.begin(), failing.end(), i) != failing.end())
                values.insert(QStringLiteral("ALS_TEMP"), QVariant());
            f.addEmission(keys.back(), 1, true, QStringLiteral("Benzene"), QStringLiteral("Annual"), values);
        }
        t.commit();
        ReportRequest r(QStringLiteral("Detail"), QStringLiteral("Annual"));
        r.setTanks(ids, keys);
        return r;
    }

    Outcome run(const ReportRequest &request)
    {
        for (const auto &[name, text] : reportFiles(f.folder()))
            QFile::remove(QDir(f.folder()).filePath(name));
        LoggedUi ui;
        Outcome out;
        {
            LogHandlers handlers(ui.log);
            out.ok = DetailReport(request, f.env(&ui));
        }
        out.shown = ui.log;
        out.files = reportFiles(f.folder());
        return out;
    }

    // The same report built on the report's own thread: inside a caller's transaction, whose
    // changes connections of their own would not see, no workers are used.
    Outcome runOnOneThread(const ReportRequest &request)
    {
        db::Transaction outer(f.engine());
        return run(request);
    }

    Fixture f;
};

TEST_F(DetailReportBuilders, ManyTanksWithFailingPagesGiveTheSameFilesAndMessagesInTheSameOrder)
{
    // More tanks than are ever in flight, split into part pages, with failures early, in the
    // middle and on the last tank.
    const int n = kSinglePageTanks + 7;
    ASSERT_GT(n, readWorkerCount(ox::usableCpus(), size_t(n)) * TankBuilders::kInFlightPerWorker);
    const ReportRequest request = addTanks(n, {2, 31, n});

    const Outcome together = run(request);
    const Outcome alone = runOnOneThread(request);

    ASSERT_TRUE(alone.ok);
    ASSERT_TRUE(together.ok);
    EXPECT_EQ(together.shown, alone.shown);
    EXPECT_EQ(alone.shown.filter(QStringLiteral("error frmPreview.DetailReportPage2 94")).size(), 3);
    ASSERT_EQ(together.files.size(), alone.files.size());
    EXPECT_GE(together.files.size(), size_t(4)); // data, index and two part pages
    for (const auto &[name, text] : alone.files) {
        ASSERT_TRUE(together.files.count(name)) << name.toStdString();
        EXPECT_TRUE(together.files.at(name) == text) << name.toStdString() << " differs";
    }
    // Every tank is on the pages, failing ones too, each once and in order.
    const QByteArray data = together.files.at(QStringLiteral("summarydata.xml"));
    qsizetype at = 0;
    for (int i = 1; i <= n; ++i) {
        const QByteArray id = "P-" + QByteArray::number(i).rightJustified(3, '0') + "   -   ";
        const qsizetype next = data.indexOf("<TankName>" + id, at);
        ASSERT_GT(next, at) << i;
        at = next;
    }
}

TEST(ReadWorkers, NoWorkersOnTwoCpusOrForFewTanksAndOneCpuLeftToTheRun)
{
    const struct {
        int cpus;
        size_t tanks;
        int workers;
    } cases[] = {{1, 100000, 0}, {2, 100000, 0}, {3, 100000, 2},       {4, 100000, 3},
                 {64, 100000, 4}, {8, 7, 0},     {8, 20, 0},           {8, kMinWorkerTanks - 1, 0},
                 {8, kMinWorkerTanks, 4},        {3, kMinWorkerTanks, 2}, {8, 1000, 4}};
    for (const auto &c : cases)
        EXPECT_EQ(readWorkerCount(c.cpus, c.tanks), c.workers) << c.cpus << " CPUs, " << c.tanks << " tanks";
}
