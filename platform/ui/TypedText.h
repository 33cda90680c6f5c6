#pragma once
// What typing does in an editable combo box, shared by ComboBox and DataCombo.
#include <QComboBox>
#include <QLineEdit>

namespace ui {

// Typing stays typing. Left alone, Qt completes typed text from the list as the user types, and
// when editing ends (Tab, Enter, the focus leaving) it selects the entry that the text matches,
// ignoring case, rewrites the text as that entry and reports `activated` as if the user had
// chosen it. Here the text keeps what was typed, and `activated` (the control's Click) comes
// only from a choice in the list: the mouse or the keys in the open list, or the keys that
// move through a closed one. Leaving the box is the form's LostFocus to handle.
inline void keepTypedText(QComboBox *combo)
{
    QLineEdit *edit = combo->lineEdit();
    if (!edit)
        return;
    combo->setCompleter(nullptr);
    QObject::disconnect(edit, &QLineEdit::editingFinished, combo, nullptr);
    QObject::disconnect(edit, &QLineEdit::returnPressed, combo, nullptr);
}

// The entry a whole text names in a look-up box: the entry with exactly its letters, else the
// first one equal to it in other letter case (as the database compares names); -1 for none. A
// text that only starts an entry, or that an entry only starts with, names none.
inline int entryNamedBy(const QComboBox *combo, const QString &text)
{
    if (text.isEmpty())
        return -1;
    const int exact = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return exact >= 0 ? exact : combo->findText(text, Qt::MatchFixedString);
}

} // namespace ui
