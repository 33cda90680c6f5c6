#include "CommandButtonAccessible.h"

#include "Controls.h"

#include <QAccessibleWidget>
#include <QKeySequence>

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
            s = button()->isDefault() ? QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText)
                                      : accessKey(button()->text());
        else if (t == QAccessible::Name)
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
        if (action == pressAction())
            button()->press();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action != pressAction())
            return QAccessibleWidget::keyBindingsForAction(action);
        const QString key = accessKey(button()->text());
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
