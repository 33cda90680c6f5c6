#include "AppState.h"

#include <QCoreApplication>
#include <QDir>

namespace app {

AppState &state()
{
    static AppState s;
    return s;
}

AppSignals &appSignals()
{
    static AppSignals s;
    return s;
}

void setDatabasePath(db::DatabaseKind kind, const QString &path)
{
    (kind == db::DatabaseKind::TankData ? state().strTankDataPath : state().strClientPath) = path;
    emit appSignals().databasePathChanged(kind, path);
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
