#pragma once
// The fittings editor's rules: the check a row passes before the user leaves it, the duplicate
// test, the position label, the column-well lock, the reference look-ups of a fitting type and
// status, and the writes that keep a tank's rows numbered 1..n (each in one transaction).
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace tankform::rules {

inline const QString kFittingNeedsTypeAndStatus = QStringLiteral(
    "This fitting must have a type and status.  Delete this fitting if you do not wish to save it.");
inline const QString kFittingQuantityAboveZero = QStringLiteral("Quantity must be greater than zero.");
inline const QString kDuplicateFitting = QStringLiteral("Duplicate Fitting");

// The quantity box read as a number; a text that is no number counts as 0.
double fittingQuantity(const QString &text);

// What stops the user leaving the shown row ("" when nothing does): a type is needed, and a
// status when the type has any; then a quantity above 0.
QString fittingRowProblem(const QString &typeText, bool statusShown, int statusCount, const QString &quantityText);

// A stored row of a tank, as the duplicate test reads it.
struct TankFittingRow {
    long fitId = 0;
    QString type;
    QVariant status; // Null when never set
};
// The tank's rows in FIT ID order.
std::vector<TankFittingRow> tankFittingRows(db::Database &client, long tankId);
// True when another row (another FIT ID) of the tank has this type and status. A row whose status
// was never set matches nothing. Texts compare exactly.
bool isDuplicateFitting(const std::vector<TankFittingRow> &rows, const QString &type, const QString &status,
                        long shownFitId);

// Previous / Next and "Record i of n" for the shown row.
struct FittingPosition {
    bool previousEnabled = false;
    bool nextEnabled = false;
    QString label;
};
FittingPosition fittingPosition(const QString &fitIdText, int count);

// With the internal floating roof's category "Typical", a column-well row is locked (true) and
// any other row unlocked (false); under any other category the controls stay as they are.
std::optional<bool> columnWellLock(const QString &internalCategory, const QString &fitType);

// A tank's category boxes after the user changed a row's type or status: true when they are to
// switch to "Detail" (one of them reads "Typical" and the value really changed).
bool switchesToDetail(const QString &internalCategory, const QString &externalCategory, bool valueChanged);

// -- the reference table `fitting`

// The statuses of a type in the table's stored order (rows without a status left out).
QStringList fittingStatuses(db::Database &tankData, const QString &type);

struct ReferenceFitting {
    QString type, status;
    QVariant quantity, kfa, kfb, km;
};
// The row of a type and status (index "TYPE"), or, without a status, the type's first row in
// the order of `indexName` ("TYPE" or "FIT_TYPE"). Nothing when there is none.
std::optional<ReferenceFitting> findReferenceFitting(db::Database &tankData, const QString &type,
                                                     const std::optional<QString> &status,
                                                     const QString &indexName = QStringLiteral("TYPE"));

// -- writes to the client table `fittings`

// A row with only its keys (the quantity takes the table's default, 0).
void addFittingRow(db::Database &client, long tankId, long fitId);
// Deletes the row at `row` and renumbers the tank's other rows 1..n in their order, in one
// transaction. Returns n.
int deleteFittingRow(db::Database &client, long tankId, db::Bookmark row);
// Deletes every row of the tank and adds one empty row 1, in one transaction.
void deleteAllFittingRows(db::Database &client, long tankId);

} // namespace tankform::rules
