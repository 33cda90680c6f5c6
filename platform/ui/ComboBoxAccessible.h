#pragma once
// What a screen reader sees of a combo box: named by its caption (AccessibleNames.h) on every
// platform, its text as its value, its list and its text box as its parts, and the action that
// opens its list. Qt's own combo box gives its text as its name where the window system reads
// captions from label relations, which a cell of a grid of boxes has none of.

class QComboBox;

namespace ui {

// Gives `combo` the combo box's accessible interface (and every combo box made from now on).
void useComboBoxAccessible(QComboBox *combo);

} // namespace ui
