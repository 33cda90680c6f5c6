/*
 * Raises the program's handlers (GotFocus, KeyPress, Change, Click and so on) around Qt's own
 * handling of the form controls. One shared event filter sees the focus, key and mouse events of
 * each control and remembers, per window, which control is active and which was left for a row
 * move; from that it decides whether a LostFocus is due. Handlers set off by the user run through
 * userEvent, while setters called by code keep Qt's signal quiet and call the handler themselves.
 * A handler may destroy the control or move the focus, so state is updated before it runs and
 * pointers are checked after it.
 */
#include "Controls.h"
#include "CommandButtonAccessible.h"
#include "LineSelection.h"

#include "EventGuard.h"
#include "Form.h"
#include "Help.h"
#include "MessageBox.h"
#include "TypedText.h"
#include "platform/format/NumberFormat.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QValidator>

#include <algorithm>
#include <vector>

namespace ui {
using detail::userEvent;
namespace {

// The one event filter behind every control: focus and key rules.
class EventRouter : public QObject {
public:
    // Built on first use and owned by qApp; all controls share this one object, and with it the
    // per-window state.
    static EventRouter *instance()
    {
        static EventRouter *r = new EventRouter(qApp);
        return r;
    }

    // Returning true keeps the event from the widget, false lets Qt deliver it. The casts to
    // QWidget hold because the filter is installed on widgets only, by Control's constructor and
    // watchPart.
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
            workedIn(static_cast<QWidget *>(obj));
            return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // The control handles the focus change itself first (caret, selection), then the
            // program's event runs.
            if (!controlOf(static_cast<QWidget *>(obj)))
                return false;
            // The event is handed over directly, since sendEvent would come back into this filter.
            // It has then been delivered, so the result is true in either case, also when the
            // widget died while handling it.
            QPointer<QObject> guard(obj);
            obj->event(ev);
            if (!guard)
                return true;
            if (ev->type() == QEvent::FocusIn)
                focusIn(static_cast<QWidget *>(obj), static_cast<QFocusEvent *>(ev));
            else
                focusOut(static_cast<QWidget *>(obj), static_cast<QFocusEvent *>(ev));
            return true;
        }
        case QEvent::KeyPress:
            return keyPress(static_cast<QWidget *>(obj), static_cast<QKeyEvent *>(ev));
        case QEvent::KeyRelease:
            return keyRelease(static_cast<QWidget *>(obj), static_cast<QKeyEvent *>(ev));
        case QEvent::ShortcutOverride: {
            // Keep F1 for help while a control has the focus.
            auto *ke = static_cast<QKeyEvent *>(ev);
            // Accepting the override makes Qt send F1 as an ordinary key press instead of trying
            // it as a shortcut; keyPress then opens the help.
            if (ke->key() == Qt::Key_F1)
                ke->accept();
            return false;
        }
        default:
            return false;
        }
    }

    // The maps are keyed by the window's bare address, so entries left behind could be found again
    // by a later window at the same address.
    void forget(const QWidget *window)
    {
        m_active.remove(window);
        m_settled.remove(window);
    }

    void returnAfterLeave(QWidget *w)
    {
        // Marked before the focus moves: focusIn finds the mark and raises no GotFocus for the
        // return.
        m_settled.insert(w->window(), w);
        w->setFocus(Qt::OtherFocusReason);
    }

    void leaveForMove(const QWidget *window, bool runLeave)
    {
        const QPointer<QWidget> w = m_active.value(window);
        if (!w)
            return;
        // The control goes from active to settled before its handler runs, so a focus change made
        // inside the handler finds it settled and raises no second LostFocus.
        m_active.remove(window);
        m_settled.insert(window, w);
        Control *c = controlOf(w);
        // No LostFocus while an event of this same control is still running, for instance when its
        // own handler started the move: the handlers would otherwise nest.
        if (runLeave && c && !detail::UserEventScope::running(w))
            userEvent(w, "LostFocus", [c] { c->lostFocusEvent(); });
    }

private:
    using QObject::QObject;

    static Control *controlOf(QWidget *w) { return dynamic_cast<Control *>(w); }

    // The control of each window that has had GotFocus and no LostFocus since.
    QHash<const QWidget *, QPointer<QWidget>> m_active;
    // The control of each window that kept the focus while another row was shown: left for the
    // row it was used on, it raises no LostFocus until the user works in it again.
    QHash<const QWidget *, QPointer<QWidget>> m_settled;

    // A key or a click of the user in a control left for a move: its next leave is its own again.
    void workedIn(QWidget *w)
    {
        // A click may land on a part, such as a combo's text box, so the search climbs to the
        // control that owns it and stops at the window.
        while (w && !controlOf(w) && !w->isWindow())
            w = w->parentWidget();
        if (!w || !controlOf(w))
            return;
        const QWidget *win = w->window();
        // Only a settled control needs this. Made active again, it raises LostFocus in focusOut
        // like any other.
        if (m_settled.value(win) != w)
            return;
        m_settled.remove(win);
        m_active.insert(win, w);
    }

    // Keys that change or move inside a control; Tab, Enter, Esc, function keys and shortcuts
    // act on the form instead.
    static bool worksInControl(const QKeyEvent *ke)
    {
        // Ctrl is not screened out here, so Ctrl+V counts as work in the control.
        if (ke->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (ke->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
            return false;
        default:
            return !(ke->key() >= Qt::Key_F1 && ke->key() <= Qt::Key_F35);
        }
    }

    // Normally focusOut has already cleared the previous control. One is still recorded when its
    // focusOut was passed over, as when the window was deactivated and the focus then went to
    // another control; its LostFocus is raised here, late but before the new GotFocus.
    bool focusIn(QWidget *w, QFocusEvent *)
    {
        Control *c = controlOf(w);
        if (!c)
            return false;
        const QWidget *win = w->window();
        if (m_settled.value(win) == w)
            return false; // the window came back to the control left for a move: no event
        m_settled.remove(win);
        QPointer<QWidget> prev = m_active.value(win);
        if (prev == w)
            return false; // the window came back: no event
        // Recorded before the previous control's LostFocus runs: if that handler moves the focus
        // on, the entry changes and the comparison below skips a GotFocus that no longer applies.
        m_active.insert(win, w);
        if (prev) {
            if (Control *pc = controlOf(prev))
                userEvent(prev, "LostFocus", [pc] { pc->lostFocusEvent(); });
        }
        // The previous control's LostFocus may have moved the focus elsewhere.
        if (m_active.value(win) == w)
            userEvent(w, "GotFocus", [c] { c->gotFocusEvent(); });
        return false;
    }

    // Raises LostFocus only for the control recorded as active, so a control that never became
    // active, or has already been left, stays silent.
    bool focusOut(QWidget *w, QFocusEvent *e)
    {
        Control *c = controlOf(w);
        if (!c)
            return false;
        // A combo's list that opens takes the focus, first as a popup and then for its rows:
        // the control keeps its place, so choosing from the list raises no LostFocus.
        if (QApplication::activePopupWidget())
            return false;
        switch (e->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return false; // window activation: the control keeps its place
        default:
            break;
        }
        const QWidget *win = w->window();
        // A settled control has had its leave already. The mark is used up here, so the next visit
        // starts with a normal GotFocus.
        if (m_settled.value(win) == w) {
            m_settled.remove(win);
            return false;
        }
        if (m_active.value(win) != w)
            return false;
        // Removed before the handler runs, so a handler that puts the focus back here gives the
        // control a new GotFocus.
        m_active.remove(win);
        userEvent(w, "LostFocus", [c] { c->lostFocusEvent(); });
        return false;
    }

    static int shiftOf(Qt::KeyboardModifiers m)
    {
        int s = 0;
        if (m & Qt::ShiftModifier) s |= ShiftMaskShift;
        if (m & Qt::ControlModifier) s |= ShiftMaskCtrl;
        if (m & Qt::AltModifier) s |= ShiftMaskAlt;
        return s;
    }

    // The character passed to KeyPress, or 0 for a key that raises none: arrows have no text,
    // Delete may carry 127, and a text of two code units does not fit one code.
    static int charOf(const QKeyEvent *ke)
    {
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Escape: return 27;
        default: break;
        }
        const QString t = ke->text();
        if (t.size() == 1 && t.at(0).unicode() != 127)
            return t.at(0).unicode();
        return 0;
    }

    // The order is the form's KeyDown, the control's KeyDown, F1, command keys, the form's
    // KeyPress, the control's KeyPress, and last the key itself. Each stage may swallow the key by
    // returning true, and may destroy the control, so the guard is tested between them.
    bool keyPress(QWidget *w, QKeyEvent *ke)
    {
        // A key this router sent itself comes back through the filter; it goes straight to the
        // control, or the handlers would run twice for one key.
        if (ke == m_reinjected)
            return false;
        Control *c = controlOf(w);
        if (!c)
            return false;
        if (worksInControl(ke))
            workedIn(w);
        // Tab raises no KeyDown or KeyPress and is left to Qt, which moves the focus.
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
            return false;
        QPointer<QWidget> guard(w);
        QPointer<Form> form(Form::of(w));
        const int shift = shiftOf(ke->modifiers());
        if (int code = keyCodeOf(ke->key())) {
            if (form && form->keyPreview()) {
                bool go = true;
                userEvent(form, "KeyDown", [&] { go = form->previewKeyDown(code, shift); });
                if (!go)
                    return true;
            }
            if (!guard)
                return true;
            // The code was not 0 on entry, so a 0 after the handler means it was cleared to cancel
            // the key, and KeyPress is not reached.
            if (c->KeyDown) {
                userEvent(w, "KeyDown", [&] { c->KeyDown(code, shift); });
                if (!guard || code == 0)
                    return true;
            }
        }
        // Tested after KeyDown, so a handler can cancel F1 before the help opens.
        if (ke->key() == Qt::Key_F1) {
            pressF1(w->window());
            return true;
        }
        // A Ctrl+V that carries a printable "v" is settled here: pasteLimited takes it if the
        // clipboard must be cut, else it goes on without its text and the control pastes. One that
        // carries a control code passes through KeyPress to the paste check at the end.
        if (typesNothing(ke))
            return (ke->matches(QKeySequence::Paste) && pasteLimited(w, c)) || sendWithoutText(w, ke);
        const int original = charOf(ke);
        if (!original)
            return false;
        int ascii = original;
        if (form && form->keyPreview()) {
            bool go = true;
            userEvent(form, "KeyPress", [&] { go = form->previewKeyPress(ascii); });
            if (!go)
                return true;
        }
        if (!guard)
            return true;
        // Enter in a numeric box becomes 7, which beeps and is swallowed below unless the KeyPress
        // handler puts another code in its place.
        if (auto *tb = dynamic_cast<TextBox *>(w); tb && tb->numericEntry() != TextBox::Numeric::Off && ascii == 13)
            ascii = 7;
        if (c->KeyPress) {
            userEvent(w, "KeyPress", [&] { c->KeyPress(ascii); });
            if (!guard)
                return true;
        }
        // A handler cancels the character by setting it to 0.
        if (ascii == 0)
            return true;
        if (ascii == 7) {
            QApplication::beep();
            return true;
        }
        // Codes below 32, such as Backspace (8), need no room. A selection counts as room, so
        // typing over selected text works in a full box.
        if (ascii >= 32 && !c->roomToType(1))
            return true;
        if (ascii != original) {
            // A handler changed the character, so a new key press replaces the original: "a" (97)
            // turned into 65 is sent as key 65 with the text "A". Characters from 128 up go as
            // Key_unknown, and their text alone says what to insert.
            const QChar ch(ascii);
            const int key = (ascii == 13) ? int(Qt::Key_Return) : (ascii == 8) ? int(Qt::Key_Backspace)
                          : (ascii < 128 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown));
            QKeyEvent synth(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            m_reinjected = &synth;
            QCoreApplication::sendEvent(w, &synth);
            m_reinjected = nullptr;
            return true;
        }
        if (ke->matches(QKeySequence::Paste))
            return pasteLimited(w, c);
        return false;
    }

    // A key held with Alt, Ctrl or Meta is a command (an access key that found no button, a menu
    // key): its character is never typed. Ctrl's own characters (control codes) go on as before.
    static bool typesNothing(const QKeyEvent *ke)
    {
        const Qt::KeyboardModifiers held = ke->modifiers();
        if (!(held & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        // Ctrl and Alt together with a printable character is AltGr where the window system
        // reports it so (a German keyboard's "@", "{"): that character is typed.
        if ((held & (Qt::AltModifier | Qt::ControlModifier)) == (Qt::AltModifier | Qt::ControlModifier) &&
            !(held & Qt::MetaModifier))
            return false;
        // Ctrl+S arriving with the text "s" types nothing. Arriving as code 19 it is not
        // printable, so it goes on to KeyPress with that code.
        const QString t = ke->text();
        return !t.isEmpty() && t.at(0).isPrint();
    }

    // The key goes to the control without its text, so that its editing keys still work.
    bool sendWithoutText(QWidget *w, QKeyEvent *ke)
    {
        QKeyEvent bare(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(), ke->nativeVirtualKey(),
                       ke->nativeModifiers(), QString(), ke->isAutoRepeat(), ke->count());
        // sendEvent returns only after delivery, so pointing at a local event is enough; the
        // pointer is cleared before that event goes out of scope.
        m_reinjected = &bare;
        QCoreApplication::sendEvent(w, &bare);
        m_reinjected = nullptr;
        // Accepted whatever the control did with the copy, so Qt does not offer the original key
        // to the parent widgets.
        ke->setAccepted(true);
        return true;
    }

    // A paste may not carry the text past the maximum length: insert what fits.
    static bool pasteLimited(QWidget *w, Control *c)
    {
        QLineEdit *edit = qobject_cast<QLineEdit *>(w);
        if (!edit)
            if (auto *combo = qobject_cast<QComboBox *>(w))
                edit = combo->lineEdit();
        if (!edit || edit->isReadOnly())
            return false;
        QString clip = QApplication::clipboard()->text();
        clip.remove(QLatin1Char('\r'));
        clip = clip.section(QLatin1Char('\n'), 0, 0);
        // Looks for the longest beginning that fits. With a limit of 10, 8 characters in the box
        // and none selected, "12345" shrinks from 5 to 2 and "12" is inserted.
        int fit = clip.size();
        while (fit > 0 && !c->roomToType(fit))
            --fit;
        // Everything fits, or the clipboard is empty: false leaves the paste to the control. True
        // means the paste was dealt with here, also when the box is full and nothing went in.
        if (fit == clip.size())
            return false;
        if (fit > 0)
            edit->insert(clip.left(fit));
        return true;
    }

    // KeyUp goes to the form first and then to the control, as KeyDown does. Releases made by
    // auto-repeat are dropped, so a held key gives several KeyDown but one KeyUp.
    bool keyRelease(QWidget *w, QKeyEvent *ke)
    {
        Control *c = controlOf(w);
        if (!c || ke->isAutoRepeat())
            return false;
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
            return false;
        int code = keyCodeOf(ke->key());
        if (!code)
            return false;
        QPointer<QWidget> guard(w);
        const int shift = shiftOf(ke->modifiers());
        if (Form *form = Form::of(w); form && form->keyPreview()) {
            bool go = true;
            userEvent(form, "KeyUp", [&] { go = form->previewKeyUp(code, shift); });
            if (!go)
                return true;
        }
        if (guard && c->KeyUp)
            userEvent(w, "KeyUp", [&] { c->KeyUp(code, shift); });
        return false;
    }

    // The event this router is sending at the moment, compared by address; nullptr at other times.
    QKeyEvent *m_reinjected = nullptr;
};

// Refuses a user's edit (typing, pasting, dropping, input methods) that would carry the text past
// the maximum length; text set by code is never checked (QLineEdit validates only edits).
class MaxLengthValidator : public QValidator {
public:
    // Takes pointers rather than values, so a limit or length changed later counts at the next
    // edit. Both must live as long as the validator.
    MaxLengthValidator(QObject *parent, const int *maxLength, const int *lastLength)
        : QValidator(parent), m_max(maxLength), m_last(lastLength) {}
    State validate(QString &input, int &) const override
    {
        // Text that code set beyond the limit can still be shortened. With a limit of 5 and 8
        // characters present, deleting down to 7 is accepted because 7 is not above the last
        // length, while typing a ninth is refused.
        return (*m_max > 0 && input.size() > *m_max && input.size() > *m_last) ? Invalid : Acceptable;
    }

private:
    const int *m_max;
    const int *m_last;
};

// Runs a control's Click only for changes made by code, not for the change the user's own
// action already reports.
struct CodeChange {
    // A count rather than a flag: when one change by code sets off another, the control stays
    // quiet until the outermost one ends.
    explicit CodeChange(int &depth) : d(depth) { ++d; }
    ~CodeChange() { --d; }
    int &d;
};

} // namespace

void detail::forgetActiveControl(const QWidget *window) { EventRouter::instance()->forget(window); }

void detail::leaveFocusedControlForMove(const QWidget *window, bool runLeave)
{
    if (window)
        EventRouter::instance()->leaveForMove(window, runLeave);
}

void detail::returnFocusAfterLeave(QWidget *control)
{
    if (control)
        EventRouter::instance()->returnAfterLeave(control);
}

namespace {
// The objects whose user events are running now, outermost first.
std::vector<const QObject *> &runningUserEvents()
{
    static std::vector<const QObject *> sources;
    return sources;
}
} // namespace

// Scopes must end in the reverse of the order they began, since the destructor removes the last
// entry without looking whose it is.
detail::UserEventScope::UserEventScope(const QObject *source) { runningUserEvents().push_back(source); }
detail::UserEventScope::~UserEventScope() { runningUserEvents().pop_back(); }

// Searches the whole stack and not just its top, so a control counts as running while its handler
// has set off events of other controls.
bool detail::UserEventScope::running(const QObject *source)
{
    const auto &sources = runningUserEvents();
    return std::find(sources.begin(), sources.end(), source) != sources.end();
}

// Turns a Qt key into the code KeyDown and KeyUp receive. Keys without a code give 0 and raise
// neither event, though their character can still reach KeyPress.
int keyCodeOf(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k; // 65..90
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k; // 48..57
    // The function keys follow one another in both numberings: F1 gives 112, F5 gives 116 and F24
    // gives 135.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return Key::Back;
    case Qt::Key_Tab: return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Return;
    case Qt::Key_Shift: return Key::Shift;
    case Qt::Key_Control: return Key::Control;
    case Qt::Key_Alt: return Key::Menu;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    // Only the Qt key is looked at, so a sign gives the same code from the keypad as from the main
    // keys.
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Slash: return 191;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    default: return 0;
    }
}

bool isNumericText(const QString &text) { return ox::format::isNumeric(text); }

// -- Control

Control::Control(QWidget *self) : m_self(self)
{
    // The router gets from the widget back to its Control by dynamic_cast, so a control class must
    // derive from both and pass itself as the widget.
    self->installEventFilter(EventRouter::instance());
}

// Lets the router see clicks on a part that takes the mouse itself. The part is no Control, so its
// own focus and key events pass through unhandled. nullptr is allowed, as a combo box without a
// text box has none.
void Control::watchPart(QWidget *part)
{
    if (part)
        part->installEventFilter(EventRouter::instance());
}

Control::~Control() = default;

void Control::setHelpContextID(int id) { setHelpContext(m_self, id); }
int Control::helpContextID() const { return helpContext(m_self); }

void Control::gotFocusEvent()
{
    if (GotFocus)
        GotFocus();
}

void Control::lostFocusEvent()
{
    if (LostFocus)
        LostFocus();
}

// -- TextBox

TextBox::TextBox(QWidget *parent, const QString &name) : QLineEdit(parent), Control(this)
{
    setObjectName(name);
    // This is Qt's hard limit, which also cuts text set by code. The limit set for the user is
    // m_maxLength, and the validator keeps to it.
    QLineEdit::setMaxLength(32767);
    setDragEnabled(false);
    setValidator(new MaxLengthValidator(this, &m_maxLength, &m_lastLength));
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Stored after each change, so at the next edit the validator compares with the length
        // before that edit. The data-changed flag goes up before Change, so a handler that lowers
        // it has the last word.
        m_lastLength = int(text().size());
        noteValueChanged();
        if (!Change)
            return;
        if (m_settingFromCode)
            Change();
        else
            userEvent(this, "Change", [this] { Change(); });
    });
}

void TextBox::setText(const QString &text)
{
    // Qt would silently cut a longer text, so its limit grows to fit. It is not lowered again
    // afterwards.
    if (text.size() > QLineEdit::maxLength())
        QLineEdit::setMaxLength(int(text.size()));
    // While this is above 0 the textChanged slot calls Change directly instead of as a user event.
    // Counting keeps that true when a Change handler sets the text again.
    ++m_settingFromCode;
    struct Done { int &d; ~Done() { --d; } } done{m_settingFromCode};
    QLineEdit::setText(text);
}

int TextBox::selStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TextBox::selLength() const { return hasSelectedText() ? int(selectedText().size()) : 0; }

// Places the caret within the text and drops any selection, so the start has to be set before the
// length.
void TextBox::setSelStart(int start)
{
    start = qBound(0, start, int(text().size()));
    deselect();
    setCursorPosition(start);
}

// Counts from the current start and stops at the end of the text: on 5 characters, a start of 2
// and a length of 100 select the last 3. A length of 0 or less leaves just the caret.
void TextBox::setSelLength(int length)
{
    const int start = selStart();
    length = qBound(0, length, int(text().size()) - start);
    if (length == 0) {
        deselect();
        setCursorPosition(start);
    } else {
        setSelection(start, length);
    }
}

// A limit of 0 or less means none. Selected characters are about to be replaced and do not count:
// with a limit of 10, a full box and 3 selected, one more gives 10 - 3 + 1 = 8 and fits.
bool TextBox::roomToType(int count) const
{
    if (m_maxLength <= 0)
        return true;
    return text().size() - selectedText().size() + count <= m_maxLength;
}

void TextBox::showBoundValue(const QVariant &value) { setText(fieldText(value)); }

// Selected before the program's GotFocus runs, so that handler can still set a selection of its
// own.
void TextBox::gotFocusEvent()
{
    if (m_numeric != Numeric::Off)
        selectAll();
    Control::gotFocusEvent();
}

// In a numeric box, text that is no number (the Checked kind says so in a message) becomes "0"
// before the program's LostFocus runs, so the handler reads a number. The focus is asked back only
// after that handler.
void TextBox::lostFocusEvent()
{
    bool takeBack = false;
    if (m_numeric != Numeric::Off && !isNumericText(text())) {
        if (m_numeric == Numeric::Checked)
            msgBox(QStringLiteral("Please enter a number."));
        setText(QStringLiteral("0"));
        takeBack = true;
    }
    QPointer<TextBox> guard(this);
    // Up only while the LostFocus handler runs, so the handler can tell a reset 0 from a typed
    // one.
    m_resetToZero = takeBack;
    Control::lostFocusEvent();
    if (guard)
        m_resetToZero = false;
    // The handler may have destroyed, hidden or disabled the box; it then does not get the focus
    // back.
    if (takeBack && guard && isEnabled() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void TextBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    if (DblClick)
        userEvent(this, "DblClick", [this] { DblClick(); });
}

void TextBox::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (Click)
        userEvent(this, "Click", [this] { Click(); });
}

// -- CommandButton

CommandButton::CommandButton(QWidget *parent, const QString &name, const QString &caption)
    : QPushButton(caption, parent), Control(this)
{
    setObjectName(name);
    // In a dialog a push button would otherwise turn into the default button whenever it has the
    // focus. keyPressEvent lets Return press the focused button instead.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (Click)
            userEvent(this, "Click", [this] { Click(); });
    });
    useCommandButtonAccessible(this);
}

// A press that did not come from the mouse: by access key or from a screen reader. Taking the
// focus first runs the LostFocus of the control being left, which may refuse the press by keeping
// the focus.
void CommandButton::press()
{
    if (!isEnabled() || !isVisible())
        return;
    QPointer<CommandButton> self(this);
    // The focus comes first, as the mouse gives it; a button that takes no focus, or a window
    // that is not the active one, has no control being left.
    if ((focusPolicy() & Qt::ClickFocus) && !hasFocus() && isActiveWindow()) {
        setFocus(Qt::ShortcutFocusReason);
        if (!self || !hasFocus())
            return; // the control left kept the focus: its value was refused
    }
    // Tested again because the LostFocus just run may have disabled or hidden the button.
    if (isEnabled() && isVisible())
        click();
}

bool CommandButton::event(QEvent *e)
{
    // The access key: QAbstractButton would click a moment later without taking the focus.
    if (e->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(e)->isAmbiguous()) {
        press();
        return true;
    }
    return QPushButton::event(e);
}

void CommandButton::keyPressEvent(QKeyEvent *e)
{
    // Needed because autoDefault is off: QPushButton itself would answer Return only for the
    // default button. The button has the focus already, so click is enough and press is not
    // needed.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// -- CheckBox

CheckBox::CheckBox(QWidget *parent, const QString &name, const QString &caption)
    : QCheckBox(caption, parent), Control(this)
{
    setObjectName(name);
    // clicked is the user's change only; setValue raises Click itself.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (Click)
            userEvent(this, "Click", [this] { Click(); });
    });
}

int CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CheckBox::setValue(int v)
{
    // An unchanged value raises no Click, so a Click handler that sets the same value again does
    // not call itself without end.
    if (v == value())
        return;
    if (v == 2)
        setTristate(true);
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    if (Click)
        Click();
}

// -- OptionButton

OptionButton::OptionButton(QWidget *parent, const QString &name, const QString &caption)
    : QRadioButton(caption, parent), Control(this)
{
    setObjectName(name);
    connect(this, &QRadioButton::clicked, this, [this](bool checked) {
        if (checked && Click)
            userEvent(this, "Click", [this] { Click(); });
    });
}

void OptionButton::setValue(bool v)
{
    if (v == isChecked())
        return;
    // Unticking raises no Click, whether done here or by ticking a neighbour: only the button that
    // goes on reports it.
    if (!v) {
        // An exclusive button cannot be unticked by itself: drop exclusivity for the moment.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
        return;
    }
    setChecked(true);
    if (Click)
        Click();
}

// -- ComboBox

ComboBox::ComboBox(QWidget *parent, const QString &name, Style style) : QComboBox(parent), Control(this), m_style(style)
{
    setObjectName(name);
    setEditable(style == DropDownCombo);
    // Typed text is not added to the list when Enter is pressed; the list holds only what the
    // program put in.
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
    keepTypedText(this);
    watchPart(lineEdit());
    // activated = the user's choice in the list (also of the entry already selected).
    connect(this, &QComboBox::activated, this, [this](int) {
        // Told before Click runs, so a text the handler sets in the box reaches m_lookUp after the
        // choice and not before it.
        m_lookUp.taken(currentText());
        userEvent(this, "Click", [this] { raiseClick(); });
    });
    if (lineEdit()) {
        lineEdit()->setMaxLength(32767);
        lineEdit()->setValidator(new MaxLengthValidator(lineEdit(), &m_maxLength, &m_lastLength));
        connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &t) { m_lastLength = int(t.size()); });
        // textEdited reports only the user's edits, so setText has to raise Change itself.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            m_lookUp.edited();
            if (Change)
                userEvent(this, "Change", [this] { Change(); });
        });
    }
}

void ComboBox::raiseClick()
{
    if (Click)
        Click();
}

void ComboBox::keyReleaseEvent(QKeyEvent *e)
{
    QComboBox::keyReleaseEvent(e);
    if (const int entry = m_lookUp.keyReleased(this); entry >= 0)
        takeEntry(entry);
}

void ComboBox::takeEntry(int index)
{
    {
        // Keeps the box's own signals quiet, so the Click below is the only event raised. The text
        // box inside is not blocked: its textChanged still runs and keeps m_lastLength right.
        QSignalBlocker block(this);
        setCurrentIndex(index);
        setEditText(itemText(index));
    }
    m_lookUp.taken(itemText(index));
    userEvent(this, "Click", [this] { raiseClick(); });
}

// Settles typed text before the program hears of the leave: leave can take an entry or put a text
// back through the two callbacks, and returns the text it refused. NotInList therefore comes
// before LostFocus, and its handler may destroy the box, hence the guard.
void ComboBox::lostFocusEvent()
{
    QPointer<ComboBox> guard(this);
    const QString refused = m_lookUp.leave(this, [this](int entry) { takeEntry(entry); },
                                           [this](const QString &taken) { setText(taken); });
    if (NotInList && !refused.isEmpty()) // an emptied box simply gets its text back
        userEvent(this, "NotInList", [this, refused] { NotInList(refused); });
    if (guard)
        Control::lostFocusEvent();
}

namespace {
// Where a text goes in a list kept in alphabetical order, ignoring case: after every entry that
// sorts before it or equal. A binary search, since choosers fill lists of thousands of tanks.
template <typename TextAt>
int sortedPosition(int count, const QString &text, TextAt textAt)
{
    // Entries before lo sort before the text or equal to it, those from hi on sort after it. For
    // "BOB" in "Ada", "bob", "Carl", mid 1 moves lo to 2, mid 2 moves hi to 2, and 2 is the place.
    // The list must already be in this order.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (textAt(mid).compare(text, Qt::CaseInsensitive) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
} // namespace

// Only addItem sorts. An entry put at a chosen index by insertItem can break the order the search
// relies on.
void ComboBox::addItem(const QString &text, qlonglong data)
{
    const int at = m_sorted ? sortedPosition(count(), text, [this](int i) { return itemText(i); }) : count();
    insertItem(at, text, data);
}

void ComboBox::insertItem(int index, const QString &text, qlonglong data)
{
    const int before = currentIndex();
    const QString typed = isEditable() ? currentText() : QString();
    {
        QSignalBlocker block(this);
        index = qBound(0, index, count());
        QComboBox::insertItem(index, text, QVariant(data));
        m_newIndex = index;
        // QComboBox chooses the first entry by itself when an empty list gets one. With nothing
        // chosen before, that is undone and the typed text put back. A choice that existed is left
        // to Qt, which shifts its index along.
        if (before < 0) {
            setCurrentIndex(-1);
            if (isEditable())
                setEditText(typed);
        }
    }
}

void ComboBox::removeItem(int index)
{
    const int before = currentIndex();
    {
        QSignalBlocker block(this);
        QComboBox::removeItem(index);
        // Qt moves on to a neighbour when the current entry goes; here nothing is chosen instead.
        if (before == index)
            setCurrentIndex(-1);
    }
    // Losing the chosen entry counts as a change and raises Click, after the blocker has ended.
    // The test for 0 and up keeps removeItem(-1) with nothing chosen from raising one.
    if (before == index && before >= 0)
        raiseClick();
}

// Empties list and text without a Click, even when an entry was chosen, unlike removeItem.
void ComboBox::clear()
{
    m_lookUp.taken(QString());
    QSignalBlocker block(this);
    QComboBox::clear();
    if (isEditable())
        setEditText(QString());
}

qlonglong ComboBox::itemData(int index) const { return QComboBox::itemData(index).toLongLong(); }
void ComboBox::setItemData(int index, qlonglong data) { QComboBox::setItemData(index, QVariant(data)); }

// An index outside the list means nothing chosen (-1). Click runs once, and only if the index
// really changes.
void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    if (index == currentIndex())
        return;
    {
        QSignalBlocker block(this);
        setCurrentIndex(index);
        if (index < 0 && isEditable())
            setEditText(QString());
    }
    m_lookUp.taken(currentText());
    raiseClick();
}

QString ComboBox::text() const { return currentText(); }

// An editable box takes any text and raises Change. A box with a list only takes just a text that
// matches an entry exactly, raises Click through setListIndex, and ignores other texts.
void ComboBox::setText(const QString &t)
{
    if (isEditable()) {
        m_lookUp.taken(t);
        if (currentText() == t)
            return;
        QSignalBlocker block(this);
        const int match = findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (match != currentIndex())
            setCurrentIndex(match);
        // Set after the index, because choosing -1 for a text that is not in the list empties the
        // text box.
        setEditText(t);
        block.unblock();
        if (Change)
            Change();
        return;
    }
    const int match = findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (match >= 0)
        setListIndex(match);
}

int ComboBox::selStart() const { return lineselection::selStart(lineEdit()); }
int ComboBox::selLength() const { return lineselection::selLength(lineEdit()); }
void ComboBox::setSelStart(int start) { lineselection::setSelStart(lineEdit(), start); }
void ComboBox::setSelLength(int length) { lineselection::setSelLength(lineEdit(), length); }

// The rule of TextBox::roomToType; a box without a text box has no typing to limit.
bool ComboBox::roomToType(int count) const
{
    if (m_maxLength <= 0 || !lineEdit())
        return true;
    return lineEdit()->text().size() - lineEdit()->selectedText().size() + count <= m_maxLength;
}

// DropDown runs before the list opens, so its handler can fill the list first, and may even
// destroy the box.
void ComboBox::showPopup()
{
    QPointer<ComboBox> guard(this);
    if (DropDown)
        userEvent(this, "DropDown", [this] { DropDown(); });
    if (guard)
        QComboBox::showPopup();
}

// -- ListBox

ListBox::ListBox(QWidget *parent, const QString &name) : QListWidget(parent), Control(this)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt sends this for changes by the user and by code alike; the count tells them apart, and the
    // setters raise Click themselves.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_settingFromCode == 0 && Click)
            userEvent(this, "Click", [this] { Click(); });
    });
}

void ListBox::addItem(const QString &text, qlonglong data)
{
    if (m_sorted)
        insertSorted(text, data);
    else
        insertItem(count(), text, data);
}

void ListBox::insertSorted(const QString &text, qlonglong data)
{
    insertItem(sortedPosition(count(), text, [this](int i) { return item(i)->text(); }), text, data);
}

// The list owns the new item once it is inserted. The index is clamped, so a number past the end
// appends, and m_newIndex holds the place really used.
void ListBox::insertItem(int index, const QString &text, qlonglong data)
{
    CodeChange quiet(m_settingFromCode);
    auto *it = new QListWidgetItem(text);
    it->setData(Qt::UserRole, QVariant(data));
    index = qBound(0, index, count());
    QListWidget::insertItem(index, it);
    m_newIndex = index;
}

void ListBox::removeItem(int index)
{
    bool wasSelected = false;
    {
        CodeChange quiet(m_settingFromCode);
        if (QListWidgetItem *it = item(index)) {
            wasSelected = it->isSelected();
            // takeItem hands the item back to the caller, who must delete it. The selection is
            // read before that.
            delete takeItem(index);
        }
    }
    if (wasSelected && Click)
        Click();
}

void ListBox::clear()
{
    CodeChange quiet(m_settingFromCode);
    QListWidget::clear();
}

QString ListBox::list(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}

qlonglong ListBox::itemData(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->data(Qt::UserRole).toLongLong() : 0;
}

void ListBox::setItemData(int index, qlonglong data)
{
    if (QListWidgetItem *it = item(index))
        it->setData(Qt::UserRole, QVariant(data));
}

// In single selection this chooses the entry; in the multiple modes it moves only the current row
// and leaves the selected entries alone.
void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    // A row can be current without being selected, so in single selection the same index still
    // goes through until its entry is selected too.
    if (index == currentRow() && (index < 0 || item(index)->isSelected() || selectionMode() != SingleSelection))
        return;
    {
        CodeChange quiet(m_settingFromCode);
        if (index < 0) {
            setCurrentRow(-1);
            clearSelection();
        } else if (selectionMode() == SingleSelection) {
            setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        } else {
            setCurrentRow(index, QItemSelectionModel::NoUpdate);
        }
    }
    if (Click)
        Click();
}

// Follows the current row, not the selection: in the multiple modes the entry read here need not
// be a selected one.
QString ListBox::text() const
{
    const QListWidgetItem *it = currentItem();
    return it ? it->text() : QString();
}

void ListBox::setMultiSelect(int mode)
{
    setSelectionMode(mode == MultiExtended ? QAbstractItemView::ExtendedSelection
                     : mode == MultiSimple ? QAbstractItemView::MultiSelection
                                           : QAbstractItemView::SingleSelection);
}

bool ListBox::selected(int index) const
{
    const QListWidgetItem *it = item(index);
    return it && it->isSelected();
}

void ListBox::setSelected(int index, bool on)
{
    QListWidgetItem *it = item(index);
    if (!it || it->isSelected() == on)
        return;
    {
        CodeChange quiet(m_settingFromCode);
        it->setSelected(on);
        // In single selection the current row moves along, so that text() gives the entry just
        // selected.
        if (on && selectionMode() == SingleSelection)
            setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    if (Click)
        Click();
}

int ListBox::selCount() const { return int(selectedItems().size()); }

void ListBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QListWidget::mouseDoubleClickEvent(e);
    // A double click on the blank space below the entries is not reported.
    if (DblClick && itemAt(e->position().toPoint()))
        userEvent(this, "DblClick", [this] { DblClick(); });
}

// -- Label, Frame

Label::Label(QWidget *parent, const QString &name, const QString &caption) : QLabel(caption, parent), Control(this)
{
    setObjectName(name);
}

void Label::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    if (Click)
        userEvent(this, "Click", [this] { Click(); });
}

void Label::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLabel::mouseDoubleClickEvent(e);
    if (DblClick)
        userEvent(this, "DblClick", [this] { DblClick(); });
}

// Built without a Control part, unlike Label, so the event router does not watch it. The same goes
// for Panel and TabControl.
Frame::Frame(QWidget *parent, const QString &name, const QString &caption) : QGroupBox(caption, parent)
{
    setObjectName(name);
}

Panel::Panel(QWidget *parent, const QString &name) : QFrame(parent)
{
    setObjectName(name);
}

TabControl::TabControl(QWidget *parent, const QString &name) : QTabWidget(parent)
{
    setObjectName(name);
    // Qt reports only the new tab, so the one before is kept in m_previous. It is updated also for
    // changes by code, ahead of the early return, or the next Click would name an outdated tab.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = m_previous;
        m_previous = index;
        // The first tab added makes itself current with no tab before it (-1), which is no click.
        if (m_settingFromCode || !Click || previous < 0)
            return;
        userEvent(this, "Click", [this, previous] { Click(previous); });
    });
}

// An index outside the tabs, or the current one, changes nothing and raises nothing. Otherwise
// Click gets the tab being left, read before the change.
void TabControl::setTab(int index)
{
    if (index < 0 || index >= count() || index == currentIndex())
        return;
    const int previous = currentIndex();
    {
        CodeChange quiet(m_settingFromCode);
        setCurrentIndex(index);
    }
    if (Click)
        Click(previous);
}

} // namespace ui
