#pragma once
// What a screen reader on Linux reads of a widget, asked through Qt's accessibility interface as
// the AT-SPI bridge asks it: a box's name, the captions of its label relation (a combo box's
// name is the value it shows, its caption comes this way), the entry marked selected in a combo
// box's list.
//
// orcaCaption and orcaValue work out what Orca speaks as the focus reaches a box, by its own
// rules: the caption is the targets of the FIRST labelled-by relation only (the bridge makes one
// relation of each pair `relations()` gives), leaving out a target that holds the box (its frame
// or window, which Orca speaks as context when the focus enters them); with nothing left, the
// box's name. A combo box's value (with no children: its name) is the text of its one editable
// text child (its edit), else the one entry selected in its list, else its name; a text box's
// value is its text. All of it is asked through the accessibility interface, never the widget.
#include <QString>

class QComboBox;
class QWidget;

namespace oxtest {

// A caption as a screen reader says it: no access-key marker, no trailing colon.
QString spoken(QString text);
// The widget's accessible name.
QString accessibleName(QWidget *w);
// The names of the widgets its label relation names, joined as the screen reader joins them.
QString labelledBy(QWidget *w);
// The entry marked selected in a combo box's list ("" with none, "?" with several).
QString selectedEntry(QComboBox *c);

// The caption Orca speaks for the box (see above), as spoken.
QString orcaCaption(QWidget *box);
// The value Orca speaks for the box after its role (see above).
QString orcaValue(QWidget *box);
// Both, as Orca says them: "caption, value" (either left out when empty).
QString orcaHears(QWidget *box);

} // namespace oxtest
