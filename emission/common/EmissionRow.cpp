#include "EmissionRow.h"

namespace emission {

db::Recordset &openEmissionRow(CalcContext &ctx, long tankId, long mixId, const QString &name,
                               const QString &period, bool primary)
{
    db::Recordset &em = ctx.clientTable(QStringLiteral("emission"));
    if (ctx.claimEmissionRow(tankId, mixId, name, period, primary)) {
        em.addNew();
        return em;
    }
    CalcContext::useIndex(em, QStringLiteral("COMPID"));
    em.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId), name, period, db::yesNo(primary)});
    if (em.noMatch())
        em.addNew();
    else
        em.edit();
    return em;
}

} // namespace emission
