#include "platform/core/ErrorBatch.h"
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/format/NumberFormat.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

TEST(Reporting, ErrorBoxAndStatusReset)
{
    oxtest::ReportRecorder rec;
    ox::ReportError(QStringLiteral("frmStart."), 3024, QStringLiteral("Could not find file"));
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(ox::errorBoxText(rec.errors[0]),
              QStringLiteral("The following Error occurred:\n\nCould not find file\nNumber: 3024\n in frmStart."));
    ASSERT_EQ(rec.statuses.size(), 1u);
    EXPECT_EQ(rec.statuses[0], QStringLiteral("Ready"));
}

TEST(Reporting, StatusTexts)
{
    EXPECT_EQ(ox::statusText(QString(), true), QStringLiteral("Ready"));
    EXPECT_EQ(ox::statusText(QStringLiteral("Processing"), true), QStringLiteral("Processing, please wait..."));
    EXPECT_EQ(ox::statusText(QStringLiteral("Processing"), false), QStringLiteral("Processing"));
}

TEST(Reporting, ABatchShowsEachDistinctErrorOnceWithItsCount)
{
    oxtest::ReportRecorder rec;
    const int before = ox::reportedErrorCount();
    {
        ox::ErrorBatch run;
        for (int row = 0; row < 120; ++row)
            ox::ReportError(QStringLiteral("modEmission.EmissFix"), 3265, QStringLiteral("Item not found in this collection."));
        {
            ox::ErrorBatch inner; // a nested batch leaves the showing to the outer one
            ox::ReportError(QStringLiteral("mDatabase.RunReport"), 3000, QStringLiteral("Disk full."));
        }
        EXPECT_TRUE(rec.errors.empty()); // nothing shown while the run goes on
        EXPECT_EQ(ox::reportedErrorCount(), before + 121); // but the run can tell that errors came
    }
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("modEmission.EmissFix"));
    EXPECT_EQ(rec.errors[0].number, 3265);
    EXPECT_EQ(rec.errors[0].description,
              QStringLiteral("Item not found in this collection. (This error occurred 120 times.)"));
    EXPECT_EQ(rec.errors[1].description, QStringLiteral("Disk full."));
    // After the batch, errors are shown one by one again.
    ox::ReportError(QStringLiteral("frmStart."), 3024, QStringLiteral("Could not find file"));
    EXPECT_EQ(rec.errors.size(), 3u);
}

// A caught exception shows its own number whichever layer raised it; anything else shows 3000.
TEST(Reporting, CaughtErrorsShowTheirOwnNumber)
{
    const std::pair<std::function<void()>, int> cases[] = {
        {[] { throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record.")); }, 3021},
        {[] { throw ox::format::ConversionError(13, QStringLiteral("Type mismatch")); }, 13},
        {[] { throw ox::format::ConversionError(6, QStringLiteral("Overflow")); }, 6},
        {[] { throw std::runtime_error("disk full"); }, 3000},
    };
    for (const auto &[raise, number] : cases) {
        oxtest::ReportRecorder rec;
        try {
            raise();
        } catch (const std::exception &e) {
            ox::ReportError(QStringLiteral("test."), e);
        }
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].number, number);
    }
}
