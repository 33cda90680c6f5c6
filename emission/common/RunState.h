#pragma once
// Process-wide state shared by the validation, the loss calculations and the report run.
#include <functional>

namespace emission {

// Set by the validation and the loss calculations when a tank has a data problem recorded as an
// error row; tested (and cleared) by the report run.
extern bool bTankErrors;

// Hooks through which a calculation reaches the window layer without depending on it. Unset
// hooks do nothing (calculations run in tests and benchmarks without any window).
struct UiHooks {
    std::function<bool()> tankFormLoading;    // the tank form is loading a record
    std::function<void()> closeFittingsForm;  // close the tank fittings editor
    // Sets the tank form's loading flag (mbLoading) around a calculation's own tank seek, so the
    // form's change handlers ignore that move of the tank table.
    std::function<void(bool)> setTankFormLoading;
    // Busy (hourglass) pointer on or off during a long calculation.
    std::function<void(bool)> setBusyPointer;
};
UiHooks &uiHooks();

// Calls the hooks when they are set.
void setTankFormLoading(bool loading);
void setBusyPointer(bool busy);

// Keeps the tank form's loading flag True for its lifetime (a calculation's own tank seek),
// and False afterwards whatever happens in between.
struct TankFormLoadingScope {
    TankFormLoadingScope() { setTankFormLoading(true); }
    ~TankFormLoadingScope() { setTankFormLoading(false); }
    TankFormLoadingScope(const TankFormLoadingScope &) = delete;
    TankFormLoadingScope &operator=(const TankFormLoadingScope &) = delete;
};

} // namespace emission
