#pragma once
// Pieces the report writers share among themselves.
#include "ReportWriters.h"

#include <optional>

namespace report {

// The CASE expression that orders emission rows by calendar month.
QString monthOrderExpression();
// Fixed-roof family: the type is exactly "Horizontal Tank" or "Vertical Fixed Roof Tank".
bool isFixedRoofFamily(const QString &type);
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

} // namespace report
