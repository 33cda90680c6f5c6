#pragma once
// What a screen reader calls each box of a form: the caption a sighted user reads beside it, never
// the program's name for the box. Every form names its boxes here when it is shown, so a box
// added to a form is named as its neighbours are:
// - a box given captions with setCaptions (a cell of a grid of boxes: its column heading and its
//   row's caption) reads them together, "Throughput JAN";
// - a box a label is the buddy of reads that label (a text or combo box beside it also after the
//   label's text changes);
// - a box named by the form reads that name;
// - any other box reads the title of the frame around it, else the form's caption.
// A "box" is what takes a value: a text box, a combo box, a list, a check box or option button
// without a caption of its own. A combo box is read by this name on every platform
// (ComboBoxAccessible.h).
#include <QList>

class QLabel;
class QWidget;

namespace ui {

// Names `box` by `captions` read in order (heading first). The labels are read when the form
// is shown.
void setCaptions(QWidget *box, const QList<QLabel *> &captions);

// Names every box on `form` (see above).
void nameBoxes(QWidget *form);

} // namespace ui
