#include "TankCalc.h"

#include "RunChecks.h"

#include "emission/common/CalcContext.h"
#include "emission/common/TankTypes.h"
#include "emission/fixedroof/EmissFix.h"
#include "emission/floatroof/FloatRoof.h"
#include "emission/properties/CalcProp.h"
#include "emission/speciation/Speciate.h"
#include "platform/core/Reporting.h"

#include <algorithm>
#include <array>

namespace report {

namespace {

struct MixtureRow {
    long mixId = 0;
    std::array<bool, 12> stored{};
};

std::vector<MixtureRow> mixturesOf(db::Database &client, long key)
{
    std::vector<MixtureRow> out;
    auto rs = client.openDynaset(QStringLiteral("SELECT * FROM mixtures WHERE ID = ? ORDER BY rowid"), {qlonglong(key)});
    if (rs->bof() && rs->eof())
        return out;
    rs->moveFirst();
    while (!rs->eof()) {
        MixtureRow m;
        m.mixId = db::toLong(rs->value(QStringLiteral("MIX ID")));
        for (int i = 0; i < 12; ++i) {
            const QVariant v = rs->value(monthNames()[i]);
            m.stored[size_t(i)] = !db::isNull(v) && db::toBool(v);
        }
        out.push_back(m);
        rs->moveNext();
    }
    return out;
}

TankPeriods periodsOf(const ReportRequest &request, const std::vector<MixtureRow> &mixtures)
{
    bool allYear = true;
    for (const MixtureRow &m : mixtures)
        if (std::find(m.stored.begin(), m.stored.end(), false) != m.stored.end())
            allYear = false;
    return periodsFor(request, int(mixtures.size()), allYear);
}

} // namespace

bool computeTank(emission::CalcContext &ctx, const ReportRequest &request, long key)
{
    db::Database &client = ctx.client();
    emission::CalcProp(ctx, key);
    db::Recordset &tank = ctx.ownTable(QStringLiteral("computeTank"), client, QStringLiteral("tank"));
    emission::CalcContext::useIndex(tank, QStringLiteral("ID"));
    tank.seek(QStringLiteral("="), {qlonglong(key)});
    const QString type = tank.noMatch() ? QString() : db::nzText(tank.value(QStringLiteral("TANK_TYPE")));
    ctx.bTankErrors = false;

    const std::vector<MixtureRow> mixtures = mixturesOf(client, key);
    ctx.deleteEmissionRows(key);

    const bool fixed = emission::isFixedRoofType(type);
    for (const QString &period : periodsOf(request, mixtures).list()) {
        for (const MixtureRow &mix : mixtures) {
            if (fixed)
                emission::EmissFix(ctx, key, mix.mixId, period);
            else
                emission::EmissFloat(ctx, key, mix.mixId, period);
            if (ctx.bTankErrors)
                return false;
            emission::Speciate(ctx, key, mix.mixId, period);
            if (ctx.bTankErrors)
                return false;
        }
    }
    return true;
}

} // namespace report
