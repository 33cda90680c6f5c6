#pragma once
// Property calculation of a tank's mixtures: recomputes and stores the annual liquid surface
// temperatures, vapour pressures, molecular weights and density of every mixture of the tank,
// and refreshes the chemical data, temperature and vapour pressure of its component rows.
#include "emission/common/CalcContext.h"

#include <exception>

namespace emission {

// Ends quietly, writing nothing, when the tank lacks the station or the paint data the
// calculation needs; unexpected failures are reported as "modEmission.CalcProp".
void CalcProp(CalcContext &ctx, long tankId);
void CalcProp(db::Database &client, db::Database &tankData, long tankId);

// CalcProp for a caller that calculates inside its own transaction and shows no box while it is
// open: the failure is handed back (null: none), for ReportCalcPropFailure once it is over.
std::exception_ptr CalcPropUnreported(CalcContext &ctx, long tankId);
void ReportCalcPropFailure(const std::exception_ptr &failure);

} // namespace emission
