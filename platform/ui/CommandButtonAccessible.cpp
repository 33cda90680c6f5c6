#include "CommandButtonAccessible.h"

#include "Controls.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QTabBar>

namespace ui {
namespace {

// The caption as read aloud: "&Save" reads "Save", "&&" reads "&".
QString readCaption(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        else if (caption.at(i) == QLatin1Char('&'))
            continue;
        out += caption.at(i);
    }
    return out;
}

// "Alt+S" for "&Save"; empty without an access key.
QString accessKey(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return QKeySequence(QKeySequence::mnemonic(caption)).toString(QKeySequence::NativeText);
        ++i;
    }
    return QString();
}

// True when another control shown in the window answers the same access key: Qt then moves the
// focus between them on each press of it and presses neither.
bool accessKeyShared(const QWidget *owner, const QKeySequence &key)
{
    const auto same = [&key](const QString &caption) { return QKeySequence::mnemonic(caption) == key; };
    const auto shown = [](const QWidget *w) { return w->isVisible() && w->isEnabled(); };
    for (const QWidget *w : owner->window()->findChildren<QWidget *>()) {
        if (w == owner || !shown(w))
            continue;
        if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && same(b->text()))
            return true;
        if (const auto *l = qobject_cast<const QLabel *>(w); l && l->buddy() && same(l->text()))
            return true;
        if (const auto *g = qobject_cast<const QGroupBox *>(w); g && same(g->title()))
            return true;
        if (const auto *t = qobject_cast<const QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabEnabled(i) && t->isTabVisible(i) && same(t->tabText(i)))
                    return true;
    }
    return false;
}

// The access key that really presses `b`: none when it has none or shares it.
QString pressingKey(const QAbstractButton *b)
{
    const QString key = accessKey(b->text());
    if (key.isEmpty() || accessKeyShared(b, QKeySequence::mnemonic(b->text())))
        return QString();
    return key;
}

class CommandButtonAccessible : public QAccessibleWidget {
public:
    explicit CommandButtonAccessible(CommandButton *b) : QAccessibleWidget(b, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override
    {
        QString s;
        if (t == QAccessible::Accelerator)
            return button()->isDefault() ? QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText)
                                         : pressingKey(button());
        if (t == QAccessible::Name)
            s = widget()->accessibleName().isEmpty() ? readCaption(button()->text()) : widget()->accessibleName();
        return s.isEmpty() ? QAccessibleWidget::text(t) : s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        s.defaultButton = button()->isDefault();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Answered at once, as Qt's own buttons do: the press (which may open a box and wait for
        // the user) runs from the event loop right after.
        QPointer<CommandButton> pressed(button());
        QMetaObject::invokeMethod(
            pressed,
            [pressed] {
                if (pressed)
                    pressed->press();
            },
            Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action != pressAction())
            return QAccessibleWidget::keyBindingsForAction(action);
        const QString key = pressingKey(button());
        return key.isEmpty() ? QStringList() : QStringList{key};
    }

private:
    CommandButton *button() const { return static_cast<CommandButton *>(widget()); }
};

QAccessibleInterface *commandButtonInterface(const QString &, QObject *object)
{
    if (auto *b = dynamic_cast<CommandButton *>(object))
        return new CommandButtonAccessible(b);
    return nullptr;
}

} // namespace

void useCommandButtonAccessible(CommandButton *button)
{
    static const bool installed = [] {
        QAccessible::installFactory(commandButtonInterface);
        return true;
    }();
    (void)installed;
    // The plain push button's interface may have been made while the button was being built
    // (its caption set): it goes, and the next look-up makes the command button's.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(button);
    if (made && !dynamic_cast<CommandButtonAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace ui
