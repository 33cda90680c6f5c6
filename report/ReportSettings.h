#pragma once
// Report settings written by the report commands and choosers and read by the report run and
// the writers, the writers' per-tank state, and the hooks through which the run and the writers
// reach the window layer (browser, message box, output dialog) without depending on it.
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace report {

// The month names, January first: the periods of a monthly report and the month flags' field names.
const QStringList &monthNames();

// -- report settings
extern QString strReportType;            // "Brief", "Summary" or "Detail"
extern QString strReportPeriod;          // "Annual" or "Monthly"
extern std::array<bool, 12> bMonthSelected; // January first
extern QStringList gvReportTankIDs;      // the chosen tanks' USER ID texts
// The chosen tanks' keys, parallel to gvReportTankIDs. Identification texts need not be unique,
// so every chooser passes the key it found the tank by; an empty list means "find by text".
extern std::vector<long> gvReportTankKeys;

// Replaces the chosen tanks (texts and keys together).
void setReportTanks(const QStringList &ids, const std::vector<long> &keys);
// True when gvReportTankKeys belong to the texts now in gvReportTankIDs (a caller that sets the
// texts alone leaves keys of an earlier choice behind, which must not be used).
bool reportTankKeysValid();

// -- output subject and record selection, read by the output dialog
extern QString strPrintWhat;   // "Report", "Error", ...
extern QString strSelCriteria; // condition without WHERE

// -- report-writer state of the tank being written
extern QString strReportUnit;   // "Annual" or "Monthly"
extern QString strCurLocation;  // "City, ST" or empty
extern QString strCurTankName;  // "USER ID   -   TANK_TYPE"

// -- where the report files go
// The program folder by default, or the user's data folder when the program folder cannot be
// written (ReportFolder.h); tests and the benchmark set their own.
QString reportFolder();
void setReportFolder(const QString &folder); // empty restores the default

// -- the open databases the run and the writers use
struct Databases {
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
};
Databases &databases();

// -- window-layer hooks; unset hooks do nothing
struct Hooks {
    std::function<void(const QString &path)> openPage;          // show a page in a new browser window
    std::function<void(const QString &text)> messageBox;        // OK-only box, program title
    std::function<void()> showOutputDialog;                     // modal; returns when closed
    std::function<void(bool)> setBusyPointer;                   // hourglass on / off
};
Hooks &hooks();
void openPage(const QString &path);
void messageBox(const QString &text);
void showOutputDialog();
void busyPointer(bool busy);

} // namespace report
