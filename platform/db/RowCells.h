#pragma once
// A read-only walk over the rows of a query that hands each row's columns over as the file stores
// them, read in place: no value is built per cell. For long walks such as exports.
#include "Database.h"

#include <QByteArrayView>
#include <functional>

struct sqlite3_stmt;

namespace db {

// The current row of a walk by readCells. Valid only inside the call that receives it.
class RowCells {
public:
    enum Kind { Null, Integer, Real, Text, Blob };
    int count() const { return m_count; }
    Kind kind(int col) const;
    qint64 integer(int col) const;       // Integer
    double real(int col) const;          // Real
    QByteArrayView text(int col) const;  // Text: UTF-8
    QByteArrayView blob(int col) const;  // Blob
    QVariant value(int col) const;       // as a QVariant, as Database::readRows gives it

    RowCells(sqlite3_stmt *stmt, int count) : m_stmt(stmt), m_count(count) {}

private:
    sqlite3_stmt *m_stmt;
    int m_count;
};

// Reads the rows of a query (Jet dialect) in order, as Database::readRows does, each as cells.
void readCells(Database &database, const QString &jetSql, const QVariantList &params,
               const std::function<void(const QStringList &columns)> &columns,
               const std::function<void(const RowCells &row)> &row);

} // namespace db
