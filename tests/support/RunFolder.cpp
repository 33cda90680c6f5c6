#include "RunFolder.h"

#include "platform/ui/Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace oxtest {
namespace {

void pointAt(const char *variable, const QString &folder, mode_t mode = 0755)
{
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), mode);
    qputenv(variable, QFile::encodeName(folder));
}

// Removes the folder and everything in it, also what a test left read-only.
void removeAll(const QString &path)
{
    const QByteArray top = QFile::encodeName(path);
    ::chmod(top.constData(), 0700);
    QDirIterator it(path, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), 0700);
    if (!QDir(path).removeRecursively())
        std::fprintf(stderr, "Could not remove everything in %s\n", top.constData());
}

} // namespace

RunFolder::RunFolder()
{
    const QByteArray found = QFile::encodeName(QDir::tempPath() + QStringLiteral("/ox40-tests-run-XXXXXX"));
    QByteArray name = found;
    if (!::mkdtemp(name.data())) {
        std::fprintf(stderr, "Could not make a folder like %s: the tests run with the user's folders\n", found.constData());
        return;
    }
    m_path = QFile::decodeName(name);
    const QString home = m_path + QStringLiteral("/home");
    pointAt("TMPDIR", m_path + QStringLiteral("/tmp"));
    pointAt("HOME", home);
    pointAt("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    pointAt("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    pointAt("XDG_STATE_HOME", home + QStringLiteral("/.local/state"));
    pointAt("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    pointAt("XDG_RUNTIME_DIR", m_path + QStringLiteral("/runtime"), 0700); // Qt wants it the user's alone
    ui::setSettingsFile(m_path + QStringLiteral("/settings.ini"));
}

RunFolder::~RunFolder()
{
    if (made())
        removeAll(m_path);
}

void SettingsPerTest::OnTestStart(const ::testing::TestInfo &)
{
    ui::setSettingsFile(QStringLiteral("%1/settings-%2.ini").arg(m_folder).arg(++m_count));
}

} // namespace oxtest
