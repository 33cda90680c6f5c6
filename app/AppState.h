#pragma once
// The two open databases and their paths: opened at start-up, replaced by the locate dialogs,
// the change of locations, a new client database and a restore, closed at shutdown. Every other
// part of the program reads them.
#include "platform/db/Database.h"

#include <QString>

namespace app {

struct AppState {
    db::Engine *engine = nullptr;      // the shared connection; Engine::instance() when unset
    db::Database *dbTankData = nullptr;
    db::Database *dbClient = nullptr;
    QString strTankDataPath;
    QString strClientPath;
    QString programDir;                // folder of the executable; tests set their own
    bool gbTankDataOnly = false;
};

AppState &state();
db::Engine &engine();
// The program folder (the executable's folder unless a test set another).
QString programDir();
// programDir() + '/' + name
QString programFile(const QString &name);

} // namespace app
