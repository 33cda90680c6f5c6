// Entry point of every test executable: a QApplication on the offscreen platform, so widget
// tests never need a display, and a fixed C locale for number formats unless a test sets one.
// The program runs in a folder of its own (RunFolder): its settings, temporary files and home are
// not the user's, and are gone when it ends.
//
// Every skipped test is named on a line of its own ("SKIPPED: Suite.Name: why"), which the test
// command gathers into its log: a passing program's brief output would hide it. Under CI=true a
// skip fails the program, since a check that skips in CI checks nothing.
#include "RunFolder.h"
#include "TestEnv.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

class SkipLister : public ::testing::EmptyTestEventListener {
public:
    int skipped = 0;
    void OnTestEnd(const ::testing::TestInfo &info) override
    {
        const ::testing::TestResult *r = info.result();
        if (!r->Skipped())
            return;
        ++skipped;
        std::string why;
        for (int i = 0; i < r->total_part_count(); ++i)
            if (r->GetTestPartResult(i).skipped())
                why = r->GetTestPartResult(i).message();
        std::printf("SKIPPED: %s.%s: %s\n", info.test_suite_name(), info.name(), why.c_str());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale::c());
    const oxtest::RunFolder run;
    if (!run.made())
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ox40-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    auto *skips = new SkipLister; // owned by gtest
    ::testing::UnitTest::GetInstance()->listeners().Append(skips);
    ::testing::UnitTest::GetInstance()->listeners().Append(new oxtest::SettingsPerTest(run.path()));
    const int result = RUN_ALL_TESTS();
    if (result == 0 && skips->skipped > 0 && oxtest::inCI()) {
        std::printf("%d test(s) skipped under CI=true: failing the run\n", skips->skipped);
        return 1;
    }
    return result;
}
