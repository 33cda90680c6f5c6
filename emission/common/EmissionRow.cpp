#include "EmissionRow.h"

#include "CalcContext.h"

namespace emission {

void openEmissionRow(db::Recordset &em, long tankId, long mixId, const QString &name, const QString &period,
                     bool primary)
{
    CalcContext::useIndex(em, QStringLiteral("COMPID"));
    em.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId), name, period, db::yesNo(primary)});
    if (em.noMatch())
        em.addNew();
    else
        em.edit();
}

} // namespace emission
