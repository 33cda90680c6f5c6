#include "General.h"

#include "Hooks.h"

#include "platform/core/Reporting.h"

namespace app {
namespace {
qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}
} // namespace

QString FileBaseName(const QString &path)
{
    const QString name = path.mid(lastSeparator(path) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString FolderOfPath(const QString &path)
{
    const qsizetype sep = lastSeparator(path);
    return sep < 0 ? QString() : path.left(sep);
}

QString AfterFirstDot(QString &name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    return name;
}

void CloseFittingsForm()
{
    try {
        if (hooks().closeFittingsForm)
            hooks().closeFittingsForm();
    } catch (...) {
        // a form that is not open, or cannot close, is passed over
    }
}

void DiscardTankEdits()
{
    // The tank form reads its ID before it closes and restores the saved rows after.
    if (hooks().discardTankEdits)
        hooks().discardTankEdits();
}

} // namespace app
