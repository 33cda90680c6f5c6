#include "ComboBoxAccessible.h"
#include "AccessibleNames.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>

namespace ui {
namespace {

const char *const kOwn = "ui_comboAccessible";

class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox *c) : QAccessibleWidget(c, QAccessible::ComboBox) {}

    int childCount() const override { return combo()->isEditable() && combo()->lineEdit() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child && child->object() == combo()->view())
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
        s.expanded = combo()->view() && combo()->view()->isVisible();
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

// The entry shown is the one selected in the list, also while the list is closed: a screen
// reader reads the selected entry of a combo box's list as its value.
void selectShownEntry(QComboBox *combo)
{
    QAbstractItemView *view = combo->view();
    QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    if (!selection)
        return;
    const QModelIndex shown =
        combo->model()->index(combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
    if (!shown.isValid())
        selection->clearSelection();
    else if (!selection->isSelected(shown) || selection->selectedIndexes().size() != 1)
        selection->select(shown, QItemSelectionModel::ClearAndSelect);
}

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
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] { selectShownEntry(combo); });
        // Text the program puts into an editable box changes its name without a change of entry.
        QObject::connect(combo, &QComboBox::editTextChanged, combo, [combo] {
            if (!combo->hasFocus()) {
                QAccessibleEvent changed(combo, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&changed);
            }
        });
    }
    selectShownEntry(combo);
    // Qt's own interface, made before: it goes, and the next look-up makes this one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(combo);
    if (made && !dynamic_cast<ComboBoxAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace ui
