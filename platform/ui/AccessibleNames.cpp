#include "AccessibleNames.h"
#include "ComboBoxAccessible.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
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

// The labels of `form` that caption a box, by the box: read once per form, not once per box.
QHash<const QWidget *, const QLabel *> buddyLabels(const QWidget *form)
{
    QHash<const QWidget *, const QLabel *> out;
    for (const QLabel *label : form->findChildren<QLabel *>())
        if (label->buddy() && !out.contains(label->buddy()) && !spoken(label->text()).isEmpty())
            out.insert(label->buddy(), label);
    return out;
}

// Qt reads the caption of a buddy label beside a text or combo box itself, as the label reads
// at the time (a caption that changes with the box's use); of a list it reads only a name given.
bool readsBuddyItself(const QWidget *box, const QLabel *label)
{
    return label->parentWidget() == box->parentWidget() &&
           (qobject_cast<const QLineEdit *>(box) || qobject_cast<const QComboBox *>(box));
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

// What takes a value (see the header); a combo box's own parts are not boxes of their own.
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

} // namespace

void setCaptions(QWidget *box, const QList<QLabel *> &captions)
{
    // The labels are parts of the box's form, which they outlive as the box does.
    QVariantList kept;
    for (QLabel *l : captions)
        kept << QVariant::fromValue(static_cast<QObject *>(l));
    box->setProperty(kCaptions, kept);
}

void nameBoxes(QWidget *form)
{
    const QHash<const QWidget *, const QLabel *> buddies = buddyLabels(form);
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!isBox(w))
            continue;
        if (auto *combo = qobject_cast<QComboBox *>(w))
            useComboBoxAccessible(combo);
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
        if (const QLabel *label = buddies.value(w))
            w->setAccessibleName(readsBuddyItself(w, label) ? QString() : spoken(label->text()));
        else
            w->setAccessibleName(enclosingTitle(w));
    }
}

} // namespace ui
