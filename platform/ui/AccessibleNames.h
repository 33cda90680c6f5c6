#pragma once
// What a screen reader calls each box of a form: the caption a sighted user reads beside it, never
// the program's name for the box. Every form names its boxes here when it is shown, so a box
// added to a form is named as its neighbours are:
// - a box given captions with setCaptions (a cell of a grid of boxes: its column heading and its
//   row's caption; an option's heading and its letter) reads them together, "Throughput JAN";
// - a box a label is the buddy of reads that label (a text or combo box beside it also after the
//   label's text changes);
// - a box named by the form reads that name;
// - any other box reads the title of the frame around it, else the form's caption.
// A "box" is what takes a value: a text box, a combo box, a list, a check box or option button
// without a caption of its own. A combo box is named by the value it shows, and reads these
// captions through its label relation (ComboBoxAccessible.h).
// Orca reads a box by the label of its first label relation only, and leaves out a frame or form
// that holds the box: a combo box (its one label relation) and a box given setCaptions (its
// first) lead to a label that reads the whole caption, the one label that captions it, else a
// label never shown that nameBoxes keeps beside it (captionLabel), first among the labels whose
// buddy the box is.
#include <QList>
#include <QString>

class QWidget;

namespace ui {

// Names `box` by `captions` read in order (heading first): labels, a frame (its title) or the
// form (its caption). A text box reads them as they stand when the form is shown; a combo box
// as they stand when it is read.
void setCaptions(QWidget *box, const QList<QWidget *> &captions);

// The labels, frame or form whose captions name `box`, in the order read (see above).
QList<QWidget *> captionWidgets(const QWidget *box);
// A label's text, a frame's title or a form's caption, as a screen reader says it.
QString captionText(const QWidget *w);
// The captions of `box` read together.
QString captionOf(const QWidget *box);
// The label whose reading is the whole caption of `box`, for the box's one label relation: the
// one label that captions it, else (several captions, or only a frame or the form) a label never
// shown that nameBoxes keeps beside it, read as captionOf. nullptr when nothing captions it.
QWidget *captionLabel(const QWidget *box);

// Names every box on `form` (see above).
void nameBoxes(QWidget *form);

} // namespace ui
