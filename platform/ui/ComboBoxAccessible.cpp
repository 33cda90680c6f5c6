#include "ComboBoxAccessible.h"
#include "AccessibleNames.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>

namespace ui {
namespace {

const char *const kOwn = "ui_comboAccessible";

// The box's list if its popup was built: QComboBox::view() builds the popup (its frame, list and
// scrollers) on first call, which a form would pay for each of its boxes as it opens. The popup's
// frame is a child of the box and holds the list.
QAbstractItemView *builtList(const QComboBox *combo)
{
    for (QObject *child : combo->children())
        if (child->isWidgetType())
            if (auto *list = child->findChild<QAbstractItemView *>(QString(), Qt::FindDirectChildrenOnly))
                return list;
    return nullptr;
}

// The entry shown is the one selected in the list, also while the list is closed: a screen
// reader reads the selected entry of a combo box's list as its value. An open list's selection
// is the user's, moved by the keys and the mouse until an entry is taken.
void selectShownEntry(QComboBox *combo, QAbstractItemView *list)
{
    QItemSelectionModel *selection = list ? list->selectionModel() : nullptr;
    if (!selection || list->isVisible())
        return;
    const QModelIndex shown =
        combo->model()->index(combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
    if (!shown.isValid()) {
        if (selection->hasSelection())
            selection->clearSelection();
    } else if (!selection->isSelected(shown) || selection->selectedIndexes().size() != 1) {
        selection->select(shown, QItemSelectionModel::ClearAndSelect);
    }
}

class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox *c) : QAccessibleWidget(c, QAccessible::ComboBox) {}

    int childCount() const override { return combo()->isEditable() && combo()->lineEdit() ? 2 : 1; }

    // The list is built when first asked for, and marks the entry shown whenever asked for: the
    // program may have changed the entry with the box's signals blocked.
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0) {
            QAbstractItemView *list = combo()->view();
            selectShownEntry(combo(), list);
            return QAccessible::queryAccessibleInterface(list);
        }
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child && child->object() && child->object() == builtList(combo()))
            return 0;
        if (child && combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *focusChild() const override { return combo()->isEditable() ? child(1) : nullptr; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            // The value, as the bridge announces a change of value as a change of name. With
            // nothing shown, none where the label relation gives the caption: a screen reader
            // reads the name as the value of a box with none, and would read the caption twice.
            const QString shown = shownText();
            if (!shown.isEmpty() || captionLabel(widget()))
                return shown;
            return QAccessibleWidget::text(t);
        }
        case QAccessible::Value:
            return shownText();
        case QAccessible::Accelerator:
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        // One label relation, to the label that reads the whole caption: a screen reader reads
        // the first relation's label only.
        auto out = QAccessibleWidget::relations(match & ~QAccessible::Relation(QAccessible::Label));
        if (match & QAccessible::Label)
            if (QWidget *caption = captionLabel(widget()))
                if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(caption))
                    out.prepend({i, QAccessible::Label});
        return out;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        const QAbstractItemView *list = builtList(combo());
        s.expanded = list && list->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (combo()->view() && combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
    QString shownText() const
    {
        return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text() : combo()->currentText();
    }
};

QAccessibleInterface *comboBoxInterface(const QString &, QObject *object)
{
    auto *c = qobject_cast<QComboBox *>(object);
    if (c && c->property(kOwn).toBool())
        return new ComboBoxAccessible(c);
    return nullptr;
}

// Keeps a built list's selected entry on the entry shown. The program may change the entry with
// the box's signals blocked (or refill its list): the box is repainted then, whether or not any
// signal was sent.
class ShownEntryFollower : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto *combo = qobject_cast<QComboBox *>(watched))
                selectShownEntry(combo, builtList(combo));
        return false;
    }
};

} // namespace

void useComboBoxAccessible(QComboBox *combo)
{
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxInterface);
        return true;
    }();
    (void)installed;
    if (!combo->property(kOwn).toBool()) {
        combo->setProperty(kOwn, true);
        static QPointer<ShownEntryFollower> follower;
        if (!follower)
            follower = new ShownEntryFollower(QCoreApplication::instance());
        combo->installEventFilter(follower);
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                         [combo] { selectShownEntry(combo, builtList(combo)); });
        // Text the program puts into an editable box changes its name without a change of entry.
        QObject::connect(combo, &QComboBox::editTextChanged, combo, [combo] {
            if (!combo->hasFocus()) {
                QAccessibleEvent changed(combo, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&changed);
            }
        });
    }
    // Qt's own interface, made before: it goes, and the next look-up makes this one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(combo);
    if (made && !dynamic_cast<ComboBoxAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace ui
