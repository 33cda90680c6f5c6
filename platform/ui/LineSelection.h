#pragma once
// SelStart / SelLength of an editable box, shared by the combo boxes: the start is the cursor
// when nothing is selected, and settings are clamped to the text.
#include <QLineEdit>

namespace ui::lineselection {

inline int selStart(const QLineEdit *e)
{
    if (!e)
        return 0;
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

inline int selLength(const QLineEdit *e) { return e && e->hasSelectedText() ? int(e->selectedText().size()) : 0; }

inline void setSelStart(QLineEdit *e, int start)
{
    if (!e)
        return;
    e->deselect();
    e->setCursorPosition(qBound(0, start, int(e->text().size())));
}

inline void setSelLength(QLineEdit *e, int length)
{
    if (!e)
        return;
    const int start = selStart(e);
    length = qBound(0, length, int(e->text().size()) - start);
    if (length == 0)
        e->deselect();
    else
        e->setSelection(start, length);
}

} // namespace ui::lineselection

namespace ui {
// Selects a box's whole text (a text box or an editable combo box), as entering a field whose
// value is replaced by what is typed does.
template <class Box> void selectWholeText(Box *box)
{
    box->setSelStart(0);
    box->setSelLength(int(box->text().size()));
}
} // namespace ui
