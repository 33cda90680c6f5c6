#pragma once
// The report run: validates the chosen tanks, recomputes their emission rows mixture by mixture
// and period by period inside one transaction, and ends in the output dialog on the results or
// on the recorded errors.
#include <QString>
#include <vector>

namespace report {

// Reads strReportPeriod, bMonthSelected and the chosen tanks; writes strPrintWhat and
// strSelCriteria and shows the output dialog (hooks().showOutputDialog). Unexpected failures
// are reported as "mDatabase.RunReport"; the run's database changes are then undone.
void RunReport();

// "emission.[ID] IN (4, 9)": the selection of the given tank keys.
QString selectionText(const std::vector<long> &keys);

} // namespace report
