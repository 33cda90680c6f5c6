#pragma once
// Typical fitting sets: replace a floating-roof tank's rows of `fittings` with the fitting types
// that the reference table `fitting` marks as typical for its deck or roof, each with its typical
// quantity. The replacement is all or nothing; a failure is reported as
// "modEmission.TypicalFitIFRT" / "modEmission.TypicalFitEFRT" and leaves the old rows.
#include "platform/db/Database.h"

#include <QString>

namespace emission {

// Internal floating roof: deck type ("Bolted", "Welded"), self-supporting roof, diameter (ft).
void TypicalFitIFRT(db::Database &client, db::Database &tankData, long tankId, const QString &deckType,
                    bool selfSupporting, double D);
// External or domed external floating roof: roof type ("Pontoon", "Double Deck"), primary seal,
// diameter (ft).
void TypicalFitEFRT(db::Database &client, db::Database &tankData, long tankId, const QString &roofType,
                    const QString &primarySeal, double D);

} // namespace emission
