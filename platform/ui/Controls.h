#pragma once
// Control wrappers with the program's event rules. Every form builds its controls from these,
// so the rules live in one place:
//
// - objectName is the program's control name (the constructor takes it).
// - Events are std::function members named as the program's events; a form connects them once:
//       cmdSave->Click = [this] { cmdSave_Click(); };
//   An unset member means "no handler".
// - Click runs when the user chooses, and also when code selects a list / combo entry or changes
//   a check box or option button: at once, nested, before the setter returns. Selecting the entry
//   already selected (or setting the value already held) runs nothing.
// - GotFocus / LostFocus run for focus moves between controls of one window only; a window being
//   activated or deactivated (a message box opening or closing, another window) runs nothing.
// - Keys: KeyDown, KeyPress, KeyUp in that order, through one event filter. KeyDown / KeyUp take
//   the key code (Key:: values, letters 65-90, digits 48-57) and the shift state (1 Shift, 2 Ctrl,
//   4 Alt); setting the code to 0 in KeyDown swallows the key. KeyPress takes the character code:
//   0 swallows it, 7 swallows it with a beep (the program's "Enter becomes 7"), another code
//   replaces the character typed. Tab and Shift+Tab move the focus and raise no key events.
// - F1 opens the help topic of the focused control (Help.h) after KeyDown.
// - A maximum length limits typing (and pasting) only, never text set by code.
#include "Binding.h"
#include "TypedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>

namespace ui {

// Key codes as the program's handlers test them.
namespace Key {
enum : int {
    Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
    PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
    Insert = 45, Delete = 46, F1 = 112, F2 = 113, F12 = 123
};
}
// Shift-state bits.
enum ShiftMask : int { ShiftMaskShift = 1, ShiftMaskCtrl = 2, ShiftMaskAlt = 4 };

// The program's key code of a Qt key (0 when it has none).
int keyCodeOf(int qtKey);

// The events every control kind shares, and its place in the key / focus rules.
class Control {
public:
    virtual ~Control();

    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void(int &keyCode, int shift)> KeyDown;
    std::function<void(int &keyAscii)> KeyPress;
    std::function<void(int &keyCode, int shift)> KeyUp;
    std::function<void()> DblClick;

    QWidget *widget() const { return m_self; }
    // Help context number shown by F1 while this control has the focus (0: the form's).
    void setHelpContextID(int id);
    int helpContextID() const;

    // -- used by the event filter
    virtual void gotFocusEvent();    // built-in behaviour, then GotFocus
    virtual void lostFocusEvent();   // built-in behaviour, then LostFocus
    // Room for `count` more typed characters (with the selection replaced); default unlimited.
    virtual bool roomToType(int count) const { (void)count; return true; }

protected:
    explicit Control(QWidget *self);
    // A part of the control that takes the user's clicks itself (a combo's text part).
    static void watchPart(QWidget *part);

private:
    QWidget *m_self;
};

// The text box (single line). Bindable to a field (Binding.h).
class TextBox : public QLineEdit, public Control, public BoundControl {
public:
    TextBox(QWidget *parent, const QString &name);

    std::function<void()> Change; // the text changed, by typing or by code
    std::function<void()> Click;

    // Text set by code is kept whole, whatever the maximum length.
    void setText(const QString &text);
    // Maximum number of characters a user can type (0: no limit).
    void setMaxLength(int n) { m_maxLength = n; }
    int maxLength() const { return m_maxLength; }
    // Selection as the program reads it: start and length in characters.
    int selStart() const;
    int selLength() const;
    void setSelStart(int start);
    void setSelLength(int length);
    QString selText() const { return selectedText(); }
    void setLocked(bool locked) { setReadOnly(locked); }
    bool locked() const { return isReadOnly(); }

    // Numeric entry box: on getting the focus the whole text is selected; Enter is replaced by 7;
    // on losing the focus a text that is not a number (the empty text included) gives "Please
    // enter a number." (Checked) or nothing (Silent), becomes "0", and the box takes the focus
    // back (which selects the "0"). The form's own GotFocus / KeyPress / LostFocus run after
    // the built-in step.
    enum class Numeric { Off, Checked, Silent };
    void setNumericEntry(Numeric mode) { m_numeric = mode; }
    Numeric numericEntry() const { return m_numeric; }
    // True while the form's LostFocus runs after the box replaced a text that is not a number.
    bool resetToZero() const { return m_resetToZero; }

    void gotFocusEvent() override;
    void lostFocusEvent() override;
    bool roomToType(int count) const override;
    QVariant boundValue() const override { return text(); }

protected:
    void showBoundValue(const QVariant &value) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    int m_maxLength = 0;
    Numeric m_numeric = Numeric::Off;
    int m_settingFromCode = 0;
    int m_lastLength = 0; // text length before the edit being validated
    bool m_resetToZero = false;
};

// True when `text` is a number for the program: what its number conversion accepts (the
// locale's decimal point and thousands separators, as "#,##0.00" writes them). Empty is not.
bool isNumericText(const QString &text);

// Command button. Enter or Space while it has the focus presses it; the form's default button
// (Form::setDefaultButton) takes Enter from the other controls, its cancel button Esc.
// However it is pressed (the mouse, its access key Alt+letter, Enter or Space, the form's Enter
// or Esc, a screen reader's "press" action), the button takes the focus first, as a mouse click
// gives it: the control being left runs its LostFocus while the row it was used on is shown,
// then Click runs. A leave that keeps the focus (a value refused) stops the press there. A
// screen reader's press is answered at once and pressed from the event loop right after, as
// Qt's own buttons do: an action that opens a box never keeps the screen reader waiting.
class CommandButton : public QPushButton, public Control {
public:
    CommandButton(QWidget *parent, const QString &name, const QString &caption = QString());
    std::function<void()> Click; // the user's press, or click() from code

    // The press of the keyboard or a screen reader (see above); nothing when disabled or hidden.
    void press();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// Check box: value 0 unticked, 1 ticked (2 greyed). Click runs when the value changes, by the
// user or by setValue.
class CheckBox : public QCheckBox, public Control {
public:
    CheckBox(QWidget *parent, const QString &name, const QString &caption = QString());
    std::function<void()> Click;
    int value() const;
    void setValue(int v);
};

// Option button: Click runs when it becomes the selected one, by the user or by setValue(true).
// Option buttons with the same parent are exclusive.
class OptionButton : public QRadioButton, public Control {
public:
    OptionButton(QWidget *parent, const QString &name, const QString &caption = QString());
    std::function<void()> Click;
    bool value() const { return isChecked(); }
    void setValue(bool v);
};

// Combo box: DropDownCombo lets the user type, DropDownList allows only a choice from the list.
// A new box has no entry selected (listIndex -1), also after items are added.
class ComboBox : public QComboBox, public Control {
public:
    enum Style { DropDownCombo = 0, DropDownList = 2 };
    ComboBox(QWidget *parent, const QString &name, Style style = DropDownList);

    // An entry became selected: chosen in the list (mouse, keys in the open list, the arrow keys
    // on the closed box) or by code. Typing never clicks, not even a text an entry has; leaving
    // the box after typing is LostFocus only, and the typed text stays as typed.
    std::function<void()> Click;
    std::function<void()> Change;   // typed text changed (DropDownCombo)
    std::function<void()> DropDown; // the user opens the list

    // Adds at the end, or at its place in alphabetical order (ignoring case) when sorted.
    void addItem(const QString &text, qlonglong itemData = 0);
    void insertItem(int index, const QString &text, qlonglong itemData = 0);
    void removeItem(int index);
    void clear(); // empties the list (and the text); runs no Click
    void setSorted(bool sorted) { m_sorted = sorted; }
    bool sorted() const { return m_sorted; }
    int newIndex() const { return m_newIndex; } // index of the entry added last
    int listCount() const { return count(); }
    QString list(int index) const { return itemText(index); }
    qlonglong itemData(int index) const;
    void setItemData(int index, qlonglong data);

    int listIndex() const { return currentIndex(); }
    // Selects an entry (-1: none). Runs Click at once when the selection changes.
    void setListIndex(int index);
    // The shown text: the typed text (DropDownCombo) or the selected entry's text.
    QString text() const;
    // DropDownCombo: sets the typed text (Change, no Click). DropDownList: selects the first
    // entry whose text is exactly `t` (Click when that changes the selection); no such entry
    // leaves the selection as it was.
    void setText(const QString &t);
    // Typed text limit (DropDownCombo); never limits code.
    void setMaxLength(int n) { m_maxLength = n; }
    int maxLength() const { return m_maxLength; }
    int selStart() const;
    int selLength() const;
    void setSelStart(int start);
    void setSelLength(int length);
    bool roomToType(int count) const override;

    void showPopup() override;

    // A look-up box (DropDownCombo whose entries are the only texts it may hold), as the
    // data-bound combo's (DataControl.h): the key that completes an entry's whole text takes it
    // (Click); leaving with any other text puts back the text last taken and raises NotInList.
    void setLookUp(bool on) { m_lookUp.on = on && isEditable(); }
    std::function<void(const QString &refused)> NotInList;
    void lostFocusEvent() override;

protected:
    Style m_style;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void raiseClick();
    void takeEntry(int index);
    LookUpTyping m_lookUp;
    int m_maxLength = 0;
    int m_settingFromCode = 0;
    bool m_sorted = false;
    int m_newIndex = -1;
    int m_lastLength = 0;
};

// List box. Single selection by default; setMultiSelect allows several rows.
class ListBox : public QListWidget, public Control {
public:
    ListBox(QWidget *parent, const QString &name);

    std::function<void()> Click; // the selected entry changed (user or code)

    // Adds at the end, or at its place in alphabetical order (ignoring case) when sorted.
    void addItem(const QString &text, qlonglong itemData = 0);
    void insertItem(int index, const QString &text, qlonglong itemData = 0);
    // Inserts at its place in alphabetical order (ignoring case) in a list kept in that order.
    void insertSorted(const QString &text, qlonglong itemData = 0);
    void removeItem(int index);
    void clear(); // runs no Click
    void setSorted(bool sorted) { m_sorted = sorted; }
    bool sorted() const { return m_sorted; }
    int newIndex() const { return m_newIndex; } // index of the entry added last
    int listCount() const { return count(); }
    QString list(int index) const;
    qlonglong itemData(int index) const;
    void setItemData(int index, qlonglong data);

    int listIndex() const { return currentRow(); }
    // Makes `index` the current (and, single selection, the selected) entry; -1 clears. Runs
    // Click at once when that changes the selection.
    void setListIndex(int index);
    QString text() const; // the current entry's text, "" with none

    // 0 single selection, 1 simple (a click toggles a row), 2 extended (Shift and Ctrl extend).
    enum MultiSelect { MultiNone = 0, MultiSimple = 1, MultiExtended = 2 };
    void setMultiSelect(int mode);
    bool selected(int index) const;
    void setSelected(int index, bool on); // runs Click when it changes
    int selCount() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    int m_settingFromCode = 0;
    bool m_sorted = false;
    int m_newIndex = -1;
};

class Label : public QLabel, public Control {
public:
    Label(QWidget *parent, const QString &name, const QString &caption = QString());
    std::function<void()> Click;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

class Frame : public QGroupBox {
public:
    Frame(QWidget *parent, const QString &name, const QString &caption = QString());
};

// A plain container (a strip of buttons, a field area enabled and disabled as a whole).
class Panel : public QFrame {
public:
    Panel(QWidget *parent, const QString &name);
};

// Tabbed control: tabs numbered from 0. Click runs with the previous tab number when the
// current tab changes, by the user or by setTab (at once, nested); setting the tab already
// shown runs nothing.
class TabControl : public QTabWidget {
public:
    TabControl(QWidget *parent, const QString &name);
    std::function<void(int previousTab)> Click;
    int tab() const { return currentIndex(); }
    void setTab(int index);

private:
    int m_previous = -1;
    int m_settingFromCode = 0;
};

} // namespace ui
