#include "RunChecks.h"

#include "ReportWriters.h"

#include "emission/validation/CalcInputs.h"
#include "emission/validation/Validate.h"

#include <algorithm>

namespace report {

QStringList TankPeriods::list() const
{
    if (unit != QStringLiteral("Monthly"))
        return {QStringLiteral("Annual")};
    QStringList out;
    for (int m = 0; m < 12; ++m)
        if (months[size_t(m)])
            out << monthNames()[m];
    return out;
}

TankPeriods periodsFor(const ReportRequest &request, int mixtureCount, bool everyMixtureAllYear)
{
    TankPeriods p;
    p.unit = reportUnit(request.period, mixtureCount, everyMixtureAllYear);
    p.months = request.months;
    if (p.unit != request.period)
        p.months.fill(true);
    return p;
}

void checkTank(emission::CalcContext &ctx, emission::CalcInputCheck &inputs, const ReportRequest &request, long key)
{
    const auto periods = [&request](int mixtureCount, bool allYear) {
        return periodsFor(request, mixtureCount, allYear).list();
    };
    const bool sound = inputs.check(key, periods);
    // The validation's checks as well, so that one run shows every problem: those that would
    // read a value refused above say they could not be made.
    emission::MonthFlags monthFlags;
    std::copy(request.months.begin(), request.months.end(), monthFlags.begin());
    emission::Validate(ctx, key, request.period, monthFlags, &inputs.findings());
    if (!sound)
        ctx.bTankErrors = true;
}

} // namespace report
