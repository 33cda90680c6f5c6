#pragma once
// A tank's rows as the form loaded them, and as this program wrote them since: the months of its
// mixture rows (each month's flag and throughput), its mixtures, components and fittings whole, and
// each mixture's components on their own. The save writes the months of every mixture of the tank,
// shown or not; Copy Data replaces the mixtures with their components, or the fittings; Delete All
// and the amount-unit button of the component editor, Copy Speciation Profile, Delete Mixture and
// choosing Single or None replace, clear or delete one mixture's components: a row another program added, deleted or changed meanwhile would be
// overwritten or deleted unseen. A change is judged by what a user wrote: the values the program
// works out and rewrites itself (emission::ownColumns) are no change, whoever rewrote them.
#include "platform/db/Database.h"
#include "platform/db/RowSetWatch.h"

#include <map>
#include <memory>

namespace tankform::rules {

class LoadedRows {
public:
    LoadedRows() = default;
    // Reads the tank's mixture, component and fitting rows as the file holds them now.
    LoadedRows(db::Database &client, long tankId);
    // The same, for a form that loads its tank again (after a Save): it keeps what `earlier`, the
    // rows of its loads before, knew of the tank's components, for componentsAsBeforeReload.
    LoadedRows(db::Database &client, long tankId, LoadedRows &&earlier);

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
    // - the components of the mixture numbered `mixId` (as this program numbers them now: its own
    //   renumbering is followed); a number that had no mixture at the load goes by all the tank's
    //   components.
    bool mixtureComponentsUnchanged(long mixId);
    // - the components of the mixture numbered `mixId` as the form knew them at its first load of
    //   the tank and wrote them since, through the loads again: the load's clean-up of a mixture
    //   that takes no components deletes none another program wrote since. True at the first load.
    bool componentsAsBeforeReload(long mixId);

    // The fittings editor showed the tank's fittings as the file holds them now: they are read
    // again, so that what the user saw there is no change.
    void fittingsShown(db::Database &client, long tankId);
    // The same for the component editor, which showed one mixture's components.
    void componentsShown(db::Database &client, long tankId, long mixId);

private:
    long m_tankId = 0;
    std::unique_ptr<db::RowSetWatch> m_months, m_mixtures, m_components, m_fittings;
    std::map<long, std::unique_ptr<db::RowSetWatch>> m_mixtureComponents; // by mixture number
    // The components as the first load knew them, kept through the loads again (none: the first).
    std::unique_ptr<db::RowSetWatch> m_componentsBeforeReload;
    std::map<long, std::unique_ptr<db::RowSetWatch>> m_mixtureComponentsBeforeReload;
};

} // namespace tankform::rules
