/*
 * Passes a local page to the installed handler if there is one, else to the desktop's browser.
 */
#include "Browser.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace ui {
namespace {

BrowserHandler &handler()
{
    static BrowserHandler h;
    return h;
}

} // namespace

bool openInBrowser(const QString &path)
{
    if (handler())
        return handler()(path);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        qCritical().noquote() << "Browser not available on the offscreen platform:" << path;
        return false;
    }
    // The anchor is split off first, since fromLocalFile would take "#" as part of the file name:
    // "help.html#tank" gives the file help.html and the fragment tank.
    const int hash = path.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(QFileInfo(hash < 0 ? path : path.left(hash)).absoluteFilePath());
    if (hash >= 0)
        url.setFragment(path.mid(hash + 1));
    return QDesktopServices::openUrl(url);
}

BrowserHandler setBrowserHandler(BrowserHandler h)
{
    BrowserHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

} // namespace ui
