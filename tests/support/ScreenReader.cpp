#include "ScreenReader.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <QStringList>

namespace oxtest {

QString spoken(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

QString accessibleName(QWidget *w)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

QString labelledBy(QWidget *w)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
    QStringList parts;
    if (i)
        for (const auto &[label, relation] : i->relations(QAccessible::Label))
            parts << spoken(label->text(QAccessible::Name));
    return parts.join(QLatin1Char(' '));
}

QString selectedEntry(QComboBox *c)
{
    QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(c);
    QAccessibleInterface *list = combo ? combo->child(0) : nullptr;
    if (!list || !list->tableInterface())
        return QStringLiteral("(no list)");
    const QList<QAccessibleInterface *> cells = list->tableInterface()->selectedCells();
    if (cells.size() > 1)
        return QStringLiteral("?");
    return cells.isEmpty() ? QString() : cells.first()->text(QAccessible::Name);
}

namespace {

// Whether the accessible object `i` stands for `box` or a widget that holds it.
bool holds(QAccessibleInterface *i, QWidget *box)
{
    auto *w = qobject_cast<QWidget *>(i->object());
    return w && (w == box || w->isAncestorOf(box));
}

} // namespace

QString orcaCaption(QWidget *box)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(box);
    if (!i)
        return {};
    const auto labels = i->relations(QAccessible::Label);
    if (!labels.isEmpty() && !holds(labels.first().first, box)) {
        const QString caption = spoken(labels.first().first->text(QAccessible::Name));
        if (!caption.isEmpty())
            return caption;
    }
    return spoken(i->text(QAccessible::Name));
}

QString orcaValue(QWidget *box)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(box);
    if (!i)
        return {};
    auto *combo = qobject_cast<QComboBox *>(box);
    if (!combo) {
        if (QAccessibleTextInterface *text = i->textInterface())
            return text->text(0, text->characterCount());
        return i->text(QAccessible::Value);
    }
    if (combo->isEditable() && combo->lineEdit())
        return combo->lineEdit()->text();
    QAccessibleInterface *list = i->childCount() > 0 ? i->child(0) : nullptr;
    if (list && list->tableInterface()) {
        const QList<QAccessibleInterface *> cells = list->tableInterface()->selectedCells();
        if (!cells.isEmpty())
            return cells.first()->text(QAccessible::Name);
    }
    return i->text(QAccessible::Name);
}

QString orcaHears(QWidget *box)
{
    QStringList said;
    for (const QString &piece : {orcaCaption(box), orcaValue(box)})
        if (!piece.isEmpty())
            said << piece;
    return said.join(QStringLiteral(", "));
}

} // namespace oxtest
