#include "ScreenOfSize.h"
#include "ChildTest.h"

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace oxtest {

bool passesOnScreenOf(const QString &test, QSize size, QString *output)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    {
        const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("test")},
                                 {QStringLiteral("x"), 0},
                                 {QStringLiteral("y"), 0},
                                 {QStringLiteral("width"), size.width()},
                                 {QStringLiteral("height"), size.height()},
                                 {QStringLiteral("logicalDpi"), 96},
                                 {QStringLiteral("logicalBaseDpi"), 96},
                                 {QStringLiteral("dpr"), 1.0}};
        const QJsonObject all{{QStringLiteral("synchronousWindowSystemEvents"), false},
                              {QStringLiteral("windowFrameMargins"), true},
                              {QStringLiteral("screens"), QJsonArray{screen}}};
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(all).toJson()) < 0)
            return false;
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    const bool started = startChildTest(child, test, env);
    child.waitForFinished(-1);
    if (output)
        *output = QString::fromLocal8Bit(child.readAll());
    return started && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

void expectScreenOf(QSize size)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->availableGeometry().size(), size);
}

void expectPlacedOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const std::string name = window->objectName().toStdString();
    if (frame.width() <= area.width() && frame.height() <= area.height())
        EXPECT_TRUE(area.contains(frame)) << name << " at " << frame.x() << "," << frame.y() << " " << frame.width()
                                          << "x" << frame.height();
    else
        EXPECT_EQ(frame.topLeft(), area.topLeft()) << name << " is larger than the screen";
}

void expectWhollyOnScreen(QWidget *window)
{
    expectPlacedOnScreen(window);
    const QScreen *screen = window->screen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const std::string name = window->objectName().toStdString();
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!b->isVisible())
            continue;
        const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(area.contains(at)) << name << "." << b->objectName().toStdString() << " at " << at.x() << ","
                                       << at.y() << " " << at.width() << "x" << at.height();
    }
}

} // namespace oxtest
