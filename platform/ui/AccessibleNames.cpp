#include "AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace ui {

namespace {

const char *const kCaptions = "ui_captions";

// A caption as a screen reader says it: no access-key marker, no trailing colon or spaces.
QString spoken(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

bool insideCombo(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
            return true;
    return false;
}

bool hasBuddyLabel(const QWidget *form, const QWidget *box)
{
    for (const QLabel *label : form->findChildren<QLabel *>())
        if (label->buddy() == box && !spoken(label->text()).isEmpty())
            return true;
    return false;
}

// The frame around the box, else the form: the caption a user reads over a box that has none.
QString enclosingTitle(const QWidget *box)
{
    for (const QWidget *p = box->parentWidget(); p; p = p->parentWidget()) {
        if (const auto *frame = qobject_cast<const QGroupBox *>(p); frame && !spoken(frame->title()).isEmpty())
            return spoken(frame->title());
        if (p->isWindow())
            return spoken(p->windowTitle());
    }
    return {};
}

} // namespace

void setCaptions(QWidget *box, const QList<QLabel *> &captions)
{
    // The labels are parts of the box's form, which they outlive as the box does.
    QVariantList kept;
    for (QLabel *l : captions)
        kept << QVariant::fromValue(static_cast<QObject *>(l));
    box->setProperty(kCaptions, kept);
}

bool isBox(const QWidget *w)
{
    if (insideCombo(w))
        return false;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
        qobject_cast<const QTextEdit *>(w))
        return true;
    // A check box or option button with its caption beside it rather than on it.
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    return button && button->isCheckable() && spoken(button->text()).isEmpty();
}

void nameBoxes(QWidget *form)
{
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!isBox(w))
            continue;
        const QVariant given = w->property(kCaptions);
        if (given.isValid()) {
            QStringList parts;
            for (const QVariant &v : given.toList())
                if (const auto *l = qobject_cast<QLabel *>(v.value<QObject *>()); l && !spoken(l->text()).isEmpty())
                    parts << spoken(l->text());
            w->setAccessibleName(parts.join(QLatin1Char(' ')));
            continue;
        }
        const QString name = w->accessibleName();
        if (!name.isEmpty() && name != w->objectName())
            continue;
        // Qt reads a buddy label itself, as it reads at the time.
        w->setAccessibleName(hasBuddyLabel(form, w) ? QString() : enclosingTitle(w));
    }
}

} // namespace ui
