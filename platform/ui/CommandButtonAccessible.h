#pragma once
// What a screen reader sees of a command button, and its "press" action: the button's own press
// (CommandButton::press, the focus first), not the plain push button's click, which would leave
// the control being left without its LostFocus.

namespace ui {

class CommandButton;

// Gives `button` the command button's accessible interface; called once it is built.
void useCommandButtonAccessible(CommandButton *button);

} // namespace ui
