#include "RunReport.h"

#include "ReportWriters.h"
#include "RunChecks.h"
#include "RunProgress.h"
#include "TankCheckers.h"
#include "TankFailures.h"

#include "emission/common/CalcContext.h"
#include "emission/common/TankTypes.h"
#include "emission/fixedroof/EmissFix.h"
#include "emission/floatroof/FloatRoof.h"
#include "emission/properties/CalcProp.h"
#include "emission/speciation/Speciate.h"
#include "emission/validation/CalcInputs.h"
#include "platform/core/Reporting.h"

#include <algorithm>
#include <set>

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

void endBusy(ReportUi &ui)
{
    ui.setBusyPointer(false);
    ox::StatusMessage(QString(), false);
}

} // namespace

QString selectionText(const std::vector<long> &keys)
{
    // One list of keys rather than one "or" term per tank: the database refuses a condition
    // nested more than 1,000 deep, which a run over as many tanks would reach.
    QStringList list;
    for (long k : keys)
        list.append(QString::number(k));
    return QStringLiteral("emission.[ID] IN (") + list.join(QStringLiteral(", ")) + QStringLiteral(")");
}

RunResult RunReport(const ReportRequest &request, const ReportEnv &env)
{
    ReportUi &ui = env.window();
    ui.setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing"), true);
    bool showErrors = false;
    std::vector<long> keys;
    try {
        if (!env.client || !env.tankData)
            throw db::DbError(91, QStringLiteral("Object variable or With block variable not set"));
        db::Database &client = *env.client;
        // Inside a caller's transaction (changes not yet committed, which connections of their own
        // would not see) every check is made on this thread.
        const bool mayCheckAhead = client.engine().transactionDepth() == 0;
        // One transaction for the run: fast, and a failure of the run leaves the previous results whole.
        db::Transaction trans(client.engine(), db::Transaction::ForWriting);
        emission::CalcContext ctx(client, *env.tankData, &ui);
        // From here on no box: a tank's failure is its error row (TankFailures.h).
        TankFailures failures(ctx);

        client.execute(QStringLiteral("DELETE FROM error"));

        // A tank chosen twice (one record reached through two entries) is computed once.
        for (const ChosenTank &t : chosenTanks(client, request))
            keys.push_back(t.key);

        // Checking pass: no emission row is touched. Every stored value the calculation reads is
        // checked against its limits before the validation does any arithmetic on it.
        RunProgress checking(QStringLiteral("Checking"), int(keys.size()));
        // Tried ahead on worker threads: a tank whose check ran clean there would change and find
        // nothing here (TankCheckers.h), so only the others are checked below. The workers are
        // gone, their connections closed, before this connection writes again.
        std::vector<bool> clean(keys.size(), false);
        if (mayCheckAhead && keys.size() >= TankCheckers::kMinTanks) {
            if (auto checkers = TankCheckers::start(request, client, *env.tankData, keys))
                clean = checkers->finish([&checking](size_t, bool ok) {
                    if (ok)
                        checking.next();
                });
        }
        std::set<long> invalid;
        emission::CalcInputCheck inputs(ctx);
        for (size_t i = 0; i < keys.size(); ++i) {
            ctx.bTankErrors = false; // as a clean check leaves it
            if (clean[i])
                continue;
            const long key = keys[i];
            checking.next();
            const bool checked = failures.run(key, [&] { checkTank(ctx, inputs, request, key); });
            if (!checked || ctx.bTankErrors)
                invalid.insert(key);
        }

        // Calculation pass: a tank with a recorded problem keeps its earlier results; the others
        // are computed, so that one tank's data problem does not hold the rest back.
        bool anyFailed = false;
        std::set<long> computed;
        {
            auto tank = client.openTable(QStringLiteral("tank"));
            tank->setIndex(QStringLiteral("ID"));
            RunProgress processing(QStringLiteral("Processing"), int(keys.size()));
            for (long key : keys) {
                processing.next();
                if (invalid.count(key))
                    continue;
                computed.insert(key);
                bool ok = true;
                const bool ran = failures.run(key, [&] {
                    emission::CalcProp(ctx, key);
                    tank->seek(QStringLiteral("="), {qlonglong(key)});
                    const QString type = tank->noMatch() ? QString() : db::nzText(tank->value(QStringLiteral("TANK_TYPE")));
                    ctx.bTankErrors = false;

                    const std::vector<MixtureRow> mixtures = mixturesOf(client, key);
                    const TankPeriods tankPeriods = periodsOf(request, mixtures);
                    const QString &unit = tankPeriods.unit;
                    const std::array<bool, 12> &months = tankPeriods.months;

                    ctx.deleteEmissionRows(key);

                    const bool fixed = emission::isFixedRoofType(type);
                    auto compute = [&](long mixId, const QString &period) {
                        if (fixed)
                            emission::EmissFix(ctx, key, mixId, period);
                        else
                            emission::EmissFloat(ctx, key, mixId, period);
                        if (ctx.bTankErrors)
                            return false;
                        emission::Speciate(ctx, key, mixId, period);
                        return !ctx.bTankErrors;
                    };
                    if (unit == QStringLiteral("Monthly")) {
                        for (int m = 0; m < 12 && ok; ++m) {
                            if (!months[size_t(m)])
                                continue;
                            for (const MixtureRow &mix : mixtures)
                                if (!(ok = compute(mix.mixId, monthNames()[m])))
                                    break;
                        }
                    } else {
                        for (const MixtureRow &mix : mixtures)
                            if (!(ok = compute(mix.mixId, QStringLiteral("Annual"))))
                                break;
                    }
                });
                if (!ran || !ok) {
                    anyFailed = true;
                    ctx.deleteEmissionRows(key); // a tank with an error row has no results, not some
                }
            }
        }
        // A loss that came out negative, or beyond what any tank can lose, is no result.
        if (!emission::CheckComputedLosses(ctx, computed).empty())
            anyFailed = true;
        failures.checkOutsideTanks();
        trans.commit();
        showErrors = !invalid.empty() || anyFailed;
    } catch (const std::exception &e) {
        // The run itself failed: its transaction has been rolled back, and the message says so.
        endBusy(ui);
        const auto *numbered = dynamic_cast<const ox::NumberedError *>(&e);
        ox::ReportError(QStringLiteral("mDatabase.RunReport"), numbered ? numbered->number() : ox::ErrGeneralNumber,
                        runFailureText(numbered ? numbered->description() : QString::fromUtf8(e.what())));
        return {};
    }

    RunResult result;
    if (showErrors) {
        result.printWhat = QStringLiteral("Error");
    } else {
        result.printWhat = QStringLiteral("Report");
        result.selection = selectionText(keys);
    }
    result.tankKeys = keys;
    endBusy(ui);
    return result;
}

} // namespace report
