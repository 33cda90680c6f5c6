#pragma once
// Property calculation of a tank's mixtures: recomputes and stores the annual liquid surface
// temperatures, vapour pressures, molecular weights and density of every mixture of the tank,
// and refreshes the chemical data, temperature and vapour pressure of its component rows.
#include "emission/common/CalcContext.h"

namespace emission {

// Ends quietly, writing nothing, when the tank lacks the station or the paint data the
// calculation needs; unexpected failures are reported as "modEmission.CalcProp".
void CalcProp(CalcContext &ctx, long tankId);
void CalcProp(db::Database &client, db::Database &tankData, long tankId);

} // namespace emission
