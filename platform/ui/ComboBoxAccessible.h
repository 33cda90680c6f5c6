#pragma once
// What a screen reader sees of a combo box of the program's forms, as screen readers on Linux
// read one through AT-SPI: its name is the value it shows (the chosen entry, or the text of an
// editable box; none when it shows none), and its caption comes through its one label relation,
// to the label that reads the whole of the captions AccessibleNames.h finds for it (captionLabel),
// so that "Chemical Category of Liquid" and "Organic Liquids" are both read. A change of value is announced as a change of name, and the
// entry shown is the one marked selected in its list, also when the program set it. Its parts
// are its list and its text box; its press opens its list. Combo boxes of Qt's own dialogs keep
// Qt's interface.

class QComboBox;

namespace ui {

// Gives `combo` the program's combo box interface (replacing one made before).
void useComboBoxAccessible(QComboBox *combo);

} // namespace ui
