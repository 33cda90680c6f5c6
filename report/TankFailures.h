#pragma once
// What goes wrong inside one tank's part of a report run. While a run lives, nothing it calls
// shows an error box: each failure reported while a tank is checked or computed is collected and
// ends as an error row of that tank, and the run goes on with the next one. A failure that is no
// problem of the tank's data (the database cannot be written, a file lacks a column) is a failure
// of the run itself: it is raised as a RunFailure, which ends the run.
#include "platform/core/NumberedError.h"
#include "platform/core/Reporting.h"

#include <functional>
#include <vector>

namespace emission {
class CalcContext;
}

namespace report {

class RunFailure : public ox::NumberedError {
public:
    using ox::NumberedError::NumberedError;
};

class TankFailures {
public:
    explicit TankFailures(emission::CalcContext &ctx);
    ~TankFailures();
    TankFailures(const TankFailures &) = delete;
    TankFailures &operator=(const TankFailures &) = delete;

    // Runs one step of the tank `tankId`; false when it failed, its error rows then recorded.
    // Throws RunFailure when the run itself failed.
    bool run(long tankId, const std::function<void()> &step);
    // Throws RunFailure when something outside any tank failed since the last step.
    void checkOutsideTanks();

private:
    void recordRow(long tankId, const ox::ReportedError &e);

    emission::CalcContext &m_ctx;
    ox::ErrorHandler m_previous;
    std::vector<ox::ReportedError> m_collected;
};

// The failure of a tank's data: an empty or unusable value, an overflow, a missing or duplicated
// row of the tank. Any other number is a failure of the run.
bool isTankDataFailure(int number);

// The text of the message a failed run ends with: what happened and that nothing was changed.
QString runFailureText(const QString &description);

} // namespace report
