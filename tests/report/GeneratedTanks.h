#pragma once
// Both databases in a folder of the test's own, as a report run finds them: the generated
// reference data, tanks whose mixtures carry their computed properties (as the tank form's save
// leaves them), the page stylesheets beside them, and the folder made the report folder.
#include "tests/report/TankGenerator.h"

#include "emission/properties/CalcProp.h"
#include "platform/db/Schema.h"
#include "report/ReportRequest.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace reporttest {

// A copy of both databases in a folder of its own, open on an engine of its own: the same files
// for a second run to compare with.
struct CopiedFiles {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
};

class GeneratedTanks : public ::testing::Test {
protected:
    void SetUp() override
    {
        tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        db::Transaction t(engine);
        gen::addReferenceData(*tankData);
        t.commit();
        for (const char *xsl : {"summarydisplay.xsl", "briefdisplay.xsl", "data_display.xsl"})
            QFile::copy(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/") + QLatin1String(xsl)),
                        dir.filePath(QLatin1String(xsl)));
        report::setReportFolder(dir.path());
    }
    void TearDown() override
    {
        report::setReportFolder(QString());
        engine.closeAll();
    }

    // Adds a tank of each given type (an index of gen::typeNames()) and USER ID (empty: the
    // generator's "T-0000n", n counting every tank added), then computes its properties.
    // Returns their keys in that order.
    std::vector<long> addTanks(const std::vector<std::pair<int, QString>> &tanks)
    {
        std::vector<long> added;
        {
            db::Transaction t(engine);
            for (const auto &[type, userId] : tanks)
                added.push_back(gen::addTank(*client, ++m_tanks, type, userId));
            t.commit();
        }
        for (long k : added)
            emission::CalcProp(*client, *tankData, k);
        return added;
    }

    // Both files as they stand now, copied and opened again.
    std::unique_ptr<CopiedFiles> copyFiles() const
    {
        auto copy = std::make_unique<CopiedFiles>();
        for (const char *file : {"client1.mdb", "tankdata.mdb"})
            if (!QFile::copy(dir.filePath(QLatin1String(file)), copy->dir.filePath(QLatin1String(file))))
                ADD_FAILURE() << "could not copy " << file;
        copy->client = copy->engine.open(copy->dir.filePath(QStringLiteral("client1.mdb")));
        copy->tankData = copy->engine.open(copy->dir.filePath(QStringLiteral("tankdata.mdb")));
        return copy;
    }

    QTemporaryDir dir;
    db::Engine engine;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;

private:
    int m_tanks = 0;
};

} // namespace reporttest
