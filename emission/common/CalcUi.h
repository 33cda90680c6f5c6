#pragma once
// What a calculation needs from the window layer. The caller that starts the work (a report
// run, the tank form's save) passes an implementation in; this base does nothing, so the
// calculations run in tests and benchmarks without any window.
namespace emission {

class CalcUi {
public:
    virtual ~CalcUi() = default;
    // The tank form's loading flag (mbLoading): set around a calculation's own seek of the tank
    // table, so that the form's change handlers ignore that move.
    virtual void setTankFormLoading(bool /*loading*/) {}
    // Closes the tank fittings editor (after a walk of the fittings table).
    virtual void closeFittingsForm() {}
    // Busy (hourglass) pointer on or off during a long calculation.
    virtual void setBusyPointer(bool /*busy*/) {}
};

// Keeps the tank form's loading flag True for its lifetime and False afterwards, whatever
// happens in between.
class TankFormLoadingScope {
public:
    explicit TankFormLoadingScope(CalcUi &ui) : m_ui(ui) { m_ui.setTankFormLoading(true); }
    ~TankFormLoadingScope() { m_ui.setTankFormLoading(false); }
    TankFormLoadingScope(const TankFormLoadingScope &) = delete;
    TankFormLoadingScope &operator=(const TankFormLoadingScope &) = delete;

private:
    CalcUi &m_ui;
};

} // namespace emission
