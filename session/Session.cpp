/*
 * Holds the paths and handles that the forms share, and falls back to the shared engine and the
 * executable's folder when none is set.
 */
#include "Session.h"

#include "WindowUi.h"

#include <QCoreApplication>
#include <QDir>

namespace session {

// m_ui is never null after this, which windowUi() relies on when it dereferences it.
Session::Session(std::unique_ptr<WindowUi> ui) : m_ui(ui ? std::move(ui) : std::make_unique<WindowUi>()) {}

Session::~Session() = default;

void Session::setDatabasePath(db::DatabaseKind kind, const QString &path)
{
    (kind == db::DatabaseKind::TankData ? strTankDataPath : strClientPath) = path;
    // Sent after the path is stored, so a receiver that reads the session sees the new value.
    // Nothing is opened here.
    emit databasePathChanged(kind, path);
}

db::Engine &Session::dbEngine() const
{
    return engine ? *engine : db::Engine::instance();
}

QString Session::programFolder() const
{
    if (!programDir.isEmpty())
        return programDir;
    return QCoreApplication::applicationDirPath();
}

QString Session::programFile(const QString &name) const
{
    return QDir(programFolder()).filePath(name);
}

} // namespace session
