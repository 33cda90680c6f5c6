#include "TankFailures.h"

#include "emission/common/Arith.h"
#include "emission/common/CalcContext.h"
#include "platform/db/Database.h"

#include <algorithm>

namespace report {

bool isTankDataFailure(int number)
{
    switch (number) {
    case emission::ErrInvalidArgument:
    case emission::ErrOverflow:
    case emission::ErrDivisionByZero:
    case db::ErrTypeMismatch:
    case db::ErrInvalidNull:
    case db::ErrNoCurrentRecord:
    case db::ErrDuplicateKey:
    case 3314: // a field that requires a value holds Null
        return true;
    default:
        return false;
    }
}

QString runFailureText(const QString &description)
{
    return description + QStringLiteral("\n\nThe report run was stopped and nothing was changed: the results and the "
                                        "error list are as they were before the run.");
}

TankFailures::TankFailures(emission::CalcContext &ctx) : m_ctx(ctx)
{
    m_previous = ox::setErrorHandler([this](const ox::ReportedError &e) { m_collected.push_back(e); });
}

TankFailures::~TankFailures() { ox::setErrorHandler(m_previous); }

void TankFailures::checkOutsideTanks()
{
    if (m_collected.empty())
        return;
    const ox::ReportedError e = m_collected.front();
    m_collected.clear();
    throw RunFailure(e.number, e.description);
}

bool TankFailures::run(long tankId, const std::function<void()> &step)
{
    checkOutsideTanks();
    try {
        step();
    } catch (const RunFailure &) {
        throw;
    } catch (const std::exception &e) {
        m_ctx.cancelPendingEdits();
        const auto *numbered = dynamic_cast<const ox::NumberedError *>(&e);
        m_collected.push_back({numbered ? numbered->number() : ox::ErrGeneralNumber,
                               numbered ? numbered->description() : QString::fromUtf8(e.what()),
                               QStringLiteral("report run")});
    }
    std::vector<ox::ReportedError> collected;
    collected.swap(m_collected);
    for (const ox::ReportedError &e : collected)
        if (!isTankDataFailure(e.number))
            throw RunFailure(e.number, e.description);
    // One row per distinct failure: a formula met once per month fails the same way each time.
    std::vector<ox::ReportedError> recorded;
    for (const ox::ReportedError &e : collected) {
        const bool seen = std::any_of(recorded.begin(), recorded.end(), [&](const ox::ReportedError &r) {
            return r.number == e.number && r.description == e.description;
        });
        if (!seen) {
            recordRow(tankId, e);
            recorded.push_back(e);
        }
    }
    if (!collected.empty())
        m_ctx.bTankErrors = true;
    return collected.empty();
}

void TankFailures::recordRow(long tankId, const ox::ReportedError &e)
{
    QString userId;
    {
        auto rs = m_ctx.client().openDynaset(QStringLiteral("SELECT [USER ID] FROM tank WHERE ID = ?"), {qlonglong(tankId)});
        if (!(rs->bof() && rs->eof())) {
            rs->moveFirst();
            userId = db::nzText(rs->value(0));
        }
    }
    const QString where = e.where.mid(e.where.lastIndexOf(QLatin1Char('.')) + 1);
    db::Recordset &err = m_ctx.clientTable(QStringLiteral("error"));
    err.addNew();
    err.setValue(QStringLiteral("ID"), qlonglong(tankId));
    err.setValue(QStringLiteral("USER ID"), userId);
    err.setValue(QStringLiteral("error"), QStringLiteral("Tank: ") + userId + QStringLiteral("  The calculation (") + where +
                                              QStringLiteral(") met a value it cannot use: ") + e.description +
                                              QStringLiteral(". No result is stored for this tank."));
    err.update();
}

} // namespace report
