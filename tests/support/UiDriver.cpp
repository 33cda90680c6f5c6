#include "UiDriver.h"

#include "platform/ui/Browser.h"
#include "platform/ui/Settings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QKeySequence>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

namespace oxtest {

UiDriver::UiDriver()
{
    m_oldMessages = ui::setMessageHandler([this](const ui::ShownMessage &m) {
        ui::ShownMessage shown = m;
        if (m_answers.empty()) {
            ADD_FAILURE() << "Message box without a queued answer: \"" << m.text.toStdString() << "\" (title \""
                          << m.title.toStdString() << "\")";
            shown.answer = ui::escapeAnswer(m.buttons);
        } else {
            shown.answer = m_answers.front();
            m_answers.pop_front();
            if (!ui::buttonsOf(m.buttons).contains(shown.answer))
                ADD_FAILURE() << "Queued answer " << int(shown.answer) << " is not a button of the box \""
                              << m.text.toStdString() << "\"";
        }
        m_messages.push_back(shown);
        return shown.answer;
    });
    m_oldFiles = ui::setFileDialogHandler([this](const ui::FileDialogRequest &r) {
        m_fileRequests.push_back(r);
        if (m_fileAnswers.empty()) {
            ADD_FAILURE() << "File dialog without a queued answer: \"" << r.title.toStdString() << "\"";
            return ui::FileDialogResult{};
        }
        ui::FileDialogResult a = m_fileAnswers.front();
        m_fileAnswers.pop_front();
        return a;
    });
    m_oldBrowser = ui::setBrowserHandler([this](const QString &path) {
        m_pages << path;
        return true;
    });
    m_oldSettings = ui::setSettingsFile(m_dir.filePath(QStringLiteral("settings.ini")));
    auto *guard = new QTimer;
    guard->setInterval(50);
    QObject::connect(guard, &QTimer::timeout, guard, [this] { unattendedTick(); });
    guard->start();
    m_unattendedTimer = guard;
}

UiDriver::~UiDriver()
{
    processEvents();
    delete m_modalTimer;
    delete m_unattendedTimer;
    ui::setMessageHandler(std::move(m_oldMessages));
    ui::setFileDialogHandler(std::move(m_oldFiles));
    ui::setBrowserHandler(std::move(m_oldBrowser));
    ui::setSettingsFile(m_oldSettings);
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " queued message-box answer(s) never used";
    if (!m_fileAnswers.empty())
        ADD_FAILURE() << m_fileAnswers.size() << " queued file-dialog answer(s) never used";
    if (!m_modalActions.empty())
        ADD_FAILURE() << m_modalActions.size() << " expected modal window(s) never shown";
}

void UiDriver::answer(ui::MsgResult r, int times)
{
    for (int i = 0; i < times; ++i)
        m_answers.push_back(r);
}

QStringList UiDriver::messageTexts() const
{
    QStringList out;
    for (const auto &m : m_messages)
        out << m.text;
    return out;
}

QString UiDriver::lastMessage() const { return m_messages.empty() ? QString() : m_messages.back().text; }

void UiDriver::answerFile(const QString &path)
{
    ui::FileDialogResult r;
    r.cancelled = false;
    r.fileName = path;
    r.fileTitle = QFileInfo(path).fileName();
    m_fileAnswers.push_back(r);
}

void UiDriver::cancelFile() { m_fileAnswers.push_back(ui::FileDialogResult{}); }

QString UiDriver::settingsPath() const { return m_dir.filePath(QStringLiteral("settings.ini")); }

void UiDriver::processEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void UiDriver::show(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window, 1000))
        ADD_FAILURE() << "Window " << window->objectName().toStdString() << " did not become active";
    processEvents();
}

void UiDriver::pressCloseBox(QWidget *window)
{
    // QWindow::close goes through the platform window, as the close box does: a spontaneous close.
    window->window()->windowHandle()->close();
    processEvents();
}

void UiDriver::focus(QWidget *w)
{
    if (QApplication::activeWindow() != w->window())
        show(w->window());
    w->setFocus(Qt::MouseFocusReason);
    processEvents();
}

QWidget *UiDriver::focused() { return QApplication::focusWidget(); }

void UiDriver::type(QWidget *w, const QString &text)
{
    focus(w);
    QPointer<QWidget> target = w;
    for (const QChar ch : text) {
        if (!target)
            break;
        QTest::keyClick(target, ch.toLatin1());
    }
    processEvents();
}

void UiDriver::retype(QWidget *w, const QString &text)
{
    focus(w);
    key(Qt::Key_A, Qt::ControlModifier, w);
    key(Qt::Key_Delete, Qt::NoModifier, w);
    if (!text.isEmpty())
        type(w, text);
}

void UiDriver::clickArrow(QComboBox *combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, arrow.center());
    processEvents();
}

void UiDriver::clickInList(QComboBox *combo, const QString &text)
{
    QAbstractItemView *list = combo->view();
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!list->isVisible() || i < 0) {
        ADD_FAILURE() << "No open list with \"" << text.toStdString() << "\" in " << combo->objectName().toStdString();
        return;
    }
    const QModelIndex entry = combo->model()->index(i, combo->modelColumn(), combo->rootModelIndex());
    list->scrollTo(entry);
    // The list takes no click within a double-click's time of its opening (the release of the
    // press that opened it); a user's click comes later.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint at = list->visualRect(entry).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    processEvents();
}

void UiDriver::key(Qt::Key k, Qt::KeyboardModifiers mods, QWidget *target)
{
    if (!target) {
        ADD_FAILURE() << "No control named for the key " << QKeySequence(k).toString().toStdString();
        return;
    }
    // A key pressed in a window goes to the control of that window that holds its focus.
    if (target->isWindow() && target->focusWidget())
        target = target->focusWidget();
    QTest::keyClick(target, k, mods);
    processEvents();
}

void UiDriver::tabIn(QWidget *window, Qt::Key k, Qt::KeyboardModifiers mods)
{
    if (!window) {
        ADD_FAILURE() << "No window named for the Tab key";
        return;
    }
    window = window->window();
    if (QApplication::activeWindow() != window)
        show(window); // as a click into it would
    key(k, mods, window);
}

void UiDriver::click(QAbstractButton *b)
{
    if (QApplication::activeWindow() != b->window())
        show(b->window());
    // Check boxes and option buttons react to a click on their box or caption, at the left.
    const bool pushButton = qobject_cast<QPushButton *>(b) != nullptr;
    const QPoint at = pushButton ? b->rect().center() : QPoint(qMin(8, b->width() / 2), b->height() / 2);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
    processEvents();
}

void UiDriver::pressAccessKey(QAbstractButton *b)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
    if (mnemonic.isEmpty()) {
        ADD_FAILURE() << "The caption \"" << b->text().toStdString() << "\" of " << b->objectName().toStdString()
                      << " has no access key";
        return;
    }
    QWidget *window = b->window();
    if (QApplication::activeWindow() != window)
        show(window);
    // Each key event goes where the system sends it, to the control holding the focus at that
    // moment: the letter's release and Alt's come after the press may have moved the focus.
    const auto focusOf = [window] { return window->focusWidget() ? window->focusWidget() : window; };
    const Qt::Key letter = mnemonic[0].key();
    QTest::keyPress(focusOf(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyPress(focusOf(), letter, Qt::AltModifier);
    QTest::keyRelease(focusOf(), letter, Qt::AltModifier);
    QTest::keyRelease(focusOf(), Qt::Key_Alt, Qt::NoModifier);
    processEvents();
}

void UiDriver::pressByAccessibility(QAbstractButton *b)
{
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(b);
    QAccessibleActionInterface *actions = button ? button->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
        ADD_FAILURE() << b->objectName().toStdString() << " offers no press action to assistive technology";
        return;
    }
    actions->doAction(QAccessibleActionInterface::pressAction());
    processEvents();
}

void UiDriver::press(QAbstractButton *b, Press way)
{
    switch (way) {
    case Press::Mouse: click(b); return;
    case Press::AccessKey: pressAccessKey(b); return;
    case Press::Accessibility: pressByAccessibility(b); return;
    }
}

const char *UiDriver::nameOf(Press way)
{
    switch (way) {
    case Press::Mouse: return "the mouse";
    case Press::AccessKey: return "the access key";
    case Press::Accessibility: return "the accessibility press";
    }
    return "";
}

void UiDriver::close(QAbstractButton *closeButton, QWidget *typedIn, CloseWay way)
{
    switch (way) {
    case CloseWay::Mouse: click(closeButton); return;
    case CloseWay::Esc: pressEscape(typedIn); return;
    case CloseWay::CloseBox: pressCloseBox(closeButton->window()); return;
    }
}

const char *UiDriver::nameOf(CloseWay way)
{
    switch (way) {
    case CloseWay::Mouse: return "Close by the mouse";
    case CloseWay::Esc: return "Esc";
    case CloseWay::CloseBox: return "the close box";
    }
    return "";
}

void UiDriver::select(QComboBox *combo, int index)
{
    focus(combo);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    processEvents();
}

void UiDriver::select(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        ADD_FAILURE() << "No entry \"" << text.toStdString() << "\" in " << combo->objectName().toStdString();
        return;
    }
    select(combo, i);
}

void UiDriver::select(QListWidget *list, int row)
{
    if (QApplication::activeWindow() != list->window())
        show(list->window());
    QListWidgetItem *it = list->item(row);
    if (!it) {
        ADD_FAILURE() << "No row " << row << " in " << list->objectName().toStdString();
        return;
    }
    list->scrollToItem(it);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(it).center());
    processEvents();
}

void UiDriver::doubleClick(QListWidget *list, int row)
{
    select(list, row);
    QListWidgetItem *it = list->item(row);
    if (!it)
        return;
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(it).center());
    processEvents();
}

// A window is marked on itself, not by its address: a window destroyed may be followed by a new
// one at the same address, which is a window not seen yet.
static const char *const kSeenProperty = "oxtestModalSeen";
static void markSeen(QWidget *w) { w->setProperty(kSeenProperty, true); }
static bool seen(QWidget *w) { return w->property(kSeenProperty).toBool(); }

void UiDriver::whenModal(std::function<void(QWidget *)> action)
{
    // Windows already modal now are not the ones expected.
    if (QWidget *now = QApplication::activeModalWidget())
        markSeen(now);
    m_modalActions.push_back(std::move(action));
    startModalWatch();
}

void UiDriver::startModalWatch()
{
    if (m_modalTimer || m_modalActions.empty())
        return;
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [this] { modalTick(); });
    timer->start();
    m_modalTimer = timer;
}

void UiDriver::modalTick()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_modalActions.empty() || seen(modal))
        return;
    markSeen(modal);
    auto action = std::move(m_modalActions.front());
    m_modalActions.pop_front();
    // A timer does not fire again while its own slot runs, and the action may open the next
    // modal window: hand the watch over to a fresh timer first.
    m_modalTimer->deleteLater();
    m_modalTimer = nullptr;
    startModalWatch();
    m_driven.push_back(modal);
    action(modal);
    m_driven.pop_back();
}

void UiDriver::unattendedTick()
{
    QWidget *modal = QApplication::activeModalWidget();
    const bool driven = std::find(m_driven.begin(), m_driven.end(), modal) != m_driven.end();
    // A window the modal watch is about to hand an action to is not left alone.
    const bool awaited = modal && !m_modalActions.empty() && !seen(modal);
    if (!modal || !modal->isVisible() || driven || awaited) {
        m_unattended = nullptr;
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_unattended != modal) {
        m_unattended = modal;
        m_unattendedSince = now;
        return;
    }
    if (now - m_unattendedSince < m_unattendedMs)
        return;
    ADD_FAILURE() << "Modal window " << modal->objectName().toStdString()
                  << " is open with nobody to answer it (no whenModal action, or its action left it open); hidden";
    m_unattended = nullptr;
    modal->hide(); // ends its modal loop
}

} // namespace oxtest
