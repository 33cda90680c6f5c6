#include "MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

MessageHandler &handler()
{
    static MessageHandler h;
    return h;
}

int &unanswered()
{
    static int n = 0;
    return n;
}

QMessageBox::StandardButton standardOf(MsgResult r)
{
    switch (r) {
    case MsgResult::OK: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Abort: return QMessageBox::Abort;
    case MsgResult::Retry: return QMessageBox::Retry;
    case MsgResult::Ignore: return QMessageBox::Ignore;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

MsgResult showReal(const ShownMessage &m)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(m.title);
    box.setText(m.text);
    switch (m.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    const QList<MsgResult> buttons = buttonsOf(m.buttons);
    QList<QAbstractButton *> made;
    for (MsgResult r : buttons)
        made.append(box.addButton(standardOf(r)));
    if (m.defaultButton >= 0 && m.defaultButton < made.size())
        box.setDefaultButton(static_cast<QPushButton *>(made[m.defaultButton]));
    box.setEscapeButton(made[buttons.indexOf(escapeAnswer(m.buttons))]);
    box.exec();
    const int i = made.indexOf(box.clickedButton());
    return i >= 0 ? buttons[i] : escapeAnswer(m.buttons);
}

} // namespace

QList<MsgResult> buttonsOf(MsgButtons b)
{
    switch (b) {
    case MsgButtons::OK: return {MsgResult::OK};
    case MsgButtons::OKCancel: return {MsgResult::OK, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    }
    return {MsgResult::OK};
}

MsgResult escapeAnswer(MsgButtons b)
{
    switch (b) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Ignore;
    default: return MsgResult::Cancel;
    }
}

MsgResult msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title, int defaultButton)
{
    ShownMessage m;
    m.text = text;
    m.title = title.isEmpty() ? kAppTitle : title;
    m.buttons = buttons;
    m.icon = icon;
    m.defaultButton = defaultButton;
    if (handler())
        return handler()(m);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        ++unanswered();
        qCritical().noquote() << "Unanswered message box (no handler on the offscreen platform):" << m.title << "-" << m.text;
        return escapeAnswer(buttons);
    }
    return showReal(m);
}

bool askYesNo(const QString &text, const QString &title)
{
    return msgBox(text, MsgButtons::YesNo, MsgIcon::Exclamation, title) == MsgResult::Yes;
}

MessageHandler setMessageHandler(MessageHandler h)
{
    MessageHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

int unansweredMessageCount() { return unanswered(); }

} // namespace ui
