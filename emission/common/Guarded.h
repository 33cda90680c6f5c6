#pragma once
// Runs a formula: any failure is reported under the procedure's name and the result is 0.
#include "platform/core/Reporting.h"

#include <exception>

namespace emission {

template <typename F>
double guarded(const char *where, F &&f)
{
    try {
        return f();
    } catch (const std::exception &e) {
        ox::ReportError(QLatin1String(where), e);
        return 0.0;
    }
}

} // namespace emission
