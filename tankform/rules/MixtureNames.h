#pragma once
// A tank's mixtures by number and name, and the one rule on their names: no two mixtures of a
// tank share a name. Names compare exactly, letter case included ("Gasoline" and "gasoline" are
// two names).
#include "platform/db/Database.h"

#include <QString>
#include <vector>

namespace tankform::rules {

struct MixtureName {
    int mixId = 0;
    QString name;
};

// The tank's mixtures (number and name) in MIX ID order; a Null name reads as empty.
std::vector<MixtureName> tankMixtures(db::Database &client, long tankId);

// A mixture of the list other than `mixId` bears exactly this name.
bool nameTakenByOther(const std::vector<MixtureName> &mixtures, int mixId, const QString &name);

} // namespace tankform::rules
