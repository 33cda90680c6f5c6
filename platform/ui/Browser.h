#pragma once
// Opens a local page (a report page or a help page) in the user's web browser. Tests install a
// handler that records the paths instead.
#include <QString>
#include <functional>

namespace ui {

// Opens the file at `path` (a local file; an anchor "#topic" may follow) in the browser. Returns
// false when the page could not be handed to a browser (the program reports nothing itself).
bool openInBrowser(const QString &path);

// -- seam: returns the previous handler; {} restores the real browser (QDesktopServices).
using BrowserHandler = std::function<bool(const QString &path)>;
BrowserHandler setBrowserHandler(BrowserHandler h);

} // namespace ui
