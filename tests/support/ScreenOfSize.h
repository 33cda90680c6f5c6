#pragma once
// Windows placed on a screen of a chosen size: the offscreen platform takes its screens from a
// configuration file given when the program starts, so a test runs one of its DISABLED_ tests
// in a child process on such a screen, and that child checks where its windows open.
#include <QSize>
#include <QString>

class QWidget;

namespace oxtest {

// Runs the child test `test` ("Suite.DISABLED_Name") on one offscreen screen of `size` and waits
// for it to end; true when it passed. `output` receives what it printed.
bool passesOnScreenOf(const QString &test, QSize size, QString *output);

// In the child: the screen is the size asked for (a failure otherwise, never a skip).
void expectScreenOf(QSize size);

// The window lies wholly on its screen's available area, or at its top-left when larger.
void expectPlacedOnScreen(QWidget *window);

// The window is placed so (expectPlacedOnScreen), and every button shown in it can be reached there.
void expectWhollyOnScreen(QWidget *window);

} // namespace oxtest
