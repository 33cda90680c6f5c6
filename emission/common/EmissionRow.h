#pragma once
// The emission row of one tank, mixture, name (the mixture's or a component's) and period,
// opened for writing: the stored row is edited, else a new one is added.
#include "platform/db/Database.h"

namespace emission {

void openEmissionRow(db::Recordset &emission, long tankId, long mixId, const QString &name, const QString &period,
                     bool primary);

} // namespace emission
