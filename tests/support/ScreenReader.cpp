#include "ScreenReader.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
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

} // namespace oxtest
