#pragma once
// The screen's mouse pointer and the installers that connect the common error reporter and the
// status text (platform/core/Reporting.h) to the main window.
class QLabel;
class QStatusBar;

namespace ui {

enum class Pointer { Normal, Hourglass };

// Sets the pointer of the whole application (like the program's Screen.MousePointer: one
// setting, not a stack). Setting Normal when it is already normal does nothing.
void setPointer(Pointer p);
Pointer pointer();

// Hourglass for the life of the guard; back to the normal pointer on every way out.
class HourglassGuard {
public:
    HourglassGuard() { setPointer(Pointer::Hourglass); }
    ~HourglassGuard() { setPointer(Pointer::Normal); }
    HourglassGuard(const HourglassGuard &) = delete;
    HourglassGuard &operator=(const HourglassGuard &) = delete;
};

// Makes ox::StatusMessage write `panel` (the main window's first status panel). Returns at once;
// the panel shows "Ready" right away.
void installStatusPanel(QLabel *panel);
// Makes ox::ReportError show its box: normal pointer, beep, the error text in an OK-only box
// without icon or title of its own (the application title shows). ReportError then resets the
// status text to "Ready" itself.
void installErrorBox();

} // namespace ui
