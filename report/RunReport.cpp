#include "RunReport.h"

#include "ReportWriters.h"
#include "RunChecks.h"
#include "RunProgress.h"
#include "TankCalc.h"
#include "TankCalculators.h"
#include "TankCheckers.h"
#include "TankFailures.h"

#include "emission/common/CalcContext.h"
#include "emission/validation/CalcInputs.h"
#include "platform/core/Reporting.h"

#include <optional>
#include <set>

namespace report {

namespace {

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
        if (mayCheckAhead) {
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
            // Computed ahead on worker threads where it can be (TankCalculators.h): the tanks are
            // handed over in order, and each result is written here in its tank's turn.
            std::unique_ptr<TankCalculators> ahead;
            if (mayCheckAhead)
                ahead = TankCalculators::start(request, ctx, ui, keys.size() - invalid.size());
            size_t handedOver = 0;
            RunProgress processing(QStringLiteral("Processing"), int(keys.size()));
            for (size_t i = 0; i < keys.size(); ++i) {
                const long key = keys[i];
                processing.next();
                if (invalid.count(key))
                    continue;
                computed.insert(key);
                std::optional<TankResult> result;
                if (ahead) {
                    try {
                        for (; handedOver < keys.size() && handedOver <= i + ahead->capacity(); ++handedOver)
                            if (!invalid.count(keys[handedOver]))
                                ahead->submit(keys[handedOver]);
                        result = ahead->take();
                    } catch (const std::exception &) {
                        // A tank's rows could not be read to hand over: this thread computes
                        // the rest, each in its turn, and meets the problem at its tank.
                        ahead.reset();
                        result.reset();
                    }
                }
                bool ok = true;
                const bool ran = failures.run(key, [&] {
                    if (result && result->clean)
                        ahead->write(key, *result);
                    else
                        ok = computeTank(ctx, request, key);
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
