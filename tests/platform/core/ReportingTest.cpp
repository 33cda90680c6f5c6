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
