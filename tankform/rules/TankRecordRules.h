#pragma once
// Tank records as the chooser, the copy dialog and the delete dialog see them. Every tank is
// carried by its key: two tanks may share an identification, or differ only in letter case.
#include "platform/db/Database.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tankform::rules {

struct TankEntry {
    long id = 0;
    QString userId, city, state, company, tankType; // Null fields as ""
};

// Every tank with an identification, in identification order (ties in key order).
std::vector<TankEntry> tanksWithIdentification(db::Database &client);
// The tank with this key, if there is one.
std::optional<TankEntry> tankById(db::Database &client, long id);
// The tanks a copy into `targetId` may take from: every other tank of the same type text, in
// identification order (a tank without identification as an empty entry).
std::vector<TankEntry> copySources(db::Database &client, long targetId, const QString &tankType);

enum class CopyChoice { TankData, LiquidData, AllData };
// Copies a source tank's data into the target, in one transaction:
// - tank data: the tank row from its third field on (key and identification stay the
//   target's), and the fittings when the source has any;
// - liquid data: the mixtures, and the components always (the target's old components never
//   stay under the new mixtures);
// - all data: both.
// Rows keep the source's numbers. Throws db::DbError when a tank is missing.
// `beforeWrite`, when given, runs inside the copy's transaction once the source is read, with what
// the copy is about to replace of the target; what it raises stops the copy with nothing written.
struct CopyReplaces {
    bool tankRow = false;
    bool fittings = false;
    bool liquid = false; // the mixtures and the components
};
void copyTankData(db::Database &client, long sourceId, long targetId, CopyChoice choice,
                  const std::function<void(const CopyReplaces &)> &beforeWrite = {});

// Deletes every row of these tanks: emission, tank, fittings, mixtures and components, all in
// one transaction (all tanks or none).
void deleteTanks(db::Database &client, const std::vector<long> &ids);

} // namespace tankform::rules
