#include "ComboReading.h"
#include "ScreenReader.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace oxtest {
namespace {

// The form's own combo boxes (not a box inside one).
QList<QComboBox *> boxesOf(QWidget *form)
{
    QList<QComboBox *> out;
    for (QComboBox *c : form->findChildren<QComboBox *>())
        if (!(c->parentWidget() && qobject_cast<QComboBox *>(c->parentWidget())))
            out << c;
    return out;
}

} // namespace

QString heardOtherThanShown(QWidget *form)
{
    QStringList wrong;
    for (QComboBox *c : boxesOf(form)) {
        const QString shown = c->isEditable() && c->lineEdit() ? c->lineEdit()->text() : c->currentText();
        const QString heard = orcaValue(c);
        if (!shown.isEmpty() && heard != shown)
            wrong << QStringLiteral("%1: heard %2, shown %3").arg(c->objectName(), heard, shown);
    }
    return wrong.join(QLatin1Char('\n'));
}

QString builtLists(QWidget *form)
{
    // The popup (its frame and list) is made as a child of the box when first needed.
    QStringList built;
    for (QComboBox *c : boxesOf(form))
        if (!c->isEditable() && !c->findChildren<QAbstractItemView *>().isEmpty())
            built << c->objectName();
    return built.join(QLatin1Char('\n'));
}

} // namespace oxtest
