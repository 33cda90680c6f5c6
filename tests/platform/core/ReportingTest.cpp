#include "platform/core/Reporting.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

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
