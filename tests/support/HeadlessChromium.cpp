#include "HeadlessChromium.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace oxtest {

namespace {

// Chromium keeps a Unix socket in its TMPDIR (org.chromium.Chromium.XXXXXX/SingletonSocket), and
// a socket's path may not pass 107 bytes: under a deep TMPDIR it stops at once. Its folder is
// made under TMPDIR where the socket's path fits, else under /tmp.
QString shortTempRoot()
{
    const QString socketTail = QStringLiteral("/ox-chromium-XXXXXX/org.chromium.Chromium.XXXXXX/SingletonSocket");
    const QString temp = QDir::tempPath();
    return temp.toUtf8().size() + socketTail.toUtf8().size() <= 107 ? temp : QStringLiteral("/tmp");
}

} // namespace

QString chromiumDom(const QString &file, const QStringList &extraArgs)
{
    QTemporaryDir folder(shortTempRoot() + QStringLiteral("/ox-chromium-XXXXXX"));
    EXPECT_TRUE(folder.isValid()) << folder.errorString().toStdString();
    const QString profile = folder.filePath(QStringLiteral("profile"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), folder.path());
    QProcess p;
    p.setProcessEnvironment(env);
    // No network here: keep Chromium from reaching out.
    QStringList args{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                     QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                     QStringLiteral("--user-data-dir=") + profile};
    args += extraArgs;
    args << QStringLiteral("--dump-dom") << QStringLiteral("file://") + file;
    p.start(kChromium, args);
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << "headless Chromium did not end within two minutes on " << file.toStdString();
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace oxtest
