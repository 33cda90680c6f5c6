#pragma once
// The component rows of the profile the editor shows, as it showed them (and as this program
// wrote them since), so that an operation on the whole profile (Delete Profile) acts on what the
// user saw. Another program may have changed, deleted or added a component meanwhile: its save
// would go with the profile unseen.
#include "platform/db/Database.h"
#include "platform/db/RowSetWatch.h"

#include <memory>

namespace reference {

class ShownComponents {
public:
    ShownComponents() = default;
    // Watches the profile's component rows, as one set, as `shown` read them (every component of
    // the profile): read anew where it shows none or this program wrote since.
    ShownComponents(db::Database &tankData, db::Recordset *shown, long specId);
    // A row this program added to the profile after it was shown.
    void added(db::Bookmark row);

    // Whether the profile's component rows are still those watched, holding what was read or
    // what this program wrote since: no row another program changed, deleted or added. Call it
    // inside the operation's transaction.
    bool unchanged();

private:
    std::unique_ptr<db::RowSetWatch> m_rows; // none: no profile shown
};

} // namespace reference
