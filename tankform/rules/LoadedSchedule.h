#pragma once
// The months of a tank's mixture rows (each month's flag and throughput) as the Monthly tab was
// loaded, and as this program wrote them since. The save writes the months of every mixture of
// the tank, shown or not: a month another program moved meanwhile would be put back unseen.
#include "platform/db/Database.h"
#include "platform/db/RowSetWatch.h"

#include <memory>

namespace tankform::rules {

class LoadedSchedule {
public:
    LoadedSchedule() = default;
    // Reads the month columns of every mixture row of the tank as the file holds them now.
    LoadedSchedule(db::Database &client, long tankId);

    // Whether the tank's mixture rows are still those read, each by its row key, their months as
    // read or as this program wrote them since: no row another program added or deleted, no
    // month it changed (two mixtures that exchanged their months are two changed rows).
    // True when nothing was loaded. Call it inside the save's transaction.
    bool unchanged();

private:
    std::unique_ptr<db::RowSetWatch> m_rows;
};

} // namespace tankform::rules
