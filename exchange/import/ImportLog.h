#pragma once
// The import log, the table `import errors` of the tank reference database: one row per finding
// about one source row (a failed test, or the row's success). Every import clears it first.
#include "platform/db/Database.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace import {

inline const QString kSuccess = QStringLiteral("Record was successfully imported.");

class ImportLog {
public:
    explicit ImportLog(db::Database &tankData);
    // Deletes every row (inside the caller's transaction).
    void clear();
    // Appends one row. `idx` is the source row's number or the tank's key text; `id` the row's
    // key (Null when a part of it is Null).
    void add(const QString &idx, const QVariant &id, const QString &error);

private:
    db::Database &m_db;
    std::unique_ptr<db::Recordset> m_rs;
};

// Joins texts so that a Null part makes the whole Null, as the log keys are built.
QVariant joinOrNull(std::initializer_list<QVariant> parts);
// The first 100 characters of a key (Null stays Null).
QVariant cut100(const QVariant &key);

} // namespace import

namespace import {

// Databases made before the log's IDX_ID became text hold it as a number; this turns the column
// into text, keeping the rows, in one transaction. Does nothing when it is text already.
void ensureTextLogKey(db::Database &tankData);

} // namespace import
