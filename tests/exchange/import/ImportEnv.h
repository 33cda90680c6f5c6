#pragma once
#include "session/Session.h"

#include <memory>
// A program session for the import tests: the shipped tank reference database, an empty client
// database and the log list's stylesheet in a temporary program folder, opened in the
// application's state, and the earlier version's fixture files in a folder of their own.
#include "platform/db/Database.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace shell {
class MDIForm1;
}
namespace exchange {
class frmprintrep;
}
namespace oxtest {
class UiDriver;
}

namespace importtest {

struct LogRow {
    QString idx;
    QString id; // "<null>" for a Null key
    QString error;
    bool operator==(const LogRow &o) const { return idx == o.idx && id == o.id && error == o.error; }
};
std::ostream &operator<<(std::ostream &os, const LogRow &r);

class ImportEnv {
public:
    // In a temporary folder of its own, or in `folder` (a small disk).
    explicit ImportEnv(const QString &folder = QString());
    ~ImportEnv();
    QString folder() const { return m_folder.path(); }
    // A fixture file of the earlier version (copied into the session's folder "v31").
    QString file(const QString &name) const;
    db::Engine &engine() { return m_engine; }
    // The program session on these databases, as the program makes it.
    session::Session &session() { return *m_session; }
    db::Database &tankData() { return *m_tankData; }
    db::Database &client() { return *m_client; }

    std::vector<LogRow> log();
    int count(db::Database &d, const QString &table, const QString &where = QString(), const QVariantList &params = {});
    // One value of the first row that matches.
    QVariant value(db::Database &d, const QString &sql, const QVariantList &params = {});

private:
    QTemporaryDir m_dir;
    QDir m_folder;
    db::Engine m_engine;
    db::Database *m_tankData = nullptr;
    db::Database *m_client = nullptr;
    std::unique_ptr<session::Session> m_session;
};

// Sets the file's mark of the highest key `table` ever gave to the largest there is, as a damaged
// or hostile file may hold it: no row can be added to the table any more.
void useUpKeys(const QString &path, const char *table);

// The Data menu's import commands, which the main window runs.
class ImportCommandsTest : public ::testing::Test {};

// Data > Import from Version 3.1: the user browses for the first `files` of the eight files (in
// the dialog's order) and presses OK; `inOutput` then runs in the output dialog on the log and
// ends by closing it.
void importTanksThroughDialog(oxtest::UiDriver &ui, shell::MDIForm1 &w, ImportEnv &env,
                              const std::function<void(exchange::frmprintrep *)> &inOutput, int files = 8);

// Data > Import from Version 3.1: the user types the eight paths and presses OK; the import stops
// with a box, answered OK, and the dialog closes.
void importTanksStoppingWithABox(oxtest::UiDriver &ui, shell::MDIForm1 &w, ImportEnv &env);

} // namespace importtest
