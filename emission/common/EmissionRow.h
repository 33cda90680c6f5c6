#pragma once
// The emission row of one tank, mixture, name (the mixture's or a component's) and period,
// opened for writing in the context's `emission` table: the stored row is edited, else a new one
// is added. Its key fields (ID, MIX ID, PRIMARY, NAME, MONTH) are set; the writer sets the rest.
#include "CalcContext.h"

namespace emission {

db::Recordset &openEmissionRow(CalcContext &ctx, long tankId, long mixId, const QString &name,
                               const QString &period, bool primary);

} // namespace emission
