#pragma once
// A tank's rows as the form loaded them, and as this program wrote them since: the months of its
// mixture rows (each month's flag and throughput), and its mixtures, components and fittings whole.
// The save writes the months of every mixture of the tank, shown or not; Copy Data replaces the
// mixtures with their components, or the fittings: a row another program added, deleted or
// changed meanwhile would be overwritten or deleted unseen.
#include "platform/db/Database.h"
#include "platform/db/RowSetWatch.h"

#include <memory>

namespace tankform::rules {

class LoadedRows {
public:
    LoadedRows() = default;
    // Reads the tank's mixture, component and fitting rows as the file holds them now.
    LoadedRows(db::Database &client, long tankId);

    // Whether the tank's rows are still those read, each by its row key, holding what was read or
    // what this program wrote since: no row another program added or deleted, no value it changed
    // (two mixtures that exchanged their months are two changed rows). True when nothing was
    // loaded. Call them inside the transaction of the write.
    // - the mixtures' months alone (the save writes no other column of the mixtures it does not show);
    bool monthsUnchanged();
    // - the whole rows of each set.
    bool mixturesUnchanged();
    bool componentsUnchanged();
    bool fittingsUnchanged();

    // The fittings editor showed the tank's fittings as the file holds them now: they are read
    // again, so that what the user saw there is no change.
    void fittingsShown(db::Database &client, long tankId);

private:
    std::unique_ptr<db::RowSetWatch> m_months, m_mixtures, m_components, m_fittings;
};

} // namespace tankform::rules
