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

// Whether the typical set of that roof would hold at least one row. A "Typical" tank whose set is
// empty has no deck-fitting loss to compute, which the calculation reports instead of giving 0.
// A row whose quantity cannot be worked out counts as a member (the rebuild reports it).
bool HasTypicalSetIFRT(db::Database &tankData, const QString &deckType, bool selfSupporting, double D);
bool HasTypicalSetEFRT(db::Database &tankData, const QString &roofType, const QString &primarySeal, double D);
// The same on an open recordset of the table `fitting` (the calculation's, kept for the run).
bool HasTypicalSetIFRT(db::Recordset &fitting, const QString &deckType, bool selfSupporting, double D);
bool HasTypicalSetEFRT(db::Recordset &fitting, const QString &roofType, const QString &primarySeal, double D);

// The error row texts for such a tank.
QString emptyTypicalSetIFRTErrorText(const QString &deckType, bool selfSupporting);
QString emptyTypicalSetEFRTErrorText(const QString &roofType, const QString &primarySeal);

} // namespace emission
