#pragma once
// Runs a formula: any failure is reported under the procedure's name and the result is 0.
// Within an emission run an overflow is raised instead (NonFiniteResult): the run records it as
// an error row of the tank. In a report run any other reported failure also becomes an error row
// of the tank and its results are discarded (report/TankFailures.h): the 0 is never stored.
#include "NonFiniteResult.h"
#include "platform/core/Reporting.h"

#include <exception>

namespace emission {

template <typename F>
double guarded(const char *where, F &&f)
{
    try {
        return f();
    } catch (const TankCalcProblem &) {
        throw;
    } catch (const std::exception &e) {
        if (NonFiniteAsErrorRow::active()) {
            if (const auto *calc = dynamic_cast<const CalcError *>(&e); calc && calc->number() == ErrOverflow) {
                const QString name = QLatin1String(where);
                throw NonFiniteResult(QStringLiteral("result of ") + name.mid(name.lastIndexOf(QLatin1Char('.')) + 1));
            }
        }
        ox::ReportError(QLatin1String(where), e);
        return 0.0;
    }
}

} // namespace emission
