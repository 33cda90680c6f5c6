#pragma once
// Help pages: the program folder's help/ folder holds index.html (contents), keywords.html (the
// keyword index) and one page per help context number, topic<N>.html. Pages open in the browser
// (Browser.h). F1 on a control opens the topic of the focused control, or of its form.
#include <QString>

class QWidget;

namespace ui {

// The folder of the help pages; by default <program folder>/help.
void setHelpFolder(const QString &folder);
QString helpFolder();

// Path of the page of a help context number (topic<N>.html); contents when the number has no page.
QString helpTopicPath(int context);
QString helpContentsPath();  // index.html
QString helpKeywordsPath();  // keywords.html

void showHelpContents();           // Help > Contents
void showHelpSearch();             // Help > Search For Help On...
void showHelpTopic(int context);   // a topic (contents when 0)

// Help context numbers live on the widgets (dynamic property "helpContextID").
void setHelpContext(QWidget *w, int context);
int helpContext(const QWidget *w);
// The topic F1 shows for a widget: its own number, else the nearest parent's (up to its window).
int helpContextFor(const QWidget *w);
// What F1 does: opens the topic of the focused control of `form` (or of `form` itself).
// A Help button's click calls this: the button has the focus and carries its dialog's number.
void pressF1(QWidget *form);
// Makes F1 in a window that is not a Form (the main window) do what it does in a form.
void installHelpKey(QWidget *window);

} // namespace ui
