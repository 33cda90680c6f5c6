#pragma once
// A folder of the test program's own in TMPDIR as found, removed with everything in it when the
// program ends. TMPDIR, HOME and the XDG folders point into it while the program runs, so that
// what a test, Qt, Chromium or LibreOffice leaves there (and what a killed child test process
// left) goes with it, and nothing of the user's own is read or written. The program's settings
// are a file in it, a new one for each test (see SettingsPerTest).
#include <QString>
#include <gtest/gtest.h>

namespace oxtest {

class RunFolder {
public:
    // Call before the QApplication is made: Qt reads some of these once.
    RunFolder();
    ~RunFolder();
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;
    bool made() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

private:
    QString m_path;
};

// Points the program's settings at a new file in `folder` before each test, so that no test
// reads what another wrote, and none reaches the user's store.
class SettingsPerTest : public ::testing::EmptyTestEventListener {
public:
    explicit SettingsPerTest(const QString &folder) : m_folder(folder) {}
    void OnTestStart(const ::testing::TestInfo &) override;

private:
    QString m_folder;
    int m_count = 0;
};

} // namespace oxtest
