#pragma once
// One tank's part of a report run's calculation pass, the same on the run's thread and on a
// worker: its properties, then, its earlier results deleted, its losses and their speciation for
// each period the run asks of it.
#include "ReportRequest.h"

namespace emission {
class CalcContext;
}

namespace report {

// False when a calculation recorded a problem of the tank (its error row written); what was
// computed before that stays for the caller to delete.
bool computeTank(emission::CalcContext &ctx, const ReportRequest &request, long key);

} // namespace report
