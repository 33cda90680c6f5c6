#pragma once
// The forms open beside the main window, before the program puts another file in place of a
// database they work on.

class QWidget;

namespace session {

// Closes every window but `keep` (the main window) as its own close box would: the tank form
// asks its "Save Changes?" and acts on the answer. Returns false when one stays open (its Cancel,
// or a save it refused); the caller then changes nothing.
bool closeOtherForms(const QWidget *keep);

} // namespace session
