#pragma once
// The program's session: the two open databases and their paths, opened at start-up, replaced
// by the locate dialogs, the change of locations, a new client database and a restore, closed at
// shutdown. The main window owns the one session and hands it to every form it opens; the forms
// hold it by reference, so a form opened after a change of databases sees the new ones.
#include "WindowUi.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QObject>
#include <QString>
#include <memory>

namespace session {

class Session : public QObject {
    Q_OBJECT
public:
    // `ui` is the window layer the session's calculations and reports use; a plain WindowUi
    // when none is given.
    explicit Session(std::unique_ptr<WindowUi> ui = nullptr);
    ~Session() override;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    db::Engine *engine = nullptr;      // the shared connection; Engine::instance() when unset
    db::Database *dbTankData = nullptr;
    db::Database *dbClient = nullptr;
    QString strTankDataPath;
    QString strClientPath;
    QString programDir;                // folder of the executable; tests set their own
    bool gbTankDataOnly = false;       // the copy dialog copied the tank's own data alone

    db::Engine &dbEngine() const;
    // The program folder (the executable's folder unless a test set another).
    QString programFolder() const;
    // programFolder() + '/' + name
    QString programFile(const QString &name) const;
    // Sets strTankDataPath or strClientPath and signals it.
    void setDatabasePath(db::DatabaseKind kind, const QString &path);
    // The window layer (pages, boxes, busy pointer, the tank form's loading flag).
    WindowUi &windowUi() const { return *m_ui; }

signals:
    // The path of the tank or client database changed (opened, or being tried at start-up).
    void databasePathChanged(db::DatabaseKind kind, const QString &path);

private:
    std::unique_ptr<WindowUi> m_ui;
};

} // namespace session
