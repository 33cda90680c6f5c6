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
};
UiHooks &uiHooks();

} // namespace emission
