#pragma once
// Checks one tank record and its mixtures before a report run. Every problem found becomes a row
// of the client table `error` (ID, USER ID, error); the context's bTankErrors tells the report run
// whether this tank recorded any. A few missing values are completed in the stored rows on the
// way (secondary seal "None", support columns, the schedule of a lone unscheduled mixture).
#include "emission/common/CalcContext.h"
#include "CalcInputs.h"

#include <QString>
#include <array>

namespace emission {

// The months a monthly report covers, January first.
using MonthFlags = std::array<bool, 12>;

// Validates the tank whose `ID` is TankID. reportPeriod is the run's period ("Annual" or
// "Monthly"); monthSelected is read only for a monthly report.
//
// ctx.bTankErrors is assigned: True when this call recorded a problem, False otherwise. A check
// that needs a value it cannot use (an empty field, text in a number field, or a value `findings`
// says the input check refused) is not made: its row names the check, the record and the field, and
// the other checks are made. A failure that stops the validation part way (a database error) is
// reported as "modEmission.Validate" and leaves bTankErrors True, so that the run does not compute
// emissions from data that could not be checked.
void Validate(CalcContext &ctx, long TankID, const QString &reportPeriod, const MonthFlags &monthSelected,
              const InputFindings *findings = nullptr);
// With a context of its own: returns what bTankErrors would be.
bool Validate(db::Database &client, db::Database &tankData, long TankID, const QString &reportPeriod,
              const MonthFlags &monthSelected);

} // namespace emission
