#pragma once
// The Tank Contents tab's rules: the chemical look-up lists of a category, the look-up of one
// chemical, and the mixture rows a tank's mixture buttons add, delete and renumber.
#include "MixtureNames.h"
#include "PlainNumber.h"

#include "platform/db/Database.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace tankform::rules {

// Record sources of the chemical-name list (column `chem`) and the CAS list (each number once,
// none empty) for a category; both empty for a text that is no category.
struct LookupSources {
    QString names;
    QString cas;
};
LookupSources chemicalLookupSources(const QString &category);

// A reference chemical as the single-chemical look-ups copy it.
struct ChemicalFacts {
    QString name;
    QString cas;       // empty when the chemical has none
    QVariant molwt;    // may be Null
    QVariant vpMolwt;
    QVariant lDens;
    QVariant userDefined; // True for a chemical the user added, False for a shipped one; may be Null
};
std::optional<ChemicalFacts> chemicalByName(db::Database &tankData, const QString &name);
// The first chemical of that number in CAS order.
std::optional<ChemicalFacts> chemicalByCas(db::Database &tankData, const QString &cas);

// How many mixtures the tank has.
int mixtureCount(db::Database &client, long tankId);
// Deletes one mixture's component rows, in one transaction.
void deleteMixtureComponents(db::Database &client, long tankId, int mixId);
// The tank's lowest mixture number; nothing when the tank has no mixture.
std::optional<int> firstMixtureId(db::Database &client, long tankId);
// The tank has a mixture of this number.
bool mixtureExists(db::Database &client, long tankId, int mixId);
// Deletes a mixture with its components and numbers the tank's other mixtures 1..n in their
// order, each taking its own components along (component rows of no mixture go, so that none
// is handed to a renumbered mixture); one transaction. Returns the remaining mixtures' old and
// new numbers, in order.
struct Renumbered {
    int oldId = 0;
    int newId = 0;
};
std::vector<Renumbered> deleteMixture(db::Database &client, long tankId, int mixId);
// The tank's mixtures as a form knew them, after its delete of `deletedMixId`: that one gone, the
// others under the numbers deleteMixture gave them.
std::vector<MixtureName> afterDelete(const std::vector<MixtureName> &known, int deletedMixId,
                                     const std::vector<Renumbered> &numbers);

} // namespace tankform::rules
