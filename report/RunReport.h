#pragma once
// The report run: validates the chosen tanks, recomputes their emission rows mixture by mixture
// and period by period inside one transaction, and says what the output dialog shows: the
// results or the recorded errors.
#include "ReportRequest.h"

#include <QString>
#include <vector>

namespace report {

struct RunResult {
    // strPrintWhat: "Report" (results computed), "Error" (the error table lists the problems), or
    // empty when the run failed unexpectedly (reported, its changes undone: nothing to show).
    QString printWhat;
    QString selection;          // strSelCriteria of a "Report": the computed tanks' emission rows
    std::vector<long> tankKeys; // the computed tanks, each once
};

// Unexpected failures are reported as "mDatabase.RunReport"; the run's database changes are then
// undone.
RunResult RunReport(const ReportRequest &request, const ReportEnv &env);

// "(emission.[ID] = 4) or (emission.[ID] = 9)": the selection of the given tank keys.
QString selectionText(const std::vector<long> &keys);

} // namespace report
