#pragma once
// Where the report files go by default: the program folder, as the program has always done,
// when the user can write there; otherwise (a system-wide installation) the user's own data
// folder, and the status bar then says where the files are.
#include <QString>

namespace report {

// The folder of the executable unless a test set another (empty restores it).
QString programFolder();
void setProgramFolder(const QString &folder);

// True when a file can be created in `folder` now (tried, not guessed from its mode).
bool canWriteIn(const QString &folder);
// The user's data folder for this program (made when missing).
QString userDataFolder();

// The program folder when writable, else the user's data folder.
QString defaultReportFolder();
// The status text that says where the report files are, when they are not in the program
// folder; empty when they are.
QString reportFolderNotice(const QString &folder);
// After a page was opened: names the folder in the status bar when the default folder is not the
// program folder (a folder set on purpose, by tests or the benchmark, is not named).
void noteReportFolder(const QString &pagePath);

} // namespace report
