#pragma once
// What the fittings editor's files share: the error rule of its handlers.
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"

#include <exception>

namespace tankform::fittings {

// The editor's handlers report under the form's name alone; a missing current row is passed over.
template <class F>
void handled(F &&body)
{
    try {
        body();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            ox::ReportError(QStringLiteral("frmRecFit."), e);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmRecFit."), e);
    }
}

} // namespace tankform::fittings
