#include "Help.h"

#include "Browser.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>
#include <QWidget>

namespace ui {
namespace {

QString &folder()
{
    static QString f;
    return f;
}

const char *const kProperty = "helpContextID";

} // namespace

void setHelpFolder(const QString &f) { folder() = f; }

QString helpFolder()
{
    if (!folder().isEmpty())
        return folder();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

QString helpContentsPath() { return QDir(helpFolder()).filePath(QStringLiteral("index.html")); }
QString helpKeywordsPath() { return QDir(helpFolder()).filePath(QStringLiteral("keywords.html")); }

QString helpTopicPath(int context)
{
    if (context > 0) {
        const QString p = QDir(helpFolder()).filePath(QStringLiteral("topic%1.html").arg(context));
        if (QFileInfo::exists(p))
            return p;
    }
    return helpContentsPath();
}

void showHelpContents() { openInBrowser(helpContentsPath()); }
void showHelpSearch() { openInBrowser(helpKeywordsPath()); }
void showHelpTopic(int context) { openInBrowser(helpTopicPath(context)); }

void setHelpContext(QWidget *w, int context)
{
    if (w)
        w->setProperty(kProperty, context);
}

int helpContext(const QWidget *w)
{
    return w ? w->property(kProperty).toInt() : 0;
}

int helpContextFor(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (const int n = helpContext(p))
            return n;
        if (p->isWindow())
            break;
    }
    return 0;
}

void pressF1(QWidget *form)
{
    QWidget *focus = QApplication::focusWidget();
    if (form && (!focus || focus->window() != form->window()))
        focus = form;
    showHelpTopic(helpContextFor(focus ? focus : form));
}

void installHelpKey(QWidget *window)
{
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    f1->setObjectName(QStringLiteral("helpKey"));
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, window, [window] { pressF1(window); });
}

} // namespace ui
