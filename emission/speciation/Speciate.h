#pragma once
// Emission speciation: splits the losses of one mixture of one tank for one period into one
// component-level emission row (PRIMARY False) per chemical component, by the mixture's
// speciation option, with an "Unidentified Components" row for the remainder of a partial or
// vapour weight speciation whose percents fall short of 100.
#include "emission/common/CalcContext.h"

#include <QString>

namespace emission {

// Name of the remainder row.
QString unidentifiedComponentsName();

// Reads the mixture-level row that the loss calculation left for (TankID, MixID, Period) and
// writes the component rows. Without that row nothing is written; a mixture without components
// loses its component rows of every period. Failures are reported as "modEmission.Speciate".
void Speciate(CalcContext &ctx, long TankID, long MixID, const QString &Period);
void Speciate(db::Database &client, db::Database &tankData, long TankID, long MixID, const QString &Period);

// True when percents that should make up the whole (liquid or vapour weight) fall short of or
// exceed 100 by more than the rounding of their addition.
bool percentsIncomplete(double sum);

} // namespace emission
