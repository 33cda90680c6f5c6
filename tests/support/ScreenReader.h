#pragma once
// What a screen reader on Linux reads of a widget, asked through Qt's accessibility interface as
// the AT-SPI bridge asks it: a box's name, the captions of its label relation (a combo box's
// name is the value it shows, its caption comes this way), the entry marked selected in a combo
// box's list.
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

} // namespace oxtest
