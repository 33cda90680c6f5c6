#pragma once
// What a report run computes a tank for (its unit and months) and the run's check of one tank
// before any emission row is touched. The check is the same on every thread that makes it.
#include "ReportRequest.h"

#include <QString>
#include <QStringList>
#include <array>

namespace emission {
class CalcContext;
class CalcInputCheck;
} // namespace emission

namespace report {

// The unit a tank is computed in and the months computed: an annual report of a tank with several
// mixtures, or one not stored all year, is computed month by month over the twelve months.
struct TankPeriods {
    QString unit;
    std::array<bool, 12> months{};
    // "Annual", or the names of the months computed.
    QStringList list() const;
};

TankPeriods periodsFor(const ReportRequest &request, int mixtureCount, bool everyMixtureAllYear);

// Checks the tank `key` for the run of `request`: every stored value the calculation reads
// against its limits, then the validation, whose checks that would read a refused value are not
// made (their rows say so). Problems become error rows of the tank and set ctx.bTankErrors; a few
// missing values are completed in the stored rows.
void checkTank(emission::CalcContext &ctx, emission::CalcInputCheck &inputs, const ReportRequest &request, long key);

} // namespace report
