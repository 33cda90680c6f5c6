#include "Schedule.h"
#include "platform/core/Months.h"

#include <algorithm>
#include <cmath>

#include "platform/format/NumberFormat.h"

namespace tankform::rules {

const QStringList &monthNames() { return ox::monthNames(); }

const QStringList &throughputFields()
{
    static const QStringList f = {QStringLiteral("JAN_THRU"), QStringLiteral("FEB_THRU"), QStringLiteral("MAR_THRU"),
                                  QStringLiteral("APR_THRU"), QStringLiteral("MAY_THRU"), QStringLiteral("JUN_THRU"),
                                  QStringLiteral("JUL_THRU"), QStringLiteral("AUG_THRU"), QStringLiteral("SEP_THRU"),
                                  QStringLiteral("OCT_THRU"), QStringLiteral("NOV_THRU"), QStringLiteral("DEC_THRU")};
    return f;
}

double throughputValue(const QString &text) { return ox::format::toNumber(text).value_or(0.0); }

double monthsTotal(const std::array<QString, 12> &texts)
{
    double total = 0;
    for (const QString &t : texts) {
        total += ox::format::toDouble(t);
        if (!std::isfinite(total))
            throw ox::format::ConversionError(6, QStringLiteral("Overflow"));
    }
    return total;
}

QString monthShare(const QString &annualText, int tickedMonths)
{
    const double annual = ox::format::toDouble(annualText);
    return ox::format::formatNumber(annual / tickedMonths, ox::format::kQuantity);
}

MonthListRebuild rebuildMonthList(const std::vector<MixtureName> &mixtures, const QString &currentName,
                                  int currentMixId)
{
    MonthListRebuild out;
    if (nameTakenByOther(mixtures, currentMixId, currentName)) {
        out.duplicate = true;
        return out;
    }
    for (const MixtureName &m : mixtures)
        if (!m.name.isEmpty())
            out.items.push_back(m);
    return out;
}

std::optional<QString> scheduleProblem(const std::array<MonthChoice, 12> &months,
                                       const std::vector<MixtureName> &mixtures)
{
    // The first mixture whose name another one bears is the one named (empty names are not names).
    for (const MixtureName &m : mixtures)
        if (!m.name.isEmpty() && nameTakenByOther(mixtures, m.mixId, m.name))
            return QStringLiteral("Two mixtures of this tank are named \"%1\".  Please give each mixture a name of "
                                  "its own before saving.")
                .arg(m.name);
    for (int m = 0; m < 12; ++m) {
        if (!months[m].ticked)
            continue;
        const bool known = std::any_of(mixtures.begin(), mixtures.end(),
                                       [&](const MixtureName &x) { return x.mixId == months[m].mixId; });
        if (months[m].mixId == 0 || !known)
            return QStringLiteral("%1 is ticked but no mixture is chosen for it.  Please choose its mixture on the "
                                  "Monthly Calculations tab, or untick the month.")
                .arg(monthNames()[m]);
    }
    return std::nullopt;
}

bool numberedAsKnown(const std::vector<MixtureName> &known, const std::vector<MixtureName> &now)
{
    const auto holds = [](const std::vector<MixtureName> &list, const MixtureName &m) {
        return std::any_of(list.begin(), list.end(),
                           [&](const MixtureName &x) { return x.row == m.row && x.mixId == m.mixId; });
    };
    const auto numberKnown = [&](int mixId) {
        return std::any_of(known.begin(), known.end(), [&](const MixtureName &k) { return k.mixId == mixId; });
    };
    return std::all_of(known.begin(), known.end(), [&](const MixtureName &k) { return holds(now, k); })
           && std::all_of(now.begin(), now.end(),
                          [&](const MixtureName &m) { return holds(known, m) || !numberKnown(m.mixId); });
}

void writeSchedule(db::Database &client, long tankId, const std::array<MonthChoice, 12> &months)
{
    db::Transaction tx(client.engine());
    auto rs = client.openTable(QStringLiteral("mixtures"));
    rs->setIndex(QStringLiteral("idmix"));
    rs->seek(QStringLiteral("="), {qlonglong(tankId)});
    if (!rs->noMatch()) {
        for (; !rs->eof() && db::toLong(rs->value(QStringLiteral("ID"))) == tankId; rs->moveNext()) {
            const int mixId = int(db::nzDouble(rs->value(QStringLiteral("MIX ID"))));
            rs->edit();
            for (int m = 0; m < 12; ++m) {
                const bool here = months[m].ticked && months[m].mixId == mixId;
                rs->setValue(monthNames()[m], db::yesNo(here));
                rs->setValue(throughputFields()[m], here ? months[m].stored.value_or(throughputValue(months[m].throughput)) : 0.0);
            }
            rs->update();
        }
    }
    tx.commit();
}

} // namespace tankform::rules
