#pragma once
// Opening the program's pages as a browser does: headless Chromium loads a page, runs its scripts
// and prints the document it ended with.
#include <QString>
#include <QStringList>

namespace oxtest {

inline const QString kChromium = QStringLiteral("/usr/bin/chromium");

// The document of the page at `file` after Chromium laid it out (`--dump-dom`), with `extraArgs`
// before the page (a window size). Chromium runs with no network and a profile of its own, removed
// afterwards. Fails the test and returns "" when Chromium does not end within two minutes.
QString chromiumDom(const QString &file, const QStringList &extraArgs = {});

} // namespace oxtest
