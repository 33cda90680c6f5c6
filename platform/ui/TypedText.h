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

// What a look-up box (ComboBox or DataCombo with setLookUp) does with typing; the box itself
// takes the entry (its letters, its Click) or puts its text back (NotInList). Its text is an
// entry or the text it last took: the key released that makes the typed text an entry's whole
// text takes that entry, however slowly it was typed; a text that only starts an entry is never
// taken for it; leaving with any other text puts back the text last taken.
class LookUpTyping {
public:
    bool on = false;
    // The text as code set it, or an entry chosen or taken.
    void taken(const QString &text) { m_taken = text; }
    void edited() { m_typed = true; }
    // A key was released: the entry to take, -1 for none.
    int keyReleased(const QComboBox *combo)
    {
        if (!on || !m_typed)
            return -1;
        m_typed = false;
        return entryNamedBy(combo, combo->currentText());
    }
    // The box is left: `take(index)` takes the entry its text names, or `putBack(text)` puts back
    // the text last taken. Returns the text refused: empty when none was, or the box was emptied.
    template <class Take, class PutBack> QString leave(const QComboBox *combo, Take take, PutBack putBack)
    {
        m_typed = false;
        const QString text = combo->currentText();
        if (!on || text == m_taken)
            return {};
        if (const int entry = entryNamedBy(combo, text); entry >= 0) {
            take(entry);
            return {};
        }
        putBack(m_taken);
        return text;
    }

private:
    bool m_typed = false; // edited since the last key released
    QString m_taken;
};

} // namespace ui
