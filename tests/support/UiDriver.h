#pragma once
// Drives forms as a user would under the offscreen platform, and stands in for the user at every
// message box, file dialog and browser window: answers are queued beforehand, and what would
// have been shown or opened is recorded. A box with no queued answer fails the test (it is
// answered with its escape button so the test goes on) instead of waiting for a person.
//
//     oxtest::UiDriver ui;
//     ui.show(form);
//     ui.type(form->txtVolume, "12a");
//     ui.answer(ui::MsgResult::OK);      // for the "Please enter a number." box
//     ui.pressTab(form);
//     EXPECT_EQ(ui.lastMessage(), "Please enter a number.");
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QListWidget;
class QWidget;

namespace oxtest {

class UiDriver {
public:
    // Installs the recording handlers and points the settings at a file of the test's own.
    UiDriver();
    // Restores the previous handlers and settings. Answers queued but never used fail the test.
    ~UiDriver();
    UiDriver(const UiDriver &) = delete;
    UiDriver &operator=(const UiDriver &) = delete;

    // -- message boxes
    void answer(ui::MsgResult r, int times = 1);
    int pendingAnswers() const { return int(m_answers.size()); }
    const std::vector<ui::ShownMessage> &messages() const { return m_messages; }
    QStringList messageTexts() const;
    QString lastMessage() const; // "" when none was shown
    void clearMessages() { m_messages.clear(); }

    // -- file dialogs
    void answerFile(const QString &path); // the user picks this file
    void cancelFile();                    // the user cancels
    const std::vector<ui::FileDialogRequest> &fileRequests() const { return m_fileRequests; }

    // -- browser (help pages and reports)
    const QStringList &openedPages() const { return m_pages; }
    void clearOpenedPages() { m_pages.clear(); }

    // -- settings
    QString settingsPath() const;

    // -- user actions (each processes pending events afterwards)
    // Shows a window and makes it the active one (focus events need an active window).
    static void show(QWidget *window);
    // Puts the focus in a control as a mouse click into it would.
    static void focus(QWidget *w);
    // Focuses the control (as a click would) and types the text into it key by key.
    static void type(QWidget *w, const QString &text);
    // Replaces a box's or an editable combo's text as a user does (all of it selected and deleted,
    // then the new text typed), and stays in it.
    static void retype(QWidget *w, const QString &text);
    // A key on the named control, or on the control holding the focus of the named window.
    // Keys never go to "whatever has the focus": a modal window opened a moment ago may not have
    // taken the focus yet, and the key would land on the window beneath it.
    static void key(Qt::Key k, Qt::KeyboardModifiers mods, QWidget *target);
    static void pressEnter(QWidget *target) { key(Qt::Key_Return, Qt::NoModifier, target); }
    static void pressEscape(QWidget *target) { key(Qt::Key_Escape, Qt::NoModifier, target); }
    // The window's close box (or Alt+F4): the window system asks the window to close.
    static void pressCloseBox(QWidget *window);
    static void pressF1(QWidget *target) { key(Qt::Key_F1, Qt::NoModifier, target); }
    // Tab and Shift+Tab move the focus on from wherever it is in the window of `inWindow` (made
    // the active window first, as a click into it would).
    static void pressTab(QWidget *inWindow) { tabIn(inWindow, Qt::Key_Tab, Qt::NoModifier); }
    static void pressShiftTab(QWidget *inWindow) { tabIn(inWindow, Qt::Key_Backtab, Qt::ShiftModifier); }
    // A mouse click on a button, check box or option button (the focus moves to it first).
    static void click(QAbstractButton *b);
    // A mouse click on a combo box's arrow: its list opens.
    static void clickArrow(QComboBox *combo);
    // A mouse click on an entry of a combo box's open list (opened by clickArrow).
    static void clickInList(QComboBox *combo, const QString &text);
    // A button pressed by its access key: Alt and the letter marked with "&" in its caption,
    // typed on the control that holds the focus of the button's window.
    static void pressAccessKey(QAbstractButton *b);
    // A button pressed as a screen reader presses it: the "press" action of its accessible
    // interface.
    static void pressByAccessibility(QAbstractButton *b);
    // The ways a user presses a button, for tables of cases: the mouse, the access key, a screen
    // reader.
    enum class Press { Mouse, AccessKey, Accessibility };
    static void press(QAbstractButton *b, Press way);
    static const char *nameOf(Press way);
    // The ways a user leaves a form with a box typed in and not left: its Close button by the
    // mouse, Esc in that box, the window's close box.
    enum class CloseWay { Mouse, Esc, CloseBox };
    static void close(QAbstractButton *closeButton, QWidget *typedIn, CloseWay way);
    static const char *nameOf(CloseWay way);
    // The user picks an entry from a combo's list.
    static void select(QComboBox *combo, int index);
    static void select(QComboBox *combo, const QString &text);
    // The user clicks / double-clicks a row of a list.
    static void select(QListWidget *list, int row);
    static void doubleClick(QListWidget *list, int row);
    // The control that has the focus now.
    static QWidget *focused();
    static void processEvents();

    // -- modal windows: `action` runs once on the next modal window shown (while it is open),
    // e.g. to fill it in and press OK. Several actions serve the modal windows in the order
    // they open, also a window opened from inside an earlier action. The test fails when an
    // expected modal window never appears.
    void whenModal(std::function<void(QWidget *dialog)> action);
    // A modal window that nobody drives (no action was queued for it, or its action returned
    // and left it open) fails the test and is hidden after this long, so that the test ends
    // instead of waiting for a person.
    void setUnattendedModalTimeout(int ms) { m_unattendedMs = ms; }

private:
    static void tabIn(QWidget *window, Qt::Key k, Qt::KeyboardModifiers mods);
    ui::MessageHandler m_oldMessages;
    ui::FileDialogHandler m_oldFiles;
    std::function<bool(const QString &)> m_oldBrowser;
    QString m_oldSettings;
    QTemporaryDir m_dir;
    std::deque<ui::MsgResult> m_answers;
    std::vector<ui::ShownMessage> m_messages;
    std::deque<ui::FileDialogResult> m_fileAnswers;
    std::vector<ui::FileDialogRequest> m_fileRequests;
    QStringList m_pages;
    void modalTick();
    void startModalWatch();
    void unattendedTick();
    QObject *m_modalTimer = nullptr;
    std::deque<std::function<void(QWidget *)>> m_modalActions;
    QObject *m_unattendedTimer = nullptr;
    std::vector<QPointer<QWidget>> m_driven;  // modal windows whose action is running
    QPointer<QWidget> m_unattended;           // the modal window left alone, and since when
    qint64 m_unattendedSince = 0;
    int m_unattendedMs = 10000;
};

} // namespace oxtest
