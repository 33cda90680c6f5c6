#include "AccessibleNames.h"
#include "ComboBoxAccessible.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

namespace ui {

namespace {

const char *const kCaptions = "ui_captions";
const char *const kCaptionLabel = "ui_captionLabel";

// The whole caption of a box whose caption no one label on the form reads: never shown, it sits
// beside the box as the first label whose buddy the box is, so that the label relation screen
// readers follow (Orca, the first one only) leads here, and it reads the box's captions as they
// stand when it is read.
class CaptionLabel : public QLabel {
public:
    explicit CaptionLabel(QWidget *box) : QLabel(box->parentWidget()), m_box(box)
    {
        setObjectName(box->objectName() + QLatin1String("_caption"));
        hide(); // also when its parent is shown later
        lower(); // before any label of the form whose buddy the box is
        setBuddy(box);
    }
    QWidget *box() const { return m_box; }

private:
    QPointer<QWidget> m_box;
};

class CaptionAccessible : public QAccessibleWidget {
public:
    explicit CaptionAccessible(CaptionLabel *l) : QAccessibleWidget(l, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        QWidget *box = static_cast<CaptionLabel *>(widget())->box();
        return t == QAccessible::Name ? (box ? captionOf(box) : QString()) : QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface *, QAccessible::Relation>> out;
        QWidget *box = static_cast<CaptionLabel *>(widget())->box();
        if ((match & QAccessible::Labelled) && box)
            if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(box))
                out.append({i, QAccessible::Labelled});
        return out;
    }
};

QAccessibleInterface *captionInterface(const QString &, QObject *object)
{
    auto *label = dynamic_cast<CaptionLabel *>(object);
    return label ? new CaptionAccessible(label) : nullptr;
}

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

// Qt reads the caption of a buddy label beside a text box itself, as the label reads at the
// time (a caption that changes with the box's use); of a list it reads only a name given.
bool readsBuddyItself(const QWidget *box, const QLabel *label)
{
    return label->parentWidget() == box->parentWidget() && qobject_cast<const QLineEdit *>(box);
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

void setCaptions(QWidget *box, const QList<QWidget *> &captions)
{
    // The captions are parts of the box's form, which they outlive as the box does.
    QVariantList kept;
    for (QWidget *c : captions)
        kept << QVariant::fromValue(static_cast<QObject *>(c));
    box->setProperty(kCaptions, kept);
}

QList<QWidget *> captionWidgets(const QWidget *box)
{
    QList<QWidget *> out;
    const QVariant given = box->property(kCaptions);
    if (given.isValid()) {
        for (const QVariant &v : given.toList())
            if (auto *w = qobject_cast<QWidget *>(v.value<QObject *>()); w && !captionText(w).isEmpty())
                out << w;
        return out;
    }
    QWidget *window = box->window();
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() == box && !spoken(label->text()).isEmpty())
            return {label};
    for (QWidget *p = box->parentWidget(); p; p = p->parentWidget()) {
        if (auto *frame = qobject_cast<QGroupBox *>(p); frame && !spoken(frame->title()).isEmpty())
            return {frame};
        if (p->isWindow())
            return spoken(p->windowTitle()).isEmpty() ? out : QList<QWidget *>{p};
    }
    return out;
}

QString captionText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return spoken(label->text());
    if (const auto *frame = qobject_cast<const QGroupBox *>(w))
        return spoken(frame->title());
    return w->isWindow() ? spoken(w->windowTitle()) : QString();
}

QString captionOf(const QWidget *box)
{
    QStringList parts;
    for (const QWidget *w : captionWidgets(box))
        parts << captionText(w);
    return parts.join(QLatin1Char(' '));
}

QWidget *captionLabel(const QWidget *box)
{
    if (auto *made = qobject_cast<QWidget *>(box->property(kCaptionLabel).value<QObject *>()))
        return made;
    const QList<QWidget *> captions = captionWidgets(box);
    return captions.size() == 1 && qobject_cast<QLabel *>(captions.first()) ? captions.first() : nullptr;
}

namespace {

// Keeps with `box` the label that reads its whole caption: `label`, else a caption label of ours.
void keepCaptionLabel(QWidget *box, QWidget *label)
{
    if (box->property(kCaptionLabel).isValid() || !box->parentWidget())
        return;
    if (!label) {
        static const bool installed = [] {
            QAccessible::installFactory(captionInterface);
            return true;
        }();
        (void)installed;
        label = new CaptionLabel(box);
    }
    box->setProperty(kCaptionLabel, QVariant::fromValue(static_cast<QObject *>(label)));
    QObject::connect(label, &QObject::destroyed, box, [box] { box->setProperty(kCaptionLabel, QVariant()); });
}

} // namespace

void nameBoxes(QWidget *form)
{
    const QHash<const QWidget *, const QLabel *> buddies = buddyLabels(form);
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!isBox(w))
            continue;
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // Read by its captions through the label relation: the one label that captions it,
            // else a caption label (several captions; a frame's or the form's title).
            if (combo->property(kCaptions).isValid()) {
                const QList<QWidget *> captions = captionWidgets(combo);
                if (!captions.isEmpty())
                    keepCaptionLabel(combo, captions.size() == 1 ? qobject_cast<QLabel *>(captions.first()) : nullptr);
            } else if (const QLabel *label = buddies.value(combo)) {
                keepCaptionLabel(combo, const_cast<QLabel *>(label));
            } else if (!enclosingTitle(combo).isEmpty()) {
                keepCaptionLabel(combo, nullptr);
            }
            useComboBoxAccessible(combo);
            continue;
        }
        if (w->property(kCaptions).isValid()) {
            // A label of its own beside it may hold only some of its caption, and is the one
            // Qt's label relation would lead to.
            const QString caption = captionOf(w);
            if (!caption.isEmpty())
                keepCaptionLabel(w, nullptr);
            w->setAccessibleName(caption);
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
