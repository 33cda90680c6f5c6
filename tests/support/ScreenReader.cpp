#include "ScreenReader.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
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

namespace {

// The whole text of an object with a text interface ("" without one).
QString allText(QAccessibleInterface *i)
{
    QAccessibleTextInterface *text = i ? i->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QString();
}

QString nameOrText(QAccessibleInterface *i)
{
    const QString name = i->text(QAccessible::Name);
    return name.isEmpty() ? allText(i) : name;
}

// An editable text area among the children, as Orca finds a combo box's edit.
bool isEditableText(QAccessibleInterface *i)
{
    return i && i->role() == QAccessible::EditableText && i->state().editable && i->textInterface();
}

} // namespace

QString orcaValue(QWidget *box)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(box);
    if (!i)
        return {};
    if (i->role() != QAccessible::ComboBox) {
        if (i->textInterface())
            return allText(i);
        return i->text(QAccessible::Value);
    }
    // Asked only through the interface, as the bridge passes it on: what the widget shows is
    // what the caller compares this with.
    const int children = i->childCount();
    if (children == 0)
        return nameOrText(i);
    QList<QAccessibleInterface *> edits;
    for (int k = 0; k < children; ++k)
        if (QAccessibleInterface *child = i->child(k); isEditableText(child))
            edits << child;
    if (edits.size() == 1)
        return allText(edits.first());
    QAccessibleInterface *list = i->child(0);
    if (list && list->tableInterface()) {
        const QList<QAccessibleInterface *> cells = list->tableInterface()->selectedCells();
        if (cells.size() == 1)
            return nameOrText(cells.first());
    }
    return nameOrText(i);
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
