#pragma once
// A tank's mixtures by number and name, and the one rule on their names: no two mixtures of a
// tank share a name. Names compare exactly, letter case included ("Gasoline" and "gasoline" are
// two names).
#include "platform/db/Database.h"

#include <QString>
#include <optional>
#include <vector>

namespace tankform::rules {

struct MixtureName {
    int mixId = 0;
    QString name;
    db::Bookmark row = 0; // the mixture's row key
};

// The tank's mixtures (number, name and row) in MIX ID order; a Null name reads as empty.
std::vector<MixtureName> tankMixtures(db::Database &client, long tankId);

// A mixture of the list other than `mixId` bears exactly this name.
bool nameTakenByOther(const std::vector<MixtureName> &mixtures, int mixId, const QString &name);
// A mixture of the list other than the one in row `shownRow` bears exactly this name. Another
// program may have numbered the mixture shown anew, so its number on screen may be another's.
bool nameTakenByAnotherRow(const std::vector<MixtureName> &mixtures, std::optional<db::Bookmark> shownRow,
                           const QString &name);

} // namespace tankform::rules
