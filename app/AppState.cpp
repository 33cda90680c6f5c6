#include "AppState.h"

#include <QCoreApplication>
#include <QDir>

namespace app {

AppState &state()
{
    static AppState s;
    return s;
}

db::Engine &engine()
{
    return state().engine ? *state().engine : db::Engine::instance();
}

QString programDir()
{
    if (!state().programDir.isEmpty())
        return state().programDir;
    return QCoreApplication::applicationDirPath();
}

QString programFile(const QString &name)
{
    return QDir(programDir()).filePath(name);
}

} // namespace app
