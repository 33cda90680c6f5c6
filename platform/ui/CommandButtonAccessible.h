#pragma once
// What a screen reader sees of a command button, and its "press" action: the button's own press
// (CommandButton::press, the focus first), not the plain push button's click, which would leave
// the control being left without its LostFocus. The press is answered at once and runs from the
// event loop right after. The access key told is the one that presses the button: none where
// another control of the window shares it.

namespace ui {

class CommandButton;

// Gives `button` the command button's accessible interface; called once it is built.
void useCommandButtonAccessible(CommandButton *button);

} // namespace ui
