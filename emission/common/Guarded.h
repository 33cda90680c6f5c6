#pragma once
// Runs a formula: any failure is reported under the procedure's name and the result is 0.
// Within a loss calculation (NonFiniteAsErrorRow) no failure is taken as 0: an overflow is
// raised as a NonFiniteResult and anything else passes on, so that the calculation stops and
// its owner records it as an error row of the tank.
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
            throw;
        }
        ox::ReportError(QLatin1String(where), e);
        return 0.0;
    }
}

} // namespace emission
