#pragma once
// The one way the program shows a message box. Every box goes through a replaceable handler, so
// tests queue the answers a user would give and read what would have been shown (see
// tests/support/UiDriver.h); nothing in a test ever waits for a person.
#include <QString>
#include <functional>

namespace ui {

// The application title: shown by every box that has no title of its own.
inline const QString kAppTitle = QStringLiteral("Oxtal409d");

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// Values as the program's code tests them (OK = 1 ... No = 7).
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// What a box shows, and (after it closed) the button that closed it.
struct ShownMessage {
    QString text;
    QString title;          // as shown: kAppTitle when the caller gave none
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 0;  // 0 = first button, 1 = second, 2 = third
    MsgResult answer = MsgResult::OK;
};

// Shows a modal message box and returns the button the user pressed. An empty title shows
// kAppTitle. Closing the box with Esc or its close box gives the box's cancel answer
// (Cancel, No for Yes/No, OK for an OK-only box).
MsgResult msgBox(const QString &text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString &title = QString(), int defaultButton = 0);

// Convenience: an OK-only box without icon (the common warning / information form).
inline void msgOk(const QString &text, const QString &title = QString()) { msgBox(text, MsgButtons::OK, MsgIcon::None, title); }
// A Yes/No question with the exclamation icon; true when the user answered Yes.
bool askYesNo(const QString &text, const QString &title = QString());

// The answer a box gives when it is dismissed without a button (Esc): Cancel when the box has a
// Cancel button, No for Yes/No, OK for OK only, Ignore for Abort/Retry/Ignore.
MsgResult escapeAnswer(MsgButtons buttons);
// The buttons of a kind, in display order.
QList<MsgResult> buttonsOf(MsgButtons buttons);

// -- seam
// The handler receives the box as it would be shown (title already defaulted) and returns the
// answer. Installing one replaces the real dialog; passing {} restores the real dialog.
// Returns the previous handler so callers can restore it.
using MessageHandler = std::function<MsgResult(const ShownMessage &)>;
MessageHandler setMessageHandler(MessageHandler h);

// Under the offscreen platform with no handler installed a box cannot be answered: it is not
// shown, a critical message is logged, the escape answer is returned and this count goes up,
// so a test notices instead of hanging.
int unansweredMessageCount();

} // namespace ui
