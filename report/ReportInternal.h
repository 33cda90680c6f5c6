#pragma once
// Pieces the report writers share among themselves.
#include "ReportWriters.h"

#include <memory>
#include <functional>
#include <optional>

namespace report {

// The CASE expression that orders emission rows by calendar month.
QString monthOrderExpression();
// A tank's loss entries: grouped sums per mixture and component for a monthly unit, otherwise
// the tank's own rows (each mixture's row first, then its components in the order written).
Rows lossRows(db::Database &client, long tankId, bool monthly);
// NAME and the loss elements of one entry.
void addLossElements(XmlDoc doc, XmlNode component, const Rows &rows, int r, bool monthly, bool fixed,
                     const QString &indent);
// The grouped mixture-level sums of one tank, and the loss of one such row (nothing for a type
// of neither family).
Rows summaryRows(db::Database &client, long key);
std::optional<double> summaryLoss(const Rows &rows, int r);
// Adds a "TankSum" element for each summary row (identification, company, type, the location
// made from city and state, and the loss when its type has one); returns the losses added up.
double addTankSums(XmlDoc doc, XmlNode summary, const Rows &rows,
                   const std::function<QString(const QString &city, const QString &state)> &location);

// A table cursor on one index, for seeking rows by key. While a SeekTables lives, each table
// and index is opened once and its cursor shared (opening one and choosing its index costs more
// than a seek); otherwise each SeekTable opens its own.
class SeekTables {
public:
    SeekTables();
    ~SeekTables();
    SeekTables(const SeekTables &) = delete;
    SeekTables &operator=(const SeekTables &) = delete;
};
class SeekTable {
public:
    SeekTable(db::Database &database, const QString &table, const QString &index);
    db::Recordset *operator->() const { return m_cursor; }
    db::Recordset &operator*() const { return *m_cursor; }
    // Seeks the first row whose index columns equal `keys` (sets noMatch()). A shared cursor
    // still where the last seek of the same keys left it is not moved.
    void seek(const QVariantList &keys) const;

    struct Shared;

private:
    std::unique_ptr<db::Recordset> m_own;
    db::Recordset *m_cursor = nullptr;
    Shared *m_shared = nullptr;
};

} // namespace report
