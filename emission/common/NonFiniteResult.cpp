#include "NonFiniteResult.h"

#include "platform/db/Database.h"

namespace emission {

namespace {
thread_local int tActiveScopes = 0;
}

NonFiniteResult::NonFiniteResult(const QString &what)
    : TankCalcProblem(ErrOverflow, QStringLiteral("Overflow")), m_what(what)
{
}

QString NonFiniteResult::rowText(const QString &mixName, const QString &period) const
{
    return nonFiniteResultErrorText(mixName, m_what, period);
}

ComponentsExceedWhole::ComponentsExceedWhole(bool vapour, double share)
    : TankCalcProblem(ErrInvalidArgument, QStringLiteral("The identified components add up to more than the whole")),
      m_vapour(vapour), m_share(share)
{
}

QString ComponentsExceedWhole::rowText(const QString &mixName, const QString &) const
{
    return QStringLiteral("The identified components of mixture ") + mixName +
           QStringLiteral(" add up to more than the whole (") +
           (m_vapour ? QStringLiteral("vapour share ") : QStringLiteral("liquid share ")) +
           QString::number(m_share, 'g', 7) + QStringLiteral("): check their amounts.");
}

NonFiniteAsErrorRow::NonFiniteAsErrorRow() { ++tActiveScopes; }
NonFiniteAsErrorRow::~NonFiniteAsErrorRow() { --tActiveScopes; }
bool NonFiniteAsErrorRow::active() { return tActiveScopes > 0; }

QString nonFiniteResultErrorText(const QString &mixName, const QString &what, const QString &period)
{
    return QStringLiteral("Mixture: ") + mixName + QStringLiteral("  The computed ") + what + QStringLiteral(" for ") +
           period + QStringLiteral(" is not a finite number; no result is stored for this tank.");
}

void recordNonFiniteResult(CalcContext &ctx, long tankId, long mixId, const QString &period, const TankCalcProblem &e)
{
    // Read afresh: the calculation that raised may have left its recordsets anywhere.
    auto rs = ctx.client().openDynaset(
        QStringLiteral("SELECT t.[USER ID], m.[MIX NAME] FROM tank AS t LEFT JOIN mixtures AS m "
                       "ON m.ID = t.ID AND m.[MIX ID] = ? WHERE t.ID = ?"),
        {qlonglong(mixId), qlonglong(tankId)});
    QString userId, mixName;
    if (!(rs->bof() && rs->eof())) {
        rs->moveFirst();
        userId = db::nzText(rs->value(0));
        mixName = db::nzText(rs->value(1));
    }
    rs.reset();
    db::Recordset &err = ctx.clientTable(QStringLiteral("error"));
    err.addNew();
    err.setValue(QStringLiteral("ID"), qlonglong(tankId));
    err.setValue(QStringLiteral("USER ID"), userId);
    err.setValue(QStringLiteral("error"), e.rowText(mixName, period));
    err.update();
    ctx.bTankErrors = true;
}

} // namespace emission
