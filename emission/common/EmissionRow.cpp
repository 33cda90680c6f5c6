#include "EmissionRow.h"

#include "RowFields.h"

namespace emission {

namespace {

void setKey(db::Recordset &em, long tankId, long mixId, const QString &name, const QString &period, bool primary)
{
    RowFields row(em);
    row.set("ID", qlonglong(tankId));
    row.set("MIX ID", qlonglong(mixId));
    row.set("PRIMARY", db::yesNo(primary));
    row.set("NAME", name);
    row.set("MONTH", period);
}

} // namespace

db::Recordset &openEmissionRow(CalcContext &ctx, long tankId, long mixId, const QString &name,
                               const QString &period, bool primary)
{
    db::Recordset &em = ctx.clientTable(QStringLiteral("emission"));
    // A row added here is the one row of its keys: the speciation reads it back from memory.
    em.keepAddedRow(true);
    if (ctx.claimEmissionRow(tankId, mixId, name, period, primary)) {
        em.addNew();
    } else {
        CalcContext::useIndex(em, QStringLiteral("COMPID"));
        em.seek(QStringLiteral("="), {qlonglong(tankId), qlonglong(mixId), name, period, db::yesNo(primary)});
        if (em.noMatch())
            em.addNew();
        else
            em.edit();
    }
    setKey(em, tankId, mixId, name, period, primary);
    return em;
}

} // namespace emission
