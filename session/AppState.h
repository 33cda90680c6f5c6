#pragma once
// The two open databases and their paths: opened at start-up, replaced by the locate dialogs,
// the change of locations, a new client database and a restore, closed at shutdown. Every other
// part of the program reads them.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QObject>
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

// Changes of the application state that windows follow (the main window's status panels).
class AppSignals : public QObject {
    Q_OBJECT
signals:
    // The path of the tank or client database changed (opened, or being tried at start-up).
    void databasePathChanged(db::DatabaseKind kind, const QString &path);
};
AppSignals &appSignals();

// Sets strTankDataPath or strClientPath and signals it.
void setDatabasePath(db::DatabaseKind kind, const QString &path);
db::Engine &engine();
// The program folder (the executable's folder unless a test set another).
QString programDir();
// programDir() + '/' + name
QString programFile(const QString &name);

} // namespace app
