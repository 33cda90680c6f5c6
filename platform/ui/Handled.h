#pragma once
// The common ending of a form's event handler: "no current record" (a data control on no row)
// is passed over; any other failure is reported under the handler's name and ends the handler.
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"

#include <exception>

namespace ui {

template <class F>
void handled(const QString &where, F &&body)
{
    try {
        body();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            ox::ReportError(where, e);
    } catch (const std::exception &e) {
        ox::ReportError(where, e);
    }
}

} // namespace ui
