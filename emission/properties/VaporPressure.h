#pragma once
// True vapour pressure of a chemical of the reference table `chemical`, by its category and by
// which vapour-pressure data the record holds.
#include "emission/common/CalcContext.h"

#include <QString>
#include <array>
#include <optional>

namespace emission {


// Reads the data of the chemical row the recordset stands on.
ChemicalVp readChemicalVp(const db::Recordset &chemical);

// Vapour pressure (psia) of the chemical at liquid temperature T (deg R); 0 when no form of
// data applies. Raises CalcError / db::DbError on an arithmetic fault or an empty value used.
double chemicalVaporPressure(const ChemicalVp &chem, double t);

// PVA: the vapour pressure of the chemical named `name` (looked up through index "chemname") at
// T (deg R). 0 for a name not in `chemical`. Other failures are reported as "modEmission.PVA"
// and give 0.
double PVA(CalcContext &ctx, const QString &name, double t);
// The same on a recordset of `chemical` the caller keeps open.
double PVA(db::Recordset &chemical, const QString &name, double t);
// The same, opening the chemical table for this call.
double PVA(db::Database &tankData, const QString &name, double t);

// Seeks `name` in the chemical recordset (index "chemname" selected); true when found.
bool seekChemical(db::Recordset &chemical, const QString &name);

} // namespace emission
