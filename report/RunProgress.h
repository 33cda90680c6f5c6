#pragma once
// The status text of a long report run: "Processing tank 120 of 10000, please wait...". It is
// written as the run reaches each tank, but at most a few times a second, so that the window
// shows the run moving without the text costing the run its time.
#include <QElapsedTimer>
#include <QString>

namespace report {

class RunProgress {
public:
    // `what` begins the text ("Processing"); `total` is the number of tanks of the run.
    RunProgress(QString what, int total);
    // The run has reached its next tank. The first and the last are always shown.
    void next();
    // The text shown for the `n`th tank.
    QString text(int n) const;

private:
    QString m_what;
    int m_total;
    int m_reached = 0;
    QElapsedTimer m_sinceShown;
};

} // namespace report
