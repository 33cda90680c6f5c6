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
    // empty when the run itself failed (reported, its changes undone: nothing to show).
    QString printWhat;
    QString selection;          // strSelCriteria of a "Report": the computed tanks' emission rows
    std::vector<long> tankKeys; // the computed tanks, each once
};

// A failure inside one tank's check or calculation is an error row of that tank, and the run goes
// on. A failure of the run itself (the database cannot be written) undoes the run's changes and is
// reported as "mDatabase.RunReport", saying that nothing was changed. No box is shown before the
// run ends.
RunResult RunReport(const ReportRequest &request, const ReportEnv &env);

// "emission.[ID] IN (4, 9)": the selection of the given tank keys.
QString selectionText(const std::vector<long> &keys);

} // namespace report
