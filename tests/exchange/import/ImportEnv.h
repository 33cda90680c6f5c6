#pragma once
// A program session for the import tests: the shipped tank reference database and an empty
// client database in a temporary folder, opened in the application's state, and the earlier
// version's fixture files in a folder of their own.
#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <vector>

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
    ImportEnv();
    ~ImportEnv();
    QString folder() const { return m_dir.path(); }
    // A fixture file of the earlier version (copied into the session's folder "v31").
    QString file(const QString &name) const;
    db::Engine &engine() { return m_engine; }
    db::Database &tankData() { return *m_tankData; }
    db::Database &client() { return *m_client; }

    std::vector<LogRow> log();
    int count(db::Database &d, const QString &table, const QString &where = QString(), const QVariantList &params = {});
    // One value of the first row that matches.
    QVariant value(db::Database &d, const QString &sql, const QVariantList &params = {});

private:
    QTemporaryDir m_dir;
    db::Engine m_engine;
    db::Database *m_tankData = nullptr;
    db::Database *m_client = nullptr;
};

} // namespace importtest
